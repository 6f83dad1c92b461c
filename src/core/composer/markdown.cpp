#include "composer/markdown.h"

#include "composer/composer.h"
#include "composer/readme_import.h"
#include "text/cp932.h"
#include "text/lines.h"
#include "text/scan.h"

#include <algorithm>
#include <optional>

namespace bw {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
constexpr std::string_view kYen = "\xC2\xA5";
constexpr std::size_t kTabStop = 8;

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiAlnum(char c) {
    return IsAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiLower(s[i]) != prefix[i]) return false;
    }
    return true;
}

// True when an autolink would show an entity reference in address decoded ("&amp;" as "&").
bool HoldsEntityReference(std::string_view address) {
    const std::size_t amp = address.find('&');
    return amp != std::string_view::npos && address.find(';', amp) != std::string_view::npos;
}

enum class Links { Make, Never };
// Where the text stands: a heading escapes "#" too, since a closing run of "#" would vanish;
// a table cell escapes "|" inside addresses as well, since the table splits cells first.
enum class Place { Line, Heading, Cell };

// Address text for a place: in a table cell every "|" escaped (the table takes the backslash
// away again before the address is read).
std::string AddressText(std::string_view address, Place place) {
    std::string out;
    for (const char c : address) {
        if (c == '|' && place == Place::Cell) out += '\\';
        out += c;
    }
    return out;
}

// Inline escaping for place.
std::string Escape(std::string_view s, Place place, Links links = Links::Make) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = links == Links::Make ? AddressLength(s.substr(i)) : 0;
        if (length > 0) {
            const std::string_view address = s.substr(i, length);
            i += length;
            if (!HoldsEntityReference(address)) {
                // An autolink: shown as written, nothing inside it is read as markup or escaped.
                out += '<' + AddressText(address, place) + '>';
            } else {
                out +=
                    '[' + Escape(address, place, Links::Never) + "](<" + AddressText(address, place) + ">)";
            }
            continue;
        }
        if (StartsWithNoCase(s.substr(i), "www.")) {
            // The sites link "www." addresses of their own accord and would show the escapes
            // inside them; an escaped dot keeps it text.
            out += s.substr(i, 3);
            out += "\\.";
            i += 4;
            continue;
        }
        const char c = s[i];
        switch (c) {
        case '\\':
        case '`':
        case '*':
        case '_':
        case '[':
        case ']':
        case '<':
        case '~':
        case '|':
        case '$': // math on some sites
            out += '\\';
            break;
        case '&': // only where an entity reference could start
            if (i + 1 < s.size() && (IsAsciiAlnum(s[i + 1]) || s[i + 1] == '#')) out += '\\';
            break;
        case '#':
            if (place == Place::Heading) out += '\\';
            break;
        case ':':
            // "://" that starts no address of ours (a host in kanji): the sites would link it
            // up to the next blank, taking the escapes and a line's hard break along.
            if (s.substr(i + 1, 2) == "//") out += '\\';
            break;
        default:
            break;
        }
        out += c;
        ++i;
    }
    return out;
}

// Tabs as a text viewer shows the ReadMe: spaces up to the next multiple of 8 bytes. A tab is
// never the second byte of a CP932 character.
std::string ExpandTabs(std::string_view cp932) {
    std::string out;
    for (const char c : cp932) {
        if (c != '\t')
            out += c;
        else
            out.append(kTabStop - out.size() % kTabStop, ' ');
    }
    return out;
}

// A run of spaces inside a line keeps its width: a browser would show one space.
std::string KeepSpaceRuns(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const bool runGoesOn = utf8[i] == ' ' && i + 1 < utf8.size() && utf8[i + 1] == ' ';
        if (runGoesOn)
            out += kNoBreakSpace;
        else
            out += utf8[i];
    }
    return out;
}

// Texts of the README.md that are the program's own (UTF-8).
constexpr std::string_view kTableHead = "| 項目 | 内容 |\n| --- | --- |\n";

// Decodes cp932 for publishing; records caption as a place of undecodable bytes.
std::string Decode(std::string_view cp932, const std::string& caption, MarkdownText& md) {
    std::size_t bad = 0;
    std::string utf8 = Cp932ToUtf8Replacing(cp932, bad);
    const UndecodablePlace place{caption, 0};
    if (bad > 0 && std::find(md.undecodable.begin(), md.undecodable.end(), place) == md.undecodable.end())
        md.undecodable.push_back(place);
    return utf8;
}

std::string BasicTable(const ReadMeProject& p, MarkdownText& md) {
    std::string rows;
    for (const std::string& entry : p.BasicOrder) {
        const std::optional<BasicItem> item = FindBasicItemByCaption(entry);
        if (!item) continue;
        const std::optional<ItemValue> value = TamaraskItemValue(p, *item);
        if (!value) continue;
        const std::string& caption = BasicItemCaption(*item);
        std::string text = Decode(value->text, caption, md);
        if (value->afterYen) text += std::string(kYen) + Decode(*value->afterYen, caption, md);
        rows += "| " + Escape(Decode(entry, caption, md), Place::Cell) + " | " + Escape(text, Place::Cell) +
                " |\n";
    }
    return rows.empty() ? rows : std::string(kTableHead) + rows;
}

} // namespace

std::size_t AddressLength(std::string_view s) {
    std::size_t scheme = 0;
    for (std::string_view prefix : {"http://", "https://", "ftp://", "mailto:"})
        if (StartsWithNoCase(s, prefix)) scheme = prefix.size();
    if (scheme == 0) return 0;
    std::size_t end = scheme;
    while (end < s.size() && s[end] >= 0x21 && s[end] <= 0x7E && s[end] != '<' && s[end] != '>' &&
           s[end] != '"')
        ++end;
    auto count = [&](char c) { return std::count(s.begin(), s.begin() + static_cast<long>(end), c); };
    // Unmatched closing brackets, counted once: trimming one lowers its surplus.
    long parens = count(')') - count('('), squares = count(']') - count('[');
    while (end > scheme) {
        const char last = s[end - 1];
        const bool trailing = std::string_view(".,:;!?*_~'").find(last) != std::string_view::npos;
        const bool unopened = (last == ')' && parens > 0) || (last == ']' && squares > 0);
        if (!trailing && !unopened) break;
        if (last == ')') --parens;
        if (last == ']') --squares;
        --end;
    }
    return end > scheme ? end : 0;
}

std::string EscapeMarkdownInline(std::string_view utf8) {
    return Escape(utf8, Place::Line);
}

std::string SectionMarkdown(std::string_view cp932Text, std::vector<std::size_t>& badLines) {
    std::string out;
    std::size_t lineNo = 0;
    bool inParagraph = false, blankSeen = false;
    // Titles kept in the text are headings under the section's; their rules go.
    const std::vector<TitleInText> titles = TitlesInText(cp932Text);
    auto title = titles.begin();
    // Blocks (paragraphs and headings) are set apart by an empty line.
    const auto startBlock = [&] {
        if (!out.empty()) out += "\n\n";
    };
    ForEachLine(cp932Text, [&](std::string_view line) {
        const std::size_t index = lineNo++;
        while (title != titles.end() && title->line + title->ruleBelow < index)
            ++title;
        if (title != titles.end() && index + 1 >= title->line) {
            if (index == title->line) {
                std::size_t bad = 0;
                const std::string utf8 = Cp932ToUtf8Replacing(ExpandTabs(title->title), bad);
                if (bad > 0) badLines.push_back(lineNo);
                startBlock();
                out += "### " + Escape(KeepSpaceRuns(utf8), Place::Heading);
                inParagraph = false;
                return;
            }
            if (index + 1 == title->line ? title->ruleAbove : title->ruleBelow) return;
        }
        std::size_t bad = 0;
        const std::string utf8 = Cp932ToUtf8Replacing(ExpandTabs(line), bad);
        if (bad > 0) badLines.push_back(lineNo);
        // Trailing spaces show nothing; a line of spaces only is an empty line.
        std::string_view text = utf8;
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        if (text.empty()) {
            blankSeen = true;
            return;
        }
        if (inParagraph && !blankSeen)
            out += "\\\n"; // a hard line break
        else
            startBlock();
        inParagraph = true;
        blankSeen = false;

        // Leading spaces become no-break spaces: visible, and never an indented code block.
        for (; !text.empty() && text.front() == ' '; text.remove_prefix(1))
            out += kNoBreakSpace;
        // What would start a block at a line's start: a heading, quote, list item, setext
        // underline, table delimiter row, or an ordered list item "N." / "N)".
        std::size_t digits = 0;
        while (digits < text.size() && IsAsciiDigit(text[digits]))
            ++digits;
        if (digits > 0 && digits < text.size() && (text[digits] == '.' || text[digits] == ')')) {
            out += text.substr(0, digits);
            out += '\\';
            text.remove_prefix(digits);
        } else if (!text.empty() && std::string_view("#>-+=:").find(text.front()) != std::string_view::npos) {
            out += '\\';
        }
        out += Escape(KeepSpaceRuns(text), Place::Line);
    });
    if (!out.empty()) out += '\n';
    return out;
}

MarkdownText ComposeMarkdown(const ReadMeProject& p, std::size_t top) {
    MarkdownText md;
    std::vector<std::string> blocks;
    std::size_t size = 0; // of the blocks so far
    const auto add = [&](std::string block) {
        size += block.size() + 1;
        blocks.push_back(std::move(block));
    };
    if (!p.SoftName.empty()) {
        std::string title = Decode(p.SoftName, BasicItemCaption(BasicItem::soft), md);
        if (!p.Version.empty()) title += " " + Decode(p.Version, BasicItemCaption(BasicItem::version), md);
        add("# " + Escape(title, Place::Heading) + "\n");
    }
    if (std::string table = BasicTable(p, md); !table.empty()) add(std::move(table));
    for (const std::string& entry : p.SectionOrder) {
        const std::optional<Section> k = FindSectionByCaption(entry);
        if (!k) continue;
        std::string_view text = p.SectionText[*k];
        if (text.empty()) continue;
        if (size >= top) {
            md.cut = true;
            break;
        }
        if (const std::size_t room = top - size; text.size() > room) {
            const std::size_t end = room + FindLineBreak(text.substr(room));
            md.cut = end < text.size();
            text = text.substr(0, end);
        }
        const std::string_view freeTitle =
            IsFreeSection(*k) ? TrimBlanks(FreeTitle(p, *k)) : std::string_view();
        const std::string title =
            Decode(freeTitle.empty() ? SectionCaption(*k) : std::string(freeTitle), SectionCaption(*k), md);
        add("## " + Escape(title, Place::Heading) + "\n");
        std::vector<std::size_t> badLines;
        if (std::string body = SectionMarkdown(text, badLines); !body.empty()) add(std::move(body));
        for (const std::size_t line : badLines)
            md.undecodable.push_back({SectionCaption(*k), line});
        if (md.cut) break;
    }
    md.utf8.reserve(size);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0) md.utf8 += '\n';
        md.utf8 += blocks[i];
    }
    return md;
}

} // namespace bw
