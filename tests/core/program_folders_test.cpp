// Where the program keeps its files: beside the executable (portable) or in the per-user
// folders (installed), and the first start of an installed program filling those.

#include "project/program_folders.h"
#include "text/files.h"

#include "store_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace bw {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
namespace fs = std::filesystem;

struct PlaceCase {
    const char* what;
    FolderSituation situation;
    ProgramPlaces expected;
};

// Each situation lists, in order, the settings file's path beside the executable, whether project/
// is beside it, whether the settings file is, XDG_DATA_HOME, XDG_CONFIG_HOME and HOME. For
// example, /usr/bin/brindlewocket.ini with no XDG variables gives home
// /home/u/.local/share/brindlewocket and shipped /usr/share/brindlewocket, the share/ beside the
// executable's bin/. The "relative" HOME with no XDG_CONFIG_HOME leaves no settings folder, so the
// places fall back to the executable's folder.
const PlaceCase kPlaceCases[] = {
    {"project/ beside: portable, whatever the environment",
     {"/opt/bw/brindlewocket.ini", true, false, "/x/data", "/x/config", "/home/u"},
     {{"/opt/bw"}, "/opt/bw/brindlewocket.ini", false}},
    {"the settings file beside: portable",
     {"/opt/bw/brindlewocket.ini", false, true, "", "", "/home/u"},
     {{"/opt/bw"}, "/opt/bw/brindlewocket.ini", false}},
    {"installed, no XDG variables: the defaults below HOME",
     {"/usr/bin/brindlewocket.ini", false, false, "", "", "/home/u"},
     {{"/home/u/.local/share/brindlewocket", "/usr/share/brindlewocket"},
      "/home/u/.config/brindlewocket/brindlewocket.ini",
      true}},
    {"installed, XDG variables set",
     {"/usr/bin/brindlewocket.ini", false, false, "/x/data", "/x/config", "/home/u"},
     {{"/x/data/brindlewocket", "/usr/share/brindlewocket"},
      "/x/config/brindlewocket/brindlewocket.ini",
      true}},
    {"relative XDG variables are ignored",
     {"/usr/bin/brindlewocket.ini", false, false, "data", "./config", "/home/u"},
     {{"/home/u/.local/share/brindlewocket", "/usr/share/brindlewocket"},
      "/home/u/.config/brindlewocket/brindlewocket.ini",
      true}},
    {"no HOME, both XDG variables: they are enough",
     {"/usr/local/bin/brindlewocket.ini", false, false, "/x/data", "/x/config", ""},
     {{"/x/data/brindlewocket", "/usr/local/share/brindlewocket"},
      "/x/config/brindlewocket/brindlewocket.ini",
      true}},
    {"no home folder known: beside the executable rather than a folder below the current one",
     {"/usr/bin/brindlewocket.ini", false, false, "/x/data", "", "relative"},
     {{"/usr/bin"}, "/usr/bin/brindlewocket.ini", false}},
    {"an unpacked package: its own share/ beside its bin/",
     {"/tmp/root/usr/bin/brindlewocket.ini", false, false, "/x/data", "/x/config", "/home/u"},
     {{"/x/data/brindlewocket", "/tmp/root/usr/share/brindlewocket"},
      "/x/config/brindlewocket/brindlewocket.ini",
      true}},
};

// Each field is compared on its own, so a failure names the field, and SCOPED_TRACE names the
// case.
TEST(ProgramFolders, PortableOrPerUser) {
    for (const PlaceCase& c : kPlaceCases) {
        SCOPED_TRACE(c.what);
        const ProgramPlaces got = ChooseProgramPlaces(c.situation);
        EXPECT_EQ(got.folders.home, c.expected.folders.home);
        EXPECT_EQ(got.folders.shipped, c.expected.folders.shipped);
        EXPECT_EQ(got.settingsFile, c.expected.settingsFile);
        EXPECT_EQ(got.perUser, c.expected.perUser);
        // A portable copy reads its ReadMe beside the executable, an installed one what it ships.
        EXPECT_EQ(got.folders.ProgramReadMe(),
                  (c.expected.perUser ? c.expected.folders.shipped : c.expected.folders.home) / "ReadMe.txt");
    }
}

// FolderSituationOf reads the folder and the environment when it is called, so each change is made
// before the call that should see it.
TEST(ProgramFolders, SituationLooksBesideTheExecutableAndAtTheEnvironment) {
    TempFolder tmp;
    const fs::path settings = tmp.path() / "brindlewocket.ini";
    ::setenv("XDG_DATA_HOME", "/x/data", 1);
    ::unsetenv("XDG_CONFIG_HOME");
    // Neither project/ nor the settings file exists yet. The unset XDG_CONFIG_HOME reads as an
    // empty string.
    FolderSituation s = FolderSituationOf(settings);
    EXPECT_FALSE(s.projectFolderBeside);
    EXPECT_FALSE(s.settingsFileBeside);
    EXPECT_EQ(s.xdgDataHome, "/x/data");
    EXPECT_EQ(s.xdgConfigHome, "");
    // An empty settings file counts as present, as does a bare project/ folder.
    fs::create_directory(tmp.path() / "project");
    WriteBytes(settings, "");
    s = FolderSituationOf(settings);
    EXPECT_TRUE(s.projectFolderBeside);
    EXPECT_TRUE(s.settingsFileBeside);
    ::unsetenv("XDG_DATA_HOME");
}

// An installed program's scratch prefix (usr/share/brindlewocket) and user folders.
struct Installed {
    TempFolder tmp;
    ProgramPlaces places;
    // The fixture plants shipped files under tmp/usr/share/brindlewocket. The settings path below
    // tmp/usr/bin makes ChooseProgramPlaces take that share/ as the shipped folder. Both XDG
    // variables are absolute, so home is tmp/data/brindlewocket and the /nowhere HOME is never
    // needed.
    Installed() {
        const fs::path shipped = tmp.path() / "usr" / "share" / "brindlewocket";
        WriteBytes(shipped / "template" / "introduction" / "a.txt", "shipped a");
        WriteBytes(shipped / "template" / "UserLayout" / "Minimal.txt", "shipped layout");
        WriteBytes(shipped / "sample" / "Brindlewocket.bwk", "sample bwk");
        WriteBytes(shipped / "sample" / "Brindlewocket" / "Brindlewocket.ini", "sample ini");
        places = ChooseProgramPlaces({tmp.path() / "usr" / "bin" / "brindlewocket.ini", false, false,
                                      (tmp.path() / "data").string(), (tmp.path() / "config").string(),
                                      "/nowhere"});
    }
    fs::path home() const { return places.folders.home; }
};

// The shipped template/ is copied as template/, and sample/ is copied as project/. Only the
// settings file's folder is made; the file itself is not.
TEST(ProgramFolders, FirstStartCopiesWhatIsShipped) {
    Installed i;
    ASSERT_TRUE(i.places.perUser);
    ASSERT_TRUE(PrepareUserFolders(i.places));
    EXPECT_EQ(ReadBytes(i.home() / "template" / "introduction" / "a.txt"), "shipped a");
    EXPECT_EQ(ReadBytes(i.home() / "template" / "UserLayout" / "Minimal.txt"), "shipped layout");
    EXPECT_EQ(ReadBytes(i.home() / "project" / "Brindlewocket.bwk"), "sample bwk");
    EXPECT_EQ(ReadBytes(i.home() / "project" / "Brindlewocket" / "Brindlewocket.ini"), "sample ini");
    EXPECT_TRUE(fs::is_directory(i.places.settingsFile.parent_path()));
    EXPECT_FALSE(fs::exists(i.places.settingsFile)); // written by the settings dialog only
    // No staging folder is left behind.
    for (const fs::directory_entry& e : fs::directory_iterator(i.home()))
        EXPECT_TRUE(e.path().filename() == "template" || e.path().filename() == "project") << e.path();
}

// The author's changes are made after a first successful preparation. The second call then keeps
// them: a deleted file does not come back, and an edited layout is not overwritten.
TEST(ProgramFolders, LaterStartsKeepTheUsersFiles) {
    Installed i;
    ASSERT_TRUE(PrepareUserFolders(i.places));
    // The author edits a layout, deletes a template and the sample project, and adds a project.
    WriteBytes(i.home() / "template" / "UserLayout" / "Minimal.txt", "mine");
    fs::remove(i.home() / "template" / "introduction" / "a.txt");
    fs::remove_all(i.home() / "project" / "Brindlewocket");
    fs::remove(i.home() / "project" / "Brindlewocket.bwk");
    WriteBytes(i.home() / "project" / "Mine.bwk", "my bwk");
    ASSERT_TRUE(PrepareUserFolders(i.places));
    EXPECT_EQ(ReadBytes(i.home() / "template" / "UserLayout" / "Minimal.txt"), "mine");
    EXPECT_FALSE(fs::exists(i.home() / "template" / "introduction" / "a.txt"));
    EXPECT_FALSE(fs::exists(i.home() / "project" / "Brindlewocket.bwk"));
    EXPECT_EQ(ReadBytes(i.home() / "project" / "Mine.bwk"), "my bwk");
}

// Writing Mine.bwk makes the home and its project/ before the first start. project/ is then left
// as it is, while the missing template/ is still copied.
TEST(ProgramFolders, AFolderMadeBeforeTheFirstStartIsKept) {
    Installed i;
    WriteBytes(i.home() / "project" / "Mine.bwk", "my bwk");
    ASSERT_TRUE(PrepareUserFolders(i.places));
    EXPECT_FALSE(fs::exists(i.home() / "project" / "Brindlewocket.bwk"));
    EXPECT_EQ(ReadBytes(i.home() / "template" / "introduction" / "a.txt"), "shipped a");
}

// With project/ beside the executable the places are portable. Preparation then succeeds without
// writing anything into the executable's folder.
TEST(ProgramFolders, PortableProgramIsLeftAsItIs) {
    TempFolder tmp;
    const ProgramPlaces places =
        ChooseProgramPlaces({tmp.path() / "brindlewocket.ini", true, false, "", "", "/home/u"});
    ASSERT_TRUE(PrepareUserFolders(places));
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

// The home is placed below a regular file, so no folder can be made there. The failure must carry
// both CannotCreateMessage for that home and the path itself. tmp is a second TempFolder, apart
// from the fixture's own.
TEST(ProgramFolders, AFolderThatCannotBeMadeIsSaid) {
    TempFolder tmp;
    Installed i;
    // The data home lies below a file.
    WriteBytes(tmp.path() / "file", "");
    ProgramPlaces places = i.places;
    places.folders.home = tmp.path() / "file" / "brindlewocket";
    const Outcome<> made = PrepareUserFolders(places);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.message(), CannotCreateMessage(places.folders.home));
    EXPECT_EQ(made.failure().path, places.folders.home);
}

} // namespace
} // namespace bw
