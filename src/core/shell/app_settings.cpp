#include "shell/app_settings.h"

#include "text/cp932.h"
#include "text/files.h"
#include "text/ini.h"

namespace bw {

namespace {
constexpr const char* kBase = "BaseSetting";
constexpr const char* kCreateRead = "CreateRead";
constexpr const char* kRecent = "RecentProjects";

namespace fs = std::filesystem;

std::string RecentKey(std::size_t index) {
    return "File" + std::to_string(index + 1);
}

fs::path Absolute(const fs::path& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal();
}

// The stored form of a project path: relative to home when inside it, CP932; nullopt for a
// path an INI value cannot give back as it was.
std::optional<std::string> StoredRecentPath(const fs::path& home, const fs::path& project) {
    const fs::path absolute = Absolute(project);
    const fs::path relative = absolute.lexically_relative(Absolute(home));
    const bool inside = !relative.empty() && *relative.begin() != "..";
    return PathAsIniValue(fs::path((inside ? relative : absolute).generic_string()));
}

Outcome<> WriteRecentProjects(const fs::path& file, const fs::path& home, const std::vector<fs::path>& list) {
    std::vector<IniWrite> writes;
    for (std::size_t i = 0; i < kRecentProjectCount; ++i) {
        std::string value;
        if (i < list.size()) value = StoredRecentPath(home, list[i]).value_or(std::string());
        writes.push_back({kRecent, RecentKey(i), value});
    }
    return UpdateIniFile(file, writes);
}

} // namespace

std::filesystem::path SettingsFilePath(const std::filesystem::path& executable) {
    std::filesystem::path file = executable;
    return file.replace_extension(".ini");
}

namespace {
AppSettings SettingsFrom(const IniFile& ini, const std::string& homePageDefault) {
    AppSettings s;
    s.Producer = ini.ReadString(kBase, "Producer", "");
    s.CopyRighter = ini.ReadString(kBase, "CopyRighter", "");
    s.DevelopLang = ini.ReadString(kBase, "DevelopLang", "");
    s.HomePage = ini.ReadString(kBase, "HomePage", homePageDefault);
    s.MainAddress = ini.ReadString(kBase, "MainAddress", "");
    s.CreateRead = ini.ReadBool(kCreateRead, "Read", false);
    return s;
}
} // namespace

AppSettings ReadAppSettings(const std::filesystem::path& file, const std::string& homePageDefault) {
    // A file that cannot be read counts as missing: every value takes its default.
    return SettingsFrom(LoadIniFile(file).ini, homePageDefault);
}

Outcome<> WriteAppSettings(const std::filesystem::path& file, const AppSettings& s) {
    return UpdateIniFile(file, {{kBase, "Producer", s.Producer},
                                {kBase, "CopyRighter", s.CopyRighter},
                                {kBase, "DevelopLang", s.DevelopLang},
                                {kBase, "HomePage", s.HomePage},
                                {kBase, "MainAddress", s.MainAddress},
                                {kCreateRead, "Read", s.CreateRead ? "1" : "0"}});
}

std::string ApplyAuthorDefaults(ReadMeProject& p, const std::filesystem::path& file) {
    const IniLoad load = LoadIniFile(file);
    if (load.tooLarge) return TooLargeMessage(file);
    const AppSettings s = SettingsFrom(load.ini, "");
    if (!s.CreateRead) return {};
    p.Producer = s.Producer;
    p.CopyRight = s.CopyRighter;
    p.DevLang = s.DevelopLang;
    p.HomePage = s.HomePage;
    p.Mailadrs = s.MainAddress;
    return {};
}

std::vector<fs::path> ReadRecentProjects(const fs::path& file, const fs::path& home) {
    const IniLoad load = LoadIniFile(file);
    std::vector<fs::path> list;
    for (std::size_t i = 0; i < kRecentProjectCount; ++i) {
        const std::optional<std::string> utf8 = Cp932ToUtf8(load.ini.ReadString(kRecent, RecentKey(i), ""));
        if (!utf8 || utf8->empty()) continue;
        const fs::path stored(*utf8);
        list.push_back(stored.is_absolute() ? stored : (home / stored).lexically_normal());
    }
    return list;
}

Outcome<> RememberRecentProject(const fs::path& file, const fs::path& home, const fs::path& project) {
    if (!StoredRecentPath(home, project)) return {}; // nothing to remember
    std::vector<fs::path> list = ReadRecentProjects(file, home);
    const fs::path added = Absolute(project);
    std::erase_if(list, [&](const fs::path& p) { return Absolute(p) == added; });
    list.insert(list.begin(), added);
    if (list.size() > kRecentProjectCount) list.resize(kRecentProjectCount);
    return WriteRecentProjects(file, home, list);
}

Outcome<> ForgetRecentProject(const fs::path& file, const fs::path& home, const fs::path& project) {
    std::vector<fs::path> list = ReadRecentProjects(file, home);
    const fs::path gone = Absolute(project);
    if (std::erase_if(list, [&](const fs::path& p) { return Absolute(p) == gone; }) == 0) return {};
    return WriteRecentProjects(file, home, list);
}

} // namespace bw
