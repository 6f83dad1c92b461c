/*
 * Runs the ReadMe check over a project and the ReadMe composed from it, appending findings to one
 * vector in a fixed order: typed fields, then each written section line by line, then the ReadMe's
 * own lines with the user layout's text beside them. A Checker owns no findings. It appends to the
 * caller's vector and keeps a set of character codes already reported, which Characters empties
 * before it returns, so each Characters call counts as one place. Messages are built from CP932
 * texts converted once on first use. CheckReadMe refreshes the composer state first and checks
 * only when that refresh succeeds.
 */
#include "composer/readme_check.h"

#include "composer/markdown.h"
#include "text/cp932.h"
#include "text/lines.h"
#include "text/numbers.h"
#include "text/scan.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstdio>

namespace bw {

namespace {

// ---- Tables -----------------------------------------------------------------------------

constexpr std::string_view kCodeNames[] = {"platform-char",  "undecodable",  "wide-line", "placeholder",
                                           "fill-mark",      "empty-item",   "home-page", "version-history",
                                           "trailing-blank", "control-char", "cut-url"};

// The order must match kFamilyNames: FindPlatformChar indexes that array by the enum's value.
enum class Family { Nec, NecIbm, Ibm, User };
constexpr std::string_view kFamilyNames[] = {"NEC特殊文字", "NEC選定IBM拡張文字", "IBM拡張文字",
                                             "ユーザー定義文字（外字）"};

// The characters that only the Windows code page has, by CP932 code, with the portable text
// to suggest for each code from first on (UTF-8, separated by spaces; "-" for none). The first
// row that holds a code decides; the last four rows are the whole families.
struct PlatformRange {
    std::uint16_t first, last;
    Family family;
    std::string_view replacements;
};
// Lookup takes the first row holding the code, so the rows with suggestions must stay above the
// four catch-all rows. Codes in a family's span that no earlier row names, such as the gaps
// between the NEC rows, fall to the catch-all row. Its empty list yields no suggestion. Example:
// 0x8745 lies in the first row at offset 5, so the sixth word, "(6)", is suggested.
constexpr PlatformRange kPlatformChars[] = {
    // ①-⑳
    {0x8740, 0x8753, Family::Nec,
     "(1) (2) (3) (4) (5) (6) (7) (8) (9) (10) (11) (12) (13) (14) (15) (16) (17) (18) (19) (20)"},
    // Ⅰ-Ⅹ
    {0x8754, 0x875D, Family::Nec, "I II III IV V VI VII VIII IX X"},
    // ㍉㌔㌢㍍㌘㌧㌃㌶㍑㍗㌍㌦㌣㌫㍊㌻㎜㎝㎞㎎㎏㏄㎡
    {0x875F, 0x8775, Family::Nec,
     "ミリ キロ センチ メートル グラム トン アール ヘクタール リットル ワット カロリー ドル セント "
     "パーセント ミリバール ページ mm cm km mg kg cc m2"},
    // ㍻
    {0x877E, 0x877E, Family::Nec, "平成"},
    // 〝〟№㏍℡㊤㊥㊦㊧㊨㈱㈲㈹㍾㍽㍼≒≡∫∮∑√⊥∠∟⊿∵∩∪ (the mathematical signs that JIS X 0208 has
    // too are suggested in its code)
    {0x8780, 0x879C, Family::Nec,
     "“ ” No. K.K. TEL (上) (中) (下) (左) (右) (株) (有) (代) 明治 大正 昭和 ≒ ≡ ∫ - - √ ⊥ ∠ - - ∵ ∩ ∪"},
    // ⅰ-ⅹ ￢￤＇＂
    {0xEEEF, 0xEEFC, Family::NecIbm, "i ii iii iv v vi vii viii ix x ¬ | ' \""},
    // ⅰ-ⅹ Ⅰ-Ⅹ ￢￤＇＂㈱№℡∵
    {0xFA40, 0xFA5B, Family::Ibm,
     "i ii iii iv v vi vii viii ix x I II III IV V VI VII VIII IX X ¬ | ' \" (株) No. TEL ∵"},
    {0x8740, 0x879C, Family::Nec, ""},
    {0xED40, 0xEEFC, Family::NecIbm, ""},
    {0xFA40, 0xFC4B, Family::Ibm, ""},
    {0xF040, 0xF9FC, Family::User, ""},
};

// A linear scan in table order. It returns nullptr for single-byte codes and for every two-byte
// code outside the listed spans.
const PlatformRange* FindPlatformRange(unsigned code) {
    for (const PlatformRange& r : kPlatformChars)
        if (code >= r.first && code <= r.last) return &r;
    return nullptr;
}

// The nth space-separated word of list ("" for "-" or past the end).
std::string_view NthWord(std::string_view list, std::size_t n) {
    // Skips n spaces. If the list has fewer than n spaces, the word lies past the end and is
    // empty. For the last word, find returns npos and substr clamps the count to the end of the
    // list. Example: "I II III" with n = 2 gives "III".
    std::size_t start = 0;
    for (; n > 0; --n) {
        start = list.find(' ', start);
        if (start == std::string_view::npos) return {};
        ++start;
    }
    const std::string_view word = list.substr(start, list.find(' ', start) - start);
    return word == "-" ? std::string_view() : word;
}

// The check's texts, converted to CP932 once.
struct Texts {
    std::string platformHead = Sjis("機種依存文字「");
    std::string platformFamily = Sjis("」（");
    std::string platformTail = Sjis("）は他の環境で正しく表示されません");
    std::string suggestHead = Sjis("。「");
    std::string suggestTail = Sjis("」に置き換えてください");
    std::string undecodable = Sjis("Shift_JIS の文字として読めないバイト ");
    std::string undecodableTail = Sjis(" があります");
    std::string wideHead = Sjis("80桁を超える行です（");
    std::string wideTail = Sjis("桁）");
    std::string wideTab = Sjis("。タブは次の8の倍数の桁まで進めて数えています");
    std::string placeholderHead = Sjis("置き換えられていないプレースホルダ「");
    std::string placeholderTail = Sjis("」が残っています");
    std::string fillMark = Sjis("○○");
    std::string fillMarkMessage = Sjis("テンプレートの「○○」が残っています");
    std::string emptyTail = Sjis("が空です");
    std::string homePage = Sjis("ホームページが「http://」のままです");
    std::string versionHead = Sjis("バージョン「");
    std::string versionTail = Sjis("」が開発履歴に見つかりません");
    std::string trailingBlank = Sjis("行末に空白があります");
    std::string controlHead = Sjis("制御文字 ");
    std::string controlTail = Sjis(" があります。他の環境で表示や印刷が乱れます");
    std::string cutUrlHead = Sjis("アドレス「");
    std::string cutUrlTail = Sjis("」が折り返しで2行に分かれます。前で改行するか短くしてください");
    std::string fullSpace = Sjis("　");
    std::string lineTail = Sjis("行目");
};

// A function-local static, so the texts are converted on the first call and shared by every later
// call.
const Texts& T() {
    static const Texts texts;
    return texts;
}

// Callers pass 2 digits for a single byte and 4 for a two-byte code.
std::string Hex(unsigned code, int digits) {
    return "0x" + UpperHex(code, digits);
}

// A longer "[%...]" is taken as ordinary text and not reported.
constexpr std::size_t kMaxPlaceholderName = 32;

// One of the eleven placeholders that templates and layouts replace.
bool IsKnownPlaceholder(std::string_view text) {
    // Compares the whole "[%Name]", brackets included, with the placeholder column of the basic
    // item table.
    return std::any_of(kBasicItemTable.begin(), kBasicItemTable.end(),
                       [text](const BasicItemInfo& row) { return text == row.placeholder; });
}

// ---- Scans ------------------------------------------------------------------------------

// C0 controls but TAB, and DEL: viewers and printers act on them instead of showing them.
bool IsControl(unsigned char c) {
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

// Holds a reference to the caller's vector, which must outlive the Checker. Findings are only
// appended, never removed.
class Checker {
  public:
    explicit Checker(std::vector<CheckFinding>& out) : out_(out) {}

    // Platform characters and undecodable bytes of text, each character once per place.
    void Characters(std::string_view text, const CheckPlace& where) {
        for (std::size_t i = 0; i < text.size();) {
            const Cp932Char c = DecodeCharAt(text, i);
            const auto lead = static_cast<unsigned char>(text[i]);
            // A two-byte code is at least 0x8100 and a single byte at most 0xFF, so both kinds
            // share seen_ without colliding.
            const unsigned code = c.length == 2 ? lead << 8 | static_cast<unsigned char>(text[i + 1]) : lead;
            // Control bytes are tested first, so a control byte is reported as control-char and
            // never as undecodable.
            if (c.length == 1 && IsControl(lead)) {
                if (FirstTime(code))
                    Add(CheckCode::ControlChar, where, T().controlHead + Hex(code, 2) + T().controlTail);
            } else if (!c.decodes) {
                if (FirstTime(code))
                    Add(CheckCode::Undecodable, where, T().undecodable + Hex(code, 2) + T().undecodableTail);
            } else if (c.length == 2) {
                // The range test comes before FirstTime, so ordinary JIS X 0208 characters are
                // never marked as seen. FindPlatformChar repeats the same lookup, so pc always
                // holds a value here. The message quotes the character's own two bytes.
                if (FindPlatformRange(code) && FirstTime(code)) {
                    const std::optional<PlatformChar> pc = FindPlatformChar(code);
                    std::string m = T().platformHead + std::string(text.substr(i, 2)) + T().platformFamily +
                                    pc->family + " " + Hex(code, 4) + T().platformTail;
                    if (!pc->replacement.empty()) m += T().suggestHead + pc->replacement + T().suggestTail;
                    Add(CheckCode::PlatformChar, where, std::move(m));
                }
            }
            i += c.length;
        }
        // Clears only the bits this call set instead of resetting all 65536 of them. A character
        // repeated on two section lines is therefore reported once for each line.
        for (const unsigned code : seenList_)
            seen_.reset(code);
        seenList_.clear();
    }

    // "[%Name]" left in line; with knownExpand, the eleven names templates and layouts
    // replace do not count.
    void Placeholders(std::string_view line, const CheckPlace& where, bool knownExpand) {
        for (std::size_t at = FindText(line, "[%"); at != std::string_view::npos;) {
            // Stops at whichever bracket comes first. A '[' abandons this candidate, and the
            // search resumes there. Example: "[%a[%b]" skips "[%a" and reports "[%b]".
            const std::size_t close = FindAnyChar(line, "[]", at + 2);
            // With no bracket left, no later "[%" can close either.
            if (close == std::string_view::npos) return;
            const std::string_view name = line.substr(at + 2, close - at - 2);
            const std::string_view whole = line.substr(at, close + 1 - at);
            const bool known = IsKnownPlaceholder(whole);
            // A name that is empty, too long or holds a space or tab is not taken as a
            // placeholder. Known names are exempt only where a layout expands them.
            if (line[close] == ']' && !name.empty() && name.size() <= kMaxPlaceholderName &&
                name.find_first_of(" \t") == std::string_view::npos && !(knownExpand && known))
                Add(CheckCode::Placeholder, where,
                    T().placeholderHead + std::string(whole) + T().placeholderTail);
            at = FindText(line, "[%", close);
        }
    }

    void Add(CheckCode code, const CheckPlace& where, std::string message) {
        out_.push_back({code, where, std::move(message)});
    }

  private:
    // Marks code as reported for the current place and records it in seenList_, so Characters can
    // clear exactly these bits.
    bool FirstTime(unsigned code) {
        if (seen_.test(code)) return false;
        seen_.set(code);
        seenList_.push_back(code);
        return true;
    }

    std::vector<CheckFinding>& out_;
    std::bitset<0x10000> seen_;      // codes reported for the place being scanned
    std::vector<unsigned> seenList_; // the same, to clear seen_ cheaply
};

// Also catches a trailing full-width space. The boundary test makes sure those last two bytes
// really start a character, and are not the trail byte of an earlier two-byte character followed
// by a single byte.
bool EndsWithBlank(std::string_view line) {
    if (line.empty()) return false;
    if (line.back() == ' ' || line.back() == '\t') return true;
    const std::string& full = T().fullSpace;
    return line.ends_with(full) && IsCharBoundary(line, line.size() - full.size());
}

// The fields the check looks at: the texts the author types on one line, in the order of
// the basic items, each with its parts, then the others in table order.
const std::vector<ProjectField>& CheckedFields() {
    // Built once by the lambda. The findings for fields follow this order: each basic item's
    // fields in kProjectFields order, then the fields that belong to no item.
    static const std::vector<ProjectField> fields = [] {
        std::vector<ProjectField> out;
        for (const BasicItemInfo& item : kBasicItemTable)
            for (const FieldInfo& row : kProjectFields)
                if (row.item == item.id && IsTypedField(row.id)) out.push_back(row.id);
        for (const FieldInfo& row : kProjectFields)
            if (!row.item && IsTypedField(row.id)) out.push_back(row.id);
        return out;
    }();
    return fields;
}

// section and line mean nothing for a field. They hold fixed defaults so that operator== compares
// field places consistently.
CheckPlace FieldPlace(ProjectField f) {
    return {CheckPlace::Field, f, Section::introduction, 0};
}

void CheckFields(const ReadMeProject& p, Checker& check) {
    for (const ProjectField field : CheckedFields()) {
        const std::string& text = FieldText(p, field);
        const CheckPlace where = FieldPlace(field);
        // Only these three are reported as empty. Other fields may be left blank.
        const bool required = field == ProjectField::SoftName || field == ProjectField::Version ||
                              field == ProjectField::Producer;
        if (required && text.empty())
            check.Add(CheckCode::EmptyItem, where, FieldCaption(field) + T().emptyTail);
        if (field == ProjectField::HomePage && text == "http://")
            check.Add(CheckCode::HomePage, where, T().homePage);
        check.Characters(text, where);
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// True when next, beside edge (a character of the version at its start or end), carries the
// token on: a digit after a digit, a letter after a letter.
bool GoesOn(char edge, char next) {
    // Only ASCII digits and letters count, so a version next to a two-byte character is still a
    // whole token.
    return (IsDigit(edge) && IsDigit(next)) || (IsLetter(edge) && IsLetter(next));
}

// Addresses in line the wrap cuts, each once: the wrap of section lines, as the composer
// does it.
void CutAddresses(std::string_view line, bool kinsoku, const CheckPlace& where, Checker& check) {
    // Only lines longer than kWrapWidth are measured.
    if (line.size() <= kWrapWidth) return;
    std::vector<std::size_t> cuts;
    std::size_t end = 0;
    // Records the end offset of each wrapped piece, in ascending order. These are the places where
    // the ReadMe line breaks.
    WrapLine(line, kWrapWidth, kinsoku, [&](std::string_view piece) {
        end += piece.size();
        cuts.push_back(end);
    });
    auto cut = cuts.begin();
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t length = AddressLength(line.substr(i));
        if (length == 0) {
            // Steps over a whole character, so a trail byte is never taken as the start of an
            // address.
            i += CharLength(line, i);
            continue;
        }
        // Both the addresses and the cuts move only forward, so one iterator serves the whole
        // line. A cut exactly at the address's start does not split it.
        while (cut != cuts.end() && *cut <= i)
            ++cut;
        // A cut strictly inside the address splits it. Example: an address at byte 70 with length
        // 20 and a piece ending at 78 is reported, while a piece ending at 90 is not. Skipping the
        // whole address reports it once.
        if (cut != cuts.end() && *cut < i + length)
            check.Add(CheckCode::CutUrl, where,
                      T().cutUrlHead + std::string(line.substr(i, length)) + T().cutUrlTail);
        i += length;
    }
}

void CheckSection(const ReadMeProject& p, Section k, bool kinsoku, Checker& check) {
    const std::string& text = p.SectionText[k];
    if (k == Section::history && !p.Version.empty() && !HoldsVersion(text, p.Version))
        check.Add(CheckCode::VersionHistory, {CheckPlace::Section, ProjectField::SoftName, k, 0},
                  T().versionHead + p.Version + T().versionTail);
    std::size_t n = 0;
    ForEachLine(text, [&](std::string_view line) {
        // Section lines are numbered from 1 by the pre-increment.
        const CheckPlace where{CheckPlace::Section, ProjectField::SoftName, k, ++n};
        check.Characters(line, where);
        check.Placeholders(line, where, false); // section texts are never expanded
        if (FindText(line, T().fillMark) != std::string_view::npos)
            check.Add(CheckCode::FillMark, where, T().fillMarkMessage);
        if (EndsWithBlank(line)) check.Add(CheckCode::TrailingBlank, where, T().trailingBlank);
        CutAddresses(line, kinsoku, where, check);
    });
}

} // namespace

// ---- Public -------------------------------------------------------------------------------

std::string_view CheckCodeName(CheckCode code) {
    // Indexes kCodeNames by the enum's value, so that array must list the names in CheckCode's
    // declared order.
    return kCodeNames[static_cast<std::size_t>(code)];
}

std::string PlaceKey(const CheckPlace& where) {
    switch (where.kind) {
    case CheckPlace::Field:
        return kProjectFields[where.field].key;
    case CheckPlace::Section: {
        std::string key(kSectionTable[where.section].key);
        return where.line == 0 ? key : key + ":" + std::to_string(where.line);
    }
    case CheckPlace::ReadMe:
        return "ReadMe:" + std::to_string(where.line);
    }
    // Reached only for a kind outside the three listed.
    return {};
}

std::string PlaceCaption(const CheckPlace& where) {
    switch (where.kind) {
    case CheckPlace::Field:
        return FieldCaption(where.field);
    case CheckPlace::Section: {
        const std::string& caption = SectionCaption(where.section);
        return where.line == 0 ? caption : caption + " " + std::to_string(where.line) + T().lineTail;
    }
    case CheckPlace::ReadMe:
        return "ReadMe " + std::to_string(where.line) + T().lineTail;
    }
    return {};
}

std::optional<PlatformChar> FindPlatformChar(unsigned code) {
    const PlatformRange* r = FindPlatformRange(code);
    if (!r) return std::nullopt;
    // Unlike Texts, the family name is converted on each call. The word's index is the code's
    // offset from the first code of its row.
    return PlatformChar{Sjis(kFamilyNames[static_cast<std::size_t>(r->family)]),
                        Sjis(NthWord(r->replacements, code - r->first))};
}

bool HoldsVersion(std::string_view text, std::string_view version) {
    if (version.empty()) return false;
    // Steps on by one character, not by the version's length, so overlapping occurrences are tried
    // and a search never restarts inside a two-byte character.
    for (std::size_t at = FindText(text, version); at != std::string_view::npos;
         at = FindText(text, version, at + CharLength(text, at))) {
        const std::size_t end = at + version.size();
        // The second byte of a two-byte character may look like a letter: it is none.
        const bool before =
            at > 0 && BoundaryAtOrBefore(text, at - 1) == at - 1 &&
            (GoesOn(version.front(), text[at - 1]) ||
             (IsDigit(version.front()) && text[at - 1] == '.' && at > 1 && IsDigit(text[at - 2])));
        const bool after = end < text.size() && (GoesOn(version.back(), text[end]) ||
                                                 (IsDigit(version.back()) && text[end] == '.' &&
                                                  end + 1 < text.size() && IsDigit(text[end + 1])));
        // Example: version "1.2" in "1.20 1.2". The match at 0 is rejected because '0' goes on
        // after '2'. The match at 5 has a space before it and the end after it, so the result is
        // true.
        if (!before && !after) return true;
    }
    return false;
}

std::vector<CheckFinding> CheckComposedReadMe(const ReadMeProject& p, const TextLines& readMe,
                                              const std::vector<std::string>& layoutLines, bool kinsoku) {
    std::vector<CheckFinding> out;
    Checker check(out);
    CheckFields(p, check);

    SectionArray<bool> done;
    for (const std::string& entry : p.SectionOrder) {
        const std::optional<Section> k = FindSectionByCaption(entry);
        // Only what the ReadMe holds counts, and a section listed twice is checked once.
        if (!k || p.SectionText[*k].empty() || done[*k]) continue;
        done[*k] = true;
        CheckSection(p, *k, kinsoku, check);
    }

    for (std::size_t i = 0; i < readMe.size(); ++i) {
        const CheckPlace where{CheckPlace::ReadMe, ProjectField::SoftName, Section::introduction, i + 1};
        // A layout's own text is checked here; what its placeholders bring in was checked
        // in the fields.
        if (i < layoutLines.size()) {
            check.Characters(layoutLines[i], where);
            check.Placeholders(layoutLines[i], where, true);
        }
        const std::string_view line = readMe[i];
        // Only width is checked on ReadMe lines. Their characters were checked at their source, in
        // the fields and sections.
        if (const std::size_t columns = ShownColumns(line); columns > kLineWidth) {
            std::string m = T().wideHead + std::to_string(columns) + T().wideTail;
            if (line.find('\t') != std::string_view::npos) m += T().wideTab;
            check.Add(CheckCode::WideLine, where, std::move(m));
        }
    }
    return out;
}

CheckOutcome CheckReadMe(ComposerState& state, const ReadMeProject& p, const HeaderChoice& header,
                         const std::filesystem::path& programFolder) {
    CheckOutcome out;
    out.refresh = RefreshPreview(state, p, header, programFolder);
    // When the refresh fails, findings stay empty.
    if (!out.refresh.ok()) return out;
    std::vector<std::string> layout;
    // A built-in style, or a user layout without a name, leaves layout empty, so no layout lines
    // are checked.
    if (header.kind == HeaderChoice::UserLayout && !header.layoutName.empty())
        layout = ReadUserLayout(programFolder, header.layoutName).lines;
    // The kinsoku setting is read from state so that the cut-url check wraps lines as the composer
    // did in this refresh.
    out.findings = CheckComposedReadMe(p, *state.ReadMeLines, layout, state.Settings.Kinsoku);
    return out;
}

} // namespace bw
