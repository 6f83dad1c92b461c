// Files on every system: whole-file reads, the messages about files, listings.
#include "text/files.h"

#include "text/cp932.h"
#include "text/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bw {

namespace fs = std::filesystem;

ReadResult ReadWholeFile(const fs::path& path, std::size_t limit) {
    // A FIFO at the path does not hang the open; only regular files are read.
    const int fd = os::OpenForReading(path);
    if (fd < 0) return {errno == ENOENT || errno == ENOTDIR ? ReadStatus::NotFound : ReadStatus::Failed, {}};
    ReadResult r = ReadOpenFile(fd, limit);
    os::Close(fd);
    return r;
}

ReadResult ReadOpenFile(int fd, std::size_t limit, bool untilNul) {
    const std::optional<os::Status> st = os::StatusOfOpen(fd);
    if (!st || st->kind != os::Kind::File) return {ReadStatus::Failed, {}};
    const std::size_t size = static_cast<std::size_t>(st->size);
    if (size > limit && !untilNul) return {ReadStatus::TooLarge, {}};
    // Reserve what the file really holds on disk: a sparse file may claim a terabyte. One
    // spare byte lets the read that finds the end land in the buffer, so a file of the size
    // the status gave is read without growing (and copying) the string again.
    const std::size_t stored = static_cast<std::size_t>(st->stored);
    const std::size_t most = limit == std::size_t(-1) ? limit : limit + 1; // one more shows the excess
    const std::size_t expected = std::min({size, stored, most - 1}) + 1;
    // Up to a NUL the file may hold far less text than bytes: the first block tells, and the
    // rest of the room is taken only for a text that goes on.
    constexpr std::size_t kBlock = std::size_t(1) << 20;
    ReadResult r;
    r.bytes.reserve(untilNul ? std::min(expected, kBlock) : expected);
    if (!untilNul) PreferHugePages(r.bytes.data(), r.bytes.capacity());
    std::size_t got = 0;
    for (;;) {
        if (got == r.bytes.capacity()) { // a sparse file, one that grew, or a long text
            if (got > limit) return {ReadStatus::TooLarge, {}};
            r.bytes.reserve(std::min(got < expected ? expected : std::max(got * 2, got + 65536), most));
        }
        // Only the room a read may fill is touched, block by block while looking for a NUL.
        const std::size_t room =
            untilNul ? std::min(r.bytes.capacity() - got, kBlock) : r.bytes.capacity() - got;
        r.bytes.resize(got + room);
        const long n = os::ReadSome(fd, r.bytes.data() + got, room);
        if (n < 0) return {ReadStatus::Failed, {}};
        std::size_t kept = static_cast<std::size_t>(n);
        const void* nul = untilNul ? std::memchr(r.bytes.data() + got, 0, kept) : nullptr;
        if (nul) kept = static_cast<std::size_t>(static_cast<const char*>(nul) - (r.bytes.data() + got));
        got += kept;
        r.bytes.resize(got);
        if (got > limit) return {ReadStatus::TooLarge, {}};
        if (n == 0 || nul) break;
    }
    return r;
}

std::string TooLargeMessage(const fs::path& path) {
    return Sjis("ファイル ") + Utf8ToCp932Lenient(path.string()) + Sjis(" は大きすぎて開けません");
}

std::string OutOfMemoryMessage() {
    return Sjis("メモリが不足しているため、処理を中断しました");
}

bool IsRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

Outcome<> WriteFileAtomic(const fs::path& path, std::string_view bytes) {
    AtomicFile file(path);
    return CommitBytes(file, bytes, path);
}

Outcome<> CommitBytes(AtomicFile& file, std::string_view bytes, const fs::path& shown) {
    file.Write(bytes);
    if (!file.Commit()) return Failure{file.error(), CannotCreateMessage(shown), shown};
    return {};
}

std::string CannotOpenMessage(const fs::path& path) {
    return Sjis("ファイル ") + Utf8ToCp932Lenient(path.string()) + Sjis(" は開けません");
}

std::string CannotCreateMessage(const fs::path& path) {
    return Sjis("ファイル ") + Utf8ToCp932Lenient(path.string()) + Sjis(" を作成できません");
}

fs::path ExecutableFolder() {
    const fs::path exe = ExecutablePath();
    return exe.empty() ? fs::current_path() : exe.parent_path();
}

std::optional<std::vector<std::string>> ListOrdinaryFiles(const fs::path& folder, NameOrder order) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : it) {
        std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) continue;
        names.push_back(std::move(name));
    }
    if (order == NameOrder::Shown)
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return ShownNameLess(a, b); });
    else
        std::sort(names.begin(), names.end());
    return names;
}

} // namespace bw
