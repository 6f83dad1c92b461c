/*
 * Reads and writes the author defaults kept in an INI file beside the executable, in sections
 * BaseSetting and CreateRead. It copies them into a project when the CreateRead flag is on.
 * SettingsFrom is the one place that maps keys to fields, and both readers share it.
 */
#include "shell/app_settings.h"

#include "text/files.h"
#include "text/ini.h"

namespace bw {

namespace {
constexpr const char* kBase = "BaseSetting";
constexpr const char* kCreateRead = "CreateRead";
} // namespace

// Example: /opt/app/tool yields /opt/app/tool.ini, and an existing extension is replaced rather
// than kept.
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

bool WriteAppSettings(const std::filesystem::path& file, const AppSettings& s) {
    // All six keys go in one UpdateIniFile call, and the flag is stored as "1" or "0".
    return UpdateIniFile(file, {{kBase, "Producer", s.Producer},
                                {kBase, "CopyRighter", s.CopyRighter},
                                {kBase, "DevelopLang", s.DevelopLang},
                                {kBase, "HomePage", s.HomePage},
                                {kBase, "MainAddress", s.MainAddress},
                                {kCreateRead, "Read", s.CreateRead ? "1" : "0"}});
}

// Returns a message only when the file is too large. An absent file, or CreateRead false, leaves p
// untouched. HomePage defaults to empty here, so a set flag with no HomePage key clears
// p.HomePage.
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

} // namespace bw
