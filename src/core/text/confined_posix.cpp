#include "text/confined.h"

#include <cerrno>
#include <cstdint>
#include <deque>
#include <fcntl.h>
#include <linux/openat2.h>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace bw {

namespace fs = std::filesystem;

namespace {

// A descriptor closed at the end of its scope.
class Fd {
  public:
    explicit Fd(long fd) : fd_(static_cast<int>(fd)) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// path with every link followed; a tail that does not exist yet is appended as written, and
// a link to something that does not exist yet is followed to where it points. A link loop
// leads nowhere, so its name is kept as written. nullopt for a path that cannot be looked at.
std::optional<fs::path> Resolve(const fs::path& path, int hops = 0) {
    constexpr int kMaxHops = 40; // as the kernel allows
    fs::path existing = path.empty() ? fs::path(".") : path;
    fs::path tail;
    for (struct stat st{}; ::stat(existing.c_str(), &st) != 0;) {
        if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP) return std::nullopt;
        if (errno != ELOOP && ::lstat(existing.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            std::error_code ec;
            const fs::path to = fs::read_symlink(existing, ec);
            if (ec || hops == kMaxHops) return std::nullopt;
            const std::optional<fs::path> at = Resolve(existing.parent_path() / to, hops + 1);
            if (!at) return std::nullopt;
            return tail.empty() ? *at : *at / tail;
        }
        const fs::path name = existing.filename();
        if (name == "..") return std::nullopt; // would climb from a place that is not known
        tail = tail.empty() ? name : name / tail;
        existing = existing.parent_path();
        if (existing.empty()) existing = ".";
    }
    std::error_code ec;
    fs::path resolved = fs::canonical(existing, ec);
    if (ec) return std::nullopt;
    return tail.empty() ? resolved : resolved / tail;
}

struct Resolved {
    fs::path root; // the folder, links followed
    fs::path rel;  // the path relative to root, links followed ("." for root itself)
};

std::optional<Resolved> ResolveInside(const fs::path& folder, const fs::path& path) {
    // The folder may not exist yet (a program folder before its first project): nothing
    // in it can lead out then, so it is resolved like any other path.
    const std::optional<fs::path> resolvedRoot = Resolve(folder);
    const std::optional<fs::path> target = Resolve(path);
    if (!resolvedRoot || !target) return std::nullopt;
    const fs::path& root = *resolvedRoot;
    // Whole components are compared: /x/project2 is not inside /x/project.
    auto t = target->begin();
    for (const fs::path& part : root) {
        if (t == target->end() || *t != part) return std::nullopt;
        ++t;
    }
    fs::path rel;
    for (; t != target->end(); ++t)
        if (!t->empty() && *t != ".") rel /= *t;
    return Resolved{root, rel.empty() ? fs::path(".") : rel};
}

bool gWithoutOpenat2 = false;

// path below the folder open as folder, links that stay inside followed: openat2 with
// RESOLVE_BENEATH. -1 with errno set on failure.
int OpenBeneath(int folder, const fs::path& path, int flags) {
    if (gWithoutOpenat2) {
        errno = ENOSYS;
        return -1;
    }
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH;
    return static_cast<int>(::syscall(SYS_openat2, folder, path.c_str(), &how, sizeof how));
}

// Failures of OpenBeneath that the walk part by part settles: no openat2 (before Linux 5.6,
// or a sandbox that refuses the call), an absolute link, which openat2 refuses even when it
// leads inside, a rename racing the lookup, a link as the last part.
bool WalkSettles(int error) {
    return error == ENOSYS || error == EPERM || error == EXDEV || error == EAGAIN || error == ELOOP;
}

} // namespace

bool LeadsInside(const fs::path& folder, const fs::path& path) {
    return ResolveInside(folder, path).has_value();
}

bool AllLeadInside(const fs::path& folder, const std::vector<fs::path>& paths) {
    // A path whose folder leads inside leads inside itself unless its last part is a link.
    std::set<fs::path> insideFolders;
    for (const fs::path& path : paths) {
        const fs::path parent = path.parent_path();
        const fs::path name = path.filename();
        if (name.empty() || name == "." || name == "..") {
            if (!LeadsInside(folder, path)) return false;
            continue;
        }
        if (!insideFolders.contains(parent)) {
            if (!LeadsInside(folder, parent)) {
                // The folder itself, or a path that comes back through a link.
                if (!LeadsInside(folder, path)) return false;
                continue;
            }
            insideFolders.insert(parent);
        }
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && !LeadsInside(folder, path))
            return false;
    }
    return true;
}

void SetHeldFolderWithoutOpenat2(bool without) {
    gWithoutOpenat2 = without;
}

// A name in a folder found below the held folder, and that folder.
struct HeldFolder::Found {
    Fd folder;
    std::string name;
};

HeldFolder::HeldFolder(const fs::path& folder) : folder_(folder) {
    fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) error_ = errno;
}

HeldFolder::~HeldFolder() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<fs::path> HeldFolder::Below(const fs::path& path) const {
    // Paths are normally written below the folder; a ".." in one fails when it is walked.
    const fs::path rel = path.lexically_relative(folder_);
    if (!rel.empty() && *rel.begin() != "..") return rel;
    const std::optional<Resolved> r = ResolveInside(folder_, path);
    if (!r) return std::nullopt;
    return r->rel;
}

std::optional<HeldFolder::Found> HeldFolder::Locate(const fs::path& rel, bool followLast) const {
    const std::string name = rel.filename().string();
    if (!name.empty() && name != "." && name != "..") {
        const fs::path parent = rel.parent_path();
        Fd folder(OpenBeneath(fd_, parent.empty() ? fs::path(".") : parent, O_PATH | O_DIRECTORY));
        if (folder.get() >= 0) {
            struct stat st {};
            if (!followLast || ::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISLNK(st.st_mode))
                return Found{std::move(folder), name};
        } else if (!WalkSettles(errno)) {
            return std::nullopt;
        }
    }
    return Walk(rel, followLast);
}

std::optional<HeldFolder::Found> HeldFolder::Walk(const fs::path& rel, bool followLast) const {
    // Part by part from the held descriptor, never following a link the kernel meets: each
    // link is read and its target walked in its place, a ".." never climbs above the held
    // folder, and an absolute target must name a place below it.
    constexpr int kMaxLinks = 40; // as the kernel allows
    std::vector<Fd> entered;      // the folders walked into; the held folder when empty
    auto current = [&] { return entered.empty() ? fd_ : entered.back().get(); };
    auto here = [&](std::string name) {
        return Found{Fd(::fcntl(current(), F_DUPFD_CLOEXEC, 0)), std::move(name)};
    };
    std::deque<std::string> parts;
    for (const fs::path& part : rel)
        parts.push_back(part.string());
    int links = 0;
    while (!parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        const bool last = parts.empty();
        if (part.empty() || part == "." || part == "..") {
            if (part == "..") {
                if (entered.empty()) return errno = EXDEV, std::nullopt;
                entered.pop_back();
            }
            if (last) return here(".");
            continue;
        }
        Fd fd(::openat(current(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (fd.get() < 0) {
            if (last && errno == ENOENT) return here(part);
            return std::nullopt;
        }
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) return std::nullopt;
        if (S_ISLNK(st.st_mode) && (followLast || !last)) {
            if (++links > kMaxLinks) return errno = ELOOP, std::nullopt;
            char target[PATH_MAX];
            const ssize_t n = ::readlinkat(fd.get(), "", target, sizeof target);
            if (n <= 0 || static_cast<std::size_t>(n) == sizeof target) return errno = ENOENT, std::nullopt;
            fs::path to(std::string(target, static_cast<std::size_t>(n)));
            if (to.is_absolute()) {
                const std::optional<Resolved> inside = ResolveInside(folder_, to);
                if (!inside) return errno = EXDEV, std::nullopt;
                to = inside->rel;
                entered.clear();
            }
            std::vector<std::string> more;
            for (const fs::path& p : to)
                more.push_back(p.string());
            parts.insert(parts.begin(), more.begin(), more.end());
            continue;
        }
        if (last) return here(part);
        if (!S_ISDIR(st.st_mode)) return errno = ENOTDIR, std::nullopt;
        entered.push_back(std::move(fd));
    }
    return here(".");
}

ReadResult HeldFolder::Read(const fs::path& path, std::size_t limit, bool untilNul) const {
    auto failed = [](int error) {
        return ReadResult{error == ENOENT || error == ENOTDIR ? ReadStatus::NotFound : ReadStatus::Failed,
                          {}};
    };
    if (!ok()) return failed(error_);
    const std::optional<fs::path> rel = Below(path);
    if (!rel) return failed(EXDEV);
    // O_NONBLOCK: a FIFO must not hang the open; only regular files are read.
    constexpr int kFlags = O_RDONLY | O_NONBLOCK;
    Fd fd(OpenBeneath(fd_, *rel, kFlags));
    if (fd.get() < 0 && WalkSettles(errno)) {
        const std::optional<Found> found = Walk(*rel, true);
        if (!found) return failed(errno);
        fd = Fd(::openat(found->folder.get(), found->name.c_str(), kFlags | O_NOFOLLOW | O_CLOEXEC));
    }
    if (fd.get() < 0) return failed(errno);
    return ReadOpenFile(fd.get(), limit, untilNul);
}

bool HeldFolder::IsFolder(const fs::path& path) const {
    const std::optional<fs::path> rel = ok() ? Below(path) : std::nullopt;
    const std::optional<Found> found = rel ? Locate(*rel, true) : std::nullopt;
    struct stat st {};
    return found && ::fstatat(found->folder.get(), found->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(st.st_mode);
}

std::unique_ptr<AtomicFile> HeldFolder::Writer(const fs::path& path) const {
    if (!ok()) return std::make_unique<AtomicFile>(-1, std::string(), error_);
    const std::optional<fs::path> rel = Below(path);
    if (!rel) return std::make_unique<AtomicFile>(-1, std::string(), EXDEV);
    const std::optional<Found> found = Locate(*rel, true);
    if (!found) return std::make_unique<AtomicFile>(-1, std::string(), errno != 0 ? errno : EIO);
    return std::make_unique<AtomicFile>(found->folder.get(), found->name);
}

Outcome<> HeldFolder::Replace(const fs::path& path, std::string_view bytes) const {
    return CommitBytes(*Writer(path), bytes, path);
}

bool HeldFolder::Remove(const fs::path& path, bool asFolder) const {
    const std::optional<fs::path> rel = ok() ? Below(path) : std::nullopt;
    const std::optional<Found> found = rel ? Locate(*rel, false) : std::nullopt;
    return found && ::unlinkat(found->folder.get(), found->name.c_str(), asFolder ? AT_REMOVEDIR : 0) == 0;
}

} // namespace bw
