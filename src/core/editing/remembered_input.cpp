/*
 * Reads and writes the last input of the version and history dialogs in the project INI file. One
 * table of key names and member pointers drives both reading and writing of the six version
 * fields, so both use the same keys. Reads fall back to defaults whenever the file cannot be
 * loaded, and writes go through UpdateProjectIni and are skipped when no project is open.
 */
#include "editing/remembered_input.h"

#include "editing/version_history.h"

#include <array>
#include <vector>

namespace bw {

namespace {

constexpr const char* kVersionSection = "VerInput";
constexpr const char* kHistorySection = "InputHis";
constexpr const char* kHistoryKey = "Select";

// Each remembered version field and its key.
struct VersionKey {
    const char* key;
    std::string VersionInput::*field;
};
constexpr std::array<VersionKey, 6> kVersionKeys{{{"VerCmb", &VersionInput::prefix},
                                                  {"VerEd1", &VersionInput::major},
                                                  {"VerEd2", &VersionInput::minor},
                                                  {"VerEd3", &VersionInput::release},
                                                  {"VerEd4", &VersionInput::build},
                                                  {"+alpha", &VersionInput::extra}}};

// An empty path and a failed load both give an empty IniFile, whose reads return the defaults
// passed to them.
IniFile LoadOrEmpty(const ProgramFolders& folders, const std::filesystem::path& iniPath) {
    if (iniPath.empty()) return {};
    IniLoad loaded = LoadProjectIni(folders, iniPath);
    return loaded.ok ? std::move(loaded.ini) : IniFile{};
}

} // namespace

VersionInput ReadVersionInput(const ProgramFolders& folders, const std::filesystem::path& iniPath) {
    const IniFile ini = LoadOrEmpty(folders, iniPath);
    VersionInput input;
    for (const VersionKey& k : kVersionKeys)
        input.*k.field = ini.ReadString(kVersionSection, k.key, input.*k.field);
    return input;
}

Outcome<> RememberVersionInput(const ProgramFolders& folders, const std::filesystem::path& iniPath,
                               const VersionInput& input) {
    if (iniPath.empty()) return {};
    std::vector<IniWrite> writes;
    for (const VersionKey& k : kVersionKeys)
        writes.push_back({kVersionSection, k.key, input.*k.field});
    return UpdateProjectIni(folders, iniPath, writes);
}

bool ReadHistoryInsertFirst(const ProgramFolders& folders, const std::filesystem::path& iniPath) {
    return HistoryInsertFirst(LoadOrEmpty(folders, iniPath).ReadString(kHistorySection, kHistoryKey, "Ins"));
}

Outcome<> RememberHistoryInsertFirst(const ProgramFolders& folders, const std::filesystem::path& iniPath,
                                     bool insertFirst) {
    if (iniPath.empty()) return {};
    // Writes the same "Ins" and "Add" values that ReadHistoryInsertFirst tells apart.
    return UpdateProjectIni(folders, iniPath, {{kHistorySection, kHistoryKey, insertFirst ? "Ins" : "Add"}});
}

} // namespace bw
