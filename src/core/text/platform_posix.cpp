// The platform layer on Linux (and other POSIX systems with glibc's iconv).
#include "text/platform.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <iconv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bw::os {

namespace fs = std::filesystem;

namespace {

// One converter a codec and thread, opened at its first use and reset before each text.
iconv_t Converter(Codec codec) {
    static const char* const kNames[][2] = {
        {"UTF-8", "CP932"},    {"CP932", "UTF-8"},    {"UTF-8", "EUC-JP-MS"},
        {"UTF-8", "UTF-16LE"}, {"UTF-8", "UTF-16BE"},
    };
    // Closed when the thread ends: the README.md view's builder threads come and go.
    struct Open {
        iconv_t cd[std::size(kNames)] = {};
        ~Open() {
            for (iconv_t c : cd)
                if (c) iconv_close(c);
        }
    };
    thread_local Open open;
    const auto i = static_cast<std::size_t>(codec);
    if (!open.cd[i]) {
        open.cd[i] = iconv_open(kNames[i][0], kNames[i][1]);
        if (open.cd[i] == reinterpret_cast<iconv_t>(-1)) std::abort(); // glibc always has them
    }
    iconv(open.cd[i], nullptr, nullptr, nullptr, nullptr);
    return open.cd[i];
}

Status FromStat(const struct stat& st) {
    Status s;
    s.kind = S_ISREG(st.st_mode)   ? Kind::File
             : S_ISDIR(st.st_mode) ? Kind::Folder
             : S_ISLNK(st.st_mode) ? Kind::Link
                                   : Kind::Other;
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.stored = static_cast<std::uint64_t>(st.st_blocks) * 512;
    s.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.number = static_cast<std::uint64_t>(st.st_ino);
    return s;
}

} // namespace

std::size_t ConvertText(Codec codec, std::string_view in, std::string& out) {
    const iconv_t cd = Converter(codec);
    // Room for the whole text at once (UTF-8 takes at most three bytes for a character of one
    // or two): a text converted in many pieces, around bytes without a mapping, reserves once.
    const std::size_t growth = codec == Codec::Utf8ToCp932 ? 1 : 3;
    if (out.capacity() < out.size() + in.size() * growth + 16)
        out.reserve(out.size() + in.size() * growth + 16);
    char buffer[1 << 16];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc != static_cast<std::size_t>(-1) || errno != E2BIG) break;
    }
    return in.size() - srcLeft;
}

int OpenForReading(const fs::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

int OpenFolder(const fs::path& path, bool followLink) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
}

long ReadSome(int handle, void* data, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(handle, data, size);
        if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
}

int WriteAll(int handle, std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(handle, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

void Close(int handle) {
    if (handle >= 0) ::close(handle);
}

std::optional<Status> StatusOf(const fs::path& path, bool followLink) {
    struct stat st {};
    if ((followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return std::nullopt;
    return FromStat(st);
}

std::optional<Status> StatusOfOpen(int handle) {
    struct stat st {};
    if (::fstat(handle, &st) != 0) return std::nullopt;
    return FromStat(st);
}

std::optional<Status> StatusAt(int folder, const std::string& name) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return FromStat(st);
}

int MakeFolder(const fs::path& path) {
    return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST ? 0 : errno;
}

int RemoveAt(int folder, const std::string& name, bool asFolder) {
    return ::unlinkat(folder, name.c_str(), asFolder ? AT_REMOVEDIR : 0) == 0 ? 0 : errno;
}

int RemoveFile(const fs::path& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int SetModificationTime(const fs::path& path, std::time_t stamp) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {stamp, 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? 0 : errno;
}

std::tm LocalTime(std::time_t stamp) {
    std::tm local{};
    ::localtime_r(&stamp, &local);
    return local;
}

std::size_t LongestFileName(const fs::path& folder) {
    const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return static_cast<std::size_t>(max > 0 ? max : 255);
}

int OpenLockFile(const fs::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
}

int TryLock(int handle) {
    return ::flock(handle, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

std::vector<std::string> Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void PrepareConsoleProgram() {
    // A file-size limit (or a full quota) must fail the write, not kill the program before it
    // can clean up its temporary file.
    std::signal(SIGXFSZ, SIG_IGN);
}

unsigned long ProcessId() {
    return static_cast<unsigned long>(::getpid());
}

} // namespace bw::os
