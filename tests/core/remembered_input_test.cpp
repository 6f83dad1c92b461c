/*
 * Tests remembering the version input and the history insertion choice in a project's INI. Reads
 * fall back to defaults when there is no project path, no INI or no key. Remembering with an empty
 * path succeeds without writing anything. Writes keep the existing sections and keys. A write to a
 * folder, or through a link out of the project folder, fails with IniWriteFailedMessage and
 * changes nothing.
 */
#include "editing/remembered_input.h"
#include "text/cp932.h"
#include "text/ini.h"

#include "store_test_support.h"

#include <gtest/gtest.h>

using namespace bw;
namespace fs = std::filesystem;
using bw::test::ReadBytes;
using bw::test::TempFolder;
using bw::test::WriteBytes;

namespace {

// A program folder with project Foo's INI file holding text.
struct ProjectIni {
    // home is declared first, so it is built before folders and ini, which are derived from it in
    // member order.
    TempFolder home;
    ProgramFolders folders{home.path()};
    fs::path ini = folders.ProjectFolder() / "Foo" / "Foo.ini";
    explicit ProjectIni(const std::string& text) { WriteBytes(ini, text); }
};

} // namespace

TEST(RememberedInput, DefaultsWithoutAProjectAFileOrAKey) {
    ProjectIni p("[OneLine]\r\nSoftName=Foo\r\n");
    const VersionInput defaults{"", "0", "0", "0", "0", ""};
    EXPECT_EQ(ReadVersionInput(p.folders, {}), defaults);
    EXPECT_EQ(ReadVersionInput(p.folders, p.folders.ProjectFolder() / "Bar" / "Bar.ini"), defaults);
    EXPECT_EQ(ReadVersionInput(p.folders, p.ini), defaults);
    // With no key, putting new history first reads as true.
    EXPECT_TRUE(ReadHistoryInsertFirst(p.folders, {}));
    EXPECT_TRUE(ReadHistoryInsertFirst(p.folders, p.ini));

    // Nothing to remember into without a project: no file appears, and that is no failure.
    EXPECT_TRUE(RememberVersionInput(p.folders, {}, defaults));
    EXPECT_TRUE(RememberHistoryInsertFirst(p.folders, {}, false));
}

TEST(RememberedInput, KeysAreWrittenAndReadBackBesideTheOtherKeys) {
    ProjectIni p("[OneLine]\r\nSoftName=Foo\r\n[InputHis]\r\nSelect=Ins\r\n");
    const VersionInput input{"Ver", "1", "2", "3", "4", Sjis("β")};
    ASSERT_TRUE(RememberVersionInput(p.folders, p.ini, input));
    ASSERT_TRUE(RememberHistoryInsertFirst(p.folders, p.ini, false));
    // Remembering false turns Select=Ins into Select=Add in place. The new [VerInput] section
    // follows after a blank line, and the last field is stored under +alpha as its CP932 bytes.
    EXPECT_EQ(ReadBytes(p.ini), "[OneLine]\r\nSoftName=Foo\r\n[InputHis]\r\nSelect=Add\r\n\r\n"
                                "[VerInput]\r\nVerCmb=Ver\r\nVerEd1=1\r\nVerEd2=2\r\nVerEd3=3\r\nVerEd4=4\r\n"
                                "+alpha=" +
                                    Sjis("β") + "\r\n");
    EXPECT_EQ(ReadVersionInput(p.folders, p.ini), input);
    EXPECT_FALSE(ReadHistoryInsertFirst(p.folders, p.ini));
    ASSERT_TRUE(RememberHistoryInsertFirst(p.folders, p.ini, true));
    EXPECT_TRUE(ReadHistoryInsertFirst(p.folders, p.ini));
}

TEST(RememberedInput, AFailedWriteSaysSoAndChangesNothing) {
    ProjectIni p("[InputHis]\r\nSelect=Add\r\n");
    // An INI "file" that is a folder, and one that leads out of the project folder.
    const fs::path folder = p.folders.ProjectFolder() / "Dir" / "Dir.ini";
    fs::create_directories(folder);
    WriteBytes(p.home.path() / "outside.ini", "[InputHis]\r\nSelect=Add\r\n");
    // Out links to home, so out's path lies in the project folder but resolves to
    // home/outside.ini.
    fs::create_directory_symlink(p.home.path(), p.folders.ProjectFolder() / "Out");
    const fs::path out = p.folders.ProjectFolder() / "Out" / "outside.ini";
    for (const fs::path& ini : {folder, out}) {
        SCOPED_TRACE(ini);
        const Outcome<> r = RememberVersionInput(p.folders, ini, VersionInput{});
        ASSERT_FALSE(r);
        EXPECT_EQ(r.message(), IniWriteFailedMessage(ini));
        EXPECT_FALSE(RememberHistoryInsertFirst(p.folders, ini, true));
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(ReadBytes(p.home.path() / "outside.ini"), "[InputHis]\r\nSelect=Add\r\n");
    // What cannot be read counts as not remembered.
    EXPECT_TRUE(ReadHistoryInsertFirst(p.folders, out));
}
