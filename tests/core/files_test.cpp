// The atomic writer and the whole-file reader at their boundaries: what may be replaced,
// writers killed half-way, leftovers, failed flushes, and files that claim to be huge.

#include "text/cp932.h"
#include "text/files.h"

#include "store_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace bw;
namespace fs = std::filesystem;
using bw::test::ReadBytes;
using bw::test::TempFolder;
using bw::test::WriteBytes;

namespace {

// Names in folder that look like the writer's temporary names.
std::vector<std::string> TemporaryNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with(kTemporaryPrefix)) names.push_back(e.path().filename());
    return names;
}

// Resets the test hooks when a test ends, whatever it did.
struct HooksReset {
    ~HooksReset() { SetAtomicFileTestHooks({}); }
};

// Runs body in a child process and returns its exit status (as waitpid gives it).
template <typename Body> int InChild(Body&& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

} // namespace

TEST(AtomicFile, ReplacesOnlyRegularFilesAndWritesThroughLinks) {
    TempFolder tmp;
    const fs::path d = tmp.path();
    ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = (d / "sock").string();
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    sockPath.copy(addr.sun_path, sockPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    fs::create_symlink(d / "fifo", d / "to-fifo");
    fs::create_symlink("/dev/null", d / "to-device");
    fs::create_symlink(d / "nothing", d / "dangling");
    fs::create_directory(d / "dir");

    struct Case {
        const char* name;
        fs::file_type type; // what must still stand there
    } refused[] = {
        {"fifo", fs::file_type::fifo},        {"sock", fs::file_type::socket},
        {"to-fifo", fs::file_type::symlink},  {"to-device", fs::file_type::symlink},
        {"dangling", fs::file_type::symlink}, {"dir", fs::file_type::directory},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(WriteFileAtomic(d / c.name, "new")) << c.name;
        EXPECT_EQ(fs::symlink_status(d / c.name).type(), c.type) << c.name;
    }
    EXPECT_TRUE(fs::is_fifo(d / "fifo"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_FALSE(fs::exists(d / "nothing"));
    ::close(sock);

    // A link to a regular file: the file is replaced, the link stays a link to it.
    WriteBytes(d / "real.txt", "old");
    fs::create_symlink("real.txt", d / "link.txt");
    ASSERT_TRUE(WriteFileAtomic(d / "link.txt", "new"));
    EXPECT_TRUE(fs::is_symlink(d / "link.txt"));
    EXPECT_EQ(fs::read_symlink(d / "link.txt"), "real.txt");
    EXPECT_EQ(ReadBytes(d / "real.txt"), "new");

    // The replaced file keeps its mode and its owner (root may give it away).
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    WriteBytes(d / "kept.txt", "old");
    ASSERT_EQ(::chmod((d / "kept.txt").c_str(), 0640), 0);
    ASSERT_EQ(::chown((d / "kept.txt").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_TRUE(WriteFileAtomic(d / "kept.txt", "new"));
    struct stat st {};
    ASSERT_EQ(::stat((d / "kept.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, nobody->pw_uid);
    EXPECT_EQ(st.st_gid, nobody->pw_gid);
    EXPECT_EQ(ReadBytes(d / "kept.txt"), "new");

    // The longest valid name: 80 kanji (240 bytes of UTF-8) and ".txt".
    std::string kanji;
    for (int i = 0; i < 80; ++i)
        kanji += "漢";
    const fs::path longName = d / (kanji + ".txt");
    ASSERT_EQ(longName.filename().string().size(), 244u);
    ASSERT_TRUE(WriteFileAtomic(longName, "first"));
    ASSERT_TRUE(WriteFileAtomic(longName, "second"));
    EXPECT_EQ(ReadBytes(longName), "second");
    EXPECT_TRUE(TemporaryNames(d).empty());
}

TEST(AtomicFile, RefusesAFileTheUserMayNotWrite) {
    // Tests run as root, who may write anything: the write runs as nobody.
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    TempFolder tmp;
    const fs::path d = tmp.path();
    ASSERT_EQ(::chmod(d.c_str(), 0777), 0);
    for (const char* name : {"locked.txt", "open.txt"}) {
        WriteBytes(d / name, "old");
        ASSERT_EQ(::chown((d / name).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    ASSERT_EQ(::chmod((d / "locked.txt").c_str(), 0444), 0);
    const int status = InChild([&] {
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(10);
        if (WriteFileAtomic(d / "locked.txt", "new")) ::_exit(11);
        if (!WriteFileAtomic(d / "open.txt", "new")) ::_exit(12);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(d / "locked.txt"), "old");
    EXPECT_EQ(ReadBytes(d / "open.txt"), "new");
    EXPECT_TRUE(TemporaryNames(d).empty());
}

namespace {

AtomicFileStep gStopAt;

// Stops the process the first time the writer reaches gStopAt.
void StopAtStep(AtomicFileStep step) {
    static bool stopped = false;
    if (step != gStopAt || stopped) return;
    stopped = true;
    ::raise(SIGSTOP);
}

struct KillCase {
    bool named;          // the named fallback instead of O_TMPFILE
    AtomicFileStep step; // where the writer is when the signal comes
    int signal;
    const char* what;
};

// A writer child replacing d/target.txt with newBytes, stopped at c.step and left there.
pid_t StoppedWriter(const KillCase& c, const fs::path& target, const std::string& newBytes) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        RemoveTemporaryFilesOnSignals();
        gStopAt = c.step;
        SetAtomicFileTestHooks({c.named, false, StopAtStep});
        AtomicFile file(target);
        file.Write(newBytes.substr(0, newBytes.size() / 2));
        file.Write(newBytes.substr(newBytes.size() / 2));
        ::_exit(file.Commit() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, WUNTRACED);
    EXPECT_TRUE(WIFSTOPPED(status)) << c.what;
    return pid;
}

} // namespace

TEST(AtomicFile, AKilledWriterLeavesTheOldOrNewFileAndNoPartialTemporaryFile) {
    const std::string oldBytes = "old", newBytes(1 << 20, 'n');
    std::vector<KillCase> cases;
    for (const bool named : {false, true})
        for (const auto step : {AtomicFileStep::Created, AtomicFileStep::Written, AtomicFileStep::Flushed,
                                AtomicFileStep::Named})
            for (const int sig : {SIGKILL, SIGTERM, SIGINT, SIGHUP})
                cases.push_back({named, step, sig, nullptr});
    for (const KillCase& c : cases) {
        const std::string what = std::string(c.named ? "named" : "unnamed") + " step " +
                                 std::to_string(static_cast<int>(c.step)) + " signal " +
                                 std::to_string(c.signal);
        TempFolder tmp;
        const fs::path target = tmp.path() / "ReadMe.txt";
        WriteBytes(target, oldBytes);
        const pid_t pid = StoppedWriter({c.named, c.step, c.signal, what.c_str()}, target, newBytes);
        ::kill(pid, c.signal);
        ::kill(pid, SIGCONT);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << what;
        EXPECT_EQ(WTERMSIG(status), c.signal) << what;
        EXPECT_EQ(ReadBytes(target), oldBytes) << what; // stopped before the rename
        const std::vector<std::string> left = TemporaryNames(tmp.path());
        if (c.signal != SIGKILL) {
            EXPECT_TRUE(left.empty()) << what; // the handler removed the name
        } else if (!c.named && c.step != AtomicFileStep::Named) {
            EXPECT_TRUE(left.empty()) << what; // the unnamed file went with the process
        } else {
            // Only kill -9 between naming and renaming (or in the named fallback) leaves a
            // name: the next write into the folder sweeps it.
            EXPECT_EQ(left.size(), 1u) << what;
            ASSERT_TRUE(WriteFileAtomic(tmp.path() / "other.txt", "x")) << what;
            EXPECT_TRUE(TemporaryNames(tmp.path()).empty()) << what;
        }
    }
}

TEST(AtomicFile, TheSweepLeavesARunningWritersFileAlone) {
    for (const bool named : {false, true}) {
        TempFolder tmp;
        const fs::path target = tmp.path() / "ReadMe.txt";
        WriteBytes(target, "old");
        const KillCase c{named, named ? AtomicFileStep::Written : AtomicFileStep::Named, 0, "live"};
        const pid_t pid = StoppedWriter(c, target, "new");
        ASSERT_EQ(TemporaryNames(tmp.path()).size(), 1u);
        ASSERT_TRUE(WriteFileAtomic(tmp.path() / "other.txt", "x")); // sweeps, but not that one
        EXPECT_EQ(TemporaryNames(tmp.path()).size(), 1u) << named;
        ::kill(pid, SIGCONT);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << named;
        EXPECT_EQ(ReadBytes(target), "new") << named;
        EXPECT_TRUE(TemporaryNames(tmp.path()).empty()) << named;
    }
}

TEST(AtomicFile, AFailedFlushFailsTheWriteAndTheFallbackWorks) {
    HooksReset reset;
    for (const bool named : {false, true}) {
        TempFolder tmp;
        const fs::path target = tmp.path() / "ReadMe.txt";
        WriteBytes(target, "old");
        SetAtomicFileTestHooks({named, true, nullptr});
        AtomicFile file(target);
        file.Write("new");
        EXPECT_FALSE(file.Commit()) << named;
        EXPECT_EQ(file.error(), EIO);
        EXPECT_EQ(ReadBytes(target), "old");

        SetAtomicFileTestHooks({named, false, nullptr});
        ASSERT_TRUE(WriteFileAtomic(target, "new")) << named;
        EXPECT_EQ(ReadBytes(target), "new");
        ASSERT_TRUE(WriteFileAtomic(tmp.path() / "fresh.txt", "made")) << named;
        struct stat st {};
        ASSERT_EQ(::stat((tmp.path() / "fresh.txt").c_str(), &st), 0);
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << named;
        EXPECT_TRUE(TemporaryNames(tmp.path()).empty()) << named;
    }
}

TEST(ReadWholeFile, SizeCapsAndSparseFiles) {
    TempFolder tmp;
    const fs::path d = tmp.path();
    auto sized = [&](const char* name, off_t size) {
        const fs::path path = d / name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
        return path;
    };
    const off_t limit = static_cast<off_t>(kSmallFileLimit);
    EXPECT_EQ(ReadWholeFile(sized("terabyte", off_t(1) << 40), kSmallFileLimit).status, ReadStatus::TooLarge);
    EXPECT_EQ(ReadWholeFile(sized("over", limit + 1), kSmallFileLimit).status, ReadStatus::TooLarge);
    const ReadResult at = ReadWholeFile(sized("at", limit), kSmallFileLimit);
    EXPECT_EQ(at.status, ReadStatus::Ok);
    EXPECT_EQ(at.bytes, std::string(kSmallFileLimit, '\0'));

    // A sparse file is read as the bytes arrive: 40 MB of holes and a last byte.
    const fs::path holes = sized("holes", 40 << 20);
    {
        const int fd = ::open(holes.c_str(), O_WRONLY);
        ASSERT_EQ(::pwrite(fd, "x", 1, (40 << 20) - 1), 1);
        ::close(fd);
    }
    const ReadResult r = ReadWholeFile(holes);
    ASSERT_EQ(r.status, ReadStatus::Ok);
    EXPECT_EQ(r.bytes.size(), std::size_t(40) << 20);
    EXPECT_EQ(r.bytes.back(), 'x');
    EXPECT_EQ(r.bytes.find_first_not_of('\0'), r.bytes.size() - 1);

    // Special files are not read even when they hold less than the cap.
    EXPECT_EQ(ReadWholeFile("/dev/zero", kSmallFileLimit).status, ReadStatus::Failed);
}

TEST(ReadOpenFile, UntilNulStopsThereAndCountsOnlyTheTextBeforeIt) {
    TempFolder tmp;
    struct Case {
        std::string bytes;
        std::size_t limit;
        ReadStatus status;
        std::string text;
    } cases[] = {
        {std::string("text\0more", 9), 100, ReadStatus::Ok, "text"},
        {std::string("\0\0\0", 3), 100, ReadStatus::Ok, ""},
        {std::string("four\0", 5) + std::string(200, 'x'), 4, ReadStatus::Ok,
         "four"}, // the cap counts to the NUL
        {std::string("five!\0", 6), 4, ReadStatus::TooLarge, ""},
        {"no NUL", 6, ReadStatus::Ok, "no NUL"},
        {"no NUL", 5, ReadStatus::TooLarge, ""},
        // Past the first block read.
        {std::string(3 << 20, 'y') + std::string("\0z", 2), std::size_t(-1), ReadStatus::Ok,
         std::string(3 << 20, 'y')},
    };
    for (const Case& c : cases) {
        const fs::path path = tmp.path() / "section.dat";
        WriteBytes(path, c.bytes);
        const int fd = ::open(path.c_str(), O_RDONLY);
        const ReadResult r = ReadOpenFile(fd, c.limit, true);
        ::close(fd);
        EXPECT_EQ(r.status, c.status) << c.bytes.size() << " bytes, limit " << c.limit;
        EXPECT_EQ(r.bytes, c.text) << c.bytes.size() << " bytes, limit " << c.limit;
    }
}

TEST(TemporaryFolder, GoesUnlessKeptAndAKilledRunsOneIsSwept) {
    TempFolder tmp;
    const int parent = ::open(tmp.path().c_str(), O_RDONLY | O_DIRECTORY);
    {
        TemporaryFolder building(parent);
        ASSERT_TRUE(building.ok());
        ASSERT_TRUE(CommitBytes(*std::make_unique<AtomicFile>(building.fd(), "a.txt"), "a", "a.txt"));
        // Held by a running writer: the sweep of the next write leaves it alone.
        ASSERT_TRUE(WriteFileAtomic(tmp.path() / "other.txt", "x"));
        EXPECT_EQ(TemporaryNames(tmp.path()).size(), 1u);
    }
    EXPECT_TRUE(TemporaryNames(tmp.path()).empty());
    {
        TemporaryFolder building(parent);
        ASSERT_TRUE(building.ok());
        ASSERT_TRUE(building.MoveTo("Made"));
        EXPECT_FALSE(building.MoveTo("other.txt")); // never over what is there
        building.Keep();
    }
    EXPECT_TRUE(fs::is_directory(tmp.path() / "Made"));

    // A run killed while building leaves the folder with what it held, until the next write.
    const int status = InChild([&] {
        TemporaryFolder building(parent);
        (void)CommitBytes(*std::make_unique<AtomicFile>(building.fd(), "b.txt"), "b", "b.txt");
        ::kill(::getpid(), SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(TemporaryNames(tmp.path()).size(), 1u);
    ASSERT_TRUE(WriteFileAtomic(tmp.path() / "other.txt", "y"));
    EXPECT_TRUE(TemporaryNames(tmp.path()).empty());
    EXPECT_TRUE(fs::is_directory(tmp.path() / "Made"));
    ::close(parent);
}

TEST(AtomicFile, AFailedWriteSaysWhichFileAndWhy) {
    TempFolder dir;
    const fs::path missing = dir.path() / "gone" / "x.txt";
    const Outcome<> r = WriteFileAtomic(missing, "new");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.failure().code, ENOENT);
    EXPECT_EQ(r.message(), CannotCreateMessage(missing));
    EXPECT_EQ(CannotCreateMessage("/x/\xE3\x81\x82.txt"),
              Sjis("ファイル ") + "/x/\x82\xA0.txt" + Sjis(" を作成できません"));
    EXPECT_EQ(CannotOpenMessage("/x/a.txt"), Sjis("ファイル /x/a.txt は開けません"));
    EXPECT_TRUE(WriteFileAtomic(dir.path() / "x.txt", "new"));
    EXPECT_EQ(WriteFileAtomic(dir.path() / "x.txt", "new").message(), "");
}

TEST(RenameWithoutReplacing, RenamesOnlyWhenTheNameIsFree) {
    TempFolder dir;
    const fs::path d = dir.path();
    WriteBytes(d / "a.txt", "A");
    WriteBytes(d / "taken.txt", "T");
    fs::create_directory(d / "folder");
    fs::create_symlink(d / "nowhere", d / "dangling");

    // Whatever already holds the name stays as it was, and so does the file.
    for (const char* taken : {"taken.txt", "folder", "dangling"}) {
        SCOPED_TRACE(taken);
        EXPECT_FALSE(RenameWithoutReplacing(d / "a.txt", d / taken));
        EXPECT_EQ(ReadBytes(d / "a.txt"), "A");
    }
    EXPECT_EQ(ReadBytes(d / "taken.txt"), "T");
    EXPECT_TRUE(fs::is_symlink(d / "dangling"));

    EXPECT_TRUE(RenameWithoutReplacing(d / "a.txt", d / "b.txt"));
    EXPECT_FALSE(fs::exists(d / "a.txt"));
    EXPECT_EQ(ReadBytes(d / "b.txt"), "A");
    // A missing file renames nothing.
    EXPECT_FALSE(RenameWithoutReplacing(d / "a.txt", d / "c.txt"));
}
