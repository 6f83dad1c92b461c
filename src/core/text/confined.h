#pragma once
// Files that must stay inside one folder (the project folder) with every link followed: a
// path that leads out of it is refused, links that stay inside are fine, and the folder
// itself may be reached through a link.

#include "text/files.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace bw {

/// True when path, with every link followed, lies inside folder (or is folder), folder's own
/// links followed as well. A part of path that does not exist yet is taken as written; a link
/// that leads nowhere counts as leading out, since where it would lead cannot be checked.
bool LeadsInside(const std::filesystem::path& folder, const std::filesystem::path& path);

/// LeadsInside for every path, at about one system call per path when many share a folder.
bool AllLeadInside(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& paths);

/// A folder (the project folder) held open for one operation: every file read, written or
/// removed below it is reached from its descriptor, never through its path again. Links
/// that stay inside are followed; one that leads out fails with EXDEV at the moment the file
/// is reached, whenever it was put there. A file is replaced relative to the descriptor of
/// the folder it was found in, so a name on its path changed meanwhile cannot move the
/// write elsewhere. Paths are given as written below the folder (as the project's path lines
/// make them).
class HeldFolder {
  public:
    /// Opens folder, its own links followed; !ok() when it cannot be opened.
    explicit HeldFolder(const std::filesystem::path& folder);
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    /// The regular file at path as ReadWholeFile or, with untilNul, ReadOpenFile reads it;
    /// Failed when it leads out.
    ReadResult Read(const std::filesystem::path& path, std::size_t limit = std::size_t(-1),
                    bool untilNul = false) const;
    /// True when a folder is at path.
    bool IsFolder(const std::filesystem::path& path) const;
    /// An AtomicFile for the file at path (a link to a file inside is written through).
    std::unique_ptr<AtomicFile> Writer(const std::filesystem::path& path) const;
    /// WriteFileAtomic for the file at path.
    Outcome<> Replace(const std::filesystem::path& path, std::string_view bytes) const;
    /// Removes the file (or, with asFolder, the empty folder) at path; a link as the last
    /// part goes itself, never what it points to. False when path leads out or the removal
    /// fails.
    bool Remove(const std::filesystem::path& path, bool asFolder = false) const;

  private:
    struct Found;
    std::optional<std::filesystem::path> Below(const std::filesystem::path& path) const;
    std::optional<Found> Locate(const std::filesystem::path& rel, bool followLast) const;
    std::optional<Found> Walk(const std::filesystem::path& rel, bool followLast) const;
    std::filesystem::path folder_;
    int fd_ = -1;
    int error_ = 0;
};

/// For tests: walk paths part by part as on a system without openat2.
void SetHeldFolderWithoutOpenat2(bool without);

} // namespace bw
