#include "text/confined.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <linux/openat2.h>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// Opens what ResolveInside found. Its rel holds no link, so the open refuses every link on
// the way: one put in place since the check makes it fail (ELOOP or EXDEV) instead of
// leading out. -1 with errno set on failure.
int OpenResolved(const Resolved& r, int flags) {
    const Fd root(::open(r.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0) return -1;
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    const long fd = ::syscall(SYS_openat2, root.get(), r.rel.c_str(), &how, sizeof how);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
    // Kernels without openat2 (before 5.6), or a sandbox that refuses the call: only the last
    // part is kept from being a link.
    return ::openat(root.get(), r.rel.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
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

ReadResult ReadWholeFileInside(const fs::path& folder, const fs::path& path, std::size_t limit) {
    const ReadResult failed{ReadStatus::Failed, {}};
    const std::optional<Resolved> r = ResolveInside(folder, path);
    if (!r) return failed;
    const Fd fd(OpenResolved(*r, O_PATH));
    if (fd.get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult{ReadStatus::NotFound, {}} : failed;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || S_ISLNK(st.st_mode)) return failed; // a link: only without openat2
    // The descriptor's own name opens exactly the file found above, whatever links change.
    if (::access("/proc/self/fd", F_OK) != 0) return ReadWholeFile(r->root / r->rel, limit);
    return ReadWholeFile("/proc/self/fd/" + std::to_string(fd.get()), limit);
}

bool RemoveInside(const fs::path& folder, const fs::path& path, bool asFolder) {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return false;
    const std::optional<Resolved> parent = ResolveInside(folder, path.parent_path());
    if (!parent) return false;
    const Fd dir(OpenResolved(*parent, O_PATH | O_DIRECTORY));
    return dir.get() >= 0 && ::unlinkat(dir.get(), name.c_str(), asFolder ? AT_REMOVEDIR : 0) == 0;
}

} // namespace bw
