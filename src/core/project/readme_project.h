#pragma once
// The one open ReadMe project: every field the author edits, and its binding to disk.
// All texts are CP932 bytes.

#include "text/ini.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bw {

inline constexpr std::size_t kBasicItemCount = 11;
inline constexpr std::size_t kSectionCount = 14;

/// A basic item, in the fixed item order (the order of a new project's BasicOrder).
enum class BasicItem : int {
    soft,
    version,
    archive,
    update,
    kind,
    language,
    runtime,
    author,
    holder,
    homepage,
    mail
};

/// A long-text section, in the fixed section order (the section list, a new project's
/// SectionOrder, the project file's section lines).
enum class Section : int {
    introduction,
    install,
    uninstall,
    files,
    operate,
    development,
    howuse,
    copyright,
    reproduce,
    ESCclause,
    history,
    other1,
    other2,
    other3
};

/// A fixed array indexed by a scoped enum whose enumerators count from 0.
template <class Enum, class T, std::size_t N> struct EnumArray {
    std::array<T, N> items{};

    constexpr T& operator[](Enum e) { return items[static_cast<std::size_t>(e)]; }
    constexpr const T& operator[](Enum e) const { return items[static_cast<std::size_t>(e)]; }
    constexpr auto begin() { return items.begin(); }
    constexpr auto end() { return items.end(); }
    constexpr auto begin() const { return items.begin(); }
    constexpr auto end() const { return items.end(); }
    static constexpr std::size_t size() { return N; }
    bool operator==(const EnumArray&) const = default;
};
template <class T> using BasicItemArray = EnumArray<BasicItem, T, kBasicItemCount>;
template <class T> using SectionArray = EnumArray<Section, T, kSectionCount>;

/// Caption of a basic item, the identity stored in BasicOrder ("ソフト名" ...; CP932).
const std::string& BasicItemCaption(BasicItem item);
/// Caption of a section, the identity stored in SectionOrder ("はじめに" ...; CP932).
const std::string& SectionCaption(Section section);
/// Section file name of a section: its caption + ".dat".
std::string SectionFileName(Section section);
/// The basic item whose caption equals caption byte for byte.
std::optional<BasicItem> FindBasicItemByCaption(const std::string& caption);
/// The section whose caption equals caption byte for byte.
std::optional<Section> FindSectionByCaption(const std::string& caption);

/// The default orders: the captions in table order.
std::vector<std::string> DefaultBasicOrder();
std::vector<std::string> DefaultSectionOrder();

/// The six operating-system flags of one group (W95, W98, WMe, WNT, W2k, WXP).
struct OsFlags {
    bool W95 = false, W98 = false, WMe = false, WNT = false, W2k = false, WXP = false;
    bool operator==(const OsFlags&) const = default;
};

/// One operating system of the flags: its INI key (also in its check boxes' names), the
/// check boxes' caption, the token of the operating-environment phrase, and its flag.
struct OsInfo {
    const char* key;
    const char* caption;
    const char* token;
    bool OsFlags::*flag;
};

/// The operating systems in key order (the order of the INI keys, the check boxes and the phrase).
inline constexpr std::array<OsInfo, 6> kOsTable{{
    {"W95", "win95", "95", &OsFlags::W95},
    {"W98", "win98", "98", &OsFlags::W98},
    {"WMe", "winMe", "Me", &OsFlags::WMe},
    {"WNT", "winNT", "NT", &OsFlags::WNT},
    {"W2k", "win2000", "2000", &OsFlags::W2k},
    {"WXP", "winXP", "XP", &OsFlags::WXP},
}};

/// The four built-in header styles, by position in the style list.
inline constexpr int kBuiltinStyleCount = 4;
const std::string& BuiltinStyleName(int position);
/// Position of a built-in style name (exact bytes), or -1.
int FindBuiltinStyle(const std::string& name);

/// The most bytes the title brackets' pickers take.
inline constexpr std::size_t kBracketMaxBytes = 3;

struct PreviewOptions {
    std::string LeftBracket;
    std::string RightBracket;
    int Indent = 6;
    std::string HorizLine1;
    std::string HorizLine2;
    std::string Style;
    bool PopUserCheck = false;
    bool Kinsoku = false; ///< Japanese line breaking ("禁則処理") in wrapped section lines
    bool operator==(const PreviewOptions&) const = default;
};

struct ReadMeProject {
    // Identity and binding to disk.
    std::string ProjectName;
    std::filesystem::path IniPath;
    SectionArray<std::filesystem::path> SectionPath;
    bool SavePending = false;
    /// Edited since the last open, creation or save (the caption's mark); SavePending cannot
    /// tell, since every open attempt sets it.
    bool UnsavedEdits = false;

    // Basic items.
    std::string SoftName, Version, ArcName, ArcExt, LastUpDate, Kind, Value, DevLang, RunTime, Producer,
        CopyRight, HomePage, Mailadrs;
    std::vector<std::string> BasicOrder;

    // Long texts (lines separated by CR LF).
    SectionArray<std::string> SectionText;
    std::string Other1Title, Other2Title, Other3Title;
    std::vector<std::string> SectionOrder;

    OsFlags Operate, Operated;
    PreviewOptions Preview;

    bool operator==(const ReadMeProject&) const = default;
};

/// One basic item: its labels in the labelled built-in styles and its placeholder in
/// templates and layouts. Its caption and the field(s) that hold it are in kProjectFields (the
/// rows whose item it is). Texts are UTF-8 here; the composer's texts hold them as CP932,
/// converted once.
struct BasicItemInfo {
    BasicItem id;
    const char* tamaraskLabel; ///< 12 bytes as CP932
    const char* generalLabel;  ///< "" where the general style writes no line for the item
    const char* placeholder;   ///< "[%AppTitle]" ...
};

/// The basic items in table order.
inline constexpr BasicItemArray<BasicItemInfo> kBasicItemTable{{{
    {BasicItem::soft, "  ソフト名  ", "  ソフト名  ", "[%AppTitle]"},
    {BasicItem::version, " バージョン ", "", "[%xVersion]"},
    {BasicItem::archive, "アーカイブ名", "", "[%ArchName]"},
    {BasicItem::update, " 最終更新日 ", "", "[%LstUpDat]"},
    {BasicItem::kind, "    種別    ", "    種別    ", "[%WareKind]"},
    {BasicItem::language, "　開発言語　", "", "[%DvlpLang]"},
    {BasicItem::runtime, " 必要ﾗﾝﾀｲﾑ  ", " 必要ﾗﾝﾀｲﾑ  ", "[%nRuntime]"},
    {BasicItem::author, "   作者名   ", "", "[%Producer]"},
    {BasicItem::holder, "  著作権者  ", "   著作権   ", "[%Cpyright]"},
    {BasicItem::homepage, "ホームページ", "ホームページ", "[%HomePage]"},
    {BasicItem::mail, "   連絡先   ", "   連絡先   ", "[%MailAdrs]"},
}}};

/// One long-text section: its caption (also its file's name), its key in the check's places,
/// its template folder and its title field in the built-in header. A free section's title is
/// a field of kProjectFields (the row whose titleOf it is). Texts are UTF-8 here;
/// SectionCaption and the composer's texts hold them as CP932, converted once.
struct SectionInfo {
    Section id;
    const char* caption;
    const char* key;            ///< "introduction" ... "other3"
    const char* templateFolder; ///< sub-folder of template/; the free sections share "other"
    const char* heading;        ///< 12 bytes as CP932; "" for a free section, padded from its title
};

/// The sections in table order.
inline constexpr SectionArray<SectionInfo> kSectionTable{{{
    {Section::introduction, "はじめに", "introduction", "introduction", "　はじめに　"},
    {Section::install, "インストール", "install", "install", "インストール"},
    {Section::uninstall, "アンインストール", "uninstall", "uninstall", "　ｱﾝｲﾝｽﾄｰﾙ　"},
    {Section::files, "ファイル構成", "files", "files", "ファイル構成"},
    {Section::operate, "動作環境", "operate", "operate", "　動作環境　"},
    {Section::development, "開発環境", "development", "development", "　開発環境　"},
    {Section::howuse, "使い方", "howuse", "howuse", "　 使い方 　"},
    {Section::copyright, "著作権", "copyright", "copyright", "　 著作権 　"},
    {Section::reproduce, "転載・再配布", "reproduce", "reproduce", "再配布・転載"},
    {Section::ESCclause, "免責", "ESCclause", "ESCclause", "　　免責　　"},
    {Section::history, "開発履歴", "history", "history", "　開発履歴　"},
    {Section::other1, "その他１", "other1", "other", ""},
    {Section::other2, "その他２", "other2", "other", ""},
    {Section::other3, "その他３", "other3", "other", ""},
}}};

/// A field of the record: every one the project INI file stores, and LastUpDate, which the
/// author types like the others but no file stores. In table order, the order a save writes
/// the keys in (and the order of the basic page).
enum class ProjectField : int {
    SoftName,
    Producer,
    Version,
    LastUpDate,
    ArcName,
    ArcExt,
    Kind,
    Value,
    DevLang,
    CopyRight,
    RunTime,
    HomePage,
    Mailadrs,
    BasicOrder,
    Operate,
    Operated,
    Other1Title,
    Other2Title,
    Other3Title,
    SectionOrder,
    LeftBracket,
    RightBracket,
    Indent,
    HorizLine1,
    HorizLine2,
    Style,
    PopUserCheck,
    Kinsoku,
};
inline constexpr std::size_t kProjectFieldCount = 28;
template <class T> using ProjectFieldArray = EnumArray<ProjectField, T, kProjectFieldCount>;

/// Where a value of type T lives in the record: a member of it, or of its preview options.
template <class T> struct FieldSlot {
    T ReadMeProject::*member = nullptr;
    T PreviewOptions::*option = nullptr;

    constexpr explicit operator bool() const { return member || option; }
    constexpr T& in(ReadMeProject& p) const { return member ? p.*member : p.Preview.*option; }
    constexpr const T& in(const ReadMeProject& p) const { return member ? p.*member : p.Preview.*option; }
};

/// The INI sections of the project file's fields.
inline constexpr const char* kOneLineSection = "OneLine";
inline constexpr const char* kLongWordSection = "LongWord";
inline constexpr const char* kPreviewSection = "Preview";

/// One field of the record. Exactly one slot is set: a text, a flag, a number, an order (keys
/// key + "1", key + "2" ..., as many as its default order has entries) or a group of
/// operating-system flags (the keys of kOsTable, in a section of its own).
struct FieldInfo {
    ProjectField id;
    const char* section; ///< INI section; nullptr for the one field no file stores
    const char* key;     ///< INI key, also the field's name in the check's places
    /// A text the author types on one line: its name in the check and the importer's summary
    /// (UTF-8); nullptr for the fields picked rather than typed.
    const char* caption = nullptr;
    std::optional<BasicItem> item = std::nullopt;  ///< the basic item it is (the first row) or is part of
    std::optional<Section> titleOf = std::nullopt; ///< the free section it is the title of
    /// The most bytes its input takes (the importer cuts a longer value to it).
    std::size_t maxBytes = kIniValueMaxBytes;
    bool wizard = false;             ///< the new-project wizard asks for it and writes its key
    bool startupIfMissing = false;   ///< a missing key reads as the start-up value (else empty, false)
    bool writtenOnlyWhenSet = false; ///< false is written only over a key already there
    int largest = 0;                 ///< a number is fitted into 0 to largest when read
    /// The importer's summary calls it so where the name differs from caption.
    const char* summaryName = nullptr;
    FieldSlot<std::string> text{};
    FieldSlot<bool> flag{};
    FieldSlot<int> number{};
    FieldSlot<std::vector<std::string>> order{};
    FieldSlot<OsFlags> os{};
};

/// Every field of the record the project INI file stores, and LastUpDate; adding a field is
/// one row here and one member of the record.
inline constexpr ProjectFieldArray<FieldInfo> kProjectFields{{{
    {.id = ProjectField::SoftName,
     .section = kOneLineSection,
     .key = "SoftName",
     .caption = "ソフト名",
     .item = BasicItem::soft,
     .wizard = true,
     .text = {&ReadMeProject::SoftName}},
    {.id = ProjectField::Producer,
     .section = kOneLineSection,
     .key = "Producer",
     .caption = "作者名",
     .item = BasicItem::author,
     .wizard = true,
     .text = {&ReadMeProject::Producer}},
    {.id = ProjectField::Version,
     .section = kOneLineSection,
     .key = "Version",
     .caption = "バージョン",
     .item = BasicItem::version,
     .text = {&ReadMeProject::Version}},
    {.id = ProjectField::LastUpDate,
     .section = nullptr,
     .key = "LastUpDate",
     .caption = "最終更新日",
     .item = BasicItem::update,
     .text = {&ReadMeProject::LastUpDate}},
    {.id = ProjectField::ArcName,
     .section = kOneLineSection,
     .key = "ArcName",
     .caption = "アーカイブ名",
     .item = BasicItem::archive,
     .text = {&ReadMeProject::ArcName}},
    {.id = ProjectField::ArcExt,
     .section = kOneLineSection,
     .key = "ArcExt",
     .caption = "アーカイブ名（拡張子）",
     .item = BasicItem::archive,
     .summaryName = "アーカイブ名の拡張子",
     .text = {&ReadMeProject::ArcExt}},
    {.id = ProjectField::Kind,
     .section = kOneLineSection,
     .key = "Kind",
     .caption = "種別",
     .item = BasicItem::kind,
     .text = {&ReadMeProject::Kind}},
    {.id = ProjectField::Value,
     .section = kOneLineSection,
     .key = "Value",
     .caption = "種別（価格）",
     .item = BasicItem::kind,
     .summaryName = "種別の価格",
     .text = {&ReadMeProject::Value}},
    {.id = ProjectField::DevLang,
     .section = kOneLineSection,
     .key = "DevLang",
     .caption = "開発言語",
     .item = BasicItem::language,
     .text = {&ReadMeProject::DevLang}},
    {.id = ProjectField::CopyRight,
     .section = kOneLineSection,
     .key = "CopyRight",
     .caption = "著作権者名",
     .item = BasicItem::holder,
     .text = {&ReadMeProject::CopyRight}},
    {.id = ProjectField::RunTime,
     .section = kOneLineSection,
     .key = "RunTime",
     .caption = "必要ランタイム",
     .item = BasicItem::runtime,
     .text = {&ReadMeProject::RunTime}},
    {.id = ProjectField::HomePage,
     .section = kOneLineSection,
     .key = "HomePage",
     .caption = "ホームページ",
     .item = BasicItem::homepage,
     .wizard = true,
     .text = {&ReadMeProject::HomePage}},
    {.id = ProjectField::Mailadrs,
     .section = kOneLineSection,
     .key = "Mailadrs",
     .caption = "連絡先",
     .item = BasicItem::mail,
     .wizard = true,
     .text = {&ReadMeProject::Mailadrs}},
    {.id = ProjectField::BasicOrder,
     .section = kOneLineSection,
     .key = "WriteOrder",
     .startupIfMissing = true,
     .order = {&ReadMeProject::BasicOrder}},
    {.id = ProjectField::Operate, .section = "Operate", .key = "Operate", .os = {&ReadMeProject::Operate}},
    {.id = ProjectField::Operated,
     .section = "Operated",
     .key = "Operated",
     .os = {&ReadMeProject::Operated}},
    {.id = ProjectField::Other1Title,
     .section = kLongWordSection,
     .key = "Other1Title",
     .caption = "その他１の項目名",
     .titleOf = Section::other1,
     .text = {&ReadMeProject::Other1Title}},
    {.id = ProjectField::Other2Title,
     .section = kLongWordSection,
     .key = "Other2Title",
     .caption = "その他２の項目名",
     .titleOf = Section::other2,
     .text = {&ReadMeProject::Other2Title}},
    {.id = ProjectField::Other3Title,
     .section = kLongWordSection,
     .key = "Other3Title",
     .caption = "その他３の項目名",
     .titleOf = Section::other3,
     .text = {&ReadMeProject::Other3Title}},
    {.id = ProjectField::SectionOrder,
     .section = kLongWordSection,
     .key = "WriteOrder",
     .startupIfMissing = true,
     .order = {&ReadMeProject::SectionOrder}},
    {.id = ProjectField::LeftBracket,
     .section = kPreviewSection,
     .key = "LeftBracket",
     .caption = "カッコ（左）",
     .maxBytes = kBracketMaxBytes,
     .startupIfMissing = true,
     .text = {nullptr, &PreviewOptions::LeftBracket}},
    {.id = ProjectField::RightBracket,
     .section = kPreviewSection,
     .key = "RightBracket",
     .caption = "カッコ（右）",
     .maxBytes = kBracketMaxBytes,
     .startupIfMissing = true,
     .text = {nullptr, &PreviewOptions::RightBracket}},
    {.id = ProjectField::Indent,
     .section = kPreviewSection,
     .key = "Indent",
     .startupIfMissing = true,
     .largest = 10,
     .number = {nullptr, &PreviewOptions::Indent}},
    {.id = ProjectField::HorizLine1,
     .section = kPreviewSection,
     .key = "HorizLine1",
     .caption = "横線１",
     .startupIfMissing = true,
     .text = {nullptr, &PreviewOptions::HorizLine1}},
    {.id = ProjectField::HorizLine2,
     .section = kPreviewSection,
     .key = "HorizLine2",
     .caption = "横線２",
     .startupIfMissing = true,
     .text = {nullptr, &PreviewOptions::HorizLine2}},
    {.id = ProjectField::Style,
     .section = kPreviewSection,
     .key = "Style",
     .startupIfMissing = true,
     .text = {nullptr, &PreviewOptions::Style}},
    {.id = ProjectField::PopUserCheck,
     .section = kPreviewSection,
     .key = "PopUserCheck",
     .startupIfMissing = true,
     .flag = {nullptr, &PreviewOptions::PopUserCheck}},
    // Off is written only over a key already there, so that a project saved without ever
    // turning line breaking on keeps the INI bytes it had before the option existed.
    {.id = ProjectField::Kinsoku,
     .section = kPreviewSection,
     .key = "Kinsoku",
     .startupIfMissing = true,
     .writtenOnlyWhenSet = true,
     .flag = {nullptr, &PreviewOptions::Kinsoku}},
}}};

/// The field that holds a basic item (the archive's name, the kind's words); the archive and
/// the kind have a second field after it (ArcExt, Value).
constexpr ProjectField BasicItemField(BasicItem item) {
    for (const FieldInfo& row : kProjectFields)
        if (row.item == item) return row.id;
    return ProjectField::SoftName;
}

/// True for a text the author types on one line (the check's fields).
constexpr bool IsTypedField(ProjectField f) {
    return kProjectFields[f].caption != nullptr;
}

/// The field that holds the title of a free section.
constexpr std::optional<ProjectField> FreeTitleField(Section s) {
    for (const FieldInfo& row : kProjectFields)
        if (row.titleOf == s) return row.id;
    return std::nullopt;
}

/// The three sections whose title the author gives, in table order.
inline constexpr std::array<Section, 3> kFreeSections{Section::other1, Section::other2, Section::other3};

static_assert([] {
    for (std::size_t i = 0; i < kBasicItemCount; ++i)
        if (kBasicItemTable.items[i].id != static_cast<BasicItem>(i)) return false;
    for (std::size_t i = 0; i < kSectionCount; ++i)
        if (kSectionTable.items[i].id != static_cast<Section>(i)) return false;
    for (std::size_t i = 0; i < kProjectFieldCount; ++i)
        if (kProjectFields.items[i].id != static_cast<ProjectField>(i)) return false;
    return true;
}());
// Every basic item has its field, every free section its title, and every field one slot.
static_assert([] {
    for (const BasicItemInfo& row : kBasicItemTable)
        if (kProjectFields[BasicItemField(row.id)].item != row.id) return false;
    for (const Section s : kFreeSections)
        if (!FreeTitleField(s)) return false;
    for (const FieldInfo& row : kProjectFields) {
        const int held = !!row.text + !!row.flag + !!row.number + !!row.order + !!row.os;
        if (held != 1 || (row.caption && !row.text)) return false;
    }
    return true;
}());

/// The section at row of a list of all sections in table order, or nullopt past its ends.
constexpr std::optional<Section> SectionAtRow(int row) {
    if (row < 0 || row >= static_cast<int>(kSectionCount)) return std::nullopt;
    return static_cast<Section>(row);
}
/// The row of a section in a list of all sections in table order.
constexpr int RowOfSection(Section section) {
    return static_cast<int>(section);
}

/// True for the three sections whose title the author gives.
constexpr bool IsFreeSection(Section s) {
    return FreeTitleField(s).has_value();
}

/// Today's date as "yyyy/mm/dd" and as "yyyy年mm月dd日" (CP932).
std::string TodaySlashed();
std::string TodayKanji();

/// A record with the start-up values; LastUpDate is today as "yyyy/mm/dd".
ReadMeProject StartupDefaults();

/// True when IniPath, ProjectName and the introduction's SectionPath are all set.
bool IsProjectOpen(const ReadMeProject& p);
/// True when at least one of the three is set (the rule that enables the save entry).
bool AnyProjectBinding(const ReadMeProject& p);

/// Title of a free section (other1..other3).
const std::string& FreeTitle(const ReadMeProject& p, Section free);
std::string& FreeTitle(ReadMeProject& p, Section free);

/// The text of a field that holds one (every field with a caption, and Style).
const std::string& FieldText(const ReadMeProject& p, ProjectField f);
std::string& FieldText(ReadMeProject& p, ProjectField f);

/// The caption of a typed field as CP932 ("ソフト名" ...).
const std::string& FieldCaption(ProjectField f);

/// Window caption: "Brindlewocket" or "Brindlewocket - [name]", with " *" after it while
/// there are unsaved edits.
std::string WindowCaption(const ReadMeProject& p);

/// The price box is usable exactly while the kind is "シェアウェア".
bool PriceEnabled(const std::string& kind);

} // namespace bw
