/*
 * Checks the rules that keep file access inside a project folder. LeadsInside and AllLeadInside
 * judge a path by where its symbolic links lead, not by its spelling, and are run over links that
 * point in, point out, point nowhere or point at themselves. HeldFolder then reads, writes and
 * removes through such links. BothWays runs each HeldFolder test twice, once for each way of
 * opening paths, so both ways must give the same results. The last test moves the held folder and
 * puts a link to another folder under its old name.
 */
#include "text/confined.h"

#include "store_test_support.h"

#include <gtest/gtest.h>

#include <map>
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
    // A dangling link is judged by where its target would be. ToMissingIn names a file inside root
    // and counts as inside; ToMissingOut names one in out and does not.
    fs::create_symlink("In/missing.txt", root / "ToMissingIn");
    fs::create_symlink(out / "missing.txt", root / "ToMissingOut");
    fs::create_symlink("Loop", root / "Loop");
    // linked-project is a second name for root, so every case must give the same answer whether
    // root is named directly or through this link.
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
    // Collects the inside cases for one batch call at the end, which must hold because none of
    // them leads out.
    std::vector<fs::path> allInside;
    for (const auto& c : cases) {
        EXPECT_EQ(LeadsInside(root, c.path), c.inside) << c.path;
        // The same expectation with the root given through its link, so the root is resolved as
        // well as the path.
        EXPECT_EQ(LeadsInside(tmp.path() / "linked-project", c.path), c.inside) << c.path;
        // The batch check agrees, alone and behind paths that share its folder.
        EXPECT_EQ(AllLeadInside(root, {root / "In" / "a.txt", root / "x", c.path}), c.inside) << c.path;
        if (c.inside) allInside.push_back(c.path);
    }
    EXPECT_TRUE(AllLeadInside(root, allInside));

    // A folder that does not exist yet (a program folder before its first project) holds
    // nothing that could lead out.
    const fs::path notYet = tmp.path() / "fresh" / "project";
    // Neither notYet nor its parent exists, so there is no link to follow. The ".." step in the
    // second check still lands outside.
    EXPECT_TRUE(LeadsInside(notYet, notYet / "New" / "New.ini"));
    EXPECT_FALSE(LeadsInside(notYet, notYet / ".." / "elsewhere"));
}

namespace {

// Runs body once with openat2 and once walking paths part by part, as without it.
template <typename Body> void BothWays(Body&& body) {
    // walk false uses openat2 and walk true the part-by-part walk, as the trace labels say.
    for (const bool walk : {false, true}) {
        SCOPED_TRACE(walk ? "walked part by part" : "openat2");
        SetHeldFolderWithoutOpenat2(walk);
        body();
    }
    // The switch is set by a free function, not on a HeldFolder, so it is put back to openat2
    // after both runs to leave later tests unaffected.
    SetHeldFolderWithoutOpenat2(false);
}

} // namespace

TEST(HeldFolder, ReadsWritesAndRemovalsStayInside) {
    BothWays([] {
        TempFolder tmp;
        const fs::path root = tmp.path() / "project", out = tmp.path() / "outside";
        WriteBytes(root / "In" / "a.txt", "in");
        WriteBytes(root / "Other" / "c.txt", "other");
        WriteBytes(out / "b.txt", "out");
        fs::create_directory_symlink(root / "In", root / "AbsIn");
        fs::create_directory_symlink("../In", root / "Other" / "UpIn");
        fs::create_directory_symlink(out, root / "Out");
        fs::create_symlink(out / "b.txt", root / "In" / "b-link.txt");
        fs::create_symlink("../Other/c.txt", root / "In" / "c-link.txt");
        fs::create_symlink(root / "Other" / "c.txt", root / "In" / "c-abs.txt");
        fs::create_symlink("Loop", root / "Loop");
        // The folder is opened once here, and every call below resolves its path against this held
        // folder.
        const HeldFolder held(root);
        ASSERT_TRUE(held.ok());

        // Links that stay inside are followed, relative or absolute; one that leads out fails.
        struct Case {
            fs::path path;
            ReadStatus status;
            const char* bytes;
        } reads[] = {
            {root / "AbsIn" / "a.txt", ReadStatus::Ok, "in"},
            {root / "Other" / "UpIn" / "a.txt", ReadStatus::Ok, "in"},
            {root / "In" / "c-link.txt", ReadStatus::Ok, "other"},
            {root / "In" / "c-abs.txt", ReadStatus::Ok, "other"},
            {root / "In" / "none.txt", ReadStatus::NotFound, ""},
            {root / "In", ReadStatus::Failed, ""}, // a folder
            {root / "Out" / "b.txt", ReadStatus::Failed, ""},
            {root / "In" / "b-link.txt", ReadStatus::Failed, ""},
            {root / "In" / ".." / ".." / "outside" / "b.txt", ReadStatus::Failed, ""},
            {root / "Loop", ReadStatus::Failed, ""},
        };
        // Each read must match both status and bytes; failed and missing reads carry empty bytes.
        for (const Case& c : reads) {
            const ReadResult r = held.Read(c.path);
            EXPECT_EQ(r.status, c.status) << c.path;
            EXPECT_EQ(r.bytes, c.bytes) << c.path;
        }
        // IsFolder follows an inside link to a folder but answers false for a link that leads out,
        // even though out is a real folder.
        EXPECT_TRUE(held.IsFolder(root / "AbsIn"));
        EXPECT_FALSE(held.IsFolder(root / "Out"));

        // A write through a link inside replaces the file it points to; one out writes nothing.
        EXPECT_TRUE(held.Replace(root / "In" / "c-link.txt", "new other"));
        EXPECT_EQ(ReadBytes(root / "Other" / "c.txt"), "new other");
        EXPECT_TRUE(fs::is_symlink(root / "In" / "c-link.txt"));
        // Covers a folder link out, a file link out, and a new file under a folder link out. Each
        // must fail with the same message a refused creation gives.
        for (const fs::path& path :
             {root / "Out" / "b.txt", root / "In" / "b-link.txt", root / "Out" / "new.txt"}) {
            const Outcome<> w = held.Replace(path, "written");
            EXPECT_FALSE(w) << path;
            EXPECT_EQ(w.message(), CannotCreateMessage(path));
        }
        // The outside folder must still hold only b.txt with its old bytes, so no refused write
        // left anything there.
        EXPECT_EQ(bw::test::Snapshot(out), (std::map<std::string, std::string>{{"b.txt", "out"}}));

        // Removal through a folder that links out removes nothing; a link as the last part goes
        // itself, never what it points to.
        EXPECT_FALSE(held.Remove(root / "Out" / "b.txt"));
        // Removing b-link.txt deletes only the link; out/b.txt keeps its bytes.
        EXPECT_TRUE(held.Remove(root / "In" / "b-link.txt"));
        EXPECT_EQ(ReadBytes(out / "b.txt"), "out");
        EXPECT_FALSE(fs::exists(fs::symlink_status(root / "In" / "b-link.txt")));
        EXPECT_FALSE(held.Remove(root, true));           // never the folder itself
        EXPECT_FALSE(held.Remove(root / "AbsIn", true)); // a link is no folder
        // AbsIn is a link that stays inside root, so files can be removed through it. This leaves
        // In with no entries before the folder removal that follows.
        for (const char* name : {"a.txt", "c-link.txt", "c-abs.txt"})
            EXPECT_TRUE(held.Remove(root / "AbsIn" / name)) << name;
        // In is removed by its real path as a folder, with the second argument true, once its
        // entries have gone through AbsIn.
        EXPECT_TRUE(held.Remove(root / "In", true));
        EXPECT_FALSE(fs::exists(root / "In"));
    });
}

TEST(HeldFolder, TheHeldFolderIsTheOneOpenedEvenWhenItsNameMoves) {
    BothWays([] {
        TempFolder tmp;
        const fs::path root = tmp.path() / "project", out = tmp.path() / "outside";
        WriteBytes(root / "Foo" / "a.txt", "old");
        fs::create_directories(out / "Foo");
        const HeldFolder held(root);
        // After the rename, the old name root is a link to out, which also holds a Foo folder, so
        // a lookup by name would land in out.
        fs::rename(root, tmp.path() / "aside");
        fs::create_directory_symlink(out, root);
        // The write must reach the folder opened at construction, now named aside, while out/Foo
        // stays empty.
        EXPECT_TRUE(held.Replace(root / "Foo" / "a.txt", "new"));
        EXPECT_EQ(ReadBytes(tmp.path() / "aside" / "Foo" / "a.txt"), "new");
        EXPECT_TRUE(fs::is_empty(out / "Foo"));
    });
}
