// brindlewocket-cli import, run as a separate process in a temporary program folder.

#include "project/project_store.h"
#include "store_test_support.h"
#include "text/cp932.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>

using namespace bw;
using namespace bw::test;

namespace {

const fs::path kData = BW_DATA_DIR;

struct CliRun {
    int exitCode = -1;
    std::string out, err;
};

// Runs the program with arguments that need no quoting beyond single quotes.
CliRun Cli(const fs::path& scratch, const std::string& args) {
    const fs::path out = scratch / "stdout", err = scratch / "stderr";
    const std::string command =
        std::string("'") + BW_CLI + "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out), ReadBytes(err)};
}

struct ImportCli : ::testing::Test {
    TempFolder home, scratch;
    fs::path project() const { return home.path() / "project"; }
    CliRun Import(const std::string& readme, const std::string& name) {
        return Cli(scratch.path(),
                   "import '" + readme + "' '" + name + "' --home '" + home.path().string() + "'");
    }
};

} // namespace

TEST_F(ImportCli, CreatesEveryFileAndComposesTheSameReadMe) {
    const CliRun r = Import((kData / "ReadMe.txt").string(), "Sample");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Tamaraskスタイル"), std::string::npos);
    EXPECT_NE(r.out.find("プロジェクト Sample を作りました"), std::string::npos);
    EXPECT_EQ(ReadBytes(project() / "Sample.bwk"), ProjectFileText("Sample"));
    // The INI file holds every key a save writes, not only the wizard's four.
    const std::string ini = ReadBytes(project() / "Sample" / "Sample.ini");
    for (const char* key : {"[Preview]", "Indent=6", "Style=Tamarask", "[LongWord]",
                            "WriteOrder14=", "Version=1.0.0", "[Operated]"})
        EXPECT_NE(ini.find(key), std::string::npos) << key;

    const CliRun composed =
        Cli(scratch.path(), "compose '" + (project() / "Sample.bwk").string() + "' --home '" +
                                home.path().string() + "' --date 2026/12/11");
    ASSERT_EQ(composed.exitCode, 0) << composed.err;
    EXPECT_EQ(composed.out, ReadBytes(kData / "ReadMe.txt"));
}

TEST_F(ImportCli, AnExistingProjectIsRefusedAndKept) {
    ASSERT_EQ(Import((kData / "ReadMe.txt").string(), "Sample").exitCode, 0);
    WriteBytes(scratch.path() / "other.txt", "other\r\n");
    const auto before = Snapshot(home.path());
    const CliRun again = Import((scratch.path() / "other.txt").string(), "Sample");
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("既にあります"), std::string::npos);
    // A project file alone (its folder deleted by hand) counts as a project too.
    fs::remove_all(project() / "Sample");
    const auto fileOnly = Snapshot(home.path());
    EXPECT_EQ(Import((scratch.path() / "other.txt").string(), "Sample").exitCode, 1);
    EXPECT_EQ(Snapshot(home.path()), fileOnly);
    EXPECT_NE(before, fileOnly);
}

TEST_F(ImportCli, FailuresAndUsageErrors) {
    WriteBytes(scratch.path() / "nul.txt", std::string("a\0b", 3));
    WriteBytes(scratch.path() / "ok.txt", "text\r\n");
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    } cases[] = {
        {"import '" + (scratch.path() / "ok.txt").string() + "' 'a?b'", 1, "の文字は使用しないで下さい"},
        {"import '" + (scratch.path() / "ok.txt").string() + "' ' '", 1, "プロジェクト名を入力して下さい"},
        {"import '" + (scratch.path() / "missing.txt").string() + "' New", 1, "は開けません"},
        {"import '" + (scratch.path() / "nul.txt").string() + "' New", 1, "テキストファイルではありません"},
        {"import '" + (scratch.path() / "ok.txt").string() + "'", 2, "README.txt と NAME"},
        {"import '" + (scratch.path() / "ok.txt").string() + "' New --size 3", 2, "不明なオプション"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(scratch.path(), c.args + " --home '" + home.path().string() + "'");
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_FALSE(fs::exists(project() / "New.bwk")) << c.args;
    }
}

TEST_F(ImportCli, AFullDiskLeavesNothingAndTheRetryWorks) {
    // The program folder on a file system of 64 KB: the ReadMe's texts do not fit.
    if (::mount("bwfull", home.path().c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a small tmpfs cannot be mounted here (needs root)";
    struct Unmount {
        const fs::path& at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{home.path()};
    fs::create_directory(project());
    std::string readme = ReadBytes(kData / "ReadMe.txt");
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "    line " + std::to_string(i) + " of a long history\r\n";
    const std::string history = Sjis("【　開発履歴　】\r\n");
    ASSERT_NE(readme.find(history), std::string::npos);
    readme.insert(readme.find(history) + history.size(), text);
    WriteBytes(scratch.path() / "big.txt", readme);

    const CliRun full = Import((scratch.path() / "big.txt").string(), "Big");
    EXPECT_EQ(full.exitCode, 1) << full.out;
    EXPECT_TRUE(fs::is_empty(project()));

    ASSERT_EQ(::mount("bwfull", home.path().c_str(), "tmpfs", MS_REMOUNT, "size=4m"), 0);
    const CliRun retried = Import((scratch.path() / "big.txt").string(), "Big");
    ASSERT_EQ(retried.exitCode, 0) << retried.err;
    EXPECT_NE(ReadBytes(project() / "Big" / "開発履歴.dat").find("line 1999 of"), std::string::npos);
}

TEST_F(ImportCli, NamesTheWizardRefusesMakeNothing) {
    // A name beginning with "." would be hidden from the project list, one too long for the
    // file system once ".bwk" is added was said to lead out of the project folder, and a
    // control character was refused with the list of forbidden characters.
    WriteBytes(scratch.path() / "ok.txt", "text\r\n");
    std::string kana84;
    for (int i = 0; i < 84; ++i)
        kana84 += "ｱ"; // 252 bytes in UTF-8
    struct Case {
        std::string name;
        std::string message;
    } cases[] = {
        {".hidden", "「.」で始まる名前は使用できません"},
        {"...", "「.」で始まる名前は使用できません"},
        {kana84, "名前が長すぎます"},
        {"a\x1B"
         "b",
         "制御文字（0x1B）は使用できません"},
        {"a\nb", "制御文字（0x0A）は使用できません"},
    };
    for (const Case& c : cases) {
        const CliRun r = Import((scratch.path() / "ok.txt").string(), c.name);
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_TRUE(!fs::exists(project()) || fs::is_empty(project())) << c.name;
    }
    // One character fewer fits.
    EXPECT_EQ(Import((scratch.path() / "ok.txt").string(), kana84.substr(3)).exitCode, 0);
}

TEST_F(ImportCli, ASummaryThatCannotBeWrittenExitsWithOne) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    WriteBytes(scratch.path() / "ok.txt", "text\r\n");
    const fs::path err = scratch.path() / "stderr";
    const std::string command = std::string("'") + BW_CLI + "' import '" +
                                (scratch.path() / "ok.txt").string() + "' New --home '" +
                                home.path().string() + "' >/dev/full 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(ReadBytes(err).find("標準出力に書き込めません"), std::string::npos) << ReadBytes(err);
    // The project itself is made: a second import is refused as usual.
    EXPECT_TRUE(fs::exists(project() / "New.bwk"));
}

TEST_F(ImportCli, TheSummaryWritesControlBytesOfTheReadMeEscaped) {
    // A header value holding an escape sequence is taken as it stands, but the summary that
    // quotes it must not send the sequence to the terminal.
    WriteBytes(scratch.path() / "esc.txt",
               Sjis("ソフト名 : Tool") + "\x1B[31mRed\r\n\r\n" + Sjis("本文\r\n"));
    const CliRun r = Import((scratch.path() / "esc.txt").string(), "Esc");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find('\x1B'), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Tool\\x1B[31mRed"), std::string::npos) << r.out;
}
