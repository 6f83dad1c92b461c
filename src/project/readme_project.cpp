/*
 * Maps the fixed basic-item, section and built-in style tables to their CP932 captions, looks
 * indexes up by caption, and builds the start-up project record, the open/bound tests and the
 * window caption. The caption tables are function-local statics built once on first use, so every
 * lookup and default order reads the same strings. Captions double as identities: the order
 * vectors store them, and the Find functions turn them back into indexes, or -1 for unknown text.
 */
#include "project/readme_project.h"

#include "text/cp932.h"

#include <ctime>

namespace bw {

namespace {

// Each UTF-8 literal goes through Sjis, so the tables hold the same CP932 bytes that project text
// is compared against.
template <std::size_t N> std::array<std::string, N> ToCp932(const std::array<const char*, N>& utf8) {
    std::array<std::string, N> out;
    for (std::size_t i = 0; i < N; ++i)
        out[i] = Sjis(utf8[i]);
    return out;
}

const std::array<std::string, kBasicItemCount>& BasicCaptions() {
    static const auto captions =
        ToCp932<kBasicItemCount>({"ソフト名", "バージョン", "アーカイブ名", "最終更新日", "種別", "開発言語",
                                  "必要ランタイム", "作者名", "著作権者名", "ホームページ", "連絡先"});
    return captions;
}

const std::array<std::string, kSectionCount>& SectionCaptions() {
    static const auto captions = ToCp932<kSectionCount>(
        {"はじめに", "インストール", "アンインストール", "ファイル構成", "動作環境", "開発環境", "使い方",
         "著作権", "転載・再配布", "免責", "開発履歴", "その他１", "その他２", "その他３"});
    return captions;
}

const std::array<std::string, kBuiltinStyleCount>& BuiltinStyles() {
    static const auto names =
        ToCp932<kBuiltinStyleCount>({"Tamaraskスタイル", "シンプル１", "シンプル２", "汎用（？）"});
    return names;
}

// localtime_r fills the caller's own tm, and strftime writes into a 64-byte buffer before the
// result goes through Sjis.
std::string FormatToday(const char* pattern) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, pattern, &local);
    return Sjis(buf);
}

} // namespace

// at() throws std::out_of_range for k outside 0-10 rather than reading past the table.
const std::string& BasicItemCaption(int k) {
    return BasicCaptions().at(static_cast<std::size_t>(k));
}
const std::string& SectionCaption(int k) {
    return SectionCaptions().at(static_cast<std::size_t>(k));
}
std::string SectionFileName(int k) {
    return SectionCaption(k) + ".dat";
}

// Linear scan in table order, where the first exact byte match wins.
int FindBasicItemByCaption(const std::string& caption) {
    for (int k = 0; k < kBasicItemCount; ++k)
        if (BasicItemCaption(k) == caption) return k;
    return -1;
}

int FindSectionByCaption(const std::string& caption) {
    for (int k = 0; k < kSectionCount; ++k)
        if (SectionCaption(k) == caption) return k;
    return -1;
}

std::vector<std::string> DefaultBasicOrder() {
    return {BasicCaptions().begin(), BasicCaptions().end()};
}
std::vector<std::string> DefaultSectionOrder() {
    return {SectionCaptions().begin(), SectionCaptions().end()};
}

const std::string& BuiltinStyleName(int position) {
    return BuiltinStyles().at(static_cast<std::size_t>(position));
}

int FindBuiltinStyle(const std::string& name) {
    for (int k = 0; k < kBuiltinStyleCount; ++k)
        if (BuiltinStyleName(k) == name) return k;
    return -1;
}

std::string TodaySlashed() {
    return FormatToday("%Y/%m/%d");
}
std::string TodayKanji() {
    return FormatToday("%Y年%m月%d日");
}

// Style is built-in position 0 and LastUpDate is today's date, so records built on different days
// differ.
ReadMeProject StartupDefaults() {
    ReadMeProject p;
    p.LastUpDate = TodaySlashed();
    p.RunTime = Sjis("なし");
    p.HomePage = "http://";
    p.BasicOrder = DefaultBasicOrder();
    p.SectionOrder = DefaultSectionOrder();
    p.Preview.LeftBracket = Sjis("【");
    p.Preview.RightBracket = Sjis("】");
    p.Preview.Indent = 6;
    p.Preview.HorizLine1 = "*";
    p.Preview.HorizLine2 = "-";
    p.Preview.Style = BuiltinStyleName(0);
    p.Preview.PopUserCheck = false;
    return p;
}

bool IsProjectOpen(const ReadMeProject& p) {
    return !p.IniPath.empty() && !p.ProjectName.empty() && !p.SectionPath[SectionIndex::introduction].empty();
}

bool AnyProjectBinding(const ReadMeProject& p) {
    return !p.IniPath.empty() || !p.ProjectName.empty() || !p.SectionPath[SectionIndex::introduction].empty();
}

// Any k other than other1 or other2, including non-free sections, yields Other3Title.
const std::string& FreeTitle(const ReadMeProject& p, int k) {
    return k == SectionIndex::other1   ? p.Other1Title
           : k == SectionIndex::other2 ? p.Other2Title
                                       : p.Other3Title;
}

// Example: ProjectName "demo" with UnsavedEdits set ends in " - [demo] *". An empty name gives the
// bare title and drops the mark.
std::string WindowCaption(const ReadMeProject& p) {
    if (p.ProjectName.empty()) return "Brindlewocket";
    return "Brindlewocket - [" + p.ProjectName + "]" + (p.UnsavedEdits ? " *" : "");
}

} // namespace bw
