/*
 * Builds the ReadMe text of a project. RefreshPreview first copies the preview options into the
 * settings, then builds the chosen header: one of four built-in styles, or a user layout whose
 * placeholders are expanded within size limits. After that it wraps and indents the sections into
 * ReadMeLines. The two labelled styles share one builder and differ only in their label tables and
 * two items. Expansion and layout composition fail before they append anything, so a failed
 * refresh keeps the previous ReadMe.
 */
#include "composer/composer.h"

#include "text/cp932.h"
#include "text/files.h"

#include <algorithm>
#include <array>

namespace bw {

namespace {

const ComposerTexts& T() {
    return BuiltinTexts();
}

// Why a layout's expansion was refused: one line or the whole header grew too long.
std::string ExpansionTooLongMessage(bool wholeHeader) {
    return wholeHeader ? Sjis("差し込み項目を置き換えたヘッダーが 64 MB を超えるため、読み込みを中断しました")
                       : Sjis("差し込み項目を置き換えた行が 1 MB を超えるため、読み込みを中断しました");
}

bool HasHomePage(const ReadMeProject& p) {
    return !p.HomePage.empty() && p.HomePage != "http://";
}

// CopyRight when set, otherwise Producer; empty when there is no holder.
const std::string& CopyrightHolder(const ReadMeProject& p) {
    return p.CopyRight.empty() ? p.Producer : p.CopyRight;
}

std::string Spaces(long n) {
    // A zero or negative count gives an empty string, so callers may pass widths that have already
    // run past the line.
    return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' ');
}

void LabelLine(const ComposerSettings& s, const std::string& label, const std::string& value,
               TextLines& out) {
    out.push_back(s.LBracket + label + s.RBracket + T().fullSpace + value);
}

// The labelled styles: one line per BasicOrder entry whose condition holds.
void ComposeLabelled(const ReadMeProject& p, const ComposerSettings& s, bool general, TextLines& out) {
    // An empty label means the style writes no line for that item, and an unknown caption in
    // BasicOrder is skipped.
    const auto& labels = general ? T().general : T().tamarask;
    out.push_back(s.HrzLine1);
    for (const std::string& entry : p.BasicOrder) {
        const std::optional<BasicItem> item = FindBasicItemByCaption(entry);
        if (!item || labels[*item].empty()) continue;
        const std::string& label = labels[*item];
        // The general style writes the version with the name and any copyright holder.
        if (general && item == BasicItem::soft) {
            // Soft name, two spaces and the version; the line is written whenever the name is set,
            // even when the version is empty.
            if (!p.SoftName.empty()) LabelLine(s, label, p.SoftName + "  " + p.Version, out);
        } else if (general && item == BasicItem::holder) {
            if (!CopyrightHolder(p).empty()) LabelLine(s, label, CopyrightHolder(p), out);
        } else if (const std::optional<ItemValue> value = TamaraskItemValue(p, *item)) {
            // The yen sign goes out as the byte 0x5C between the price text and the amount.
            LabelLine(s, label, value->Joined("\x5C"), out);
        }
    }
    out.push_back(s.HrzLine1);
    out.push_back(s.HrzLine2);
}

} // namespace

std::optional<ItemValue> TamaraskItemValue(const ReadMeProject& p, BasicItem item) {
    auto unless = [](bool empty, std::string text) -> std::optional<ItemValue> {
        if (empty) return std::nullopt;
        return ItemValue{std::move(text), std::nullopt};
    };
    switch (item) {
    case BasicItem::archive:
        return unless(p.ArcName.empty() || p.ArcExt.empty(), p.ArcName + p.ArcExt);
    case BasicItem::kind:
        if (p.Kind.empty()) return std::nullopt;
        if (p.Kind != T().shareware) return ItemValue{p.Kind, std::nullopt};
        return ItemValue{p.Kind + T().priceOpen, p.Value + T().priceClose};
    case BasicItem::homepage:
        return unless(!HasHomePage(p), p.HomePage);
    default: {
        // Any other item is its field's text, unless that is empty.
        const std::string& text = FieldText(p, BasicItemField(item));
        return unless(text.empty(), text);
    }
    }
}

ComposerTexts::ComposerTexts() {
    // The tables are converted to CP932 only once, because BuiltinTexts keeps a single static
    // instance.
    for (const BasicItemInfo& row : kBasicItemTable) {
        tamarask[row.id] = Sjis(row.tamaraskLabel);
        general[row.id] = Sjis(row.generalLabel);
    }
    for (const SectionInfo& row : kSectionTable)
        sectionTitles[row.id] = Sjis(row.heading);
}

const ComposerTexts& BuiltinTexts() {
    static const ComposerTexts texts;
    return texts;
}

// These defaults hold until the first refresh, and ReadMeLines starts as an empty but non-null
// list.
ComposerState::ComposerState() : ReadMeLines(std::make_shared<const TextLines>()) {
    Settings.LBracket = Sjis("【");
    Settings.RBracket = Sjis("】");
    Settings.IndentText = std::string(6, ' ');
    Settings.HrzLine1 = MakeHorizLine("*");
    Settings.HrzLine2 = MakeHorizLine("-");
}

HeaderChoice HeaderChoiceFromOptions(const PreviewOptions& options) {
    // In user-layout mode the Style string is the layout's name. Otherwise it must match a
    // built-in style exactly, and a negative position means no header.
    if (options.PopUserCheck) return HeaderChoice::Layout(options.Style);
    const int position = FindBuiltinStyle(options.Style);
    return position < 0 ? HeaderChoice{} : HeaderChoice::BuiltinStyle(position);
}

std::string MakeHorizLine(std::string_view pattern) {
    if (pattern.empty()) return std::string(kLineWidth, ' ');
    std::string line;
    // The loop overshoots by less than one pattern, so this capacity avoids any reallocation. With
    // a 3-byte pattern, 27 copies make 81 bytes, which are then cut to 80.
    line.reserve(kLineWidth + pattern.size());
    while (line.size() < kLineWidth)
        line.append(pattern);
    line.resize(kLineWidth);
    return line;
}

std::string PadSectionTitle(std::string_view title) {
    const std::size_t len = title.size();
    // A title longer than the field only gets one space on each side.
    if (len > 12) return " " + std::string(title) + " ";
    // For a 5-byte title, before is 3 and after is 4. The result is a full-width space, a space,
    // the title, then two full-width spaces: 12 bytes, with any half-width space next to the
    // title.
    const std::size_t before = (12 - len) / 2, after = 12 - len - before;
    auto pad = [](std::size_t bytes, bool spaceLast) {
        std::string full;
        for (std::size_t i = 0; i < bytes / 2; ++i)
            full += T().fullSpace;
        if (bytes % 2 == 0) return full;
        return spaceLast ? full + " " : " " + full;
    };
    return pad(before, true) + std::string(title) + pad(after, false);
}

void ComposeTamaraskHeader(const ReadMeProject& p, const ComposerSettings& s, TextLines& header) {
    ComposeLabelled(p, s, false, header);
}

void ComposeGeneralHeader(const ReadMeProject& p, const ComposerSettings& s, TextLines& header) {
    ComposeLabelled(p, s, true, header);
}

void ComposeSimple1Header(const ReadMeProject& p, const ComposerSettings& s, TextLines& header) {
    const std::size_t prefix = T().copyrightPrefix.size();
    const std::size_t widest =
        std::max({prefix + p.CopyRight.size(), prefix + p.Producer.size(), p.HomePage.size()});
    const std::string indent = Spaces(79 - static_cast<long>(widest));
    header.push_back(s.HrzLine1);
    // This line is written even when its fields are empty.
    header.push_back("  " + p.SoftName + " " + p.Version + "(" + p.LastUpDate + ")");
    if (const std::string& holder = CopyrightHolder(p); !holder.empty())
        header.push_back(indent + T().copyrightPrefix + holder);
    if (HasHomePage(p)) header.push_back(indent + p.HomePage);
    header.push_back(s.HrzLine1);
    header.push_back(s.HrzLine2);
}

void ComposeSimple2Header(const ReadMeProject& p, const ComposerSettings& s, TextLines& header) {
    auto centred = [](const std::string& text) {
        // A 20-byte text gets 30 spaces. A text of 80 bytes or more gets none, since Spaces
        // ignores a count of zero or below.
        return Spaces((80 - static_cast<long>(text.size())) / 2) + text;
    };
    header.push_back(s.HrzLine1);
    header.push_back("");
    header.push_back(centred(p.SoftName + " " + p.Version));
    header.push_back("");
    if (const std::string& holder = CopyrightHolder(p); !holder.empty())
        header.push_back(centred(T().copyrightPrefix + holder));
    header.push_back(s.HrzLine1);
    header.push_back(s.HrzLine2);
}

std::optional<std::string> ExpandPlaceholders(std::string_view line, const ReadMeProject& p,
                                              const ComposerSettings* layout) {
    const std::string archive = p.ArcName + p.ArcExt;
    std::string out(line);
    // The size is checked before each pass allocates it.
    auto replace = [&out](std::string_view name, std::string_view value) {
        std::size_t hits = 0;
        for (std::size_t at = FindText(out, name); at != std::string_view::npos;
             at = FindText(out, name, at + name.size()))
            ++hits;
        if (hits == 0) return true;
        // Each hit grows the line by the value's extra bytes. Dividing the room left by the hits
        // avoids overflowing a product. Example: a 1000-byte line, 3 hits and 90 extra bytes each
        // fits easily. A value that is no longer than its name is never refused.
        if (value.size() > name.size() &&
            (value.size() - name.size()) > (kMaxExpandedLine - std::min(out.size(), kMaxExpandedLine)) / hits)
            return false;
        out = ReplaceAll(out, name, value);
        return true;
    };
    // A line already over the limit is refused before any pass runs.
    if (out.size() > kMaxExpandedLine) return std::nullopt;
    // One pass per basic item in the order of its field in kProjectFields; the order matters:
    // a value that holds a later placeholder is expanded too.
    for (const FieldInfo& row : kProjectFields) {
        // Only the row holding an item's own field runs a pass, so each item is replaced once.
        if (!row.item || BasicItemField(*row.item) != row.id) continue;
        const std::string& value = row.item == BasicItem::archive ? archive : FieldText(p, row.id);
        if (!replace(kBasicItemTable[*row.item].placeholder, value)) return std::nullopt;
    }
    // The layout placeholders come after the basic items, so a basic value that holds one of them
    // is expanded as well.
    if (layout) {
        const std::pair<std::string_view, std::string_view> extra[] = {{"[$LBracket]", layout->LBracket},
                                                                       {"[$RBracket]", layout->RBracket},
                                                                       {"[$HrzLine1]", layout->HrzLine1},
                                                                       {"[$HrzLine2]", layout->HrzLine2}};
        for (const auto& [name, value] : extra)
            if (!replace(name, value)) return std::nullopt;
    }
    return out;
}

RefreshOutcome ComposeUserLayoutHeader(const ReadMeProject& p, const ComposerSettings& s,
                                       const std::filesystem::path& programFolder, const std::string& name,
                                       TextLines& header) {
    const LayoutFile layout = ReadUserLayout(programFolder, name);
    if (!layout.outcome.ok()) return layout.outcome;
    // Lines collect in a local list and are appended only after all of them pass, so a failure
    // leaves header unchanged.
    TextLines lines;
    for (const std::string& line : layout.lines) {
        const std::optional<std::string> expanded = ExpandPlaceholders(line, p, &s);
        if (!expanded) return Failure{0, ExpansionTooLongMessage(false)};
        // The limit applies to the whole layout, on top of the per-line limit set by
        // kMaxExpandedLine.
        if (lines.byteCount() + expanded->size() > kMaxLayoutHeader)
            return Failure{0, ExpansionTooLongMessage(true)};
        lines.push_back(*expanded);
    }
    header.append(lines);
    return {};
}

std::string SectionTitleLine(const ComposerSettings& s, const ReadMeProject& p, Section section) {
    // A free section pads its own trimmed title to the 12-byte field, while a fixed section takes
    // its title from the table.
    const std::string title = IsFreeSection(section) ? PadSectionTitle(TrimBlanks(FreeTitle(p, section)))
                                                     : T().sectionTitles[section];
    return s.LBracket + title + s.RBracket;
}

void ComposeSections(ComposerState& state, const ReadMeProject& p) {
    // This capacity is an estimate: each section gets an extra eighth for indents and wrapping. A
    // 64,000-byte section counts as 72,000 bytes and about 2,250 lines, plus the header.
    std::size_t bytes = state.HeaderLines.byteCount();
    for (const std::string& text : p.SectionText)
        bytes += text.size() + text.size() / 8;
    auto out = std::make_shared<TextLines>();
    out->reserve(bytes + 4096, state.HeaderLines.size() + bytes / 32);
    ForEachReadMeLine(state, p,
                      [&](std::string_view head, std::string_view tail) { out->push_back(head, tail); });
    // The old list is replaced, not changed, so anyone still holding it keeps the old text.
    state.ReadMeLines = std::move(out);
}

RefreshOutcome RefreshHeader(ComposerState& state, const ReadMeProject& p, const HeaderChoice& header,
                             const std::filesystem::path& programFolder) {
    ComposerSettings& s = state.Settings;
    s.HrzLine1 = MakeHorizLine(p.Preview.HorizLine1);
    s.HrzLine2 = MakeHorizLine(p.Preview.HorizLine2);
    s.LBracket = p.Preview.LeftBracket;
    s.RBracket = p.Preview.RightBracket;
    // The indent is clamped, so 15 gives 10 spaces and -2 gives none. This keeps wrapped lines
    // within the 80-column width.
    s.IndentText = Spaces(std::clamp(p.Preview.Indent, 0, 10));
    s.Kinsoku = p.Preview.Kinsoku;
    // The header is cleared before the choice is made, so a layout that fails leaves no header.
    state.HeaderLines.clear();
    switch (header.kind) {
    case HeaderChoice::None:
        break;
    case HeaderChoice::Builtin:
        // Positions 0 to 3 map to the Tamarask, Simple1, Simple2 and General styles; any other
        // position builds no header.
        switch (header.builtin) {
        case 0:
            ComposeTamaraskHeader(p, s, state.HeaderLines);
            break;
        case 1:
            ComposeSimple1Header(p, s, state.HeaderLines);
            break;
        case 2:
            ComposeSimple2Header(p, s, state.HeaderLines);
            break;
        case 3:
            ComposeGeneralHeader(p, s, state.HeaderLines);
            break;
        default:
            break;
        }
        break;
    case HeaderChoice::UserLayout:
        // An empty layout name builds no header and still succeeds.
        if (!header.layoutName.empty())
            return ComposeUserLayoutHeader(p, s, programFolder, header.layoutName, state.HeaderLines);
        break;
    }
    return {};
}

RefreshOutcome RefreshPreview(ComposerState& state, const ReadMeProject& p, const HeaderChoice& header,
                              const std::filesystem::path& programFolder) {
    const RefreshOutcome outcome = RefreshHeader(state, p, header, programFolder);
    // Sections are composed only after a successful header, so ReadMeLines is never rebuilt on top
    // of an empty header from a failed layout.
    if (outcome.ok()) ComposeSections(state, p);
    return outcome;
}

} // namespace bw
