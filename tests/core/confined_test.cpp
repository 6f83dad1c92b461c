#include "text/confined.h"

#include "store_test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace bw;
namespace fs = std::filesystem;
using bw::test::ReadBytes;
using bw::test::TempFolder;
using bw::test::WriteBytes;

TEST(Confined, PathsAreComparedWithTheirLinksFollowed) {
    TempFolder tmp;
    const fs::path root = tmp.path() / "project", out = tmp.path() / "outside";
    WriteBytes(root / "In" / "a.txt", "in");
    WriteBytes(out / "b.txt", "out");
    WriteBytes(tmp.path() / "project2" / "c.txt", "sibling");
    fs::create_directory_symlink("In", root / "RelIn");
    fs::create_directory_symlink(root / "In", root / "AbsIn");
    fs::create_directory_symlink("../project/In", root / "UpAndBack");
    fs::create_directory_symlink(out, root / "Out");
    fs::create_directory_symlink("../project2", root / "Sibling");
    fs::create_symlink("In/missing.txt", root / "ToMissingIn");
    fs::create_symlink(out / "missing.txt", root / "ToMissingOut");
    fs::create_symlink("Loop", root / "Loop");
    fs::create_directory_symlink(root, tmp.path() / "linked-project");
    struct Case {
        fs::path path;
        bool inside;
    } cases[] = {
        {root / "In" / "a.txt", true},
        {root / "In" / "new" / "deeper.txt", true},
        {root, true},
        {root / "RelIn" / "a.txt", true},
        {root / "AbsIn" / "a.txt", true},
        {root / "UpAndBack" / "a.txt", true},
        {root / "ToMissingIn", true},
        {root / "Loop", true}, // leads nowhere, so not out
        {root / "Loop" / "x", true},
        {tmp.path() / "linked-project" / "In" / "a.txt", true},
        {root / "Out" / "b.txt", false},
        {root / "Out" / "new.txt", false},
        {root / "Out", false},
        {root / "ToMissingOut", false},
        {root / "Sibling" / "c.txt", false}, // project2 starts like project but is not inside it
        {out / "b.txt", false},
        {root / ".." / "outside", false},
    };
    std::vector<fs::path> allInside;
    for (const auto& c : cases) {
        EXPECT_EQ(LeadsInside(root, c.path), c.inside) << c.path;
        EXPECT_EQ(LeadsInside(tmp.path() / "linked-project", c.path), c.inside) << c.path;
        // The batch check agrees, alone and behind paths that share its folder.
        EXPECT_EQ(AllLeadInside(root, {root / "In" / "a.txt", root / "x", c.path}), c.inside) << c.path;
        if (c.inside) allInside.push_back(c.path);
    }
    EXPECT_TRUE(AllLeadInside(root, allInside));

    // A folder that does not exist yet (a program folder before its first project) holds
    // nothing that could lead out.
    const fs::path notYet = tmp.path() / "fresh" / "project";
    EXPECT_TRUE(LeadsInside(notYet, notYet / "New" / "New.ini"));
    EXPECT_FALSE(LeadsInside(notYet, notYet / ".." / "elsewhere"));
}

TEST(Confined, ReadsAndRemovalsStayInside) {
    TempFolder tmp;
    const fs::path root = tmp.path() / "project", out = tmp.path() / "outside";
    WriteBytes(root / "In" / "a.txt", "in");
    WriteBytes(out / "b.txt", "out");
    fs::create_directory_symlink(root / "In", root / "AbsIn");
    fs::create_directory_symlink(out, root / "Out");
    fs::create_symlink(out / "b.txt", root / "In" / "b-link.txt");

    ReadResult r = ReadWholeFileInside(root, root / "AbsIn" / "a.txt");
    EXPECT_EQ(r.status, ReadStatus::Ok);
    EXPECT_EQ(r.bytes, "in");
    EXPECT_EQ(ReadWholeFileInside(root, root / "In" / "none.txt").status, ReadStatus::NotFound);
    EXPECT_EQ(ReadWholeFileInside(root, root / "In").status, ReadStatus::Failed); // a folder
    EXPECT_EQ(ReadWholeFileInside(root, root / "Out" / "b.txt").status, ReadStatus::Failed);
    EXPECT_EQ(ReadWholeFileInside(root, root / "In" / "b-link.txt").status, ReadStatus::Failed);

    // Removal through a folder that links out removes nothing; a link as the last part goes
    // itself, never what it points to.
    EXPECT_FALSE(RemoveInside(root, root / "Out" / "b.txt"));
    EXPECT_TRUE(RemoveInside(root, root / "In" / "b-link.txt"));
    EXPECT_EQ(ReadBytes(out / "b.txt"), "out");
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "In" / "b-link.txt")));
    EXPECT_TRUE(RemoveInside(root, root / "AbsIn" / "a.txt"));
    EXPECT_FALSE(RemoveInside(root, root / "AbsIn", true)); // a link is no folder
    EXPECT_TRUE(RemoveInside(root, root / "In", true));
    EXPECT_FALSE(fs::exists(root / "In"));
}
