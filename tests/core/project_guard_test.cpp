// A project kept safe while open: the fingerprints that tell a change made elsewhere, the lock
// another copy of the program sees, and the recovery copy of unsaved edits.

#include "project/project_guard.h"
#include "project/project_store.h"
#include "text/cp932.h"

#include "store_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using namespace bw;
namespace fs = std::filesystem;
using bw::test::ReadBytes;
using bw::test::Snapshot;
using bw::test::TempFolder;
using bw::test::WriteBytes;

namespace {

// Another running copy of the program: a child process that takes the lock of a project file
// and holds it until it is killed (as a crash would end it).
class OtherCopy {
  public:
    explicit OtherCopy(const fs::path& projectFile) {
        int ready[2];
        if (::pipe(ready) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            ProjectLock lock;
            const char taken = lock.Acquire(projectFile) == ProjectLock::Take::Held ? 'y' : 'n';
            [[maybe_unused]] const ssize_t n = ::write(ready[1], &taken, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char taken = 0;
        held_ = ::read(ready[0], &taken, 1) == 1 && taken == 'y';
        ::close(ready[0]);
    }
    ~OtherCopy() { Kill(); }
    bool held() const { return held_; }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    bool held_ = false;
};

class GuardTest : public ::testing::Test {
  public: // the tables' cases act on the fixture
    GuardTest() { fs::create_directories(folders.ProjectFolder()); }

    // Creates and saves project name; returns its project file, the record bound to it in p.
    fs::path Make(ReadMeProject& p, const std::string& name = "Foo") {
        p = StartupDefaults();
        EXPECT_TRUE(CreateProject(p, folders, name, "me", "http://", "").ok());
        p.SoftName = "Soft";
        p.SectionText[Section::howuse] = Sjis("使い方\r\n二行目");
        EXPECT_TRUE(SaveProject(p, folders).ok());
        return folders.ProjectFolder() / (name + ".bwk");
    }
    // Make in an emptied project folder: each case of a table starts from the same files.
    fs::path MakeAfresh(ReadMeProject& p) {
        fs::remove_all(folders.ProjectFolder());
        fs::create_directories(folders.ProjectFolder());
        return Make(p);
    }
    fs::path Ini(const std::string& name = "Foo") const {
        return folders.ProjectFolder() / name / (name + ".ini");
    }
    fs::path SectionFile(Section k, const std::string& name = "Foo") const {
        return folders.ProjectFolder() / name / ("" + *Cp932ToUtf8(SectionFileName(k)));
    }
    // Moves a file's time back, so that whatever is written next is newer.
    static void Age(const fs::path& path, int seconds = 60) {
        fs::last_write_time(path, fs::last_write_time(path) - std::chrono::seconds(seconds));
    }

    TempFolder tmp;
    ProgramFolders folders{tmp.path()};
};

} // namespace

// ---- Lock -------------------------------------------------------------------------------------

TEST_F(GuardTest, TheLockTellsAnotherCopyAndNeverOutlivesItsHolder) {
    ReadMeProject p;
    const fs::path bwk = Make(p);
    const fs::path lockFile = folders.ProjectFolder() / ".Foo.bwk.lock";
    EXPECT_EQ(LockFilePath(bwk), lockFile);

    {
        OtherCopy other(bwk);
        ASSERT_TRUE(other.held());
        ProjectLock mine;
        EXPECT_EQ(mine.Acquire(bwk), ProjectLock::Take::HeldByOther);
        EXPECT_FALSE(mine.held());
        // Killed without letting go: the lock goes with the process, though its file stays.
        other.Kill();
        EXPECT_TRUE(fs::exists(lockFile));
        EXPECT_EQ(mine.Acquire(bwk), ProjectLock::Take::Held);
        // A second window of this process is told apart from another copy.
        ProjectLock second;
        EXPECT_EQ(second.Acquire(bwk), ProjectLock::Take::HeldHere);
        // Letting go removes the file.
        mine.Release();
        EXPECT_FALSE(fs::exists(lockFile));
        EXPECT_EQ(second.Acquire(bwk), ProjectLock::Take::Held);
    }
    EXPECT_FALSE(fs::exists(lockFile)); // the destructor lets go

    ProjectLock nowhere;
    EXPECT_EQ(nowhere.Acquire(tmp.path() / "missing" / "Foo.bwk"), ProjectLock::Take::Unavailable);
}

TEST_F(GuardTest, ALockFileThatIsALinkIsNeverFollowed) {
    ReadMeProject p;
    const fs::path bwk = Make(p);
    const std::string ini = ReadBytes(Ini());
    fs::create_symlink(Ini(), LockFilePath(bwk));
    ProjectLock lock;
    EXPECT_EQ(lock.Acquire(bwk), ProjectLock::Take::Unavailable);
    lock.Release();
    EXPECT_TRUE(fs::is_symlink(LockFilePath(bwk)));
    EXPECT_EQ(ReadBytes(Ini()), ini);
}

// ---- Fingerprints -----------------------------------------------------------------------------

TEST_F(GuardTest, FingerprintsTellChangedContentFromATouch) {
    struct Case {
        const char* what;
        std::function<void(GuardTest&)> before; // before the fingerprints are taken
        std::function<void(GuardTest&)> act;
        bool changed;
    };
    const auto nothing = [](GuardTest&) {};
    const Case cases[] = {
        {"nothing done", nothing, nothing, false},
        {"a section file written with the same bytes", nothing,
         [](GuardTest& t) {
             const fs::path f = t.SectionFile(Section::howuse);
             WriteBytes(f, ReadBytes(f));
         },
         false},
        {"a section file of the same size with other bytes", nothing,
         [](GuardTest& t) {
             const fs::path f = t.SectionFile(Section::howuse);
             std::string bytes = ReadBytes(f);
             bytes[0] ^= 1;
             WriteBytes(f, bytes);
         },
         true},
        {"a section file removed", nothing, [](GuardTest& t) { fs::remove(t.SectionFile(Section::install)); },
         true},
        {"a section file made where none was",
         [](GuardTest& t) { fs::remove(t.SectionFile(Section::install)); },
         [](GuardTest& t) { WriteBytes(t.SectionFile(Section::install), ""); }, true},
        {"a key of the record changed in the INI file", nothing,
         [](GuardTest& t) {
             ASSERT_TRUE(UpdateIniFile(t.Ini(), {{"OneLine", "Version", "9"}}).ok());
         },
         true},
        {"the dialogs' own keys written to the INI file", nothing,
         [](GuardTest& t) {
             ASSERT_TRUE(
                 UpdateIniFile(t.Ini(), {{"VerInput", "VerEd1", "2"}, {"ReadMeOutput", "Folder", "/x"}})
                     .ok());
         },
         false},
        {"the project file rewritten", nothing,
         [](GuardTest& t) {
             WriteBytes(t.folders.ProjectFolder() / "Foo.bwk", ProjectFileText("Foo") + "\r\n");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadMeProject p;
        const fs::path bwk = MakeAfresh(p);
        c.before(*this);
        const ProjectFingerprints taken = TakeFingerprints(bwk, p);
        ASSERT_EQ(taken.files.size(), 16u);
        c.act(*this);
        const ProjectFingerprints changed = ChangedFiles(taken);
        EXPECT_EQ(changed.files.size(), c.changed ? 1u : 0u);
        EXPECT_EQ(ChangedFiles(taken), changed); // asked again, the same answer
    }
}

TEST_F(GuardTest, ASectionWrittenBetweenTheReadAndTheFingerprintsCountsAsChanged) {
    // Another copy's save that lands between an open's read and the fingerprints taken after
    // it must not be taken as what this window read: its next save would overwrite it unasked.
    // A file that gives the window's text as an open reads it (other line breaks, a NUL and
    // more after the text) is no change.
    const struct {
        const char* what;
        std::string held, onDisk;
        bool changed;
    } cases[] = {
        {"written in between", Sjis("読んだ本文\r\n"), Sjis("他で保存した本文\r\n"), true},
        {"the same length, other bytes", "abc\r\n", "abd\r\n", true},
        {"longer on disk", "abc", "abcd", true},
        {"shorter on disk", "abcd", "abc", true},
        {"the same text", Sjis("本文\r\n"), Sjis("本文\r\n"), false},
        {"LF line breaks", "a\r\nb\r\n", "a\nb\n", false},
        {"a NUL and more after the text", "abc", std::string("abc\0junk", 8), false},
        {"empty", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReadMeProject p;
        const fs::path bwk = MakeAfresh(p);
        p.SectionText[Section::install] = c.held;
        WriteBytes(p.SectionPath[Section::install], c.onDisk);
        const ProjectFingerprints changed = ChangedFiles(TakeFingerprints(bwk, p, true));
        ASSERT_EQ(changed.files.size(), c.changed ? 1u : 0u);
        if (c.changed) {
            EXPECT_EQ(changed.files[0].first, p.SectionPath[Section::install]);
        }
        // After a creation the record's texts are not on disk yet: the files are taken as they are.
        EXPECT_TRUE(ChangedFiles(TakeFingerprints(bwk, p)).files.empty());
    }
}

// ---- Recovery copy ----------------------------------------------------------------------------

TEST_F(GuardTest, TheRecoveryCopyBringsBackEveryEditUnsaved) {
    ReadMeProject p;
    const fs::path bwk = Make(p);
    const ReadMeProject opened = p;
    p.Version = "2.0";
    p.Operate.WXP = true;
    p.Other2Title = Sjis("表題");
    p.SectionOrder = {p.SectionOrder.rbegin(), p.SectionOrder.rend()};
    p.Preview.HorizLine1 = "=";
    p.Preview.Kinsoku = true;
    // Every byte of a section survives, line breaks, NUL and all.
    p.SectionText[Section::introduction] = std::string("a\r\nb\rc\nd\0e\x81", 12);
    p.SectionText[Section::other3] = std::string(100000, 'x');
    p.UnsavedEdits = true;
    ASSERT_TRUE(WriteRecoveryCopy(folders, bwk, p).ok());
    EXPECT_TRUE(fs::is_regular_file(folders.ProjectFolder() / ".Foo.recovery" / "record"));
    EXPECT_EQ(RecoveryFolder(bwk), folders.ProjectFolder() / ".Foo.recovery");

    const std::optional<ReadMeProject> back =
        ReadRecoveryCopy(folders, bwk, opened, NewestModification(TakeFingerprints(bwk, opened)));
    ASSERT_TRUE(back);
    ReadMeProject expected = p;
    expected.SavePending = true;
    EXPECT_TRUE(*back == expected);
    // Nothing of the project itself was written.
    EXPECT_EQ(ReadBytes(SectionFile(Section::introduction)), "");

    RemoveRecoveryCopy(bwk);
    EXPECT_FALSE(fs::exists(RecoveryFolder(bwk)));
    EXPECT_FALSE(ReadRecoveryCopy(folders, bwk, opened, 0));
}

TEST_F(GuardTest, ARecoveryCopyThatIsNotThisProjectsLatestIsNeverOffered) {
    using Spoil = std::function<void(GuardTest&, const fs::path& record)>;
    struct Case {
        const char* what;
        Spoil spoil;
    };
    // Changes the copy's bytes in place.
    const auto Edit = [](std::function<void(std::string&)> change) -> Spoil {
        return [change](GuardTest&, const fs::path& record) {
            std::string bytes = ReadBytes(record);
            change(bytes);
            WriteBytes(record, bytes);
        };
    };
    const Case cases[] = {
        {"older than the files", [](GuardTest&, const fs::path& record) { Age(record); }},
        {"empty", [](GuardTest&, const fs::path& record) { WriteBytes(record, ""); }},
        {"cut short", Edit([](std::string& bytes) { bytes.resize(bytes.size() - 30); })},
        {"a byte changed", Edit([](std::string& bytes) { bytes[bytes.find("Soft")] = 'X'; })},
        {"a length that claims more than there is",
         Edit([](std::string& bytes) { bytes.replace(bytes.find("name 3"), 6, "name 99999999999"); })},
        {"written by another version", Edit([](std::string& bytes) { bytes[bytes.find('1')] = '2'; })},
        {"a folder instead of the file",
         [](GuardTest&, const fs::path& record) {
             fs::remove(record);
             fs::create_directory(record);
         }},
        {"a link to a copy that is sound",
         [](GuardTest& t, const fs::path& record) {
             fs::rename(record, t.tmp.path() / "elsewhere");
             fs::create_symlink(t.tmp.path() / "elsewhere", record);
         }},
        {"another project's copy under this name",
         [](GuardTest& t, const fs::path& record) {
             ReadMeProject bar;
             const fs::path barFile = t.Make(bar, "Bar");
             bar.UnsavedEdits = true;
             ASSERT_TRUE(WriteRecoveryCopy(t.folders, barFile, bar).ok());
             fs::rename(RecoveryFolder(barFile) / "record", record);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadMeProject p;
        const fs::path bwk = MakeAfresh(p);
        ReadMeProject edited = p;
        edited.Version = "edited";
        ASSERT_TRUE(WriteRecoveryCopy(folders, bwk, edited).ok());
        const fs::path record = RecoveryFolder(bwk) / "record";
        c.spoil(*this, record);
        const auto snapshot = Snapshot(folders.ProjectFolder());
        EXPECT_FALSE(ReadRecoveryCopy(folders, bwk, p, NewestModification(TakeFingerprints(bwk, p))));
        EXPECT_EQ(Snapshot(folders.ProjectFolder()), snapshot);
    }
}

TEST_F(GuardTest, ACopyOfTheSameNameForOtherFilesIsNotOffered) {
    // Project Foo's file now names Bar's files (a project file copied over): the copy kept for
    // Foo's files is not for these.
    ReadMeProject foo, bar;
    const fs::path fooFile = Make(foo);
    Make(bar, "Bar");
    foo.UnsavedEdits = true;
    ASSERT_TRUE(WriteRecoveryCopy(folders, fooFile, foo).ok());
    WriteBytes(fooFile, ProjectFileText("Bar"));
    Age(fooFile, -60); // no newer than the copy
    fs::last_write_time(RecoveryFolder(fooFile) / "record", fs::last_write_time(fooFile));
    ReadMeProject opened = StartupDefaults();
    ASSERT_TRUE(OpenProject(opened, folders, fooFile).ok());
    EXPECT_FALSE(ReadRecoveryCopy(folders, fooFile, opened, 0));
}

TEST_F(GuardTest, TheRecoveryCopyNeverWritesThroughALinkNorForAProjectThatIsGone) {
    ReadMeProject p;
    const fs::path bwk = Make(p);
    p.Version = "edited";
    const fs::path folder = RecoveryFolder(bwk);
    const struct {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"the folder a link to the project's own folder",
         [&] { fs::create_directory_symlink(folders.ProjectFolder() / "Foo", folder); }},
        {"the file a link to the INI file",
         [&] {
             fs::create_directory(folder);
             fs::create_symlink(Ini(), folder / "record");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        const auto snapshot = Snapshot(folders.ProjectFolder() / "Foo");
        EXPECT_FALSE(WriteRecoveryCopy(folders, bwk, p).ok());
        EXPECT_EQ(Snapshot(folders.ProjectFolder() / "Foo"), snapshot);
        RemoveRecoveryCopy(bwk); // removes nothing it does not own
        EXPECT_EQ(Snapshot(folders.ProjectFolder() / "Foo"), snapshot);
        fs::remove_all(folder);
    }
    fs::remove(bwk);
    EXPECT_FALSE(WriteRecoveryCopy(folders, bwk, p).ok());
    EXPECT_FALSE(fs::exists(folder));
}

// What a test hook runs while a recovery copy is being written.
std::function<void()> g_whileWriting;
void RunWhileWriting(AtomicFileStep step) {
    if (step == AtomicFileStep::Created && g_whileWriting) std::exchange(g_whileWriting, nullptr)();
}

TEST_F(GuardTest, ALinkSwappedInWhileTheCopyIsWrittenLeadsNothingAway) {
    // The recovery folder is checked, then moved aside and a link to the project's own folder
    // put in its place while the copy is being written, and again before it is removed: the
    // copy lands in the folder that was checked, and the removal takes nothing through the link.
    ReadMeProject p;
    const fs::path bwk = Make(p);
    p.Version = "edited";
    const fs::path folder = RecoveryFolder(bwk);
    const fs::path aside = folder.string() + "-aside";
    const auto swap = [&] {
        fs::rename(folder, aside);
        fs::create_directory_symlink(folders.ProjectFolder() / "Foo", folder);
    };
    const auto snapshot = Snapshot(folders.ProjectFolder() / "Foo");
    struct Reset {
        ~Reset() { SetAtomicFileTestHooks({}); }
    } reset;
    g_whileWriting = swap;
    SetAtomicFileTestHooks({false, false, RunWhileWriting});
    EXPECT_TRUE(WriteRecoveryCopy(folders, bwk, p).ok());
    SetAtomicFileTestHooks({});
    EXPECT_EQ(Snapshot(folders.ProjectFolder() / "Foo"), snapshot);
    EXPECT_TRUE(fs::is_regular_file(aside / "record"));

    RemoveRecoveryCopy(bwk);
    EXPECT_EQ(Snapshot(folders.ProjectFolder() / "Foo"), snapshot);
    EXPECT_TRUE(fs::is_symlink(folder));
}

// ---- The project folder ---------------------------------------------------------------------

TEST_F(GuardTest, LockAndRecoveryAreNeverListedAndGoWithTheProject) {
    ReadMeProject p;
    const fs::path bwk = Make(p);
    ProjectLock lock;
    ASSERT_EQ(lock.Acquire(bwk), ProjectLock::Take::Held);
    ASSERT_TRUE(WriteRecoveryCopy(folders, bwk, p).ok());
    EXPECT_EQ(ListProjectFolder(folders), std::vector<std::string>{"Foo.bwk"});

    // This program's own window may delete the project it holds.
    const DeleteOutcome own = DeleteProject(folders, "Foo.bwk");
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(own.value(), DeleteResult::Deleted);
    EXPECT_FALSE(fs::exists(RecoveryFolder(bwk)));
    lock.Release();
    EXPECT_TRUE(fs::is_empty(folders.ProjectFolder()));

    // Nobody holds it: the lock file left by a crash goes too.
    const fs::path again = Make(p);
    WriteBytes(LockFilePath(again), "");
    ASSERT_TRUE(WriteRecoveryCopy(folders, again, p).ok());
    EXPECT_EQ(DeleteProject(folders, "Foo.bwk").value(), DeleteResult::Deleted);
    EXPECT_TRUE(fs::is_empty(folders.ProjectFolder()));
}

TEST_F(GuardTest, DeletionRefusesAProjectAnotherCopyHolds) {
    ReadMeProject p;
    const fs::path bwk = Make(p);
    ASSERT_TRUE(WriteRecoveryCopy(folders, bwk, p).ok());
    OtherCopy other(bwk);
    ASSERT_TRUE(other.held());
    const auto snapshot = Snapshot(folders.ProjectFolder());
    const DeleteOutcome d = DeleteProject(folders, "Foo.bwk");
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.message(), Sjis("プロジェクト Foo は他のウィンドウで開かれているため削除できません"));
    EXPECT_EQ(Snapshot(folders.ProjectFolder()), snapshot);
    EXPECT_TRUE(fs::exists(LockFilePath(bwk)));
    other.Kill();
    EXPECT_EQ(DeleteProject(folders, "Foo.bwk").value(), DeleteResult::Deleted);
}
