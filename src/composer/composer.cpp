/*
 * Builds the header lines of a ReadMe and then its whole line list, in CP932 bytes. RefreshHeader
 * first resets the shared ComposerSettings from the project's preview options and fills
 * ComposerState::HeaderLines with a built-in style or a user layout read from the program folder.
 * ComposeSections then streams every ReadMe line into ComposerState::ReadMeLines, so it needs
 * HeaderLines refreshed first; RefreshPreview calls the two in that order. Fixed labels and titles
 * are converted once and shared through T().
 */
#include "composer/composer.h"

#include "text/cp932.h"
#include "text/files.h"

#include <algorithm>
#include <array>

namespace bw {

namespace {

// Texts of the composer, converted to CP932 once.
struct Texts {
    // The full-width space is two bytes in CP932; PadSectionTitle and LabelLine rely on it as a
    // two-byte filler.
    std::string fullSpace = Sjis("　");
    std::string shareware = Sjis("シェアウェア");
    // Put between a shareware kind and its price by KindValue.
    std::string priceOpen = Sjis("　[ ") + "\x5C";
    std::string copyrightPrefix = "Copyright(C) ";
    // Labels of the labelled styles, by basic item; empty: no line in that style.
    std::array<std::string, kBasicItemCount> tamarask = {
        Sjis("  ソフト名  "), Sjis(" バージョン "), Sjis("アーカイブ名"), Sjis(" 最終更新日 "),
        Sjis("    種別    "), Sjis("　開発言語　"), Sjis(" 必要ﾗﾝﾀｲﾑ  "), Sjis("   作者名   "),
        Sjis("  著作権者  "), Sjis("ホームページ"), Sjis("   連絡先   ")};
    // Empty labels drop the version, archive, update, language and author lines; the general style
    // shows the version after the soft name instead.
    std::array<std::string, kBasicItemCount> general = {Sjis("  ソフト名  "),
                                                        "",
                                                        "",
                                                        "",
                                                        Sjis("    種別    "),
                                                        "",
                                                        Sjis(" 必要ﾗﾝﾀｲﾑ  "),
                                                        "",
                                                        Sjis("   著作権   "),
                                                        Sjis("ホームページ"),
                                                        Sjis("   連絡先   ")};
    // Title fields of the fixed sections (free sections are padded from their titles).
    std::array<std::string, kSectionCount> sectionTitles = {Sjis("　はじめに　"),
                                                            Sjis("インストール"),
                                                            Sjis("　ｱﾝｲﾝｽﾄｰﾙ　"),
                                                            Sjis("ファイル構成"),
                                                            Sjis("　動作環境　"),
                                                            Sjis("　開発環境　"),
                                                            Sjis("　 使い方 　"),
                                                            Sjis("　 著作権 　"),
                                                            Sjis("再配布・転載"),
                                                            Sjis("　　免責　　"),
                                                            Sjis("　開発履歴　"),
                                                            "",
                                                            "",
                                                            ""};
};

// Built on first use, after which every caller shares the same converted strings; initialization
// of a function-local static runs once even with several threads.
const Texts& T() {
    static const Texts texts;
    return texts;
}

// The order must match BasicItemCaption's indices and both label arrays, since FindBasicItem's
// result indexes them directly.
enum BasicItem { kSoft, kVersion, kArchive, kUpdate, kKind, kLang, kRuntime, kAuthor, kHolder, kHome, kMail };

// Returns -1 for a caption that names no basic item, so unknown BasicOrder entries are skipped
// rather than indexing out of range.
int FindBasicItem(const std::string& caption) {
    for (int k = 0; k < kBasicItemCount; ++k)
        if (BasicItemCaption(k) == caption) return k;
    return -1;
}

bool HasHomePage(const ReadMeProject& p) {
    return !p.HomePage.empty() && p.HomePage != "http://";
}

std::string KindValue(const ReadMeProject& p) {
    // Only the shareware kind carries a price: for Value "500" the result is the kind, the bracket
    // opener, "500" and " ]".
    if (p.Kind != T().shareware) return p.Kind;
    return p.Kind + T().priceOpen + p.Value + " ]";
}

// CopyRight when set, otherwise Producer; empty when there is no holder.
const std::string& CopyrightHolder(const ReadMeProject& p) {
    // Returns a reference into p, valid only while p lives.
    return p.CopyRight.empty() ? p.Producer : p.CopyRight;
}

std::string Spaces(long n) {
    // Negative or zero counts give an empty string instead of a huge size from the unsigned
    // conversion.
    return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' ');
}

void LabelLine(const ComposerSettings& s, const std::string& label, const std::string& value,
               TextLines& out) {
    // Produces LBracket, label, RBracket, one full-width space, then the value.
    out.push_back(s.LBracket + label + s.RBracket + T().fullSpace + value);
}

// The labelled styles: one line per BasicOrder entry whose condition holds.
void ComposeLabelled(const ReadMeProject& p, const ComposerSettings& s, bool general, TextLines& out) {
    // Lines follow BasicOrder, not the enum order; a caption listed twice gives its line twice.
    const auto& labels = general ? T().general : T().tamarask;
    out.push_back(s.HrzLine1);
    for (const std::string& entry : p.BasicOrder) {
        const int item = FindBasicItem(entry);
        if (item < 0 || labels[static_cast<std::size_t>(item)].empty()) continue;
        const std::string& label = labels[static_cast<std::size_t>(item)];
        switch (item) {
        case kSoft:
            if (!p.SoftName.empty())
                LabelLine(s, label, general ? p.SoftName + "  " + p.Version : p.SoftName, out);
            break;
        case kVersion:
            if (!p.Version.empty()) LabelLine(s, label, p.Version, out);
            break;
        case kArchive:
            // The archive line needs both the name and the extension.
            if (!p.ArcName.empty() && !p.ArcExt.empty()) LabelLine(s, label, p.ArcName + p.ArcExt, out);
            break;
        case kUpdate:
            if (!p.LastUpDate.empty()) LabelLine(s, label, p.LastUpDate, out);
            break;
        case kKind:
            if (!p.Kind.empty()) LabelLine(s, label, KindValue(p), out);
            break;
        case kLang:
            if (!p.DevLang.empty()) LabelLine(s, label, p.DevLang, out);
            break;
        case kRuntime:
            if (!p.RunTime.empty()) LabelLine(s, label, p.RunTime, out);
            break;
        case kAuthor:
            if (!p.Producer.empty()) LabelLine(s, label, p.Producer, out);
            break;
        case kHolder:
            if (general ? !CopyrightHolder(p).empty() : !p.CopyRight.empty())
                LabelLine(s, label, general ? CopyrightHolder(p) : p.CopyRight, out);
            break;
        case kHome:
            if (HasHomePage(p)) LabelLine(s, label, p.HomePage, out);
            break;
        case kMail:
            if (!p.Mailadrs.empty()) LabelLine(s, label, p.Mailadrs, out);
            break;
        }
    }
    // The header closes with both rules so the sections start below a double border.
    out.push_back(s.HrzLine1);
    out.push_back(s.HrzLine2);
}

} // namespace

ComposerState::ComposerState() {
    // These defaults only hold until RefreshHeader overwrites every field from the preview
    // options.
    Settings.LBracket = Sjis("【");
    Settings.RBracket = Sjis("】");
    Settings.IndentText = std::string(6, ' ');
    Settings.HrzLine1 = MakeHorizLine("*");
    Settings.HrzLine2 = MakeHorizLine("-");
}

HeaderChoice HeaderChoiceFromOptions(const PreviewOptions& options) {
    // A checked user-layout box makes Style a layout name; otherwise Style must name a built-in
    // style, and an unknown one gives a default-constructed choice.
    if (options.PopUserCheck) return HeaderChoice::Layout(options.Style);
    const int position = FindBuiltinStyle(options.Style);
    return position < 0 ? HeaderChoice{} : HeaderChoice::BuiltinStyle(position);
}

std::string MakeHorizLine(std::string_view pattern) {
    // An empty pattern gives a blank line of full width rather than looping forever.
    if (pattern.empty()) return std::string(kLineWidth, ' ');
    std::string line;
    line.reserve(kLineWidth + pattern.size());
    // The pattern is repeated past the width and then cut: for "abc" and a width of 80, 27 copies
    // make 81 bytes, trimmed to 80.
    while (line.size() < kLineWidth)
        line.append(pattern);
    line.resize(kLineWidth);
    return line;
}

std::string PadSectionTitle(std::string_view title) {
    const std::size_t len = title.size();
    // Titles wider than the 12-byte field get one space on each side instead of centring.
    if (len > 12) return " " + std::string(title) + " ";
    // For a 7-byte title, before is 2 and after is 3, so the title gets one full-width space in
    // front and a space plus a full-width space behind, 12 bytes in all.
    const std::size_t before = (12 - len) / 2, after = 12 - len - before;
    auto pad = [](std::size_t bytes, bool spaceLast) {
        std::string full;
        for (std::size_t i = 0; i < bytes / 2; ++i)
            full += T().fullSpace;
        // An odd pad needs one half-width space; it is put next to the title on both sides.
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
    header.push_back("  " + p.SoftName + " " + p.Version + "(" + p.LastUpDate + ")");
    if (const std::string& holder = CopyrightHolder(p); !holder.empty())
        header.push_back(indent + T().copyrightPrefix + holder);
    if (HasHomePage(p)) header.push_back(indent + p.HomePage);
    header.push_back(s.HrzLine1);
    header.push_back(s.HrzLine2);
}

void ComposeSimple2Header(const ReadMeProject& p, const ComposerSettings& s, TextLines& header) {
    auto centred = [](const std::string& text) {
        // Centres in 80 columns: a 7-byte text gets 36 spaces; a text longer than 80 gets none, as
        // Spaces clamps the negative count.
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

std::string ExpandPlaceholders(std::string_view line, const ReadMeProject& p,
                               const ComposerSettings* layout) {
    const std::string archive = p.ArcName + p.ArcExt;
    const std::pair<std::string_view, std::string_view> basic[] = {
        {"[%AppTitle]", p.SoftName},   {"[%Producer]", p.Producer},  {"[%xVersion]", p.Version},
        {"[%LstUpDat]", p.LastUpDate}, {"[%ArchName]", archive},     {"[%WareKind]", p.Kind},
        {"[%DvlpLang]", p.DevLang},    {"[%Cpyright]", p.CopyRight}, {"[%nRuntime]", p.RunTime},
        {"[%HomePage]", p.HomePage},   {"[%MailAdrs]", p.Mailadrs}};
    std::string out(line);
    // Each name is replaced over the result of the previous one, so a value holding a later
    // placeholder name is expanded too.
    for (const auto& [name, value] : basic)
        out = ReplaceAll(out, name, value);
    // The bracket and rule placeholders are expanded only when layout settings are given.
    if (layout) {
        const std::pair<std::string_view, std::string_view> extra[] = {{"[$LBracket]", layout->LBracket},
                                                                       {"[$RBracket]", layout->RBracket},
                                                                       {"[$HrzLine1]", layout->HrzLine1},
                                                                       {"[$HrzLine2]", layout->HrzLine2}};
        for (const auto& [name, value] : extra)
            out = ReplaceAll(out, name, value);
    }
    return out;
}

std::filesystem::path UserLayoutFolder(const std::filesystem::path& programFolder) {
    return programFolder / "template" / "UserLayout";
}

std::optional<std::filesystem::path> UserLayoutPath(const std::filesystem::path& programFolder,
                                                    const std::string& name) {
    // A name that fails IsPlainFileName gives nullopt, which the caller reports as a missing file.
    if (!IsPlainFileName(name)) return std::nullopt;
    // The file is named in UTF-8, or, unpacked from a Windows archive, in the CP932 bytes.
    const std::filesystem::path folder = UserLayoutFolder(programFolder);
    const std::optional<std::string> utf8 = Cp932ToUtf8(name);
    if (!utf8) return std::nullopt;
    std::error_code ec;
    // The CP932 bytes are used as the file name only when they differ from the UTF-8 form, that
    // file is absent and the byte-named file exists.
    if (*utf8 != name && !std::filesystem::exists(folder / *utf8, ec) &&
        std::filesystem::exists(folder / name, ec))
        return folder / name;
    return folder / *utf8;
}

RefreshOutcome ComposeUserLayoutHeader(const ReadMeProject& p, const ComposerSettings& s,
                                       const std::filesystem::path& programFolder, const std::string& name,
                                       TextLines& header) {
    const std::optional<std::filesystem::path> path = UserLayoutPath(programFolder, name);
    // An unusable name is handled as a file not found.
    const ReadResult file = path ? ReadWholeFile(*path) : ReadResult{ReadStatus::NotFound, {}};
    // The failure messages are English texts; on either failure no header line is added.
    if (file.status == ReadStatus::NotFound) return {false, "File not found"};
    if (file.status != ReadStatus::Ok) return {false, "File access denied"};
    // CR LF, a lone LF and a lone CR each end a line, as in section files: a raw CR left in
    // a line would break it in the preview but not in the written file.
    std::string_view rest = file.bytes;
    // A final line break adds no empty line: "a\r\nb\rc\n" gives "a", "b" and "c", and an empty
    // file gives no lines.
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("\r\n");
        header.push_back(ExpandPlaceholders(rest.substr(0, end), p, &s));
        if (end == std::string_view::npos) break;
        const bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
        rest.remove_prefix(end + (crlf ? 2 : 1));
    }
    return {};
}

std::string SectionTitleLine(const ComposerSettings& s, const ReadMeProject& p, int k) {
    // Free sections pad their trimmed title to the 12-byte field; fixed ones use the table, whose
    // titles are already 12 bytes.
    const std::string title = k >= other1 ? PadSectionTitle(TrimBlanks(FreeTitle(p, k)))
                                          : T().sectionTitles[static_cast<std::size_t>(k)];
    return s.LBracket + title + s.RBracket;
}

void ComposeSections(ComposerState& state, const ReadMeProject& p) {
    // The reservation guesses the final size: each section text plus an eighth for indents and
    // frames, 4096 bytes spare, and one line per 32 bytes.
    std::size_t bytes = state.HeaderLines.byteCount();
    for (const std::string& text : p.SectionText)
        bytes += text.size() + text.size() / 8;
    TextLines out;
    out.reserve(bytes + 4096, state.HeaderLines.size() + bytes / 32);
    ForEachReadMeLine(state, p,
                      [&](std::string_view head, std::string_view tail) { out.push_back(head, tail); });
    // Built aside and moved in, so ReadMeLines is replaced whole.
    state.ReadMeLines = std::move(out);
}

RefreshOutcome RefreshHeader(ComposerState& state, const ReadMeProject& p, const HeaderChoice& header,
                             const std::filesystem::path& programFolder) {
    ComposerSettings& s = state.Settings;
    s.HrzLine1 = MakeHorizLine(p.Preview.HorizLine1);
    s.HrzLine2 = MakeHorizLine(p.Preview.HorizLine2);
    s.LBracket = p.Preview.LeftBracket;
    s.RBracket = p.Preview.RightBracket;
    // Indents are clamped to 0 to 10 spaces, whatever the project stores.
    s.IndentText = Spaces(std::clamp(p.Preview.Indent, 0, 10));
    // Cleared before composing, because each compose function only appends.
    state.HeaderLines.clear();
    switch (header.kind) {
    case HeaderChoice::None:
        break;
    case HeaderChoice::Builtin:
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
        // An unknown built-in index leaves the header empty without failing.
        default:
            break;
        }
        break;
    case HeaderChoice::UserLayout:
        // A user layout with no name gives an empty header and success.
        if (!header.layoutName.empty())
            return ComposeUserLayoutHeader(p, s, programFolder, header.layoutName, state.HeaderLines);
        break;
    }
    return {};
}

RefreshOutcome RefreshPreview(ComposerState& state, const ReadMeProject& p, const HeaderChoice& header,
                              const std::filesystem::path& programFolder) {
    const RefreshOutcome outcome = RefreshHeader(state, p, header, programFolder);
    // On a header failure the sections are not composed and ReadMeLines keeps its previous lines.
    if (outcome.ok) ComposeSections(state, p);
    return outcome;
}

} // namespace bw
