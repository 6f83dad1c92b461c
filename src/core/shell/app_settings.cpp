/*
 * Reads and writes the program's settings INI by walking kSettingTable: each row pairs a section
 * and key with a text or flag member of AppSettings through a member pointer, so reading, writing
 * and the start-up defaults all follow the table's order. The recent projects are numbered keys
 * File1 to File8 in their own section, stored relative to the program folder when inside it. Each
 * change reads the list, edits it in memory and writes all eight keys back in one UpdateIniFile
 * call. The file dialog's size is two integer keys, checked for range when read.
 */
#include "shell/app_settings.h"

#include "text/cp932.h"
#include "text/files.h"
#include "text/ini.h"

namespace bw {

namespace {
namespace fs = std::filesystem;

// The table is indexed by the enum's value, and the header's static_assert checks that every row
// sits at its id, so this picks the recent projects' row.
constexpr const SettingInfo& kRecent = kSettingTable[static_cast<std::size_t>(Setting::RecentProjects)];

std::string RecentKey(std::size_t index) {
    // Keys count from 1: index 0 gives "File1", index 7 gives "File8".
    return kRecent.key + std::to_string(index + 1);
}

fs::path Absolute(const fs::path& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    // When absolute fails, the path is kept as given. lexically_normal then folds "a/./b/../c"
    // into "a/c" without touching the disk, so spellings that differ only by such parts compare
    // equal in the recent list.
    return (ec ? path : absolute).lexically_normal();
}

// The stored form of a project path: relative to home when inside it, CP932; nullopt for a
// path an INI value cannot give back as it was.
std::optional<std::string> StoredRecentPath(const fs::path& home, const fs::path& project) {
    const fs::path absolute = Absolute(project);
    const fs::path relative = absolute.lexically_relative(Absolute(home));
    // lexically_relative gives an empty path when no relative form exists, and one starting with
    // ".." when project lies outside home. For example, home /opt/bw and project
    // /opt/bw/project/a.ini give "project/a.ini".
    const bool inside = !relative.empty() && *relative.begin() != "..";
    return PathAsIniValue(fs::path((inside ? relative : absolute).generic_string()));
}

Outcome<> WriteRecentProjects(const fs::path& file, const fs::path& home, const std::vector<fs::path>& list) {
    std::vector<IniWrite> writes;
    for (std::size_t i = 0; i < kRecentProjectCount; ++i) {
        std::string value;
        // A path that cannot be stored becomes an empty value, which ReadRecentProjects skips.
        // Slots past the list's end are also written empty, so all eight keys are overwritten and
        // no old entry remains.
        if (i < list.size()) value = StoredRecentPath(home, list[i]).value_or(std::string());
        writes.push_back({kRecent.section, RecentKey(i), value});
    }
    return UpdateIniFile(file, writes);
}

} // namespace

std::filesystem::path SettingsFilePath(const std::filesystem::path& executable) {
    std::filesystem::path file = executable;
    // For example, "bw.exe" gives "bw.ini", and "bw" also gives "bw.ini".
    return file.replace_extension(".ini");
}

namespace {
AppSettings SettingsFrom(const IniFile& ini, const std::string& homePageDefault) {
    AppSettings s;
    for (const SettingInfo& row : kSettingTable) {
        // Rows with neither a text nor a flag (the recent projects and the dialog size) are
        // skipped. Only HomePage takes the caller's default; other texts default to empty and the
        // flag to false.
        if (row.text)
            s.*row.text =
                ini.ReadString(row.section, row.key, row.id == Setting::HomePage ? homePageDefault : "");
        else if (row.flag)
            s.*row.flag = ini.ReadBool(row.section, row.key, false);
    }
    return s;
}
} // namespace

AppSettings ReadAppSettings(const std::filesystem::path& file, const std::string& homePageDefault) {
    // A file that cannot be read counts as missing: every value takes its default.
    return SettingsFrom(LoadIniFile(file).ini, homePageDefault);
}

Outcome<> WriteAppSettings(const std::filesystem::path& file, const AppSettings& s) {
    std::vector<IniWrite> writes;
    for (const SettingInfo& row : kSettingTable) {
        if (row.text)
            writes.push_back({row.section, row.key, s.*row.text});
        else if (row.flag)
            writes.push_back({row.section, row.key, s.*row.flag ? "1" : "0"});
    }
    return UpdateIniFile(file, writes);
}

std::string ApplyAuthorDefaults(ReadMeProject& p, const std::filesystem::path& file) {
    const IniLoad load = LoadIniFile(file);
    // Unlike ReadAppSettings, a file too large to load is reported rather than taken as empty, so
    // the caller can show the message.
    if (load.tooLarge) return TooLargeMessage(file);
    const AppSettings s = SettingsFrom(load.ini, "");
    // With the switch off, the record keeps its fields and no message is returned.
    if (!s.CreateRead) return {};
    for (const SettingInfo& row : kSettingTable)
        if (row.fills) FieldText(p, *row.fills) = s.*row.text;
    return {};
}

std::vector<fs::path> ReadRecentProjects(const fs::path& file, const fs::path& home) {
    const IniLoad load = LoadIniFile(file);
    std::vector<fs::path> list;
    for (std::size_t i = 0; i < kRecentProjectCount; ++i) {
        const std::optional<std::string> utf8 =
            Cp932ToUtf8(load.ini.ReadString(kRecent.section, RecentKey(i), ""));
        // An empty slot or a value CP932 cannot decode is skipped, so the list can hold fewer than
        // eight entries while keeping the order.
        if (!utf8 || utf8->empty()) continue;
        const fs::path stored(*utf8);
        // A relative entry is taken below home: "project/a.ini" with home /opt/bw gives
        // /opt/bw/project/a.ini.
        list.push_back(stored.is_absolute() ? stored : (home / stored).lexically_normal());
    }
    return list;
}

Outcome<> RememberRecentProject(const fs::path& file, const fs::path& home, const fs::path& project) {
    // Checked first so an unstorable path leaves the file untouched instead of being written as an
    // empty value.
    if (!StoredRecentPath(home, project)) return {}; // nothing to remember
    std::vector<fs::path> list = ReadRecentProjects(file, home);
    const fs::path added = Absolute(project);
    // Comparing absolute forms removes an earlier entry of the same project however it was
    // spelled, so it moves to the front rather than appearing twice.
    std::erase_if(list, [&](const fs::path& p) { return Absolute(p) == added; });
    list.insert(list.begin(), added);
    // With eight entries already kept, the ninth (the oldest) is dropped here.
    if (list.size() > kRecentProjectCount) list.resize(kRecentProjectCount);
    return WriteRecentProjects(file, home, list);
}

Outcome<> ForgetRecentProject(const fs::path& file, const fs::path& home, const fs::path& project) {
    std::vector<fs::path> list = ReadRecentProjects(file, home);
    const fs::path gone = Absolute(project);
    // When no entry matched, the file is not rewritten at all.
    if (std::erase_if(list, [&](const fs::path& p) { return Absolute(p) == gone; }) == 0) return {};
    return WriteRecentProjects(file, home, list);
}

namespace {
constexpr const SettingInfo& kDialogWidth = kSettingTable[static_cast<std::size_t>(Setting::FileDialogWidth)];
constexpr const SettingInfo& kDialogHeight =
    kSettingTable[static_cast<std::size_t>(Setting::FileDialogHeight)];
// Beyond any screen; a larger value is a damaged file, not a size.
constexpr long kLargestWindowSide = 32767;
} // namespace

std::optional<WindowSize> ReadFileDialogSize(const fs::path& file) {
    const IniLoad load = LoadIniFile(file);
    const long width = load.ini.ReadInteger(kDialogWidth.section, kDialogWidth.key, 0);
    const long height = load.ini.ReadInteger(kDialogHeight.section, kDialogHeight.key, 0);
    // A missing key reads as 0 and fails this check, as do 40000 and negative values. Checking the
    // range first keeps the int cast below in range.
    if (width < 1 || width > kLargestWindowSide || height < 1 || height > kLargestWindowSide)
        return std::nullopt;
    return WindowSize{static_cast<int>(width), static_cast<int>(height)};
}

Outcome<> RememberFileDialogSize(const fs::path& file, WindowSize size) {
    return UpdateIniFile(file, {{kDialogWidth.section, kDialogWidth.key, std::to_string(size.width)},
                                {kDialogHeight.section, kDialogHeight.key, std::to_string(size.height)}});
}

} // namespace bw
