/*
 * Tests for the settings file kept beside the executable: where it lives, how author defaults and
 * the create-read switch are read and rewritten, the recent-projects list and the file-dialog
 * size. Each test works in a TempFolder, writes raw bytes with WriteBytes and checks them with
 * ReadBytes, so the exact text on disk is compared and not just the round trip. This covers line
 * endings, key order and untouched neighbouring sections. Reads must fall back to defaults on a
 * missing, unreadable or oversized file, and failed writes must leave the earlier bytes as they
 * were.
 */
#include "shell/app_settings.h"
#include "text/cp932.h"

#include "file_size_limit.h"
#include "store_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace bw;
namespace fs = std::filesystem;
using bw::test::FileSizeLimit;
using bw::test::MakeSparse;
using bw::test::ReadBytes;
using bw::test::TempFolder;
using bw::test::WriteBytes;

// Each executable path maps to a file in the same folder. Its last extension is replaced by .ini,
// or .ini is appended when it has none. The dot in a folder name such as bw.v2 is not taken as an
// extension, and a.b.c loses only .c.
TEST(AppSettings, FileBesideTheExecutable) {
    struct Case {
        fs::path exe, ini;
    } cases[] = {
        {"/opt/bw/abc.exe", "/opt/bw/abc.ini"},
        {"/opt/bw/brindlewocket", "/opt/bw/brindlewocket.ini"},
        {"/opt/bw.v2/brindlewocket", "/opt/bw.v2/brindlewocket.ini"},
        {"/opt/bw/a.b.c", "/opt/bw/a.b.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsFilePath(c.exe), c.ini) << c.exe;
}

// The second argument of ReadAppSettings is the home page default, which fills the fourth field
// whenever that key is missing. An empty argument yields a value-initialised AppSettings.
TEST(AppSettings, ReadGivesDefaultsForWhatIsMissing) {
    TempFolder tmp;
    const fs::path file = tmp.path() / "bw.ini";
    EXPECT_EQ(ReadAppSettings(file, "http://"), (AppSettings{"", "", "", "http://", "", false}));
    EXPECT_EQ(ReadAppSettings(file, ""), AppSettings{});
    fs::create_directory(file); // unreadable: defaults as well
    EXPECT_EQ(ReadAppSettings(file, "http://"), (AppSettings{"", "", "", "http://", "", false}));
    fs::remove(file);
    // A huge (sparse) settings file is not read: defaults, and no rewrite of it.
    MakeSparse(file, std::uintmax_t(1) << 40);
    // A sparse file of 1 << 40 bytes is over the size limit. Reading falls back to defaults and
    // WriteAppSettings returns false. The unchanged size shows the file was neither replaced nor
    // truncated.
    EXPECT_EQ(ReadAppSettings(file, "http://"), (AppSettings{"", "", "", "http://", "", false}));
    EXPECT_FALSE(WriteAppSettings(file, AppSettings{"me", "", "", "", "", true}));
    EXPECT_EQ(fs::file_size(file), std::uintmax_t(1) << 40);
    fs::remove(file);

    // Section and key names match regardless of case (basesetting, producer). The blank after the
    // value is trimmed and the surrounding double quotes are removed. Read=0x1 is accepted as a
    // non-zero number, so the switch reads as on.
    WriteBytes(file, "[basesetting]\nproducer = " + Sjis("作者") +
                         " \nHomePage=\"http://x/\"\n[CreateRead]\nRead=0x1\n");
    EXPECT_EQ(ReadAppSettings(file, "http://"), (AppSettings{Sjis("作者"), "", "", "http://x/", "", true}));

    // Read is on for any whole number other than zero, including 2 and -1. It is off for a word,
    // an empty value or trailing junk such as 1x. These files use CR LF where the one above used
    // LF, so both line endings are exercised.
    struct Case {
        std::string stored;
        bool on;
    } reads[] = {{"1", true},   {"0", false}, {"2", true},  {"-1", true},
                 {"on", false}, {"", false},  {"1x", false}};
    for (const auto& c : reads) {
        WriteBytes(file, "[CreateRead]\r\nRead=" + c.stored + "\r\n");
        EXPECT_EQ(ReadAppSettings(file, "").CreateRead, c.on) << c.stored;
    }
}

// A fresh write emits [BaseSetting] with its five keys in a fixed order, a blank line, then
// [CreateRead], all with CR LF. The bytes then read back equal to the input.
TEST(AppSettings, WriteIsOneRewriteInKeyOrder) {
    TempFolder tmp;
    const fs::path file = tmp.path() / "bw.ini";
    const AppSettings s{Sjis("作者"), "holder", "C++", "http://x/", "a@b.c", true};
    ASSERT_TRUE(WriteAppSettings(file, s));
    EXPECT_EQ(ReadBytes(file), "[BaseSetting]\r\nProducer=" + Sjis("作者") +
                                   "\r\nCopyRighter=holder\r\nDevelopLang=C++\r\nHomePage=http://x/\r\n"
                                   "MainAddress=a@b.c\r\n\r\n[CreateRead]\r\nRead=1\r\n");
    EXPECT_EQ(ReadAppSettings(file, ""), s);

    // Later writes replace values in place and leave everything else.
    WriteBytes(file,
               "; mine\n[Other]\nx=1\n[basesetting]\nMainAddress=old\nproducer=old\n[CreateRead]\nRead=1\n");
    // The existing file uses LF and lower-case names. Matching keys are updated where they stand
    // and keep their spelling and LF ending. The keys the section lacked are appended after its
    // last key with CR LF. The comment line and [Other] stay byte for byte, and false is stored as
    // Read=0.
    ASSERT_TRUE(WriteAppSettings(file, {"p", "c", "d", "h", "m", false}));
    EXPECT_EQ(ReadBytes(file), "; mine\n[Other]\nx=1\n[basesetting]\nMainAddress=m\nproducer=p\n"
                               "CopyRighter=c\r\nDevelopLang=d\r\nHomePage=h\r\n[CreateRead]\nRead=0\n");
}

TEST(AppSettings, FailedWritesLeaveTheOldFile) {
    TempFolder tmp;
    const AppSettings s{"p", "c", "d", "h", "m", true};
    // A missing parent folder and a directory standing where the file should be both make the
    // write fail.
    EXPECT_FALSE(WriteAppSettings(tmp.path() / "gone" / "bw.ini", s));
    fs::create_directory(tmp.path() / "dir.ini");
    EXPECT_FALSE(WriteAppSettings(tmp.path() / "dir.ini", s));

    const fs::path file = tmp.path() / "bw.ini";
    const std::string old = "[BaseSetting]\r\nProducer=old\r\n";
    WriteBytes(file, old);
    {
        // While this object is in scope, file growth is capped at 10 bytes over the old content,
        // so writing a 100-byte producer fails partway. The later check that the old bytes are
        // intact shows a failed write neither truncates nor partly overwrites the original.
        FileSizeLimit limit(old.size() + 10);
        EXPECT_FALSE(WriteAppSettings(file, {std::string(100, 'p'), "c", "d", "h", "m", true}));
    }
    EXPECT_EQ(ReadBytes(file), old);
}

// ApplyAuthorDefaults copies the author fields from the settings file into a project only when the
// create-read switch is on. It returns a message that is empty on success.
TEST(AppSettings, AuthorDefaultsAtStartUp) {
    TempFolder tmp;
    const fs::path file = tmp.path() / "bw.ini";
    const ReadMeProject fresh = StartupDefaults();

    ReadMeProject p = fresh;
    ApplyAuthorDefaults(p, file); // no file
    EXPECT_EQ(p, fresh);

    WriteBytes(
        file,
        "[BaseSetting]\r\nProducer=me\r\nCopyRighter=holder\r\nDevelopLang=Ruby\r\nHomePage=http://x/\r\n"
        "MainAddress=a@b.c\r\n[CreateRead]\r\nRead=0\r\n");
    ApplyAuthorDefaults(p, file); // switch off
    EXPECT_EQ(p, fresh);

    WriteBytes(file, "[BaseSetting]\r\nProducer=me\r\nDevelopLang=Ruby\r\n[CreateRead]\r\nRead=1\r\n");
    p.CopyRight = "before";
    p.Mailadrs = "before";
    EXPECT_EQ(ApplyAuthorDefaults(p, file), "");
    EXPECT_EQ(p.Producer, "me");
    EXPECT_EQ(p.DevLang, "Ruby");
    EXPECT_EQ(p.CopyRight, "");
    EXPECT_EQ(p.HomePage, ""); // a missing key empties the field, "http://" included
    EXPECT_EQ(p.Mailadrs, "");
    EXPECT_EQ(p.RunTime, fresh.RunTime);

    // Too large to read: nothing applied, and the message names the file.
    p = fresh;
    // The same file grows to 1 << 40 bytes. The message is assembled from CP932 pieces around the
    // path, which is converted as well.
    fs::resize_file(file, std::uintmax_t(1) << 40);
    EXPECT_EQ(ApplyAuthorDefaults(p, file),
              Sjis("ファイル ") + Sjis(file.string()) + Sjis(" は大きすぎて開けません"));
    EXPECT_EQ(p, fresh);
}

// Entries are stored under File1, File2 and so on, newest first. The project remembered last is
// therefore File1 and reads back at the front.
TEST(AppSettings, RecentProjectsNewestFirstRelativeInsideTheProgramFolder) {
    TempFolder tmp;
    const fs::path home = tmp.path() / "bw";
    const fs::path file = home / "bw.ini";
    fs::create_directories(home / "project");
    WriteBytes(file, "[BaseSetting]\r\nProducer=me\r\n");
    // A file with no recent-project keys gives an empty list.
    EXPECT_TRUE(ReadRecentProjects(file, home).empty());

    const fs::path inside = home / "project" / "ツール.bwk";
    const fs::path outside = tmp.path() / "elsewhere" / "B.bwk";
    ASSERT_TRUE(RememberRecentProject(file, home, inside));
    ASSERT_TRUE(RememberRecentProject(file, home, outside));
    EXPECT_EQ(ReadRecentProjects(file, home), (std::vector<fs::path>{outside, inside}));
    // Stored as CP932, relative to the program folder when inside it; other keys stay.
    const std::string text = ReadBytes(file);
    EXPECT_NE(text.find("File2=project/" + Sjis("ツール.bwk") + "\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("File1=" + outside.string() + "\r\n"), std::string::npos) << text;
    // Rewriting the list leaves the BaseSetting keys as they were.
    EXPECT_EQ(ReadAppSettings(file, "").Producer, "me");

    // A moved portable folder keeps the entries inside it.
    const fs::path moved = tmp.path() / "moved";
    // Relative entries are resolved against whatever home is passed. After the rename, the inside
    // entry points into the new folder while the absolute one is unchanged. Renaming back restores
    // the layout for the checks that follow.
    fs::rename(home, moved);
    EXPECT_EQ(ReadRecentProjects(moved / "bw.ini", moved),
              (std::vector<fs::path>{outside, moved / "project" / "ツール.bwk"}));
    fs::rename(moved, home);

    // Choosing one again moves it to the top; the ninth goes; forgetting takes one out.
    ASSERT_TRUE(RememberRecentProject(file, home, home / "project" / "." / "ツール.bwk"));
    EXPECT_EQ(ReadRecentProjects(file, home).front(), inside);
    // Eight new entries go on top of the two present. With P7 at the front and P0 at the back, the
    // capped list holds exactly the eight new ones, and both earlier entries are gone.
    for (int k = 0; k < 8; ++k)
        ASSERT_TRUE(RememberRecentProject(file, home, home / "project" / ("P" + std::to_string(k) + ".bwk")));
    std::vector<fs::path> list = ReadRecentProjects(file, home);
    ASSERT_EQ(list.size(), kRecentProjectCount);
    EXPECT_EQ(list.front(), home / "project" / "P7.bwk");
    EXPECT_EQ(list.back(), home / "project" / "P0.bwk");
    // Forgetting removes just the named entry; the rest keep their order.
    ASSERT_TRUE(ForgetRecentProject(file, home, home / "project" / "P3.bwk"));
    list = ReadRecentProjects(file, home);
    EXPECT_EQ(list.size(), kRecentProjectCount - 1);
    EXPECT_EQ(std::count(list.begin(), list.end(), home / "project" / "P3.bwk"), 0);
}

TEST(AppSettings, APathTheSettingsFileCannotHoldIsNotRemembered) {
    TempFolder tmp;
    const fs::path file = tmp.path() / "bw.ini";
    const std::string rejected[] = {
        "한국어.bwk",                // no CP932 code
        "a\r\nFile1=x.bwk",          // would add a line
        " lead.bwk",                 // blanks at the ends are trimmed on reading
        std::string("\x83\x5C.bwk"), // not UTF-8 on disk
    };
    for (const std::string& name : rejected) {
        // For each name the call still reports success but stores nothing. The entry could not be
        // read back as the same path, so leaving it out keeps the list exact.
        EXPECT_TRUE(RememberRecentProject(file, tmp.path(), tmp.path() / name));
        EXPECT_TRUE(ReadRecentProjects(file, tmp.path()).empty()) << name;
    }
    // Only a settings file that cannot be written makes RememberRecentProject return false.
    EXPECT_FALSE(RememberRecentProject(tmp.path() / "gone" / "bw.ini", tmp.path(), tmp.path() / "A.bwk"));
}

// The dialog size lives in its own [FileDialog] section. When that section is absent or any value
// is bad, ReadFileDialogSize gives nullopt rather than a default size.
TEST(AppSettings, FileDialogSizeIsANewKeyIgnoredWhenAbsentOrMalformed) {
    TempFolder tmp;
    const fs::path file = tmp.path() / "bw.ini";
    const std::string older = "[BaseSetting]\r\nProducer=me\r\n[CreateRead]\r\nRead=1\r\n";
    WriteBytes(file, older);
    EXPECT_EQ(ReadFileDialogSize(file), std::nullopt); // a file of an older version
    EXPECT_EQ(ReadFileDialogSize(tmp.path() / "none.ini"), std::nullopt);

    // Written beside the other keys, which stay as they were.
    ASSERT_TRUE(RememberFileDialogSize(file, {900, 520}));
    EXPECT_EQ(ReadFileDialogSize(file), (WindowSize{900, 520}));
    // A blank CR LF line separates the appended section from the last existing line.
    EXPECT_EQ(ReadBytes(file), older + "\r\n[FileDialog]\r\nWidth=900\r\nHeight=520\r\n");
    const AppSettings s = ReadAppSettings(file, "");
    EXPECT_EQ(s.Producer, "me");
    EXPECT_TRUE(s.CreateRead);
    // A second write replaces both values in place instead of appending another section.
    ASSERT_TRUE(RememberFileDialogSize(file, {1024, 600}));
    EXPECT_EQ(ReadBytes(file), older + "\r\n[FileDialog]\r\nWidth=1024\r\nHeight=600\r\n");

    // The author's defaults written by the settings dialog keep the size.
    ASSERT_TRUE(WriteAppSettings(file, s));
    // WriteAppSettings touches only its own sections, so the [FileDialog] values survive it.
    EXPECT_EQ(ReadFileDialogSize(file), (WindowSize{1024, 600}));

    // Every pair here must be rejected. The cases are a word, an empty value, zero, a negative,
    // 40000 as too large, and exponent and decimal forms; only positive whole numbers in range are
    // accepted.
    struct Case {
        const char* width;
        const char* height;
    } malformed[] = {
        {"wide", "520"},  {"900", ""},    {"0", "520"},     {"900", "-1"},
        {"40000", "520"}, {"900", "1e3"}, {"900.5", "520"},
    };
    for (const Case& c : malformed) {
        // Here the section follows the older text with no blank line between, so parsing does not
        // depend on one.
        WriteBytes(file, older + "[FileDialog]\r\nWidth=" + c.width + "\r\nHeight=" + c.height + "\r\n");
        EXPECT_EQ(ReadFileDialogSize(file), std::nullopt) << c.width << " x " << c.height;
    }
    // A Width without a Height also gives nullopt, because both keys are required.
    WriteBytes(file, older + "[FileDialog]\r\nWidth=900\r\n");
    EXPECT_EQ(ReadFileDialogSize(file), std::nullopt);
}
