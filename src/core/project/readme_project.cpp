/*
 * Converts the UTF-8 captions and built-in style names of the project tables to CP932 once, on
 * first use, keeps them in function-local statics and hands out references to them. Lookups by
 * caption compare against these CP932 bytes. FieldText and FreeTitle reach a record's strings
 * through the FieldSlot of a kProjectFields row. The start-up record, today's date strings, the
 * binding tests and the window caption are built on top of these.
 */
#include "project/readme_project.h"

#include "text/cp932.h"
#include "text/platform.h"

#include <cassert>
#include <ctime>

namespace bw {

namespace {

// Keeps each string at its index, so position k of the result is the converted utf8[k].
template <std::size_t N> std::array<std::string, N> ToCp932(const std::array<const char*, N>& utf8) {
    std::array<std::string, N> out;
    for (std::size_t i = 0; i < N; ++i)
        out[i] = Sjis(utf8[i]);
    return out;
}

// The captions of the tables as CP932, converted once.
struct Captions {
    ProjectFieldArray<std::string> field;
    SectionArray<std::string> section;
    Captions() {
        // Rows without a caption (orders, OS groups, Indent, Style, flags) leave their entry
        // default-constructed.
        for (const FieldInfo& row : kProjectFields)
            if (row.caption) field[row.id] = Sjis(row.caption);
        for (const SectionInfo& row : kSectionTable)
            section[row.id] = Sjis(row.caption);
    }
};

// The static is built on the first call and reused by every later call, so each caption is
// converted only once.
const Captions& Cp932Captions() {
    static const Captions captions;
    return captions;
}

const std::array<std::string, kBuiltinStyleCount>& BuiltinStyles() {
    static const auto names =
        ToCp932<kBuiltinStyleCount>({"Tamaraskスタイル", "シンプル１", "シンプル２", "汎用（？）"});
    return names;
}

// strftime only fills in the numbers (%m and %d are zero-padded to two digits), and the whole
// result is then converted to CP932.
std::string FormatToday(const char* pattern) {
    const std::time_t now = std::time(nullptr);
    const std::tm local = os::LocalTime(now);
    char buf[64];
    std::strftime(buf, sizeof buf, pattern, &local);
    return Sjis(buf);
}

} // namespace

const std::string& FieldCaption(ProjectField f) {
    return Cp932Captions().field[f];
}
// BasicItemField returns the first row with that item, so archive gets ArcName's caption rather
// than ArcExt's.
const std::string& BasicItemCaption(BasicItem item) {
    return FieldCaption(BasicItemField(item));
}
const std::string& SectionCaption(Section section) {
    return Cp932Captions().section[section];
}
std::string SectionFileName(Section section) {
    return SectionCaption(section) + ".dat";
}

// A linear scan that returns the first caption that matches byte for byte.
std::optional<BasicItem> FindBasicItemByCaption(const std::string& caption) {
    for (const BasicItemInfo& row : kBasicItemTable)
        if (BasicItemCaption(row.id) == caption) return row.id;
    return std::nullopt;
}

std::optional<Section> FindSectionByCaption(const std::string& caption) {
    for (const SectionInfo& row : kSectionTable)
        if (SectionCaption(row.id) == caption) return row.id;
    return std::nullopt;
}

std::vector<std::string> DefaultBasicOrder() {
    std::vector<std::string> order;
    for (const BasicItemInfo& row : kBasicItemTable)
        order.push_back(BasicItemCaption(row.id));
    return order;
}
// The array is indexed by Section and the header's static_assert keeps the table in enum order, so
// this yields all fourteen captions in table order.
std::vector<std::string> DefaultSectionOrder() {
    const auto& captions = Cp932Captions().section;
    return {captions.begin(), captions.end()};
}

// at() throws std::out_of_range for a position outside 0 to 3.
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

// Members not set here keep their in-class defaults (empty texts, cleared OS flags); Style is the
// name at position 0 of the style list.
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
    return !p.IniPath.empty() && !p.ProjectName.empty() && !p.SectionPath[Section::introduction].empty();
}

// Unlike IsProjectOpen, a partial binding such as only IniPath set is enough here.
bool AnyProjectBinding(const ReadMeProject& p) {
    return !p.IniPath.empty() || !p.ProjectName.empty() || !p.SectionPath[Section::introduction].empty();
}

// free must be one of kFreeSections, since the optional from FreeTitleField is dereferenced
// without a check.
const std::string& FreeTitle(const ReadMeProject& p, Section free) {
    return FieldText(p, *FreeTitleField(free));
}
std::string& FreeTitle(ReadMeProject& p, Section free) {
    return FieldText(p, *FreeTitleField(free));
}

// in() uses the record member if the slot has one, else the Preview option; for example,
// LeftBracket resolves to p.Preview.LeftBracket.
const std::string& FieldText(const ReadMeProject& p, ProjectField f) {
    assert(kProjectFields[f].text);
    return kProjectFields[f].text.in(p);
}
std::string& FieldText(ReadMeProject& p, ProjectField f) {
    assert(kProjectFields[f].text);
    return kProjectFields[f].text.in(p);
}

// A project named "abc" with unsaved edits gives "Brindlewocket - [abc] *".
std::string WindowCaption(const ReadMeProject& p) {
    if (p.ProjectName.empty()) return "Brindlewocket";
    return "Brindlewocket - [" + p.ProjectName + "]" + (p.UnsavedEdits ? " *" : "");
}

bool PriceEnabled(const std::string& kind) {
    return kind == Sjis("シェアウェア");
}

} // namespace bw
