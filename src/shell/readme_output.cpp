/*
 * Writes the generated ReadMe text to disk and keeps the last output folder in the project INI
 * under ReadMeOutput/Folder. OutputStartFolder reads that value back to choose a start folder, and
 * RememberOutputFolder stores it.
 */
#include "shell/readme_output.h"

#include "text/cp932.h"
#include "text/files.h"
#include "text/ini.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace bw {

namespace {

// The path passes through Utf8ToCp932Lenient, so the whole message is CP932 like its fixed parts.
std::string PathMessage(const char* before, const std::filesystem::path& path, const char* after) {
    return Sjis(before) + Utf8ToCp932Lenient(path.string()) + Sjis(after);
}

constexpr const char* kOutputSection = "ReadMeOutput";
constexpr const char* kFolderKey = "Folder";

// The error_code overload returns false instead of throwing when either path is missing or cannot
// be checked.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

} // namespace

OutputOutcome WriteReadMeFile(const std::filesystem::path& path, const TextLines& lines,
                              std::optional<std::time_t> stamp) {
    if (!WriteFileAtomic(path, lines.Joined("\r\n")))
        return {false, false, PathMessage("ファイル ", path, " を作成できません")};
    if (stamp) {
        // UTIME_OMIT leaves the access time alone, and the modification time is set to stamp in
        // whole seconds. This failure sets the second field, since the file is already written.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {*stamp, 0}};
        if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
            return {false, true, PathMessage("ファイル ", path, " は開けません")};
    }
    return {};
}

std::filesystem::path OutputStartFolder(const std::filesystem::path& iniPath,
                                        const std::filesystem::path& programFolder,
                                        const std::filesystem::path& userHome) {
    // The remembered folder is used only if it decodes from CP932, is absolute, exists as a
    // directory and is not the program folder.
    if (!iniPath.empty()) {
        const IniLoad load = LoadIniFile(iniPath);
        if (const std::optional<std::string> utf8 =
                Cp932ToUtf8(load.ini.ReadString(kOutputSection, kFolderKey, ""))) {
            const std::filesystem::path last(*utf8);
            std::error_code ec;
            if (last.is_absolute() && std::filesystem::is_directory(last, ec) &&
                !SameFolder(last, programFolder))
                return last;
        }
    }
    // A home that is the program folder itself: its projects' folder rather than the help.
    if (SameFolder(userHome, programFolder)) return programFolder / "project";
    return userHome;
}

bool RememberOutputFolder(const std::filesystem::path& iniPath, const std::filesystem::path& folder) {
    // Only a folder that reads back as it was is worth remembering.
    const std::optional<std::string> value = PathAsIniValue(folder);
    // Returns true without writing when the folder has no INI form, and otherwise the update's
    // result.
    return !value || UpdateIniFile(iniPath, {{kOutputSection, kFolderKey, *value}});
}

} // namespace bw
