// Files on POSIX systems: the replacing writes, temporary folders and the executable's place.
#include "text/files.h"

#include "text/cp932.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace bw {

namespace fs = std::filesystem;

void PreferHugePages(void* data, std::size_t size) {
    // Fresh memory is touched page by page; for texts of many megabytes the 4 KB page faults
    // cost more than the work on the text, so ask for 2 MB pages where the range covers one.
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    if (size < kHuge) return;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHuge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

namespace {

// Gives the new file at fd the extended attributes of the file name in folder (a regular file,
// not a link), ACLs among them, as far as the file system and the program's rights allow; each
// one that cannot be read or set is left out, as cp -a does. The old file is named through the
// folder's descriptor, so it is the file being replaced whatever links change meanwhile.
void CopyExtendedAttributes(int folder, const std::string& name, int fd) {
    const std::string old = "/proc/self/fd/" + std::to_string(folder) + "/" + name;
    const ssize_t size = ::llistxattr(old.c_str(), nullptr, 0);
    if (size <= 0) return;
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t listed = ::llistxattr(old.c_str(), names.data(), names.size());
    if (listed <= 0) return; // gone, or grown since: the new file goes without
    names.resize(static_cast<std::size_t>(listed));
    std::string value;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
        const char* attribute = names.c_str() + at;
        const ssize_t length = ::lgetxattr(old.c_str(), attribute, nullptr, 0);
        if (length < 0) continue;
        value.resize(static_cast<std::size_t>(length));
        const ssize_t got = ::lgetxattr(old.c_str(), attribute, value.data(), value.size());
        if (got >= 0) ::fsetxattr(fd, attribute, value.data(), static_cast<std::size_t>(got), 0);
    }
}

AtomicFileTestHooks gHooks;

void AtStep(AtomicFileStep step) {
    if (gHooks.atStep) gHooks.atStep(step);
}

// The temporary name a signal handler removes, in the folder open as gSignalFolder: written
// before the name exists on disk, cleared after it is gone. One writer at a time uses it; a
// second one in the same process goes without.
char gSignalTemp[NAME_MAX + 1];
int gSignalFolder = -1;
volatile std::sig_atomic_t gSignalTempSet = 0;

bool ClaimSignalSlot(int folder, const std::string& name) {
    if (gSignalTempSet || name.size() >= sizeof gSignalTemp) return false;
    std::memcpy(gSignalTemp, name.c_str(), name.size() + 1);
    gSignalFolder = folder;
    gSignalTempSet = 1;
    return true;
}

void ReleaseSignalSlot(int folder, const std::string& name) {
    if (gSignalTempSet && folder == gSignalFolder && name == gSignalTemp) gSignalTempSet = 0;
}

extern "C" void RemoveTemporaryAndDie(int sig) {
    if (gSignalTempSet) ::unlinkat(gSignalFolder, gSignalTemp, 0);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

std::string RandomSuffix() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6];
    if (::getrandom(bytes, sizeof bytes, 0) != sizeof bytes) {
        const auto seed =
            static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15u ^
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(seed >> (8 * i));
    }
    std::string s;
    for (const unsigned char b : bytes)
        s += kChars[b % (sizeof kChars - 1)];
    return s;
}

std::string TemporaryName() {
    return std::string(kTemporaryPrefix) + RandomSuffix();
}

bool IsTemporaryName(std::string_view name) {
    return name.size() == kTemporaryPrefix.size() + 6 && name.starts_with(kTemporaryPrefix);
}

// A listing of the folder open as folder, from a descriptor of its own.
DIR* OpenListing(int folder) {
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    DIR* dir = ::fdopendir(fd);
    if (!dir) ::close(fd);
    return dir;
}

// True when name in folder is still the file or folder open as held.
bool StillNamed(int folder, const char* name, int held) {
    struct stat a {
    }, b{};
    return ::fstat(held, &a) == 0 && ::fstatat(folder, name, &b, AT_SYMLINK_NOFOLLOW) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary folder name of parent, open as held, with the files in it (a link
// goes itself, never what it points to).
void RemoveTemporaryFolder(int parent, const char* name, int held) {
    if (DIR* dir = OpenListing(held)) {
        while (const dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                ::unlinkat(held, entry->d_name, 0);
        ::closedir(dir);
    }
    if (StillNamed(parent, name, held)) ::unlinkat(parent, name, AT_REMOVEDIR);
}

// Removes the temporary files and folders a killed writer left in the folder open as folder.
// A running writer holds a lock on its file or folder from creation to the end; one whose
// lock can be taken belongs to nobody.
void SweepLeftovers(int folder) {
    DIR* dir = OpenListing(folder);
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name)) continue;
        const int fd = ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {};
        if (::fstat(fd, &held) == 0 && (S_ISREG(held.st_mode) || S_ISDIR(held.st_mode)) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(folder, entry->d_name, fd)) {
            if (S_ISDIR(held.st_mode))
                RemoveTemporaryFolder(folder, entry->d_name, fd);
            else
                ::unlinkat(folder, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

bool ProcFdUsable() {
    static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
    return usable;
}

} // namespace

void RemoveTemporaryFilesOnSignals() {
    struct sigaction sa {};
    sa.sa_handler = RemoveTemporaryAndDie;
    sigemptyset(&sa.sa_mask);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

void SetAtomicFileTestHooks(const AtomicFileTestHooks& hooks) {
    gHooks = hooks;
}

AtomicFile::AtomicFile(const fs::path& target) {
    fs::path file = target;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Write through a link: the file it points to is replaced, the link stays.
        char resolved[PATH_MAX];
        if (!::realpath(target.c_str(), resolved)) {
            Fail();
            return;
        }
        file = resolved;
    }
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        Fail();
        return;
    }
    name_ = file.filename().string();
    Start();
}

AtomicFile::AtomicFile(int folder, const std::string& name, int failure) : name_(name) {
    if (failure != 0) {
        Fail(failure);
        return;
    }
    folder_ = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        Fail();
        return;
    }
    Start();
}

void AtomicFile::Start() {
    if (name_.empty() || name_ == "." || name_ == "..") {
        Fail(EISDIR);
        return;
    }
    struct stat st {};
    if (::fstatat(folder_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // A link here was put in after the target was found; never write through it.
        if (S_ISLNK(st.st_mode)) {
            Fail(ELOOP);
            return;
        }
        if (S_ISDIR(st.st_mode)) {
            Fail(EISDIR);
            return;
        }
        // A FIFO, a device or a socket is never replaced by a regular file.
        if (!S_ISREG(st.st_mode)) {
            Fail(EINVAL);
            return;
        }
        if (::faccessat(folder_, name_.c_str(), W_OK, 0) != 0) {
            Fail();
            return;
        }
        replacing_ = true;
        oldMode_ = st.st_mode & 07777;
        oldUid_ = st.st_uid;
        oldGid_ = st.st_gid;
    } else if (errno != ENOENT) {
        Fail();
        return;
    }
    SweepLeftovers(folder_);
    if (OpenTemporary()) AtStep(AtomicFileStep::Created);
}

bool AtomicFile::OpenTemporary() {
    if (!gHooks.namedTemporary && ProcFdUsable()) {
        fd_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            unnamed_ = true;
            ::flock(fd_, LOCK_EX);
            return true;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Fail(), false;
    }
    // No O_TMPFILE here: a named file, locked at once. A sweep that took it in the instant
    // before the lock has unlinked it; then make another.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName();
        const bool signalSlot = ClaimSignalSlot(folder_, name);
        fd_ = ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            const int code = errno;
            if (signalSlot) ReleaseSignalSlot(folder_, name);
            if (code == EEXIST) continue;
            return Fail(code), false;
        }
        temp_ = name;
        ::flock(fd_, LOCK_EX);
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && st.st_nlink > 0) return true;
        ::close(fd_);
        fd_ = -1;
        ReleaseSignalSlot(folder_, temp_);
        temp_.clear();
    }
    Fail(EEXIST);
    return false;
}

AtomicFile::~AtomicFile() {
    if (!temp_.empty()) {
        ::unlinkat(folder_, temp_.c_str(), 0);
        ReleaseSignalSlot(folder_, temp_);
    }
    if (fd_ >= 0) ::close(fd_);
    if (folder_ >= 0) ::close(folder_);
}

void AtomicFile::Fail(int code) {
    if (error_ == 0) error_ = code != 0 ? code : errno != 0 ? errno : EIO;
}

bool AtomicFile::Write(std::string_view bytes) {
    for (std::size_t done = 0; ok() && done < bytes.size();) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0)
            Fail();
        else
            done += static_cast<std::size_t>(n);
    }
    if (ok()) AtStep(AtomicFileStep::Written);
    return ok();
}

bool AtomicFile::NameTemporary() {
    const std::string fdPath = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName();
        const bool signalSlot = ClaimSignalSlot(folder_, name);
        // AT_SYMLINK_FOLLOW through /proc: AT_EMPTY_PATH would need a capability.
        if (::linkat(AT_FDCWD, fdPath.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temp_ = name;
            return true;
        }
        const int code = errno;
        if (signalSlot) ReleaseSignalSlot(folder_, name);
        if (code != EEXIST) return Fail(code), false;
    }
    return Fail(EEXIST), false;
}

bool AtomicFile::Stage() {
    if (staged_ || !ok()) return ok();
    if (replacing_) {
        // Attributes first, so that the mode set below keeps an ACL among them consistent.
        CopyExtendedAttributes(folder_, name_, fd_);
        // Where the program may not give the file away, it stays the writer's; chown comes
        // first since it clears set-user-ID bits.
        if (::fchown(fd_, oldUid_, oldGid_) != 0) errno = 0;
        if (::fchmod(fd_, oldMode_) != 0) Fail();
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd_, 0666 & ~mask) != 0) Fail();
    }
    if (ok() && (gHooks.failFlush ? (errno = EIO, true) : ::fsync(fd_) != 0)) Fail();
    if (ok()) AtStep(AtomicFileStep::Flushed);
    if (ok() && unnamed_ && NameTemporary()) unnamed_ = false;
    if (ok()) AtStep(AtomicFileStep::Named);
    staged_ = ok();
    return ok();
}

bool AtomicFile::Commit() {
    if (Stage() && ::renameat(folder_, temp_.c_str(), folder_, name_.c_str()) != 0) Fail();
    if (ok()) {
        ReleaseSignalSlot(folder_, temp_);
        temp_.clear(); // it is the target now
        // The rename is on disk only once the folder is; a failure here loses no data.
        ::fsync(folder_);
    }
    // The lock is held to here, so a sweep never takes the temporary name before the rename.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return ok();
}

TemporaryFolder::TemporaryFolder(int parent) {
    parent_ = ::openat(parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent_ < 0) {
        error_ = errno;
        return;
    }
    SweepLeftovers(parent_);
    // Locked once made; a sweep that took it in the instant before has removed it (the
    // name then names something else, or nothing): make another.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName();
        if (::mkdirat(parent_, name.c_str(), 0777) != 0) {
            if (errno == EEXIST) continue;
            break;
        }
        fd_ = ::openat(parent_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0 && StillNamed(parent_, name.c_str(), fd_)) {
            name_ = name;
            return;
        }
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    error_ = errno != 0 ? errno : EEXIST;
}

TemporaryFolder::~TemporaryFolder() {
    if (fd_ >= 0 && !kept_) RemoveTemporaryFolder(parent_, name_.c_str(), fd_);
    if (fd_ >= 0) ::close(fd_);
    if (parent_ >= 0) ::close(parent_);
}

bool TemporaryFolder::MoveTo(const std::string& name) {
    if (fd_ < 0) return false;
    if (::renameat2(parent_, name_.c_str(), parent_, name.c_str(), RENAME_NOREPLACE) != 0) {
        // A file system without the no-replace rename.
        struct stat st {};
        if ((errno != EINVAL && errno != ENOSYS) ||
            ::fstatat(parent_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ||
            ::renameat(parent_, name_.c_str(), parent_, name.c_str()) != 0) {
            error_ = errno != 0 ? errno : EEXIST;
            return false;
        }
    }
    name_ = name;
    ::fsync(parent_);
    return true;
}

fs::path ExecutablePath() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

bool RenameWithoutReplacing(const fs::path& file, const fs::path& target) {
    // A plain rename would silently replace another file that already has the name.
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename.
    std::error_code ec;
    if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) return false;
    fs::rename(file, target, ec);
    return !ec;
}

} // namespace bw
