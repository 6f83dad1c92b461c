// Replacing a file on Windows (built in the Windows cross build only): the targets Windows
// has of its own, a folder, a device name, a read-only file, are refused and left as they
// were; an ordinary target is replaced whole and leaves no temporary file.
#include "text/files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace bw;
namespace fs = std::filesystem;

namespace {

class WindowsFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("bw-windows-files-" + std::to_string(::GetCurrentProcessId()));
        fs::remove_all(dir_);
        fs::create_directory(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir_, ec))
            ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(dir_, ec);
    }
    std::string Content(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::size_t Entries() {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    fs::path dir_;
};

} // namespace

TEST_F(WindowsFiles, ReplacesWholeAndKeepsCrLf) {
    const fs::path target = dir_ / "ReadMe.txt";
    std::ofstream(target, std::ios::binary) << "old";
    ASSERT_TRUE(WriteFileAtomic(target, "a\r\nb\r\n").ok());
    EXPECT_EQ(Content(target), "a\r\nb\r\n");
    EXPECT_EQ(Entries(), 1u); // no temporary file left
    ASSERT_TRUE(WriteFileAtomic(dir_ / "new.txt", "x").ok());
    EXPECT_EQ(Content(dir_ / "new.txt"), "x");
}

TEST_F(WindowsFiles, RefusesWhatIsNoOrdinaryFile) {
    fs::create_directory(dir_ / "folder");
    // Device names open the device in any folder.
    for (const char* name : {"folder", "NUL", "CON", "AUX", "COM1"}) {
        const Outcome<> written = WriteFileAtomic(dir_ / name, "text");
        EXPECT_FALSE(written.ok()) << name;
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(WindowsFiles, RefusesAReadOnlyFile) {
    const fs::path target = dir_ / "ReadMe.txt";
    std::ofstream(target, std::ios::binary) << "kept";
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    const Outcome<> written = WriteFileAtomic(target, "new");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.failure().code, EACCES);
    EXPECT_EQ(Content(target), "kept");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(WindowsFiles, LinksAndJunctions) {
    GTEST_SKIP() << "NTFS links and junctions cannot be shown under Wine: it follows Unix links instead";
}
