#pragma once
// Files that must stay inside one folder (the project folder) with every link followed: a
// path that leads out of it is refused, links that stay inside are fine, and the folder
// itself may be reached through a link.

#include "text/files.h"

#include <filesystem>
#include <vector>

namespace bw {

/// True when path, with every link followed, lies inside folder (or is folder), folder's own
/// links followed as well. A part of path that does not exist yet is taken as written; a link
/// that leads nowhere counts as leading out, since where it would lead cannot be checked.
bool LeadsInside(const std::filesystem::path& folder, const std::filesystem::path& path);

/// LeadsInside for every path, at about one system call per path when many share a folder.
bool AllLeadInside(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& paths);

/// ReadWholeFile (with its size limit) for a file that must lie inside folder; Failed when
/// path leads out of it.
/// The file is found and opened in one step that refuses every link met on the way, so a
/// link put in place after the check cannot lead the read out.
ReadResult ReadWholeFileInside(const std::filesystem::path& folder, const std::filesystem::path& path,
                                std::size_t limit = std::size_t(-1));

/// Removes the file (or, with asFolder, the empty folder) at path when path lies inside folder;
/// a link as the last part is removed itself, never what it points to. False when path leads
/// out or the removal fails.
bool RemoveInside(const std::filesystem::path& folder, const std::filesystem::path& path,
                  bool asFolder = false);

} // namespace bw
