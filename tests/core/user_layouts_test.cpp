#include "project/user_layouts.h"
#include "text/cp932.h"

#include "store_test_support.h"

#include <gtest/gtest.h>

using namespace bw;
namespace fs = std::filesystem;
using bw::test::TempFolder;
using bw::test::WriteBytes;

TEST(UserLayoutListing, OrdinaryFilesSortedIgnoringCaseAsCp932Names) {
    TempFolder home;
    const fs::path folder = home.path() / "template" / "UserLayout";
    for (const char* name : {"b.txt", "A.txt", ".hidden", "レイアウト.txt", "\xF0\x9F\x98\x80.txt"})
        WriteBytes(folder / name, "x");
    fs::create_directories(folder / "sub");

    const LayoutListing listing = ListUserLayoutFiles(home.path());
    EXPECT_TRUE(listing.folderFound);
    // The hidden file and the folder are not layouts; a name CP932 cannot hold could not be
    // stored in a project.
    EXPECT_EQ(listing.names, (std::vector<std::string>{"A.txt", "b.txt", Sjis("レイアウト.txt")}));
}

TEST(UserLayoutListing, AMissingFolderIsReported) {
    TempFolder home;
    const LayoutListing listing = ListUserLayoutFiles(home.path());
    EXPECT_FALSE(listing.folderFound);
    EXPECT_TRUE(listing.names.empty());
}
