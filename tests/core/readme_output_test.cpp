// Where the output dialog starts, and remembering the last output folder in the project INI.
#include "shell/readme_output.h"
#include "text/cp932.h"

#include "store_test_support.h"

#include <gtest/gtest.h>

using namespace bw;
namespace fs = std::filesystem;
using bw::test::ReadBytes;
using bw::test::TempFolder;
using bw::test::WriteBytes;

TEST(OutputFolder, IsRememberedInTheProjectIniAndOfferedNextTime) {
    TempFolder home;
    const ProgramFolders folders{home.path()};
    const fs::path ini = folders.ProjectFolder() / "Foo" / "Foo.ini";
    WriteBytes(ini, "[OneLine]\r\nSoftName=Foo\r\n");
    const fs::path user = home.path() / "user", docs = home.path() / "docs";
    fs::create_directories(user);
    fs::create_directories(docs);
    EXPECT_EQ(OutputStartFolder(folders, ini, user), user);
    ASSERT_TRUE(RememberOutputFolder(folders, ini, docs));
    EXPECT_EQ(OutputStartFolder(folders, ini, user), docs);
    // Never the program folder, whose ReadMe.txt is the program's own.
    ASSERT_TRUE(RememberOutputFolder(folders, ini, home.path()));
    EXPECT_EQ(OutputStartFolder(folders, ini, user), user);
}

TEST(OutputFolder, AnIniThatLeadsOutOfTheProjectFolderIsNeitherReadNorWritten) {
    TempFolder home;
    const ProgramFolders folders{home.path()};
    const fs::path docs = home.path() / "docs";
    fs::create_directories(docs);
    const std::string outside = "[ReadMeOutput]\r\nFolder=" + docs.string() + "\r\n";
    WriteBytes(home.path() / "elsewhere" / "Foo.ini", outside);
    fs::create_directories(folders.ProjectFolder());
    fs::create_directory_symlink(home.path() / "elsewhere", folders.ProjectFolder() / "Foo");
    const fs::path ini = folders.ProjectFolder() / "Foo" / "Foo.ini";

    EXPECT_EQ(OutputStartFolder(folders, ini, home.path() / "user"), home.path() / "user");
    const Outcome<> r = RememberOutputFolder(folders, ini, home.path() / "user");
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.message().empty());
    EXPECT_EQ(ReadBytes(home.path() / "elsewhere" / "Foo.ini"), outside);
}
