#pragma once
// What the version dialog and the history dialog remember of their last input, kept in the
// open project's INI file (sections "VerInput" and "InputHis"). No Qt.

#include "project/project_store.h"
#include "text/outcome.h"

#include <filesystem>
#include <string>

namespace bw {

/// The version dialog's six inputs (CP932).
struct VersionInput {
    std::string prefix;        ///< "VerCmb"
    std::string major = "0";   ///< "VerEd1"
    std::string minor = "0";   ///< "VerEd2"
    std::string release = "0"; ///< "VerEd3"
    std::string build = "0";   ///< "VerEd4"
    std::string extra;         ///< "+alpha"
    bool operator==(const VersionInput&) const = default;
};

/// The remembered version input of the project INI file at iniPath; a missing or unreadable
/// file or key gives its default, and so does an empty iniPath (no project open).
VersionInput ReadVersionInput(const ProgramFolders& folders, const std::filesystem::path& iniPath);

/// Remembers input in one atomic rewrite; with an empty iniPath there is nowhere to remember
/// it, and nothing is written. Fails as UpdateProjectIni does.
Outcome<> RememberVersionInput(const ProgramFolders& folders, const std::filesystem::path& iniPath,
                               const VersionInput& input);

/// Whether the history dialog puts its entry first: "InputHis"/"Select" is "Ins" (the default)
/// rather than "Add".
bool ReadHistoryInsertFirst(const ProgramFolders& folders, const std::filesystem::path& iniPath);

/// Remembers the history dialog's position as RememberVersionInput does.
Outcome<> RememberHistoryInsertFirst(const ProgramFolders& folders, const std::filesystem::path& iniPath,
                                     bool insertFirst);

} // namespace bw
