#pragma once
// Writing the composed ReadMe to its file and stamping the file's time. No Qt.

#include "composer/text_lines.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace bw {

struct OutputOutcome {
    bool ok = true;
    bool written = true; ///< the text is in the file (only the stamp may have failed)
    std::string message; ///< CP932: "ファイル %s を作成できません" or "ファイル %s は開けません"
};

/// Replaces the file at path with every line followed by CR LF (atomically: a failed write
/// leaves the old file); then, with stamp, sets the file's modification time to it and leaves
/// the access time alone. The system keeps no settable creation time.
OutputOutcome WriteReadMeFile(const std::filesystem::path& path, const TextLines& lines,
                              std::optional<std::time_t> stamp);

/// The folder the output's save dialog starts in: the folder of this project's last output,
/// remembered in the project INI at iniPath (none without a project), while it is a folder;
/// otherwise userHome. Never programFolder, whose ReadMe.txt is the program's own help.
std::filesystem::path OutputStartFolder(const std::filesystem::path& iniPath,
                                        const std::filesystem::path& programFolder,
                                        const std::filesystem::path& userHome);

/// Remembers folder as this project's last output folder (one atomic rewrite of the project
/// INI); a folder CP932 cannot hold is not remembered. False when the INI could not be written.
bool RememberOutputFolder(const std::filesystem::path& iniPath, const std::filesystem::path& folder);

} // namespace bw
