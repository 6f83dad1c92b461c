// Runs brindlewocket-cli as a separate process on small project folders.

#include "project/project_store.h"
#include "text/cp932.h"

#include "store_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace bw;
namespace fs = std::filesystem;
using bw::test::ReadBytes;
using bw::test::TempFolder;
using bw::test::WriteBytes;

namespace {

// One finished child run. exitCode stays -1 only until RunCli fills it with the exit status, or
// with 128 plus the signal number when the child was killed. out and err are the raw bytes of the
// two capture files.
struct CliRun {
    int exitCode = -1;
    std::string out, err; // err as UTF-8
};

// Runs the program with args; stdout and stderr are caught in files of scratch. With
// fileLimit, the child may not write files larger than that many bytes; with memoryLimit, it
// has no more address space than that (as under `ulimit -v`).
CliRun RunCli(const fs::path& program, const std::vector<std::string>& args, const fs::path& scratch,
              rlim_t fileLimit = RLIM_INFINITY, rlim_t memoryLimit = RLIM_INFINITY) {
    // Both capture files sit directly in scratch, so each run truncates the captures of the run
    // before. Tests that count the entries of the scratch folder include these two names.
    const fs::path outFile = scratch / "stdout", errFile = scratch / "stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        // O_TRUNC is needed: a short capture must not keep the tail of a longer earlier one.
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        // Only the soft limit is lowered, and SIGXFSZ is ignored. A write past the limit then
        // fails with an error instead of killing the child, so the program itself reports the
        // failure and exits with 1 rather than 128 plus the signal.
        if (fileLimit != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit r{};
            // The current limits are read first so that the hard limit stays as it was and only
            // rlim_cur changes.
            getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = fileLimit;
            setrlimit(RLIMIT_FSIZE, &r);
        }
        if (memoryLimit != RLIM_INFINITY) {
            // Soft and hard limit are both set, so the child cannot raise its address space back;
            // allocations beyond it fail inside the program.
            const rlimit r{memoryLimit, memoryLimit};
            setrlimit(RLIMIT_AS, &r);
        }
        // argv[0] is the program path itself. The pointers refer to strings the child still holds
        // until execv copies them into the new image, and the trailing nullptr ends the list as
        // execv requires.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    CliRun r;
    // A killed child maps to 128 plus the signal, as shells do: SIGKILL (9) gives 137. A crash
    // therefore never reads as one of the exit codes 0 to 3 that the tests expect.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadBytes(outFile);
    r.err = ReadBytes(errFile);
    return r;
}

// Path of the executable under test. It is passed to execv and copied as a file, so it must name a
// runnable program.
const std::string kCli = BW_CLI;

// The search resumes after the inserted text, so a replacement that contains from is not scanned
// again. For example, "a\r\nb\r\n" with "\r\n" → "\n" gives "a\nb\n".
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Program folder with the project Demo: a few basic items, custom preview options, the
// history section moved to the front, a missing section file and an LF-only section.
class CliTest : public ::testing::Test {
  protected:
    CliTest() {
        WriteBytes(project() / "Demo.bwk", ProjectFileText("Demo"));
        // The ini settings can be traced in Expected. Indent=4 gives the four leading spaces of
        // section lines. HorizLine2=ab gives the 80-column line of "ab" written 40 times.
        // WriteOrder1 puts the history before the introduction. The padded "  FAQ " title shows up
        // as the bracketed FAQ heading.
        WriteBytes(
            demo() / "Demo.ini",
            Sjis("[OneLine]\r\nSoftName=Demo\r\nVersion=1.0\r\nKind=シェアウェア\r\nValue=500\r\n"
                 "RunTime=なし\r\nProducer=作者\r\nHomePage=http://example.jp/\r\n"
                 "[LongWord]\r\nOther1Title=  FAQ \r\nWriteOrder1=開発履歴\r\nWriteOrder11=はじめに\r\n"
                 "[Preview]\r\nLeftBracket=[\r\nRightBracket=]\r\nIndent=4\r\nHorizLine1==\r\nHorizLine2="
                 "ab\r\n"));
        const SectionArray<const char*> sections{
            {{"はじめに", "インストール", "アンインストール", "ファイル構成", "動作環境", "開発環境",
              "使い方", "著作権", "転載・再配布", "免責", "開発履歴", "その他１", "その他２", "その他３"}}};
        for (const SectionInfo& row : kSectionTable)
            if (row.id != Section::copyright)
                WriteBytes(demo() / (std::string(sections[row.id]) + ".dat"), "");
        // Thirteen "abcd " make 65 characters. Adding "efghijkl" would push the line past the
        // width, so Expected breaks after the last space and puts "efghijkl" on a line of its own.
        std::string longWords;
        for (int i = 0; i < 13; ++i)
            longWords += "abcd ";
        // No line end follows the 40 "あ". Expected splits them 35 and 5, so one wrapped line holds
        // 35 of these double-width characters after the indent.
        WriteBytes(demo() / "はじめに.dat",
                   "Line one\r\n" + longWords + "efghijkl\r\n" + Repeat(Sjis("あ"), 40));
        // In Expected these history lines are copied without the four-space indent, and the
        // leading two spaces of the second line are kept.
        WriteBytes(demo() / "開発履歴.dat", "2024/01/02 v1.0\r\n  first release\r\n");
        // LF-only line ends; Expected still shows CRLF after Q and A, so bare LF input is written
        // out as CRLF.
        WriteBytes(demo() / "その他１.dat", "Q\nA\n");
    }

    // n of zero or less gives an empty string.
    static std::string Repeat(const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    }

    // The ReadMe of Demo, line by line, as composed on 2024/01/02.
    static std::string Expected(const std::string& date = "2024/01/02") {
        std::string abcd;
        for (int i = 0; i < 13; ++i)
            abcd += "abcd ";
        const std::vector<std::string> lines = {
            std::string(80, '='),
            Sjis("[  ソフト名  ]　Demo"),
            Sjis("[ バージョン ]　1.0"),
            Sjis("[ 最終更新日 ]　") + date,
            Sjis("[    種別    ]　シェアウェア　[ ") + "\x5C" + "500 ]",
            Sjis("[ 必要ﾗﾝﾀｲﾑ  ]　なし"),
            Sjis("[   作者名   ]　作者"),
            Sjis("[ホームページ]　http://example.jp/"),
            std::string(80, '='),
            Repeat("ab", 40),
            Sjis("[　開発履歴　]"),
            "2024/01/02 v1.0",
            "  first release",
            "",
            Sjis("[　はじめに　]"),
            "    Line one",
            "    " + abcd, // cut after the last space before the word that crosses column 70
            "    efghijkl",
            "    " + Repeat(Sjis("あ"), 35),
            "    " + Repeat(Sjis("あ"), 5),
            "",
            Sjis("[　　FAQ 　　]"),
            "    Q",
            "    A",
            "",
        };
        // Every line, the last empty one included, gets CRLF, so the ReadMe ends with a blank
        // line.
        std::string out;
        for (const auto& l : lines)
            out += l + "\r\n";
        return out;
    }

    // home() is the folder passed as --home; the project folder and Demo lie below it, and bwk()
    // is the project file handed to the program.
    fs::path home() const { return tmp.path() / "home"; }
    fs::path project() const { return home() / "project"; }
    fs::path demo() const { return project() / "Demo"; }
    fs::path bwk() const { return project() / "Demo.bwk"; }

    // Every run captures into the root of tmp, next to home.
    CliRun Cli(std::vector<std::string> args, rlim_t fileLimit = RLIM_INFINITY,
               rlim_t memoryLimit = RLIM_INFINITY) {
        return RunCli(kCli, args, tmp.path(), fileLimit, memoryLimit);
    }

    // A fresh scratch folder for each test, because gtest constructs the fixture anew per test.
    TempFolder tmp;
};

} // namespace

// Output goes to a file (stdout stays empty), then to stdout when --output is absent, then over an
// existing, longer file, which must be replaced whole rather than overwritten in part.
TEST_F(CliTest, ComposesTheProjectToAFileAndToStdout) {
    const fs::path out = tmp.path() / "ReadMe.txt";
    CliRun r = Cli({"compose", bwk().string(), "--home", home().string(), "--date", "2024/01/02", "--output",
                    out.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadBytes(out), Expected());
    EXPECT_EQ(r.out, "");
    // The missing section file is warned about, naming the section.
    EXPECT_NE(r.err.find("著作権"), std::string::npos) << r.err;

    // Options in any order, "--name=value" too; a Japanese date is converted to CP932.
    r = Cli({"compose", "--date=2024年1月2日", "--home=" + home().string(), bwk().string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The date was given as UTF-8 on the command line; the ReadMe holds its Sjis form.
    EXPECT_EQ(r.out, Expected(Sjis("2024年1月2日")));

    // An existing output file is replaced.
    WriteBytes(out, "old contents that are longer than nothing");
    r = Cli({"compose", bwk().string(), "--home", home().string(), "--date", "2024/01/02", "--output",
             out.string()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ReadBytes(out), Expected());
}

TEST_F(CliTest, TextInUtf8AndWithLfLineEnds) {
    const std::vector<std::string> base = {"compose",       bwk().string(), "--home",
                                           home().string(), "--date",       "2024/01/02"};
    // The extra options follow the shared base arguments, so each case varies only format,
    // encoding and line ends.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        return Cli(args);
    };
    const std::string cp932 = Expected();
    // The UTF-8 expectation is derived from the CP932 one, so the two encodings must produce the
    // same lines.
    const std::string utf8 = Cp932ToDisplayUtf8(cp932); // nothing undecodable in Demo
    struct Case {
        std::vector<std::string> options;
        std::string expected;
    } cases[] = {
        {{"--format", "text", "--encoding", "cp932", "--eol", "crlf"}, cp932},
        {{"--eol", "lf"}, Replace(cp932, "\r\n", "\n")},
        {{"--encoding", "utf-8"}, utf8},
        {{"--encoding=utf-8", "--eol=lf"}, Replace(utf8, "\r\n", "\n")},
    };
    // The first case names the values that the plain run already produces, so naming them
    // explicitly must change nothing.
    for (const auto& c : cases) {
        const CliRun r = with(c.options);
        EXPECT_EQ(r.exitCode, 0) << c.options[0] << r.err;
        EXPECT_EQ(r.out, c.expected) << c.options[0];
    }
    // The byte 0x5C before 500 decodes to a backslash in this display form.
    EXPECT_NE(utf8.find("シェアウェア　[ \\500 ]"), std::string::npos); // the same lines, decoded

    // Bytes that do not decode become U+FFFD, and the user hears of them.
    WriteBytes(demo() / "その他１.dat", "Q\x80\nA\n");
    const CliRun r = with({"--encoding", "utf-8"});
    EXPECT_EQ(r.exitCode, 0);
    // EF BF BD is U+FFFD in UTF-8. It replaces the 0x80 byte in place, and the line keeps its
    // indent and CRLF.
    EXPECT_NE(r.out.find("    Q\xEF\xBF\xBD\r\n"), std::string::npos);
    EXPECT_NE(r.err.find("U+FFFD"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("23 行目"), std::string::npos) << r.err;
}

TEST_F(CliTest, MarkdownFormatWritesTheReadMeMd) {
    // In the expected Markdown, the two leading spaces of "  first release" become two no-break
    // spaces, each line break inside a section becomes a backslash before the newline, the
    // brackets are escaped and the yen sign is written out. Long lines are not wrapped, and the
    // FAQ heading loses its padding.
    const std::string nbsp = "\xC2\xA0";
    const std::string expected =
        "# Demo 1.0\n"
        "\n"
        "| 項目 | 内容 |\n"
        "| --- | --- |\n"
        "| ソフト名 | Demo |\n"
        "| バージョン | 1.0 |\n"
        "| 最終更新日 | 2024/01/02 |\n"
        "| 種別 | シェアウェア　\\[ ¥500 \\] |\n"
        "| 必要ランタイム | なし |\n"
        "| 作者名 | 作者 |\n"
        "| ホームページ | <http://example.jp/> |\n"
        "\n"
        "## 開発履歴\n"
        "\n"
        "2024/01/02 v1.0\\\n" +
        nbsp + nbsp +
        "first release\n"
        "\n"
        "## はじめに\n"
        "\n"
        "Line one\\\n"
        "abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd efghijkl\\\n" +
        [] {
            // The 40 "あ" stay on one line here, unlike in the text format.
            std::string a;
            for (int i = 0; i < 40; ++i)
                a += "あ";
            return a;
        }() +
        "\n"
        "\n"
        "## FAQ\n"
        "\n"
        "Q\\\n"
        "A\n";
    const fs::path out = tmp.path() / "README.md";
    CliRun r = Cli({"compose", bwk().string(), "--home", home().string(), "--date", "2024/01/02", "--format",
                    "markdown", "--output", out.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadBytes(out), expected);

    // Undecodable bytes: U+FFFD in the file, and the section and line on stderr.
    WriteBytes(demo() / "その他１.dat", "Q\nA\x80\n");
    // No --output and no --date: the README goes to stdout with today's date, so only the FAQ part
    // is compared.
    r = Cli({"compose", bwk().string(), "--home", home().string(), "--format=markdown"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("Q\\\nA\xEF\xBF\xBD\n"), std::string::npos) << r.out;
    // Markdown reports the section and the line within that section, 2, not the line of the
    // output.
    EXPECT_NE(r.err.find("その他１ 2 行目: "), std::string::npos) << r.err;
}

// The copied program runs without --home. Its own folder, which holds project/Demo.bwk, must then
// serve as home, and today's date is used.
TEST_F(CliTest, DefaultsAreTheExecutablesFolderAndToday) {
    const fs::path copy = home() / "brindlewocket-cli";
    fs::copy_file(kCli, copy);
    // A settings file beside the program is not applied.
    WriteBytes(home() / "brindlewocket-cli.ini",
               "[BaseSetting]\r\nMainAddress=x@y\r\n[CreateRead]\r\nRead=1\r\n");
    const CliRun r = RunCli(copy, {"compose", bwk().string()}, tmp.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string label = Sjis("[ 最終更新日 ]　");
    const std::size_t at = r.out.find(label);
    ASSERT_NE(at, std::string::npos);
    // Twelve bytes after the label: a ten-character date and CRLF.
    const std::string date = r.out.substr(at + label.size(), 12);
    ASSERT_EQ(date.substr(10), "\r\n");
    // Exactly positions 4 and 7 hold '/', which gives the shape YYYY/MM/DD.
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(date[i] == '/', i == 4 || i == 7) << date;
    EXPECT_EQ(r.out.find("x@y"), std::string::npos);
    std::string expected = Expected();
    // The first "2024/01/02" in Expected is the header date, since the header comes before the
    // history line that holds the same text.
    expected.replace(expected.find("2024/01/02"), 10, date.substr(0, 10));
    EXPECT_EQ(r.out, expected);
}

TEST_F(CliTest, UserLayoutHeader) {
    // [%AppTitle] and [%xVersion] resolve to SoftName and Version, giving "Demo 2".
    WriteBytes(home() / "template" / "UserLayout" / "mine.txt", "[$HrzLine1]\r\n[%AppTitle] [%xVersion]\r\n");
    // The old ini goes with the folder; the rewritten one has no HorizLine1, and the expected rule
    // is 80 asterisks.
    fs::remove_all(demo()); // no section files: the ReadMe is the header alone
    WriteBytes(
        demo() / "Demo.ini",
        "[OneLine]\r\nSoftName=Demo\r\nVersion=2\r\n[Preview]\r\nStyle=mine.txt\r\nPopUserCheck=1\r\n");
    const CliRun r = Cli({"compose", bwk().string(), "--home", home().string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, std::string(80, '*') + "\r\nDemo 2\r\n");
}

// Each case leaves no output file behind; a project file that is rejected must fail before
// anything is created.
TEST_F(CliTest, FailuresExitWithOne) {
    const fs::path out = tmp.path() / "ReadMe.txt";
    auto compose = [&](const fs::path& projectFile, const fs::path& output) {
        return Cli({"compose", projectFile.string(), "--home", home().string(), "--output", output.string()});
    };
    struct Case {
        const char* what;
        std::string bytes; // of the project file Other.bwk
        const char* message;
    } cases[] = {
        {"wrong first line", "ProjectFile : Brindlewocket; \r\n", "不正ファイルの為"},
        {"too short", "ProjectFile : Brindlewocket;\r\n\r\nDemo\\Demo.ini\r\n", "不正ファイルの為"},
        {"a path out of the project folder",
         Replace(ProjectFileText("Demo"), "Demo\\Demo.ini", "..\\..\\secret.ini"), "不正ファイルの為"},
    };
    for (const auto& c : cases) {
        WriteBytes(project() / "Other.bwk", c.bytes);
        const CliRun r = compose(project() / "Other.bwk", out);
        EXPECT_EQ(r.exitCode, 1) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_FALSE(fs::exists(out)) << c.what;
    }

    CliRun r = compose(project() / "None.bwk", out);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("None.bwk は開けません"), std::string::npos) << r.err;
    // The project folder itself in place of a project file also exits with 1.
    EXPECT_EQ(compose(project(), out).exitCode, 1); // a folder

    // The output cannot be written: a folder in its place, a missing folder.
    fs::create_directory(tmp.path() / "dir.txt");
    EXPECT_EQ(compose(bwk(), tmp.path() / "dir.txt").exitCode, 1);
    // The directory in the output's place survives the failed run.
    EXPECT_TRUE(fs::is_directory(tmp.path() / "dir.txt"));
    r = compose(bwk(), tmp.path() / "gone" / "ReadMe.txt");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("ファイル " + (tmp.path() / "gone" / "ReadMe.txt").string() + " を作成できません"),
              std::string::npos)
        << r.err;

    // A write that breaks off leaves the old output as it was, and no temporary file.
    WriteBytes(out, "old");
    // A 200-byte file limit stops the write partway, since the ReadMe is longer than that. The old
    // output must stay as it was, and the folder count shows no leftover temporary file.
    r = Cli({"compose", bwk().string(), "--home", home().string(), "--output", out.string()}, 200);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(ReadBytes(out), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()),
              5); // home, dir.txt, ReadMe.txt, stdout, stderr
}

// The same link check is run twice. An absolute link out of the program folder is refused with no
// output, while a link that resolves inside the project folder is followed normally.
TEST_F(CliTest, AProjectFolderLinkingOutIsRefusedOneStayingInsideIsRead) {
    const fs::path out = tmp.path() / "ReadMe.txt";
    auto compose = [&] {
        return Cli({"compose", bwk().string(), "--home", home().string(), "--date", "2024/01/02", "--output",
                    out.string()});
    };
    // project/Demo links to a folder outside the program folder.
    fs::rename(demo(), tmp.path() / "outside");
    fs::create_directory_symlink(tmp.path() / "outside", demo());
    CliRun r = compose();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("不正ファイルの為"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out));

    // project/Demo links to another folder of the project folder.
    fs::remove(demo());
    fs::rename(tmp.path() / "outside", project() / "Real");
    // The relative target "Real" resolves against the link's own folder, project.
    fs::create_directory_symlink("Real", demo());
    r = compose();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadBytes(out), Expected());
}

// A FIFO and a link to a device must be refused. If the program opened the FIFO for writing
// without a reader, the run would block rather than fail.
TEST_F(CliTest, OutputReplacesOnlyARegularFileOrALinkToOne) {
    auto compose = [&](const fs::path& output) {
        return Cli({"compose", bwk().string(), "--home", home().string(), "--date", "2024/01/02", "--output",
                    output.string()});
    };
    const fs::path fifo = tmp.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink("/dev/null", tmp.path() / "null.txt");
    for (const fs::path& target : {fifo, tmp.path() / "null.txt"}) {
        const CliRun r = compose(target);
        EXPECT_EQ(r.exitCode, 1) << target;
        EXPECT_NE(r.err.find("ファイル " + target.string() + " を作成できません"), std::string::npos)
            << r.err;
    }
    // After the refusals, the FIFO and the link remain what they were.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(tmp.path() / "null.txt"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // Through a link the file it points to is replaced, keeping its mode.
    const fs::path real = tmp.path() / "real.txt", link = tmp.path() / "link.txt";
    WriteBytes(real, "old");
    // Mode 0640, which differs from a default file mode, so keeping it is observable.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, link);
    EXPECT_EQ(compose(link).exitCode, 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), Expected());
    EXPECT_EQ(fs::status(real).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // The longest valid name (80 kanji and ".txt", 244 bytes).
    std::string name;
    for (int i = 0; i < 80; ++i)
        name += "漢";
    const fs::path longName = tmp.path() / (name + ".txt");
    EXPECT_EQ(compose(longName).exitCode, 0);
    EXPECT_EQ(ReadBytes(longName), Expected());
}

#if defined(__SANITIZE_ADDRESS__)
// Set when AddressSanitizer is built in; the address-space-limited runs below are skipped then.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// Three failure modes must each exit with 1 and leave the output "old": inputs too large to open,
// expansion past a size cap, and real data beyond the memory given.
TEST_F(CliTest, HugeFilesAndShortMemoryExitWithOne) {
    const fs::path out = tmp.path() / "ReadMe.txt";
    WriteBytes(out, "old");
    auto compose = [&](rlim_t memoryLimit = RLIM_INFINITY) {
        return Cli({"compose", bwk().string(), "--home", home().string(), "--output", out.string()},
                   RLIM_INFINITY, memoryLimit);
    };
    const std::uintmax_t terabyte = std::uintmax_t(1) << 40;
    // The small files are refused by their size, naming them.
    const fs::path layout = home() / "template" / "UserLayout" / "huge.txt";
    // The layout is only read when the ini selects it, hence the Style and PopUserCheck lines
    // appended next.
    bw::test::MakeSparse(layout, terabyte);
    const std::string ini = ReadBytes(demo() / "Demo.ini");
    WriteBytes(demo() / "Demo.ini", ini + "Style=huge.txt\r\nPopUserCheck=1\r\n");
    CliRun r = compose();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(layout.string() + " は大きすぎて開けません"), std::string::npos) << r.err;
    WriteBytes(demo() / "Demo.ini", ini);

    // The project file and the ini are each enlarged in turn and restored afterwards, so only one
    // file is oversized per run.
    for (const fs::path& file : {bwk(), demo() / "Demo.ini"}) {
        const std::string kept = ReadBytes(file);
        bw::test::MakeSparse(file, terabyte);
        r = compose();
        EXPECT_EQ(r.exitCode, 1) << file;
        EXPECT_NE(r.err.find(file.string() + " は大きすぎて開けません"), std::string::npos) << r.err;
        WriteBytes(file, kept);
    }

    // Values that expand a hundredfold per pass.
    WriteBytes(demo() / "Demo.ini", "[OneLine]\r\nSoftName=" + Repeat("[%Producer]", 186) +
                                        "\r\nProducer=" + Repeat("[%xVersion]", 186) +
                                        "\r\nVersion=" + Repeat("[%LstUpDat]", 186) +
                                        "\r\n[Preview]\r\nStyle=bomb.txt\r\nPopUserCheck=1\r\n");
    WriteBytes(home() / "template" / "UserLayout" / "bomb.txt", "[%AppTitle]\r\n");
    r = compose();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("1 MB を超える"), std::string::npos) << r.err;
    WriteBytes(demo() / "Demo.ini", ini);
    EXPECT_EQ(ReadBytes(out), "old");

    // The run that follows limits address space, which the sanitizer's shadow memory cannot fit
    // into.
    if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs more address space";
    // A section file is read only up to its first NUL: text before a terabyte of holes, or
    // before more NULs than the memory given, takes no more memory than the text.
    const fs::path section = demo() / "免責.dat";
    bw::test::MakeSparse(section, terabyte);
    {
        const int fd = ::open(section.c_str(), O_WRONLY);
        // Text at offset 0, followed by a terabyte of holes that reads as NUL bytes.
        ASSERT_EQ(::pwrite(fd, "before the holes", 16, 0), 16);
        ::close(fd);
    }
    r = compose(rlim_t(512) << 20);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(ReadBytes(out).find("before the holes\r\n"), std::string::npos);
    // 64 MB of NULs under a 32 MB limit: reading must stop at the first NUL, or memory would run
    // out.
    WriteBytes(section, "before the NULs" + std::string(std::size_t(64) << 20, '\0'));
    r = compose(rlim_t(32) << 20);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(ReadBytes(out).find("before the NULs\r\n"), std::string::npos);
    // More than 256 MB before any NUL is refused by name, as the small files are.
    WriteBytes(out, "old");
    // 256 MB plus one byte with no NUL reaches the size refusal before the 512 MB memory limit
    // matters.
    WriteBytes(section, std::string((std::size_t(256) << 20) + 1, 'a'));
    r = compose(rlim_t(512) << 20);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(section.string() + " は大きすぎて開けません"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(out), "old");
    // A real section too large for the memory given: the output is left as it was.
    WriteBytes(demo() / "免責.dat", std::string(std::size_t(48) << 20, 'a'));
    r = compose(rlim_t(32) << 20);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("メモリが不足しているため、処理を中断しました"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(out), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()),
              4); // home, ReadMe.txt, stdout, stderr
}

TEST_F(CliTest, AnUnreadableLayoutExitsWithOne) {
    // A regular file whose read fails: the memory file of the reading process, at address 0.
    if (!fs::is_regular_file("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
    // Reading /proc/self/mem at offset 0 fails because address 0 is not mapped, though the file
    // counts as regular.
    fs::create_directories(home() / "template" / "UserLayout");
    fs::create_symlink("/proc/self/mem", home() / "template" / "UserLayout" / "broken.txt");
    WriteBytes(demo() / "Demo.ini", "[Preview]\r\nStyle=broken.txt\r\nPopUserCheck=1\r\n");
    const fs::path out = tmp.path() / "ReadMe.txt";
    const CliRun r = Cli({"compose", bwk().string(), "--home", home().string(), "--output", out.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("broken.txt"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out));
    // check reads the layout too, so it fails the same way and names the file.
    const CliRun check = Cli({"check", bwk().string(), "--home", home().string()});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.err.find("broken.txt"), std::string::npos) << check.err;
}

TEST_F(CliTest, ComposeHonoursLineBreaking) {
    const std::string maru = Sjis("。"), a = Sjis("あ");
    // 35 "あ" fill a line, leaving "。" to wrap.
    WriteBytes(demo() / "はじめに.dat", Repeat(a, 35) + maru);
    const std::string ini = ReadBytes(demo() / "Demo.ini");
    const std::string off = Cli({"compose", bwk().string(), "--home", home().string()}).out;
    // Without Kinsoku, "。" starts the second line alone.
    EXPECT_NE(off.find("    " + Repeat(a, 35) + "\r\n    " + maru + "\r\n"), std::string::npos);
    WriteBytes(demo() / "Demo.ini", ini + "Kinsoku=1\r\n");
    const CliRun on = Cli({"compose", bwk().string(), "--home", home().string()});
    EXPECT_EQ(on.exitCode, 0);
    // With Kinsoku=1, one "あ" moves down with "。" so that no line starts with it: 34 characters
    // and then 1 plus "。".
    EXPECT_NE(on.out.find("    " + Repeat(a, 34) + "\r\n    " + a + maru + "\r\n"), std::string::npos);
}

// Warnings such as the missing file go to stderr and do not count as findings: exit 0 with empty
// stdout.
TEST_F(CliTest, CheckPrintsOneFindingALineAndExitsWithThree) {
    CliRun r = Cli({"check", bwk().string(), "--home", home().string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("著作権"), std::string::npos) << r.err; // the missing section file

    WriteBytes(demo() / "はじめに.dat", Sjis("①\r\nend \r\n"));
    WriteBytes(demo() / "Demo.ini", Replace(ReadBytes(demo() / "Demo.ini"), "Version=1.0", "Version=2.0"));
    // The project file may come after options, and "--name=value" works for check too.
    r = Cli({"check", "--date=2024/01/02", bwk().string(), "--home=" + home().string()});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    // The history is written first in Demo, the introduction later.
    EXPECT_EQ(r.out, "version-history\thistory\tバージョン「2.0」が開発履歴に見つかりません\n"
                     "platform-char\tintroduction:1\t機種依存文字「①」（NEC特殊文字 0x8740）は他の環境で"
                     "正しく表示されません。「(1)」に置き換えてください\n"
                     "trailing-blank\tintroduction:2\t行末に空白があります\n");

    // A tab in a quoted value does not add a column.
    WriteBytes(demo() / "Demo.ini", Replace(ReadBytes(demo() / "Demo.ini"), "Version=2.0", "Version=2\t0"));
    r = Cli({"check", bwk().string(), "--home", home().string()});
    EXPECT_NE(r.out.find("version-history\thistory\tバージョン「2 0」"), std::string::npos) << r.out;
}

TEST_F(CliTest, CheckFailuresAndUsage) {
    WriteBytes(project() / "Other.bwk", "ProjectFile : Brindlewocket; \r\n");
    CliRun r = Cli({"check", (project() / "Other.bwk").string(), "--home", home().string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Other.bwk: 不正ファイルの為"), std::string::npos) << r.err;
    r = Cli({"check", (project() / "None.bwk").string(), "--home", home().string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("None.bwk は開けません"), std::string::npos) << r.err;

    // Every case exits with 2 and prints check's usage: no project, two projects, an option only
    // compose takes, a missing value, a doubled --date (even in mixed forms), a missing home
    // folder, and a date with no CP932 code.
    const std::vector<std::vector<std::string>> usage = {
        {"check"},
        {"check", bwk().string(), bwk().string()},
        {"check", bwk().string(), "--output", "x.txt"},
        {"check", bwk().string(), "--home"},
        {"check", bwk().string(), "--date", "1", "--date=2"},
        {"check", bwk().string(), "--home", (tmp.path() / "none").string()},
        {"check", bwk().string(), "--home", home().string(), "--date", "\xF0\x9F\x98\x80"},
    };
    for (const auto& args : usage) {
        r = Cli(args);
        EXPECT_EQ(r.exitCode, 2) << args.back();
        EXPECT_NE(r.err.find("brindlewocket-cli check PROJECT.bwk"), std::string::npos) << args.back();
        EXPECT_EQ(r.out, "");
    }
    r = Cli({"check", "--help"});
    EXPECT_EQ(r.exitCode, 0);
    // --help of check goes to stdout, exits with 0 and explains the exit codes.
    EXPECT_NE(r.out.find("終了コード: 0 指摘なし、3 指摘あり"), std::string::npos);
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    // Unknown commands and options, bad values, doubled options and Markdown with --eol or
    // --encoding all exit with 2. --eol lf is refused with Markdown even though README.md already
    // uses LF.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"build", bwk().string()},
        {"compose"},
        {"compose", bwk().string(), bwk().string()},
        {"compose", bwk().string(), "--verbose"},
        {"compose", bwk().string(), "--output"},
        {"compose", bwk().string(), "--date", "1", "--date", "2"},
        {"compose", bwk().string(), "--home", (tmp.path() / "none").string()},
        {"compose", bwk().string(), "--home", home().string(), "--date",
         "2024/01/02 \xF0\x9F\x98\x80"}, // no CP932 code
        {"compose", bwk().string(), "--format", "html"},
        {"compose", bwk().string(), "--encoding", "latin1"},
        {"compose", bwk().string(), "--eol", "cr"},
        {"compose", bwk().string(), "--format", "text", "--format", "text"},
        {"compose", bwk().string(), "--format", "markdown", "--eol", "lf"}, // README.md is UTF-8 with LF
        {"compose", bwk().string(), "--format=markdown", "--encoding=cp932"},
    };
    for (const auto& args : cases) {
        const CliRun r = Cli(args);
        std::string line;
        for (const auto& a : args)
            line += a + " ";
        EXPECT_EQ(r.exitCode, 2) << line;
        EXPECT_NE(r.err.find("brindlewocket-cli compose PROJECT.bwk"), std::string::npos) << line;
        EXPECT_EQ(r.out, "") << line;
    }
    // The bare --help shows compose's options.
    const CliRun help = Cli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--output FILE"), std::string::npos);
}

// Each control byte is reported as uppercase hex; neither command may write anything or create the
// output.
TEST_F(CliTest, ADateWithAControlCharacterIsAUsageError) {
    // A line break would add a line to the ReadMe, any other control character a raw byte.
    struct Case {
        std::string date;
        std::string code;
    } cases[] = {
        {"2024/01/02\n", "0A"}, {"2024/01/02\r\nInjected", "0D"}, {"2024\t01", "09"}, {"\x1B[2J2024", "1B"},
        {"2024\x7F", "7F"},
    };
    // The const char* literals become a std::string in each pass.
    for (const std::string command : {"compose", "check"}) {
        for (const Case& c : cases) {
            const fs::path out = tmp.path() / "ReadMe.txt";
            std::vector<std::string> args = {command,         bwk().string(), "--home",
                                             home().string(), "--date",       c.date};
            if (command == "compose") args.insert(args.end(), {"--output", out.string()});
            const CliRun r = Cli(args);
            EXPECT_EQ(r.exitCode, 2) << command << " " << c.code;
            EXPECT_NE(r.err.find("--date に制御文字（0x" + c.code + "）は使用できません"), std::string::npos)
                << command << " " << c.code << "\n"
                << r.err;
            EXPECT_EQ(r.out, "") << command << " " << c.code;
            EXPECT_FALSE(fs::exists(out)) << command << " " << c.code;
        }
    }
}

// Control bytes 0x01–0x1F and 0x7F in a project value are written as \xNN with uppercase hex.
TEST_F(CliTest, CheckWritesControlBytesOfTheProjectEscaped) {
    // A version holding an escape sequence reaches the findings: the terminal gets \xNN, not
    // the byte.
    struct Case {
        std::string version;
        std::string shown;
    } cases[] = {
        {"2\x1B[2J", "2\\x1B[2J"},
        {"9\x07\x08z", "9\\x07\\x08z"},
        {"2\x7F", "2\\x7F"},
        {"2\x01x", "2\\x01x"},
    };
    const std::string ini = ReadBytes(demo() / "Demo.ini");
    for (const Case& c : cases) {
        WriteBytes(demo() / "Demo.ini", Replace(ini, "Version=1.0", "Version=" + c.version));
        const CliRun r = Cli({"check", bwk().string(), "--home", home().string()});
        EXPECT_EQ(r.exitCode, 3) << c.shown << r.err;
        EXPECT_NE(r.out.find("version-history\thistory\tバージョン「" + c.shown + "」"), std::string::npos)
            << c.shown << "\n"
            << r.out;
        // 0x7F is not below 0x20, so this loop alone would not catch a raw 0x7F; the find above
        // covers that case.
        for (const char byte : r.out)
            EXPECT_TRUE(byte == '\t' || byte == '\n' || static_cast<unsigned char>(byte) >= 0x20)
                << c.shown << ": raw byte " << int(byte);
    }
}

TEST_F(CliTest, OutputDashIsStandardOutputAndComposeHasHelp) {
    const fs::path dash = fs::current_path() / "-";
    // Guards the check below: a "-" already in the working folder would hide an output wrongly
    // written there.
    ASSERT_FALSE(fs::exists(dash)) << "a file named - is in the way in " << fs::current_path();
    for (const std::vector<std::string>& extra :
         std::vector<std::vector<std::string>>{{"--output=-"}, {"--output", "-"}}) {
        std::vector<std::string> args = {"compose",       bwk().string(), "--home",
                                         home().string(), "--date",       "2024/01/02"};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun r = Cli(args);
        EXPECT_EQ(r.exitCode, 0) << extra[0] << r.err;
        EXPECT_EQ(r.out, Expected()) << extra[0];
        EXPECT_FALSE(fs::exists(dash)) << extra[0];
    }
    // Every command prints its help on standard output and exits with 0.
    struct Case {
        std::vector<std::string> args;
        const char* text;
    } cases[] = {
        {{"compose", "--help"}, "--output FILE"},
        {{"compose", "-h"}, "--output FILE"},
        {{"check", "--help"}, "brindlewocket-cli check PROJECT.bwk"},
        {{"import", "--help"}, "brindlewocket-cli import README.txt NAME"},
        {{"--help"}, "--output FILE"},
    };
    // Help goes to stdout only, with nothing on stderr; "-h" is shown as an alias for compose.
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args[0];
        EXPECT_NE(r.out.find(c.text), std::string::npos) << c.args[0] << "\n" << r.out;
        EXPECT_EQ(r.err, "") << c.args[0];
    }
}

TEST_F(CliTest, MessagesNameFilesAsTheFileSystemDoes) {
    // Names CP932 has no code for: their message once showed a "?" for each such character.
    const fs::path missingBwk = project() / "café.bwk", output = tmp.path() / "한글" / "ReadMe.txt";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"compose", missingBwk.string(), "--home", home().string()},
         "ファイル " + missingBwk.string() + " は開けません"},
        {{"check", missingBwk.string(), "--home", home().string()},
         "ファイル " + missingBwk.string() + " は開けません"},
        {{"compose", bwk().string(), "--home", home().string(), "--output", output.string()},
         "ファイル " + output.string() + " を作成できません"},
    };
    // Each message must hold the path's bytes exactly as passed, and the exit code is 1.
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}
