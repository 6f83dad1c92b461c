#pragma once
// What the core and the command line ask of the operating system, beside the file layer of
// files.h and confined.h: the CP932 codec, plain file handles, file status and times, the
// project lock, the executable's place, the command line and the console. One implementation
// per system (platform_posix.cpp, platform_windows.cpp; the build picks one), so no other file
// asks which system it runs on. Failures report errno values on every system.
//
// A handle is an int on every system: a descriptor on POSIX, an entry of the platform's own
// table on Windows; -1 is none. Paths are std::filesystem paths, their narrow form UTF-8.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw::os {

// ---- The codec ---------------------------------------------------------------------------------

/// The conversions of the system's codec: CP932 (the Windows code page 932 table) both ways,
/// and what the importer reads besides: EUC-JP with the CP932 extensions (eucJP-ms) and
/// UTF-16 of either byte order.
enum class Codec { Cp932ToUtf8, Utf8ToCp932, EucJpToUtf8, Utf16LEToUtf8, Utf16BEToUtf8 };

/// Converts in as far as it goes, appending to out; returns how many bytes of in were used:
/// all of them, or those before the first character that has no mapping or is cut short.
std::size_t ConvertText(Codec codec, std::string_view in, std::string& out);

// ---- Handles and status ------------------------------------------------------------------------

enum class Kind { Missing, File, Folder, Link, Other };

/// What a file is; identity compares two handles or names (device and number on POSIX,
/// volume and file index on Windows).
struct Status {
    Kind kind = Kind::Missing;
    std::uint64_t size = 0;
    std::uint64_t stored = 0; // bytes the file really takes on disk (a sparse file claims more)
    std::int64_t mtimeNs = 0;
    std::uint64_t device = 0, number = 0;
    bool SameFile(const Status& o) const { return device == o.device && number == o.number; }
};

/// Standard output as a handle.
inline constexpr int kStandardOutput = 1;

/// The file at path opened for reading (a FIFO does not hang the open); -1 with errno.
int OpenForReading(const std::filesystem::path& path);
/// The folder at path held open for reaching files in it; with followLink false a link in
/// its place fails. -1 with errno.
int OpenFolder(const std::filesystem::path& path, bool followLink);
/// Up to size bytes from handle; 0 at the end, -1 with errno (EINTR is retried here).
long ReadSome(int handle, void* data, std::size_t size);
/// Writes all of bytes to handle; 0 or the errno of the failure.
int WriteAll(int handle, std::string_view bytes);
void Close(int handle);

/// Status of the file at path (links followed or not); nullopt with errno.
std::optional<Status> StatusOf(const std::filesystem::path& path, bool followLink);
/// Status of the open handle.
std::optional<Status> StatusOfOpen(int handle);
/// Status of name in the folder open as folder, a link there taken as itself.
std::optional<Status> StatusAt(int folder, const std::string& name);

/// Makes the folder at path (0 when made or already there, else errno).
int MakeFolder(const std::filesystem::path& path);
/// Removes name (a file, or with asFolder an empty folder) from the folder open as folder;
/// a link goes itself. 0 or errno.
int RemoveAt(int folder, const std::string& name, bool asFolder);
/// Removes the file at path. 0 or errno.
int RemoveFile(const std::filesystem::path& path);

/// Sets the modification time of the file at path. 0 or errno.
int SetModificationTime(const std::filesystem::path& path, std::time_t stamp);

/// stamp as the local time (thread-safe).
std::tm LocalTime(std::time_t stamp);

/// The longest file name (in bytes of its narrow form) the file system of folder takes.
std::size_t LongestFileName(const std::filesystem::path& folder);

// ---- The project lock --------------------------------------------------------------------------

/// The lock file at path, opened (made when missing) without following a link; -1 with errno.
int OpenLockFile(const std::filesystem::path& path);
/// Takes the exclusive lock on the open lock file without waiting: 0, EWOULDBLOCK while
/// another holds it, or another errno.
int TryLock(int handle);

// ---- The process -------------------------------------------------------------------------------

/// The command line's arguments as UTF-8 (argv as the system gives it on POSIX; the UTF-16
/// command line on Windows, so any name reaches the program).
std::vector<std::string> Arguments(int argc, char** argv);

/// For a command-line program: standard input and output carry bytes as they are (no CR
/// added before LF), and a file-size limit fails a write instead of ending the program.
void PrepareConsoleProgram();

/// This process's number, for names no other process makes at the same time.
unsigned long ProcessId();

} // namespace bw::os
