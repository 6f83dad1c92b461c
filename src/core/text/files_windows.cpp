// Files on Windows: the replacing writes, temporary folders, the folder held for one
// operation and the executable's place, through the handles of platform_windows.cpp.
#include "text/confined.h"
#include "text/files.h"
#include "text/platform.h"

#include "text/platform_windows.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <vector>

namespace bw {

namespace fs = std::filesystem;
namespace win = os::win;

void PreferHugePages(void*, std::size_t) {
    // Windows gives large pages only to a process with the lock-pages privilege: no hint.
}

namespace {

AtomicFileTestHooks gHooks;

// Test hooks are called only when a test has set them through SetAtomicFileTestHooks; otherwise
// each step passes silently.
void AtStep(AtomicFileStep step) {
    if (gHooks.atStep) gHooks.atStep(step);
}

// The full path of the temporary file being written, for the console control handler.
wchar_t gSignalTemp[32768];
// Set only while gSignalTemp holds a complete path. The handler reads the flag first, so it never
// deletes a half-copied name.
volatile LONG gSignalTempSet = 0;

// Runs on the console control handler's own thread. It removes the temporary file of the one
// registered writer, then returns FALSE so the next handler, finally the default one, still ends
// the process.
BOOL WINAPI RemoveTemporaryAndEnd(DWORD) {
    if (gSignalTempSet) ::DeleteFileW(gSignalTemp);
    return FALSE; // the default handler ends the program
}

std::string RandomSuffix() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Seeded once per process from the process id mixed with the steady clock, so two processes
    // starting together still draw different sequences.
    static std::uint64_t state =
        static_cast<std::uint64_t>(::GetCurrentProcessId()) * 0x9E3779B97F4A7C15u ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string s;
    for (int i = 0; i < 6; ++i) {
        // A 64-bit linear congruential step. The high bits after the shift pick one of the 62
        // characters, since sizeof kChars counts the closing NUL.
        state = state * 6364136223846793005u + 1442695040888963407u;
        s += kChars[(state >> 33) % (sizeof kChars - 1)];
    }
    return s;
}

std::string TemporaryName() {
    return std::string(kTemporaryPrefix) + RandomSuffix();
}

bool IsTemporaryName(const std::wstring& name) {
    const std::wstring prefix = fs::path(std::string(kTemporaryPrefix)).wstring();
    // A name counts as temporary only when it is exactly the prefix followed by six more
    // characters, the length RandomSuffix produces. This keeps the sweep from touching other files
    // that share the prefix.
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}

// The names in the folder at path (no "." and "..").
std::vector<std::wstring> Listing(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    // The "\*" pattern lists every entry. A folder that cannot be searched, or does not exist,
    // gives an empty list.
    const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

// Removes the temporary files a killed writer left in folder. A running writer holds a lock
// on its file from creation to the end; one whose lock can be taken belongs to nobody.
void SweepLeftovers(const std::wstring& folder) {
    for (const std::wstring& name : Listing(folder)) {
        if (!IsTemporaryName(name)) continue;
        const std::wstring path = folder + L"\\" + name;
        // The file is opened without following a reparse point, so a link with a temporary-looking
        // name is tested as itself. The share flags let it be opened even while a writer holds it
        // open.
        const HANDLE h =
            ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) continue;
        OVERLAPPED at{};
        // Asks for byte 0, the byte each writer locks in OpenTemporary, without waiting. Success
        // means no live writer owns the file. Closing the handle releases the lock before the
        // delete.
        const bool free = ::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
        ::CloseHandle(h);
        if (free) ::DeleteFileW(path.c_str());
    }
}

std::wstring FolderPath(int folder) {
    // Gives an empty path for a number with no entry, which callers turn into EBADF.
    const win::Entry* e = win::Find(folder);
    return e ? e->path : std::wstring();
}

} // namespace

void RemoveTemporaryFilesOnSignals() {
    ::SetConsoleCtrlHandler(RemoveTemporaryAndEnd, TRUE);
}

void SetAtomicFileTestHooks(const AtomicFileTestHooks& hooks) {
    gHooks = hooks;
}

AtomicFile::AtomicFile(const fs::path& target) {
    // When the target is a link, the resolved file's folder and name are used instead. A link that
    // cannot be resolved fails with ENOENT.
    fs::path file = target;
    if (const std::optional<os::Status> st = os::StatusOf(target, false); st && st->kind == os::Kind::Link) {
        // Write through a link: the file it points to is replaced, the link stays.
        std::error_code ec;
        file = fs::canonical(target, ec);
        if (ec) {
            Fail(ENOENT);
            return;
        }
    }
    // A bare name such as "a.txt" has no parent, so the current folder is opened.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    folder_ = os::OpenFolder(folder, true);
    if (folder_ < 0) {
        Fail();
        return;
    }
    name_ = file.filename().string();
    Start();
}

// A nonzero failure builds a writer that has already failed. HeldFolder::Writer relies on this to
// report errors through the same type.
AtomicFile::AtomicFile(int folder, const std::string& name, int failure) : name_(name) {
    if (failure != 0) {
        Fail(failure);
        return;
    }
    const std::wstring path = FolderPath(folder);
    folder_ = path.empty() ? -1 : os::OpenFolder(path, true);
    if (folder_ < 0) {
        Fail(EBADF);
        return;
    }
    Start();
}

void AtomicFile::Start() {
    // These names cannot name a file in the folder, so they are refused before any path is built.
    if (name_.empty() || name_ == "." || name_ == "..") {
        Fail(EISDIR);
        return;
    }
    const std::wstring target = win::Child(FolderPath(folder_), name_);
    // A link is refused here rather than followed: callers reach this point only after resolving
    // links themselves. An existing read-only file fails early with EACCES instead of failing at
    // the rename.
    if (const std::optional<os::Status> st = os::StatusAt(folder_, name_)) {
        if (st->kind == os::Kind::Link) return Fail(ELOOP);
        if (st->kind == os::Kind::Folder) return Fail(EISDIR);
        if (st->kind != os::Kind::File) return Fail(EINVAL);
        const DWORD attributes = ::GetFileAttributesW(target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            return Fail(EACCES);
        replacing_ = true;
    } else if (errno != ENOENT) {
        // Any error other than ENOENT stops the write. A missing target just means a new file.
        return Fail(); // a device name among them (EINVAL)
    }
    // Leftovers are cleared each time a writer starts in a folder. The file this writer creates
    // next is locked, so a later sweep leaves it alone.
    SweepLeftovers(FolderPath(folder_));
    if (OpenTemporary()) AtStep(AtomicFileStep::Created);
}

bool AtomicFile::OpenTemporary() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName();
        const std::wstring path = win::Child(FolderPath(folder_), name);
        // Only one temporary path fits the handler's slot. A second writer open at the same time,
        // or a path too long to fit with its closing NUL, is not registered and is not removed on
        // a console signal.
        const bool signalSlot = !gSignalTempSet && path.size() < std::size(gSignalTemp);
        if (signalSlot) {
            path.copy(gSignalTemp, path.size());
            gSignalTemp[path.size()] = L'\0';
            gSignalTempSet = 1;
        }
        fd_ =
            win::Open(path, GENERIC_READ | GENERIC_WRITE | DELETE, CREATE_NEW, false, FILE_ATTRIBUTE_HIDDEN);
        if (fd_ < 0) {
            const int code = errno;
            if (signalSlot) gSignalTempSet = 0;
            // The registration made above is withdrawn before any retry or failure, so the handler
            // never deletes another process's file.
            if (code == EEXIST) continue;
            return Fail(code), false;
        }
        temp_ = name;
        OVERLAPPED at{};
        ::LockFileEx(win::Find(fd_)->handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at);
        return true;
    }
    Fail(EEXIST);
    return false;
}

AtomicFile::~AtomicFile() {
    // The path is built while folder_ is still open, because FolderPath looks it up. After a
    // successful Commit temp_ is empty, so the new target is not deleted.
    const std::wstring temp = temp_.empty() ? std::wstring() : win::Child(FolderPath(folder_), temp_);
    os::Close(fd_);
    if (!temp.empty()) {
        ::DeleteFileW(temp.c_str());
        gSignalTempSet = 0;
    }
    os::Close(folder_);
}

void AtomicFile::Fail(int code) {
    // Keeps the first error only. A code of 0 takes errno, and falls back to EIO when errno is
    // also 0.
    if (error_ == 0) error_ = code != 0 ? code : errno != 0 ? errno : EIO;
}

bool AtomicFile::Write(std::string_view bytes) {
    if (ok())
        if (const int code = os::WriteAll(fd_, bytes); code != 0) Fail(code);
    if (ok()) AtStep(AtomicFileStep::Written);
    return ok();
}

bool AtomicFile::NameTemporary() {
    return true; // the temporary file has had its name from the start
}

bool AtomicFile::Stage() {
    // Repeat calls after success do nothing more. After a failure they just report it.
    if (staged_ || !ok()) return ok();
    const HANDLE h = win::Find(fd_)->handle;
    // Flushing makes the data durable before the rename, so the target never names a file with
    // unwritten contents.
    if (gHooks.failFlush || !::FlushFileBuffers(h))
        Fail(gHooks.failFlush ? EIO : win::ErrnoOf(::GetLastError()));
    if (ok()) AtStep(AtomicFileStep::Flushed);
    // Both steps are reported here because the file has had its name since creation.
    if (ok()) AtStep(AtomicFileStep::Named);
    staged_ = ok();
    return ok();
}

bool AtomicFile::Commit() {
    if (Stage()) {
        // Renamed by its handle, over the target: the file written is the file put in place,
        // whatever happened to the temporary name meanwhile.
        const std::wstring target = win::Child(FolderPath(folder_), name_);
        // The structure's own one-character FileName slot and the zero-filled vector leave a
        // terminating zero after the copied name.
        std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
        auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        rename->ReplaceIfExists = TRUE;
        // With no root handle, FileName must be a full path, which win::Child provides.
        rename->RootDirectory = nullptr;
        rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
        target.copy(rename->FileName, target.size());
        const HANDLE h = win::Find(fd_)->handle;
        if (!::SetFileInformationByHandle(h, FileRenameInfo, rename, static_cast<DWORD>(buffer.size())))
            Fail(win::ErrnoOf(::GetLastError()));
        else
            ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    if (ok()) {
        // The handler must no longer delete this path, since it now names the target.
        gSignalTempSet = 0;
        temp_.clear(); // it is the target now
    }
    // The handle is closed even after a failure. The destructor then deletes the temporary file,
    // because temp_ is still set.
    os::Close(fd_);
    fd_ = -1;
    return ok();
}

TemporaryFolder::TemporaryFolder(int parent) {
    const std::wstring folder = FolderPath(parent);
    parent_ = folder.empty() ? -1 : os::OpenFolder(folder, true);
    if (parent_ < 0) {
        error_ = EBADF;
        return;
    }
    SweepLeftovers(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName();
        const std::wstring path = win::Child(folder, name);
        if (!::CreateDirectoryW(path.c_str(), nullptr)) {
            // Only a name clash is retried, up to 100 times. Any other error ends the attempt.
            if (::GetLastError() == ERROR_ALREADY_EXISTS) continue;
            break;
        }
        fd_ = os::OpenFolder(path, false);
        if (fd_ >= 0) {
            name_ = name;
            return;
        }
        break;
    }
    // After 100 clashes errno may still be 0, and EEXIST is reported.
    error_ = errno != 0 ? errno : EEXIST;
}

TemporaryFolder::~TemporaryFolder() {
    // Only the files directly inside are deleted. A subfolder left behind makes RemoveDirectoryW
    // fail, and its result is ignored.
    if (fd_ >= 0 && !kept_) {
        const std::wstring folder = FolderPath(fd_);
        for (const std::wstring& name : Listing(folder))
            ::DeleteFileW((folder + L"\\" + name).c_str());
        os::Close(fd_);
        ::RemoveDirectoryW(folder.c_str());
    } else {
        os::Close(fd_);
    }
    os::Close(parent_);
}

bool TemporaryFolder::MoveTo(const std::string& name) {
    if (fd_ < 0) return false;
    const std::wstring to = win::Child(FolderPath(parent_), name);
    // Without MOVEFILE_REPLACE_EXISTING, an existing entry named name makes the move fail rather
    // than be replaced.
    if (!::MoveFileExW(FolderPath(fd_).c_str(), to.c_str(), 0)) {
        error_ = win::ErrnoOf(::GetLastError());
        return false;
    }
    // Records the new path for fd_, so later FolderPath(fd_) calls, such as the destructor's, find
    // the moved folder.
    win::Rename(fd_, to);
    name_ = name;
    return true;
}

bool RenameWithoutReplacing(const fs::path& file, const fs::path& target) {
    // Without MOVEFILE_REPLACE_EXISTING a file of that name is never replaced.
    return ::MoveFileExW(win::Wide(file).c_str(), win::Wide(target).c_str(), 0);
}

fs::path ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // When the buffer is too small, the name comes back cut to the full buffer size, so n
        // equals its length. The buffer then doubles (260, 520, 1040 …) until n fits below it.
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return fs::path(win::Utf8(path));
        }
        path.resize(path.size() * 2);
    }
}

// ---- The folder held for one operation ---------------------------------------------------------

namespace {

// path with every link followed as far as it exists, the rest as written.
std::optional<fs::path> Resolve(const fs::path& path) {
    std::error_code ec;
    // An empty path means the current folder. Any error from making the path absolute or resolving
    // it gives nullopt.
    fs::path resolved = fs::weakly_canonical(fs::absolute(path.empty() ? fs::path(".") : path, ec), ec);
    if (ec) return std::nullopt;
    return resolved;
}

std::optional<fs::path> RelativeInside(const fs::path& folder, const fs::path& path) {
    const std::optional<fs::path> root = Resolve(folder), target = Resolve(path);
    if (!root || !target) return std::nullopt;
    if (!win::WithinFolder(root->wstring(), target->wstring())) return std::nullopt;
    // A folder C:\a and a path C:\a\b\c give "b\c". The folder itself gives an empty result, which
    // is turned into ".".
    fs::path rel = target->lexically_relative(*root);
    return rel.empty() ? fs::path(".") : rel;
}

} // namespace

bool LeadsInside(const fs::path& folder, const fs::path& path) {
    return RelativeInside(folder, path).has_value();
}

bool AllLeadInside(const fs::path& folder, const std::vector<fs::path>& paths) {
    for (const fs::path& path : paths)
        if (!LeadsInside(folder, path)) return false;
    return true;
}

void SetHeldFolderWithoutOpenat2(bool) {}

// A name in a folder found below the held folder, and that folder (closed with it).
struct HeldFolder::Found {
    int folder = -1;
    std::string name;
    Found(int f, std::string n) : folder(f), name(std::move(n)) {}
    // The source's handle is cleared, so only one Found closes it. Copying is not declared.
    Found(Found&& o) noexcept : folder(o.folder), name(std::move(o.name)) { o.folder = -1; }
    Found& operator=(Found&&) = delete;
    ~Found() { os::Close(folder); }
};

HeldFolder::HeldFolder(const fs::path& folder) : folder_(folder) {
    fd_ = os::OpenFolder(folder, true);
    if (fd_ < 0) error_ = errno;
}

HeldFolder::~HeldFolder() {
    os::Close(fd_);
}

std::optional<fs::path> HeldFolder::Below(const fs::path& path) const {
    const fs::path rel = path.lexically_relative(folder_);
    // Fast path: a path already spelled below folder_, such as folder_ "C:/w" and path "C:/w/x/y",
    // gives "x/y" without touching the disk. Links along it are checked later by Walk.
    if (!rel.empty() && *rel.begin() != "..") return rel;
    return RelativeInside(folder_, path);
}

std::optional<HeldFolder::Found> HeldFolder::Locate(const fs::path& rel, bool followLast) const {
    return Walk(rel, followLast);
}

std::optional<HeldFolder::Found> HeldFolder::Walk(const fs::path& rel, bool followLast) const {
    // Each part is opened with its links followed and the place it opened checked: a folder
    // or file whose final path is not below the held folder's is refused, whenever the link
    // that leads there was put in.
    const std::wstring root = FolderPath(fd_);
    const fs::path normal = rel.lexically_normal();
    // A relative path that still starts with ".." after normalizing leaves the held folder, and is
    // refused with EXDEV.
    if (!normal.empty() && *normal.begin() == "..") return errno = EXDEV, std::nullopt;
    std::wstring at = root;
    const fs::path parent = normal.parent_path();
    for (const fs::path& part : parent) {
        if (part.empty() || part == ".") continue;
        const int h = win::Open(win::Child(at, part.string()), FILE_READ_ATTRIBUTES, OPEN_EXISTING, true);
        if (h < 0) return std::nullopt;
        // The component's final path, after any links, becomes the base for the next one. Each
        // step is checked against root, so a link pointing outside stops the walk at that point.
        at = win::FinalPath(win::Find(h)->handle);
        os::Close(h);
        if (!win::WithinFolder(root, at)) return errno = EXDEV, std::nullopt;
    }
    std::string name = normal.filename().string();
    // A path naming the held folder or one of its subfolders itself gives that folder with the
    // name ".".
    if (name.empty() || name == ".") {
        const int folder = os::OpenFolder(at, true);
        if (folder < 0) return std::nullopt;
        return Found(folder, ".");
    }
    if (followLast) {
        const std::wstring last = win::Child(at, name);
        if (const std::optional<os::Status> st = os::StatusOf(last, false);
            st && st->kind == os::Kind::Link) {
            const int h = win::Open(last, FILE_READ_ATTRIBUTES, OPEN_EXISTING, true);
            if (h < 0) return std::nullopt;
            const std::wstring final = win::FinalPath(win::Find(h)->handle);
            os::Close(h);
            if (!win::WithinFolder(root, final)) return errno = EXDEV, std::nullopt;
            // A followed last link is replaced by its final target, split at the last backslash
            // into folder and file name, after checking that the target lies inside root.
            const std::size_t slash = final.find_last_of(L'\\');
            at = final.substr(0, slash);
            name = win::Utf8(final.substr(slash + 1));
        }
    }
    const int folder = os::OpenFolder(at, true);
    if (folder < 0) return std::nullopt;
    return Found(folder, name);
}

ReadResult HeldFolder::Read(const fs::path& path, std::size_t limit, bool untilNul) const {
    auto failed = [](int error) {
        // A missing file or missing folder along the way counts as NotFound. Every other error
        // counts as Failed.
        return ReadResult{error == ENOENT || error == ENOTDIR ? ReadStatus::NotFound : ReadStatus::Failed,
                          {}};
    };
    if (!ok()) return failed(error_);
    const std::optional<fs::path> rel = Below(path);
    if (!rel) return failed(EXDEV);
    const std::optional<Found> found = Walk(*rel, true);
    if (!found) return failed(errno);
    const int fd = os::OpenForReading(win::Child(FolderPath(found->folder), found->name));
    if (fd < 0) return failed(errno);
    // The file opened must be the one below the folder (a link swapped in meanwhile is not).
    if (!win::WithinFolder(FolderPath(fd_), win::FinalPath(win::Find(fd)->handle))) {
        os::Close(fd);
        return failed(EXDEV);
    }
    ReadResult r = ReadOpenFile(fd, limit, untilNul);
    os::Close(fd);
    return r;
}

bool HeldFolder::IsFolder(const fs::path& path) const {
    const std::optional<fs::path> rel = ok() ? Below(path) : std::nullopt;
    const std::optional<Found> found = rel ? Walk(*rel, true) : std::nullopt;
    if (!found) return false;
    const std::optional<os::Status> st = os::StatusAt(found->folder, found->name);
    return st && st->kind == os::Kind::Folder;
}

std::unique_ptr<AtomicFile> HeldFolder::Writer(const fs::path& path) const {
    if (!ok()) return std::make_unique<AtomicFile>(-1, std::string(), error_);
    const std::optional<fs::path> rel = Below(path);
    if (!rel) return std::make_unique<AtomicFile>(-1, std::string(), EXDEV);
    const std::optional<Found> found = Walk(*rel, true);
    if (!found) return std::make_unique<AtomicFile>(-1, std::string(), errno != 0 ? errno : EIO);
    // Found's folder handle is closed when found goes out of scope. The writer opens its own
    // handle from that folder's path.
    return std::make_unique<AtomicFile>(found->folder, found->name);
}

Outcome<> HeldFolder::Replace(const fs::path& path, std::string_view bytes) const {
    return CommitBytes(*Writer(path), bytes, path);
}

bool HeldFolder::Remove(const fs::path& path, bool asFolder) const {
    const std::optional<fs::path> rel = ok() ? Below(path) : std::nullopt;
    // The last part is not followed, so a link is removed itself rather than its target.
    const std::optional<Found> found = rel ? Walk(*rel, false) : std::nullopt;
    return found && os::RemoveAt(found->folder, found->name, asFolder) == 0;
}

} // namespace bw
