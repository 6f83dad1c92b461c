#pragma once
// The user layouts: the files of template/UserLayout/ that the preview page's style list
// offers, a project names in its "Style" and the composer expands into the ReadMe's header.

#include "text/outcome.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bw {

/// The folder of the user layouts below the program folder.
std::filesystem::path UserLayoutFolder(const std::filesystem::path& programFolder);

/// The file of layout name (CP932) in that folder: its UTF-8 name, or the CP932 bytes
/// themselves when only such a file is there; nullopt unless name is a plain file name (no
/// separator, not "." or "..", decodable).
std::optional<std::filesystem::path> UserLayoutPath(const std::filesystem::path& programFolder,
                                                    const std::string& name);

/// The lines of template/UserLayout/<name> as they stand (CR LF or LF ends; a final break
/// makes no empty last line); fails with "File not found", "File access denied" or the
/// too-large message of a file over kSmallFileLimit.
struct LayoutFile {
    Outcome<> outcome;
    std::vector<std::string> lines;
};
LayoutFile ReadUserLayout(const std::filesystem::path& programFolder, const std::string& name);

struct LayoutListing {
    bool folderFound = true;
    std::vector<std::string> names; ///< CP932 file names
};

/// The ordinary, non-hidden files of template/UserLayout/ below programFolder, sorted ignoring
/// ASCII letter case, as CP932 names (FileNameAsCp932: a name unpacked from a Windows archive
/// is its own bytes). A name that CP932 cannot hold is left out: the project file could not
/// store it.
LayoutListing ListUserLayoutFiles(const std::filesystem::path& programFolder);

} // namespace bw
