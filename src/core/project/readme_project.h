#pragma once
// The one open ReadMe project: every field the author edits, and its binding to disk.
// All texts are CP932 bytes.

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

/// One basic item: its caption, the record's field that holds it, its labels in the labelled
/// built-in styles and its placeholder in templates and layouts. Texts are UTF-8 here;
/// BasicItemCaption and the composer's texts hold them as CP932, converted once.
struct BasicItemInfo {
    BasicItem id;
    const char* caption;
    /// The field it is stored in; the archive adds ArcExt, the kind of shareware its Value.
    std::string ReadMeProject::*field;
    const char* tamaraskLabel; ///< 12 bytes as CP932
    const char* generalLabel;  ///< "" where the general style writes no line for the item
    const char* placeholder;   ///< "[%AppTitle]" ...
};

/// The basic items in table order.
inline constexpr BasicItemArray<BasicItemInfo> kBasicItemTable{{{
    {BasicItem::soft, "ソフト名", &ReadMeProject::SoftName, "  ソフト名  ", "  ソフト名  ", "[%AppTitle]"},
    {BasicItem::version, "バージョン", &ReadMeProject::Version, " バージョン ", "", "[%xVersion]"},
    {BasicItem::archive, "アーカイブ名", &ReadMeProject::ArcName, "アーカイブ名", "", "[%ArchName]"},
    {BasicItem::update, "最終更新日", &ReadMeProject::LastUpDate, " 最終更新日 ", "", "[%LstUpDat]"},
    {BasicItem::kind, "種別", &ReadMeProject::Kind, "    種別    ", "    種別    ", "[%WareKind]"},
    {BasicItem::language, "開発言語", &ReadMeProject::DevLang, "　開発言語　", "", "[%DvlpLang]"},
    {BasicItem::runtime, "必要ランタイム", &ReadMeProject::RunTime, " 必要ﾗﾝﾀｲﾑ  ", " 必要ﾗﾝﾀｲﾑ  ",
     "[%nRuntime]"},
    {BasicItem::author, "作者名", &ReadMeProject::Producer, "   作者名   ", "", "[%Producer]"},
    {BasicItem::holder, "著作権者名", &ReadMeProject::CopyRight, "  著作権者  ", "   著作権   ",
     "[%Cpyright]"},
    {BasicItem::homepage, "ホームページ", &ReadMeProject::HomePage, "ホームページ", "ホームページ",
     "[%HomePage]"},
    {BasicItem::mail, "連絡先", &ReadMeProject::Mailadrs, "   連絡先   ", "   連絡先   ", "[%MailAdrs]"},
}}};

/// One long-text section: its caption (also its file's name), its key in the check's places,
/// its template folder, its title field in the built-in header, and for the three free
/// sections the title the author gives them. Texts are UTF-8 here; SectionCaption and the
/// composer's texts hold them as CP932, converted once.
struct SectionInfo {
    Section id;
    const char* caption;
    const char* key;            ///< "introduction" ... "other3"
    const char* templateFolder; ///< sub-folder of template/; the free sections share "other"
    const char* heading;        ///< 12 bytes as CP932; "" for a free section, padded from its title
    std::string ReadMeProject::*freeTitle = nullptr; ///< the free section's title field
    const char* titleKey = nullptr;                  ///< its INI key, "Other1Title" ...
    const char* titleEdit = nullptr;                 ///< its edit's objectName, "Other1Edit" ...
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
    {Section::other1, "その他１", "other1", "other", "", &ReadMeProject::Other1Title, "Other1Title",
     "Other1Edit"},
    {Section::other2, "その他２", "other2", "other", "", &ReadMeProject::Other2Title, "Other2Title",
     "Other2Edit"},
    {Section::other3, "その他３", "other3", "other", "", &ReadMeProject::Other3Title, "Other3Title",
     "Other3Edit"},
}}};

/// The three sections whose title the author gives, in table order.
inline constexpr std::array<Section, 3> kFreeSections{Section::other1, Section::other2, Section::other3};

static_assert([] {
    for (std::size_t i = 0; i < kBasicItemCount; ++i)
        if (kBasicItemTable.items[i].id != static_cast<BasicItem>(i)) return false;
    for (std::size_t i = 0; i < kSectionCount; ++i)
        if (kSectionTable.items[i].id != static_cast<Section>(i)) return false;
    return true;
}());
static_assert([] {
    std::size_t free = 0;
    for (const SectionInfo& row : kSectionTable)
        free += row.freeTitle ? 1 : 0;
    for (const Section s : kFreeSections)
        if (!kSectionTable[s].freeTitle || !kSectionTable[s].titleKey || !kSectionTable[s].titleEdit)
            return false;
    return free == kFreeSections.size();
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
    return kSectionTable[s].freeTitle != nullptr;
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

/// Window caption: "Brindlewocket" or "Brindlewocket - [name]", with " *" after it while
/// there are unsaved edits.
std::string WindowCaption(const ReadMeProject& p);

/// The price box is usable exactly while the kind is "シェアウェア".
bool PriceEnabled(const std::string& kind);

} // namespace bw
