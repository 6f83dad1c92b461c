#pragma once
// Whole-file reads and atomic whole-file writes. Paths are file-system paths (UTF-8).

#include "text/outcome.h"
#include <cstddef>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

enum class ReadStatus { Ok, NotFound, Failed, TooLarge };

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    std::string bytes;
    bool ok() const { return status == ReadStatus::Ok; }
};

/// Size cap of the small files the program keeps for itself (project file, project INI,
/// settings file, layout): far above anything real, far below what could exhaust memory.
inline constexpr std::size_t kSmallFileLimit = std::size_t(8) << 20;

/// Size cap of a section file's text: it is read up to its first NUL, and more than this
/// before one is refused.
inline constexpr std::size_t kSectionFileLimit = std::size_t(256) << 20;

/// The whole content of a regular file; NotFound when nothing is there, Failed when
/// something is there that cannot be read as a file (a folder, no permission, an I/O error),
/// TooLarge when it holds more than limit bytes. Memory is taken as the bytes arrive, never
/// for the size a sparse file merely claims.
ReadResult ReadWholeFile(const std::filesystem::path& path, std::size_t limit = std::size_t(-1));

/// ReadWholeFile for the regular file open as fd. With untilNul the read stops at the first
/// NUL byte (not kept), limit counts the bytes before it, and memory grows block by block
/// with the text kept, whatever the file holds after it.
ReadResult ReadOpenFile(int fd, std::size_t limit = std::size_t(-1), bool untilNul = false);

/// "ファイル %s は大きすぎて開けません" (CP932), for a file refused with TooLarge.
std::string TooLargeMessage(const std::filesystem::path& path);

/// "メモリが不足しているため、処理を中断しました" (CP932), for an operation ended by an allocation failure.
std::string OutOfMemoryMessage();

/// A hint that the fresh memory [data, data + size) will be filled whole: large ranges get
/// 2 MB pages where the system allows it.
void PreferHugePages(void* data, std::size_t size);

/// True when a regular file (or a link to one) is at path.
bool IsRegularFile(const std::filesystem::path& path);

/// A file being replaced. The bytes go to an unnamed file in the target's folder (a named
/// one where the system has no O_TMPFILE), which is flushed to disk and only then given a
/// short temporary name and renamed over the target, and the folder is flushed after it: a
/// reader never sees half a file and a crash leaves the old or the new file. Only a regular
/// file or no file is replaced; a link to a regular file is written through (the link stays);
/// a file the user may not write is refused. The replaced file keeps its mode, its extended
/// attributes (ACLs among them) and, where the program may set it, its owner. Without a
/// successful Commit no temporary name is left.
/// Leftover temporary names of a copy of the program killed mid-write are swept from the
/// folder by the next AtomicFile there (never one that a running copy still holds).
/// Everything after the folder is found is done relative to its descriptor, so the file lands
/// in the folder found even when a name on its path is changed meanwhile.
class AtomicFile {
  public:
    explicit AtomicFile(const std::filesystem::path& target);
    /// Replaces name (a plain name; a link found there fails with ELOOP) in the folder open as
    /// folder. With failure (an errno met while finding the folder) it fails at once.
    AtomicFile(int folder, const std::string& name, int failure = 0);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Write(std::string_view bytes);
    /// Flushes the written file and names it beside the target, ready to be put in place:
    /// files that belong together are all staged before the first is committed. Commit
    /// stages a file not staged yet.
    bool Stage();
    bool Commit();
    bool ok() const { return error_ == 0; }
    /// errno of the first failure, 0 while all went well.
    int error() const { return error_; }

  private:
    void Fail(int code = 0);
    void Start();
    bool OpenTemporary();
    bool NameTemporary();
    int folder_ = -1;      // the target's folder
    std::string name_;     // the target's name in it
    std::string temp_;     // the temporary name while there is one
    bool unnamed_ = false; // O_TMPFILE: no name until NameTemporary
    bool staged_ = false;
    bool replacing_ = false;
    unsigned oldMode_ = 0, oldUid_ = 0, oldGid_ = 0;
    int fd_ = -1;
    int error_ = 0;
};

/// A hidden folder with a temporary name, made in the folder open as parent, where files that
/// belong together are made before they appear under their own names. It is locked while it
/// lives and removed with the files in it unless kept; one that a killed run left is swept by
/// the next write into parent, as temporary files are.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(int parent);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    bool ok() const { return fd_ >= 0; }
    /// errno of the failed creation.
    int error() const { return error_; }
    int fd() const { return fd_; }
    /// Renames the folder to name in parent unless something already has that name. Until
    /// Keep, the destructor still removes it under its new name.
    bool MoveTo(const std::string& name);
    void Keep() { kept_ = true; }

  private:
    int parent_ = -1, fd_ = -1, error_ = 0;
    std::string name_;
    bool kept_ = false;
};

/// Temporary names are ".bwtmp-" and six characters: short enough for any valid name.
inline constexpr std::string_view kTemporaryPrefix = ".bwtmp-";

/// For a command-line program: on SIGTERM, SIGINT and SIGHUP the temporary name of the
/// AtomicFile being committed is removed before the program ends by the signal.
void RemoveTemporaryFilesOnSignals();

/// Steps of an AtomicFile a test may stop at.
enum class AtomicFileStep { Created, Written, Flushed, Named };
/// For tests: act as on a system without O_TMPFILE, fail the flush before the rename, or call
/// atStep at each step.
struct AtomicFileTestHooks {
    bool namedTemporary = false;
    bool failFlush = false;
    void (*atStep)(AtomicFileStep) = nullptr;
};
void SetAtomicFileTestHooks(const AtomicFileTestHooks& hooks);

/// Replaces the file at path with bytes through an AtomicFile; fails with
/// CannotCreateMessage(path) and the errno, leaving the old file as it was.
Outcome<> WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

/// Writes bytes to file and commits it; fails as WriteFileAtomic does, naming shown.
Outcome<> CommitBytes(AtomicFile& file, std::string_view bytes, const std::filesystem::path& shown);

/// "ファイル %s は開けません" and "ファイル %s を作成できません" for path (CP932).
std::string CannotOpenMessage(const std::filesystem::path& path);
std::string CannotCreateMessage(const std::filesystem::path& path);

/// Renames file to target unless something already has that name; false when nothing was
/// renamed.
bool RenameWithoutReplacing(const std::filesystem::path& file, const std::filesystem::path& target);

/// Path of the running executable (empty when the system does not tell).
std::filesystem::path ExecutablePath();

/// Folder of the running executable (the current folder when the system does not tell).
std::filesystem::path ExecutableFolder();

/// Exact: by the bytes on disk; Shown: as a list shows the names (ShownNameLess).
enum class NameOrder { Exact, Shown };

/// Names (bytes on disk) of the ordinary files of folder: no folders, no hidden (dot) files,
/// sorted by name. nullopt when the folder cannot be listed.
std::optional<std::vector<std::string>> ListOrdinaryFiles(const std::filesystem::path& folder,
                                                          NameOrder order = NameOrder::Exact);

} // namespace bw
