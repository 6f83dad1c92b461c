#include "project/project_guard.h"

#include "project/user_layouts.h"
#include "text/cp932.h"
#include "text/files.h"
#include "text/ini.h"

#include "text/platform.h"

#include <cerrno>
#include <cstring>
#include <set>

namespace bw {

namespace fs = std::filesystem;

namespace {

// A 64-bit hash of bytes fed in pieces, eight bytes at a time: every step is a bijection of
// the state, so a change of one word always changes the result. Not for secrets.
class Hasher {
  public:
    void Add(std::string_view bytes) {
        for (const char c : bytes) {
            word_ |= std::uint64_t(static_cast<unsigned char>(c)) << (8 * filled_);
            if (++filled_ == 8) Mix();
        }
        length_ += bytes.size();
    }
    std::uint64_t Finish() {
        if (filled_ > 0) Mix();
        std::uint64_t h = state_ ^ length_;
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDu;
        h ^= h >> 33;
        return h;
    }

  private:
    void Mix() {
        state_ = ((state_ << 29 | state_ >> 35) ^ word_) * 0x9E3779B97F4A7C15u;
        word_ = 0;
        filled_ = 0;
    }
    std::uint64_t state_ = 0xCBF29CE484222325u, word_ = 0, length_ = 0;
    int filled_ = 0;
};

std::uint64_t HashOf(std::string_view bytes) {
    Hasher h;
    h.Add(bytes);
    return h.Finish();
}

// The content hash of a file read in blocks (a section file may be large); nullopt when it
// cannot be read. With held, also tells in *holds whether the file gives that text as a
// section is read: the same bytes, then the file's end or a NUL.
std::optional<std::uint64_t> HashFile(const fs::path& path, const std::string* held = nullptr,
                                      bool* holds = nullptr) {
    const int fd = os::OpenForReading(path);
    if (fd < 0) return std::nullopt;
    Hasher h;
    std::string block(1 << 16, '\0');
    std::size_t at = 0;          // bytes read so far
    bool same = held != nullptr; // the bytes so far agree with held (and its end)
    for (;;) {
        const long n = os::ReadSome(fd, block.data(), block.size());
        if (n < 0) {
            os::Close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        const std::string_view got(block.data(), static_cast<std::size_t>(n));
        h.Add(got);
        if (same && at <= held->size()) {
            const std::size_t common = std::min(got.size(), held->size() - at);
            same = got.substr(0, common) == std::string_view(*held).substr(at, common) &&
                   (common == got.size() || got[common] == '\0');
        }
        at += got.size();
    }
    os::Close(fd);
    if (holds) *holds = same && at >= held->size();
    return h.Finish();
}

// The keys a save writes, as read from the INI file at path: what the record takes from it.
std::optional<std::uint64_t> HashIniRecordKeys(const fs::path& path) {
    const ReadResult r = ReadWholeFile(path, kSmallFileLimit);
    if (!r.ok()) return std::nullopt;
    ReadMeProject p;
    ReadProjectIni(p, IniFile(r.bytes));
    Hasher h;
    for (const IniWrite& w : ProjectIniWrites(p)) {
        for (const std::string* part : {&w.section, &w.key, &w.value}) {
            h.Add(*part);
            h.Add(std::string_view("\0", 1));
        }
    }
    return h.Finish();
}

// True when the section file at path reads as text, as an open takes it (line breaks made
// CR LF, cut at a NUL): for a file the quick byte comparison of HashFile did not match.
bool FileGivesSection(const fs::path& path, const std::string& text) {
    const int fd = os::OpenForReading(path);
    if (fd < 0) return true; // nothing to tell by
    ReadResult r = ReadOpenFile(fd, kSectionFileLimit, true);
    os::Close(fd);
    return !r.ok() || SectionTextFromBytes(std::move(r.bytes)) == text;
}

enum class Content { Bytes, IniRecordKeys };

// Larger files are no section anyone writes (a sparse file may claim a terabyte): they are
// known by size and time alone rather than read through.
constexpr std::uint64_t kHashedSizeLimit = std::uint64_t(256) << 20;

// The fingerprint of path; the content is hashed only when size or time differ from known.
// held and holds as HashFile takes them, for a file of Bytes hashed here.
FileFingerprint Fingerprint(const fs::path& path, Content content, const FileFingerprint* known,
                            const std::string* held = nullptr, bool* holds = nullptr) {
    const std::optional<os::Status> st = os::StatusOf(path, true);
    if (!st || st->kind != os::Kind::File) return {};
    FileFingerprint f{true, st->size, st->mtimeNs, 0};
    if (known && known->exists && known->size == f.size && known->mtimeNs == f.mtimeNs) {
        f.hash = known->hash;
        return f;
    }
    if (f.size > kHashedSizeLimit) return f;
    // A file that cannot be read is known by its size and time alone.
    f.hash = (content == Content::IniRecordKeys ? HashIniRecordKeys(path) : HashFile(path, held, holds))
                 .value_or(0);
    return f;
}

struct Texts {
    std::string heldProjectHead = Sjis("プロジェクト ");
    std::string heldProjectTail = Sjis(" は他のウィンドウで開かれているため削除できません");
    std::string recoveryMark = "BrindlewocketRecovery 1\n";
};

const Texts& T() {
    static const Texts texts;
    return texts;
}

// The locks this process holds, by file identity: another window of the same process is not
// another copy of the program.
std::set<std::pair<std::uint64_t, std::uint64_t>>& HeldLocks() {
    static std::set<std::pair<std::uint64_t, std::uint64_t>> held;
    return held;
}

// The recovery copy's one file inside its folder.
constexpr const char* kRecoveryFile = "record";
// Sections of up to 256 MB each, the INI file and the names: more is no recovery copy.
constexpr std::size_t kRecoveryLimit = kSectionCount * kHashedSizeLimit + (std::size_t(16) << 20);

// True when path is a folder itself, not a link to one.
bool IsRealFolder(const fs::path& path) {
    const std::optional<os::Status> st = os::StatusOf(path, false);
    return st && st->kind == os::Kind::Folder;
}

// A folder held open; the recovery folder is opened as itself, never through a link (its
// parent, project/, may be one), so what is done in it stays in it, whatever is put in its
// name's place meanwhile. Closed at the end of its scope.
struct FolderFd {
    explicit FolderFd(const fs::path& folder, bool followLink = false)
        : fd(os::OpenFolder(folder, followLink)) {}
    ~FolderFd() { os::Close(fd); }
    FolderFd(const FolderFd&) = delete;
    FolderFd& operator=(const FolderFd&) = delete;
    int fd;
};

// Where the project's files lie, relative to the project folder: the recovery copy is for
// these files and no others.
std::string BoundPaths(const ProgramFolders& folders, const ReadMeProject& p) {
    const fs::path base = folders.ProjectFolder();
    std::string out = p.IniPath.lexically_relative(base).string();
    for (const fs::path& section : p.SectionPath)
        out += "\n" + section.lexically_relative(base).string();
    return out;
}

void AddChunk(std::string& out, std::string_view tag, std::string_view bytes) {
    out += tag;
    out += ' ';
    out += std::to_string(bytes.size());
    out += '\n';
    out += bytes;
    out += '\n';
}

// Reads the chunks of a recovery copy in order; every read checks the tag and the bounds.
class ChunkReader {
  public:
    explicit ChunkReader(std::string_view text) : text_(text) {}
    std::optional<std::string_view> Next(std::string_view tag) {
        const std::string_view rest = text_.substr(at_);
        if (rest.size() <= tag.size() || !rest.starts_with(tag) || rest[tag.size()] != ' ')
            return std::nullopt;
        std::size_t i = tag.size() + 1, length = 0, digits = 0;
        for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && digits < 12; ++i, ++digits)
            length = length * 10 + static_cast<std::size_t>(rest[i] - '0');
        if (digits == 0 || i >= rest.size() || rest[i] != '\n') return std::nullopt;
        ++i;
        if (rest.size() - i < length + 1 || rest[i + length] != '\n') return std::nullopt;
        at_ += i + length + 1;
        return rest.substr(i, length);
    }
    std::size_t position() const { return at_; }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

std::string HexOf(std::uint64_t v) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4)
        s[static_cast<std::size_t>(i)] = kDigits[v & 15];
    return s;
}

} // namespace

// ---- Fingerprints ---------------------------------------------------------------------------

ProjectFingerprints TakeFingerprints(const fs::path& projectFile, const ReadMeProject& p, bool textsOnDisk) {
    ProjectFingerprints out;
    out.files.emplace_back(projectFile, Fingerprint(projectFile, Content::Bytes, nullptr));
    out.files.emplace_back(p.IniPath, Fingerprint(p.IniPath, Content::IniRecordKeys, nullptr));
    for (const SectionInfo& row : kSectionTable) {
        const fs::path& section = p.SectionPath[row.id];
        // A section file that no longer gives the text just read or written was written in
        // between by another copy: it must count as changed at the next look rather than be
        // taken as this window's.
        bool holds = true;
        const std::string* held = textsOnDisk ? &p.SectionText[row.id] : nullptr;
        FileFingerprint f = Fingerprint(section, Content::Bytes, nullptr, held, held ? &holds : nullptr);
        if (!holds) holds = FileGivesSection(section, *held); // other line breaks
        if (!holds) {
            f.size = std::uint64_t(-1); // never a real size, so the next look reads the file
            f.hash = ~f.hash;
        }
        out.files.emplace_back(section, f);
    }
    return out;
}

ProjectFingerprints ChangedFiles(const ProjectFingerprints& taken) {
    ProjectFingerprints changed;
    for (std::size_t i = 0; i < taken.files.size(); ++i) {
        const auto& [path, before] = taken.files[i];
        // The second file is the INI file (TakeFingerprints' order).
        const FileFingerprint now =
            Fingerprint(path, i == 1 ? Content::IniRecordKeys : Content::Bytes, &before);
        // The hash alone tells: the INI file's size changes with keys the record does not hold.
        if (now.exists != before.exists || now.hash != before.hash) changed.files.emplace_back(path, now);
    }
    return changed;
}

std::int64_t NewestModification(const ProjectFingerprints& fingerprints) {
    std::int64_t newest = 0;
    for (const auto& [path, f] : fingerprints.files)
        if (f.exists) newest = std::max(newest, f.mtimeNs);
    return newest;
}

// ---- Lock ---------------------------------------------------------------------------------------

fs::path LockFilePath(const fs::path& projectFile) {
    return projectFile.parent_path() / ("." + projectFile.filename().string() + ".lock");
}

ProjectLock::Take ProjectLock::Acquire(const fs::path& projectFile) {
    Release();
    const fs::path lockFile = LockFilePath(projectFile);
    // A holder removes the lock file as it lets go; a lock taken on a file removed meanwhile
    // is no lock, so the file is opened afresh until the lock sits on the file of that name.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = os::OpenLockFile(lockFile);
        if (fd < 0) return Take::Unavailable;
        const std::optional<os::Status> held = os::StatusOfOpen(fd);
        if (!held || held->kind != os::Kind::File) {
            os::Close(fd);
            return Take::Unavailable;
        }
        if (const int code = os::TryLock(fd); code != 0) {
            const bool here = HeldLocks().contains({held->device, held->number});
            os::Close(fd);
            if (code != EWOULDBLOCK) return Take::Unavailable;
            return here ? Take::HeldHere : Take::HeldByOther;
        }
        const std::optional<os::Status> named = os::StatusOf(lockFile, true);
        if (named && named->SameFile(*held)) {
            fd_ = fd;
            projectFile_ = projectFile;
            HeldLocks().insert({held->device, held->number});
            return Take::Held;
        }
        os::Close(fd);
    }
    return Take::Unavailable;
}

void ProjectLock::Release() {
    if (fd_ < 0) return;
    const fs::path lockFile = LockFilePath(projectFile_);
    if (const std::optional<os::Status> held = os::StatusOfOpen(fd_)) {
        HeldLocks().erase({held->device, held->number});
        // Removed while still held, so that nobody takes it in between; only the file this
        // lock sits on (a deletion may have put another one there).
        const std::optional<os::Status> named = os::StatusOf(lockFile, true);
        if (named && named->SameFile(*held)) os::RemoveFile(lockFile);
    }
    os::Close(fd_);
    fd_ = -1;
    projectFile_.clear();
}

std::string HeldProjectMessage(const std::string& name) {
    return T().heldProjectHead + name + T().heldProjectTail;
}

// ---- Recovery copy ----------------------------------------------------------------------------

fs::path RecoveryFolder(const fs::path& projectFile) {
    return projectFile.parent_path() / ("." + projectFile.stem().string() + ".recovery");
}

Outcome<> WriteRecoveryCopy(const ProgramFolders& folders, const fs::path& projectFile,
                            const ReadMeProject& p) {
    const fs::path folder = RecoveryFolder(projectFile);
    const fs::path file = folder / kRecoveryFile;
    if (!IsRegularFile(projectFile)) return Failure{ENOENT, CannotCreateMessage(file)};
    // Never through a link: a link put there could lead the copy over a file of the project.
    if (const int code = os::MakeFolder(folder); code != 0)
        return Failure{code, CannotCreateMessage(file), file};
    const FolderFd held(folder);
    if (held.fd < 0) return Failure{EINVAL, CannotCreateMessage(file), file};

    IniFile ini;
    for (const IniWrite& w : ProjectIniWrites(p))
        if (!w.onlyIfPresent) ini.Write(w.section, w.key, w.value);
    std::string text = T().recoveryMark;
    AddChunk(text, "name", p.ProjectName);
    AddChunk(text, "paths", BoundPaths(folders, p));
    AddChunk(text, "ini", ini.Text());
    for (const std::string& section : p.SectionText)
        AddChunk(text, "section", section);
    text += "check " + HexOf(HashOf(text)) + "\n";
    // A link in the file's place makes the write fail (ELOOP) rather than follow it.
    AtomicFile copy(held.fd, kRecoveryFile);
    return CommitBytes(copy, text, file);
}

std::optional<ReadMeProject> ReadRecoveryCopy(const ProgramFolders& folders, const fs::path& projectFile,
                                              const ReadMeProject& opened, std::int64_t newest) {
    const fs::path folder = RecoveryFolder(projectFile);
    const fs::path file = folder / kRecoveryFile;
    const std::optional<os::Status> st = os::StatusOf(file, false);
    if (!IsRealFolder(folder) || !st || st->kind != os::Kind::File) return std::nullopt;
    // A copy older than the files was overtaken by a save (of another copy of the program).
    if (st->mtimeNs < newest) return std::nullopt;
    const ReadResult r = ReadWholeFile(file, kRecoveryLimit);
    if (!r.ok() || !std::string_view(r.bytes).starts_with(T().recoveryMark)) return std::nullopt;

    const std::string_view text = r.bytes;
    ChunkReader chunks(text.substr(T().recoveryMark.size()));
    const auto name = chunks.Next("name");
    const auto paths = chunks.Next("paths");
    const auto ini = chunks.Next("ini");
    if (!name || !paths || !ini) return std::nullopt;
    ReadMeProject p = opened;
    for (std::string& section : p.SectionText) {
        const auto bytes = chunks.Next("section");
        if (!bytes) return std::nullopt;
        section = std::string(*bytes);
    }
    const std::size_t checked = T().recoveryMark.size() + chunks.position();
    if (text.substr(checked) != "check " + HexOf(HashOf(text.substr(0, checked))) + "\n") return std::nullopt;
    if (*name != opened.ProjectName || *paths != BoundPaths(folders, opened)) return std::nullopt;

    ReadProjectIni(p, IniFile(*ini));
    // As an open does: a layout that is gone is no choice.
    if (p.Preview.PopUserCheck) {
        const std::optional<fs::path> layout = UserLayoutPath(folders.home, p.Preview.Style);
        if (!layout || !IsRegularFile(*layout)) p.Preview.PopUserCheck = false;
    }
    p.SavePending = true;
    p.UnsavedEdits = true;
    return p;
}

void RemoveRecoveryCopy(const fs::path& projectFile) {
    const fs::path folder = RecoveryFolder(projectFile);
    const FolderFd held(folder);
    if (held.fd < 0) return;
    os::RemoveAt(held.fd, kRecoveryFile, false);
    // Only the folder opened above: a name put in its place meanwhile is left alone.
    const FolderFd parent(folder.parent_path(), true);
    const std::optional<os::Status> opened = os::StatusOfOpen(held.fd);
    const std::optional<os::Status> named = os::StatusAt(parent.fd, folder.filename().string());
    if (opened && named && named->SameFile(*opened))
        os::RemoveAt(parent.fd, folder.filename().string(), true);
}

} // namespace bw
