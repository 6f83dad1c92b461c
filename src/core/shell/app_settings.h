#pragma once
// The program's own settings file beside the executable: the author's default facts and the
// switch that applies them at start-up.

#include "project/readme_project.h"
#include "text/outcome.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bw {

struct AppSettings {
    std::string Producer, CopyRighter, DevelopLang, HomePage, MainAddress; // CP932
    bool CreateRead = false;
    bool operator==(const AppSettings&) const = default;
};

/// A key of the settings file, in the order they are written.
enum class Setting : int {
    Producer,
    CopyRighter,
    DevelopLang,
    HomePage,
    MainAddress,
    CreateRead,
    RecentProjects,
    FileDialogWidth,
    FileDialogHeight
};

/// One key of the settings file: its section and key, the member of AppSettings that holds it
/// (a text or a flag; the recent projects are a list of their own), and for an author's
/// default the field of the record it fills at start-up.
struct SettingInfo {
    Setting id;
    const char* section;
    const char* key; ///< for the recent projects the prefix of File1, File2 ...
    std::string AppSettings::*text = nullptr;
    bool AppSettings::*flag = nullptr;
    std::optional<ProjectField> fills = std::nullopt;
};

/// The section of the author's defaults.
inline constexpr const char* kBaseSettingSection = "BaseSetting";

/// Every key of the settings file.
inline constexpr std::array<SettingInfo, 9> kSettingTable{{
    {Setting::Producer, kBaseSettingSection, "Producer", &AppSettings::Producer, nullptr,
     ProjectField::Producer},
    {Setting::CopyRighter, kBaseSettingSection, "CopyRighter", &AppSettings::CopyRighter, nullptr,
     ProjectField::CopyRight},
    {Setting::DevelopLang, kBaseSettingSection, "DevelopLang", &AppSettings::DevelopLang, nullptr,
     ProjectField::DevLang},
    {Setting::HomePage, kBaseSettingSection, "HomePage", &AppSettings::HomePage, nullptr,
     ProjectField::HomePage},
    {Setting::MainAddress, kBaseSettingSection, "MainAddress", &AppSettings::MainAddress, nullptr,
     ProjectField::Mailadrs},
    {Setting::CreateRead, "CreateRead", "Read", nullptr, &AppSettings::CreateRead},
    {Setting::RecentProjects, "RecentProjects", "File"},
    {Setting::FileDialogWidth, "FileDialog", "Width"},
    {Setting::FileDialogHeight, "FileDialog", "Height"},
}};

static_assert([] {
    for (std::size_t i = 0; i < kSettingTable.size(); ++i)
        if (kSettingTable[i].id != static_cast<Setting>(i)) return false;
    // An author's default fills a text of the record with a text.
    for (const SettingInfo& row : kSettingTable)
        if (row.fills && (!row.text || !kProjectFields[*row.fills].text)) return false;
    return true;
}());

/// The executable's path with its extension replaced by ".ini" (appended when it has none).
std::filesystem::path SettingsFilePath(const std::filesystem::path& executable);

/// Reads all six fields; a missing file or key gives the defaults (homePageDefault for HomePage).
AppSettings ReadAppSettings(const std::filesystem::path& file, const std::string& homePageDefault);

/// Writes the six keys in their order as one atomic rewrite; fails as UpdateIniFile does when
/// the file cannot be written, the old file then unchanged.
Outcome<> WriteAppSettings(const std::filesystem::path& file, const AppSettings& s);

/// Start-up: when the switch is on, the five defaults replace the record's fields. A settings
/// file over kSmallFileLimit is not read: the message saying so (CP932), otherwise empty.
std::string ApplyAuthorDefaults(ReadMeProject& p, const std::filesystem::path& file);

/// How many recent project files the File menu offers.
constexpr std::size_t kRecentProjectCount = 8;

/// The recent project files kept in the settings file, newest first; an entry stored relative
/// to the program folder home is taken below it, so a moved portable folder keeps its list.
std::vector<std::filesystem::path> ReadRecentProjects(const std::filesystem::path& file,
                                                      const std::filesystem::path& home);

/// Puts project first in the list (an earlier entry of it goes, and the oldest past
/// kRecentProjectCount) in one atomic rewrite. A path the settings file cannot hold as CP932
/// is not remembered. Fails as UpdateIniFile does when the file could not be written.
Outcome<> RememberRecentProject(const std::filesystem::path& file, const std::filesystem::path& home,
                                const std::filesystem::path& project);

/// Takes project out of the list; fails as UpdateIniFile does when the file could not be written.
Outcome<> ForgetRecentProject(const std::filesystem::path& file, const std::filesystem::path& home,
                              const std::filesystem::path& project);

/// A window's size in pixels.
struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

/// The size the user last gave the file dialogs; nullopt when the file holds none (files of
/// older versions) or not two whole numbers from 1 to 32767.
std::optional<WindowSize> ReadFileDialogSize(const std::filesystem::path& file);

/// Keeps the file dialogs' size in one atomic rewrite, the other keys as they were; fails as
/// UpdateIniFile does when the file could not be written.
Outcome<> RememberFileDialogSize(const std::filesystem::path& file, WindowSize size);

} // namespace bw
