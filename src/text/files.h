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

/// The whole content of a regular file; NotFound when nothing is there, Failed when
/// something is there that cannot be read as a file (a folder, no permission, an I/O error),
/// TooLarge when it holds more than limit bytes. Memory is taken as the bytes arrive, never
/// for the size a sparse file merely claims.
ReadResult ReadWholeFile(const std::filesystem::path& path, std::size_t limit = std::size_t(-1));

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
/// a file the user may not write is refused. The replaced file keeps its mode and, where the
/// program may set it, its owner. Without a successful Commit no temporary name is left.
/// Leftover temporary names of a copy of the program killed mid-write are swept from the
/// folder by the next AtomicFile there (never one that a running copy still holds).
class AtomicFile {
  public:
    explicit AtomicFile(const std::filesystem::path& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Write(std::string_view bytes);
    bool Commit();
    bool ok() const { return error_ == 0; }
    /// errno of the first failure, 0 while all went well.
    int error() const { return error_; }
    /// The new file, open for writing until Commit (-1 after a failure to make it): for
    /// what a caller gives it beside its bytes.
    int descriptor() const { return fd_; }

  private:
    void Fail(int code = 0);
    bool OpenTemporary();
    bool NameTemporary();
    std::filesystem::path target_; // the file replaced (the link's target for a link)
    std::filesystem::path folder_;
    std::string temp_;     // the temporary name while there is one
    bool unnamed_ = false; // O_TMPFILE: no name until NameTemporary
    bool replacing_ = false;
    unsigned oldMode_ = 0, oldUid_ = 0, oldGid_ = 0;
    int fd_ = -1;
    int error_ = 0;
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

enum class NameOrder { Exact, IgnoreCase };

/// Names (UTF-8) of the ordinary files of folder: no folders, no hidden (dot) files, sorted
/// by name. nullopt when the folder cannot be listed.
std::optional<std::vector<std::string>> ListOrdinaryFiles(const std::filesystem::path& folder,
                                                          NameOrder order = NameOrder::Exact);

} // namespace bw
