/*
 * Exercises the project store against a throwaway program folder: the wizard's name check and
 * create step, opening a picked project file, saving, deleting, and the 18-line project file that
 * names a project's INI file and its fourteen section files. The StoreTest fixture roots a
 * ProgramFolders in a TempFolder, makes its project folder, and offers Create so that later steps
 * start from a bound record. Three Status overloads fold each outcome type into a small enum, so
 * that each expectation fits on one line. Many cases snapshot the tree before and after a call to
 * show that a refused or failed call changed no byte. Others plant symbolic links, sparse
 * oversized files, a write size cap or a hook that runs in the middle of a save, to check that no
 * read or write reaches outside the project folder.
 */
#include "project/project_store.h"
#include "text/confined.h"
#include "text/cp932.h"
#include "text/files.h"
#include "text/ini.h"

#include "file_size_limit.h"
#include "store_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <sys/xattr.h>
#include <vector>

using namespace bw;
namespace fs = std::filesystem;
using bw::test::FileSizeLimit;
using bw::test::MakeSparse;
using bw::test::ReadBytes;
using bw::test::Snapshot;
using bw::test::TempFolder;
using bw::test::WriteBytes;

namespace {

// Section file names in UTF-8, indexed by Section in row order; tests join them onto disk paths,
// while Sjis(name) gives the form the project file stores after "Foo\".
const SectionArray<const char*> kSectionFilesUtf8{
    {{"はじめに.dat", "インストール.dat", "アンインストール.dat", "ファイル構成.dat", "動作環境.dat",
      "開発環境.dat", "使い方.dat", "著作権.dat", "転載・再配布.dat", "免責.dat", "開発履歴.dat",
      "その他１.dat", "その他２.dat", "その他３.dat"}}};

// Each search resumes just past the text that was put in, so a replacement that contains from is
// not scanned again; e.g. Replace("a\r\nb\r\n", "\r\n", "\n") gives "a\nb\n".
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// A record in which every stored field differs from its default.
ReadMeProject Filled() {
    // Built on the start-up defaults so every field not set here keeps a known value; tests use
    // the result both as a "before" record, where any partial load would show, and as a full
    // round-trip record for save and open.
    ReadMeProject p = StartupDefaults();
    p.SoftName = Sjis("ソフト");
    p.Version = "1.2";
    p.ArcName = "soft";
    p.ArcExt = ".zip";
    p.Kind = Sjis("シェアウェア");
    p.Value = "500";
    p.DevLang = "C++";
    p.RunTime = Sjis("ランタイム");
    p.Producer = Sjis("作者");
    p.CopyRight = "holder";
    p.HomePage = "http://example.jp/";
    p.Mailadrs = "a@b.c";
    // The reversed basic order and the section order rotated left by three make the saved
    // WriteOrder keys differ from the defaults; the save test expects DefaultBasicOrder()[n-1-k]
    // and DefaultSectionOrder()[(k+3) % n] at key k+1.
    std::reverse(p.BasicOrder.begin(), p.BasicOrder.end());
    std::rotate(p.SectionOrder.begin(), p.SectionOrder.begin() + 3, p.SectionOrder.end());
    p.Other1Title = "T1";
    p.Other2Title = Sjis("表題");
    p.Other3Title = "T3";
    p.Operate.W95 = true;
    p.Operated.WXP = true;
    // Brackets, indent 3, two line patterns, the built-in style at index 2 and a false flag; the
    // save test expects Sjis("シンプル２") written as Style for that index.
    p.Preview = {"[", "]", 3, "=", "~", BuiltinStyleName(2), false};
    // Every section gets text naming its row, e.g. row 0 holds "text 0\r\n", so text that lands in
    // the wrong file or field shows in the comparison.
    for (const SectionInfo& row : kSectionTable)
        p.SectionText[row.id] = "text " + std::to_string(RowOfSection(row.id)) + "\r\n";
    return p;
}

// What an open, a save or a deletion came to, so that each case compares in one line.
enum class Opened { Loaded, Rejected, ReadFailed };
// A successful outcome is Loaded; a failure's rejected flag then separates a file that was refused
// (Rejected) from one that could not be read (ReadFailed).
Opened Status(const OpenOutcome& o) {
    if (o) return Opened::Loaded;
    return o.failure().rejected ? Opened::Rejected : Opened::ReadFailed;
}
enum class Saved { Saved, NotOpen, Failed };
// A failure whose notOpen flag is set means no project was bound; any other failure is Failed.
Saved Status(const SaveOutcome& s) {
    if (s) return Saved::Saved;
    return s.failure().notOpen ? Saved::NotOpen : Saved::Failed;
}
enum class Deleted { Deleted, KeptFolder, NotAProject, ReadFailed };
// An outcome without a value is a read failure; NotAProject breaks out of the switch, so the
// return after it covers that case.
Deleted Status(const DeleteOutcome& d) {
    if (!d) return Deleted::ReadFailed;
    switch (d.value()) {
    case DeleteResult::Deleted:
        return Deleted::Deleted;
    case DeleteResult::KeptFolder:
        return Deleted::KeptFolder;
    case DeleteResult::NotAProject:
        break;
    }
    return Deleted::NotAProject;
}
// Fixture giving each test an empty project folder under its own temporary program folder.
class StoreTest : public ::testing::Test {
  protected:
    // The project folder is made up front because create expects it to exist; tests that need it
    // missing remove it themselves.
    StoreTest() { fs::create_directories(projects()); }

    fs::path home() const { return tmp.path(); }
    fs::path projects() const { return folders.ProjectFolder(); }
    // Disk path of one section file, by its UTF-8 name, in the folder of the given project.
    fs::path sectionFile(const std::string& project, Section k) const {
        return projects() / project / kSectionFilesUtf8[k];
    }

    // Creates project Foo with the wizard's step and returns the bound record.
    ReadMeProject Create(const std::string& name = "Foo", ReadMeProject p = StartupDefaults()) {
        // The wizard's arguments after the name are producer, home page and mail; EXPECT rather
        // than ASSERT lets the helper still return the record when the create fails.
        const CreateOutcome c = CreateProject(p, folders, name, "me", "http://", "a@b.c");
        EXPECT_TRUE(c.ok());
        return p;
    }

    OpenOutcome Open(ReadMeProject& p, const fs::path& file) { return OpenProject(p, folders, file); }

    // tmp is declared before folders, so it is built first and its path is ready when folders is
    // built from it.
    TempFolder tmp;
    ProgramFolders folders{tmp.path()};
};

} // namespace

// ProjectFileText must give exactly the mark line, a blank line, the INI path, a blank line and
// then one line per section file, each ended by CR LF.
TEST(ProjectFile, EighteenLinesNamingTheProjectsFiles) {
    // Stored paths use backslashes and the Sjis names, e.g. "Foo\Foo.ini" for project Foo.
    std::string expected = "ProjectFile : Brindlewocket;\r\n\r\nFoo\\Foo.ini\r\n\r\n";
    for (const char* f : kSectionFilesUtf8)
        expected += "Foo\\" + Sjis(f) + "\r\n";
    EXPECT_EQ(ProjectFileText("Foo"), expected);
    // The mark is the 28 characters of the first line, without its line break.
    EXPECT_EQ(ProjectFileMark().size(), 28u);
    // A name whose Sjis bytes hold 0x5C still gives 18 lines: 1 mark + 1 blank + 1 INI + 1 blank +
    // 14 section files.
    EXPECT_EQ(SplitLines(ProjectFileText(Sjis("ソ"))).size(), 18u);
}

// StoredPathToDisk maps a stored line to a disk path below the project folder, or to an empty path
// for any line it refuses.
TEST(ProjectFile, StoredPathsStayBelowTheProjectFolder) {
    // Only a path value: no such folder has to exist, as the mapping is checked on the text alone.
    const fs::path pf = "/prog/project";
    struct Case {
        std::string line;
        fs::path disk; // empty: refused
    } cases[] = {
        {"Foo\\Foo.ini", "/prog/project/Foo/Foo.ini"},
        {Sjis("ソ\\表.dat"), "/prog/project/ソ/表.dat"}, // trail bytes 0x5C are not separators
        {Sjis("表.ini"), "/prog/project/表.ini"},
        {"Foo..\\...\\x", "/prog/project/Foo../.../x"},
        {"", "/prog/project"},
        {"\\Foo\\Foo.ini", ""},
        {"\\\\server\\share\\x", ""},
        {"..", ""},
        {"..\\victim.txt", ""},
        {"Foo\\..\\..\\victim.txt", ""},
        {"Foo\\..", ""},
        {"Foo/Foo.ini", ""},
        {"/etc/passwd", ""},
        {std::string("..\0x\\y", 6), ""}, // the NUL would cut the name down to ".."
        {"ab\tcd\\x.ini", ""},            // control bytes, as in a name the wizard refuses
        {"Foo\\x\x01.dat", ""},
        {"Foo\x7F\\x.ini", ""},
        {"Foo\\\x81", ""}, // a lone lead byte does not decode
    };
    // The failing line is printed with each mismatch, so a refused line is easy to tell from a
    // mapped one.
    for (const auto& c : cases)
        EXPECT_EQ(StoredPathToDisk(pf, c.line), c.disk) << c.line;
}

// CR LF, a lone LF and a lone CR each end a line; a break at the very end adds no empty line, and
// LF followed by CR counts as two breaks.
TEST(ProjectFile, SplitLines) {
    using V = std::vector<std::string>;
    struct Case {
        std::string text;
        V lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n", {""}},
    };
    // The input text is printed with each mismatch.
    for (const auto& c : cases)
        EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

// ---- Create ---------------------------------------------------------------------------

TEST_F(StoreTest, CreateMakesTheFilesAndBindsTheRecord) {
    // The introduction text and Version are set beforehand to show that create leaves every field
    // it does not bind as it was.
    ReadMeProject p = StartupDefaults();
    p.SectionText[Section::introduction] = "kept";
    p.Version = "9";
    const CreateOutcome c = CreateProject(p, folders, "Foo", Sjis("作者"), "http://x.jp/", "a@b.c");
    ASSERT_TRUE(c.ok());

    // The project file sits beside the project's folder, named after the project.
    EXPECT_EQ(ReadBytes(projects() / "Foo.bwk"), ProjectFileText("Foo"));
    // A new INI holds only the [OneLine] section with the four wizard values, in this order, with
    // the software name taken from the project name.
    EXPECT_EQ(ReadBytes(projects() / "Foo" / "Foo.ini"),
              "[OneLine]\r\nSoftName=Foo\r\nProducer=" + Sjis("作者") +
                  "\r\nHomePage=http://x.jp/\r\nMailadrs=a@b.c\r\n");
    // Every section file exists and is empty, and the record points at it.
    for (const SectionInfo& row : kSectionTable) {
        EXPECT_EQ(fs::file_size(sectionFile("Foo", row.id)), 0u) << row.key;
        EXPECT_EQ(p.SectionPath[row.id], sectionFile("Foo", row.id));
    }
    EXPECT_EQ(p.ProjectName, "Foo");
    EXPECT_EQ(p.IniPath, projects() / "Foo" / "Foo.ini");
    EXPECT_EQ(p.SoftName, "Foo");
    EXPECT_EQ(p.Producer, Sjis("作者"));
    EXPECT_EQ(p.HomePage, "http://x.jp/");
    EXPECT_EQ(p.Mailadrs, "a@b.c");
    // After create the record still needs a save, so SavePending is true.
    EXPECT_TRUE(p.SavePending);
    EXPECT_TRUE(IsProjectOpen(p));
    // Nothing else is cleared or read.
    EXPECT_EQ(p.SectionText[Section::introduction], "kept");
    EXPECT_EQ(p.Version, "9");
}

// Creating over an existing project rewrites only what the wizard sets and leaves the rest of the
// INI as it was.
TEST_F(StoreTest, CreateOverAnExistingProjectKeepsTheOtherIniKeys) {
    Create();
    // The odd key "+alpha" checks that other sections come back byte for byte, whatever their key
    // names.
    const std::string otherKeys = "[VerInput]\r\nVerCmb=2\r\n+alpha=b\r\n\r\n";
    WriteBytes(
        projects() / "Foo" / "Foo.ini",
        otherKeys +
            "[OneLine]\r\nSoftName=Old\r\nVersion=3.0\r\nProducer=old\r\n\r\n[InputHis]\r\nSelect=Ins\r\n");
    // Old section text on disk is emptied by the create, while the text in memory stays.
    WriteBytes(sectionFile("Foo", Section::history), "old history");
    // A damaged project file is simply written again.
    WriteBytes(projects() / "Foo.bwk", "damaged");

    // Both the folder and the project file exist here, so the wizard would ask before overwriting.
    EXPECT_EQ(CheckProjectName("Foo", folders).result, NameCheck::Exists);
    ReadMeProject p = StartupDefaults();
    p.SectionText[Section::history] = "still in memory";
    ASSERT_TRUE(CreateProject(p, folders, "Foo", "new", "http://n/", "m@n").ok());

    // Other sections stay in place; in [OneLine] SoftName and Producer take the new values,
    // Version=3.0 stays, and HomePage and Mailadrs are added after the keys already there.
    EXPECT_EQ(ReadBytes(projects() / "Foo" / "Foo.ini"),
              otherKeys + "[OneLine]\r\nSoftName=Foo\r\nVersion=3.0\r\nProducer=new\r\nHomePage=http://n/\r\n"
                          "Mailadrs=m@n\r\n\r\n[InputHis]\r\nSelect=Ins\r\n");
    EXPECT_EQ(ReadBytes(sectionFile("Foo", Section::history)), "");
    EXPECT_EQ(ReadBytes(projects() / "Foo.bwk"), ProjectFileText("Foo"));
    EXPECT_EQ(p.SectionText[Section::history], "still in memory");

    // A project file without its folder is no existing project: no question, replaced.
    WriteBytes(projects() / "Bar.bwk", "old");
    EXPECT_EQ(CheckProjectName("Bar", folders).result, NameCheck::Ok);
    Create("Bar");
    EXPECT_EQ(ReadBytes(projects() / "Bar.bwk"), ProjectFileText("Bar"));
}

TEST_F(StoreTest, CreateFailuresStopAndReport) {
    // The single message every create failure gives, checked word for word.
    const std::string failure =
        Sjis("失敗しました。。。\r\nここのエラーは予定外なので作者に連絡を取って下さい\r\n"
             "　　(予定外ならこんなダイアログ作るなよ...)");
    // The project folder is missing: nothing is created anywhere.
    fs::remove(projects());
    ReadMeProject p = StartupDefaults();
    CreateOutcome c = CreateProject(p, folders, "Foo", "me", "http://", "");
    EXPECT_FALSE(c.ok());
    EXPECT_EQ(c.message(), failure);
    EXPECT_TRUE(p.SavePending);
    EXPECT_TRUE(p.ProjectName.empty());
    // Home is still empty, so the create made no folder of its own.
    EXPECT_TRUE(fs::is_empty(home()));

    // A creation that fails half-way leaves nothing new: not on a disk that fills up before
    // the project file is written, not when a folder stands where the fourth section file of
    // an existing project should go. The record is not bound, and the retry works.
    auto everything = [&] {
        std::vector<std::string> entries;
        for (const auto& e : fs::recursive_directory_iterator(home()))
            entries.push_back(fs::relative(e.path(), home()).string());
        std::sort(entries.begin(), entries.end());
        return std::pair{entries, Snapshot(home())};
    };
    fs::create_directories(projects());
    auto before = everything();
    p = StartupDefaults();
    {
        // The cap applies only inside this block, so the checks after it run without it.
        FileSizeLimit limit(100); // the project file is the one file longer than that
        EXPECT_FALSE(CreateProject(p, folders, "Foo", "me", "http://", "").ok());
    }
    EXPECT_EQ(everything(), before);
    EXPECT_FALSE(IsProjectOpen(p));
    // An Ok name check shows that no Foo folder was left behind by the failed create.
    EXPECT_EQ(CheckProjectName("Foo", folders).result, NameCheck::Ok);
    Create("Foo");
    // Every section holds "kept" and the files section (row 3) is then swapped for a folder, so a
    // create that empties sections in order would already have emptied rows 0 to 2.
    for (const SectionInfo& row : kSectionTable)
        WriteBytes(sectionFile("Foo", row.id), "kept");
    fs::remove(sectionFile("Foo", Section::files));
    fs::create_directory(sectionFile("Foo", Section::files));
    WriteBytes(projects() / "Foo.bwk", "old");
    before = everything();
    p = StartupDefaults();
    // The same before-snapshot after the failure shows that the emptied sections, the INI and the
    // project file were all put back.
    c = CreateProject(p, folders, "Foo", "me", "http://", "");
    EXPECT_FALSE(c.ok());
    EXPECT_EQ(c.message(), failure);
    EXPECT_EQ(everything(), before);
    EXPECT_FALSE(IsProjectOpen(p));
    EXPECT_TRUE(p.SavePending);
    // With the folder gone the retry succeeds, empties the old "kept" text and writes the project
    // file again.
    fs::remove(sectionFile("Foo", Section::files));
    Create("Foo");
    EXPECT_EQ(ReadBytes(sectionFile("Foo", Section::install)), "");
    EXPECT_EQ(ReadBytes(projects() / "Foo.bwk"), ProjectFileText("Foo"));

    // Names that could not be one folder are refused even when the name check was skipped.
    for (const std::string name : {".", "..", "a\\b", "a/b", "", "ab\ncd", "a\tb"}) {
        const auto untouched = Snapshot(home());
        p = StartupDefaults();
        EXPECT_FALSE(CreateProject(p, folders, name, "me", "http://", "").ok()) << name;
        EXPECT_EQ(Snapshot(home()), untouched) << name;
        // An empty name would have made the files ".bwk" and ".ini"; neither may appear.
        EXPECT_FALSE(fs::exists(home() / ".bwk")) << name;
        EXPECT_FALSE(fs::exists(projects() / ".ini")) << name;
    }
}

TEST_F(StoreTest, NameChecks) {
    fs::create_directories(projects() / "Taken");
    // The expected messages, compared byte for byte in their Sjis form.
    const std::string badChars =
        Sjis("プロジェクト名に　") + " \\ / : * ? \" < > |  " + Sjis("の文字は使用しないで下さい");
    const std::string dotNames = Sjis("「.」や「..」はプロジェクト名として使用できません");
    const std::string leadingDot = Sjis("「.」で始まる名前は使用できません");
    const std::string tooLong = Sjis("名前が長すぎます");
    // Builds the control-byte message around its two-digit hex code, e.g. "0A" for LF.
    auto control = [](const char* code) { return Sjis("制御文字（0x") + code + Sjis("）は使用できません"); };
    // 84 half-width katakana are 252 bytes in UTF-8: with ".bwk" one byte too many for a file
    // name; 83 fit.
    std::string kana84, kana83;
    // Each "\xB1" is one byte when stored but three bytes on the UTF-8 disk: 84 of them make 252
    // bytes, plus ".bwk" 256, one past a 255-byte file name. The 'a' cases give 251 + 4 = 255,
    // which fits, and 252 + 4, which does not.
    for (int i = 0; i < 84; ++i)
        kana84 += "\xB1"; // ｱ
    // 83 katakana make 249 + 4 = 253 bytes on disk, which fits.
    kana83 = kana84.substr(1);
    struct Case {
        std::string name;
        NameCheck::Result result;
        std::string trimmed;
        std::size_t select = 0;
        std::string message = {};
    } cases[] = {
        {"Foo", NameCheck::Ok, "Foo"},
        {" \t Foo \r\n", NameCheck::Ok, "Foo"},
        {Sjis("　Foo "), NameCheck::Ok, Sjis("　Foo")},  // a full-width space stays
        {Sjis("ソフト"), NameCheck::Ok, Sjis("ソフト")}, // ソ holds the byte 0x5C
        {"Foo.v2", NameCheck::Ok, "Foo.v2"},
        {kana83, NameCheck::Ok, kana83},
        {std::string(251, 'a'), NameCheck::Ok, std::string(251, 'a')},
        {"", NameCheck::Empty, ""},
        {" \t ", NameCheck::Empty, ""},
        {"a?b:c?", NameCheck::BadCharacter, "a?b:c?", 3, badChars},
        {"x\\", NameCheck::BadCharacter, "x\\", 1, badChars},
        {"x/", NameCheck::BadCharacter, "x/", 1, badChars},
        {"x:", NameCheck::BadCharacter, "x:", 1, badChars},
        {"x*", NameCheck::BadCharacter, "x*", 1, badChars},
        {"x?", NameCheck::BadCharacter, "x?", 1, badChars},
        {"x\"", NameCheck::BadCharacter, "x\"", 1, badChars},
        {"x<", NameCheck::BadCharacter, "x<", 1, badChars},
        {"x>", NameCheck::BadCharacter, "x>", 1, badChars},
        {"x|", NameCheck::BadCharacter, "x|", 1, badChars},
        {"|a|b<", NameCheck::BadCharacter, "|a|b<", 4, badChars},
        {Sjis("表|"), NameCheck::BadCharacter, Sjis("表|"), 2, badChars},
        // A control byte is named by its code, before any other character.
        {"ab\ncd", NameCheck::BadCharacter, "ab\ncd", 2, control("0A")},
        {"ab\tc:d", NameCheck::BadCharacter, "ab\tc:d", 2, control("09")},
        {"a:b\x7F", NameCheck::BadCharacter, "a:b\x7F", 3, control("7F")},
        {"a\x1B[31m", NameCheck::BadCharacter, "a\x1B[31m", 1, control("1B")},
        {std::string("a\0b", 3), NameCheck::BadCharacter, std::string("a\0b", 3), 1, control("00")},
        {".", NameCheck::DotName, ".", 0, dotNames},
        {" .. ", NameCheck::DotName, "..", 0, dotNames},
        {"...", NameCheck::DotName, "...", 0, leadingDot},
        {".hidden", NameCheck::DotName, ".hidden", 0, leadingDot},
        {" .Foo", NameCheck::DotName, ".Foo", 0, leadingDot},
        {kana84, NameCheck::TooLong, kana84, 0, tooLong},
        {std::string(252, 'a'), NameCheck::TooLong, std::string(252, 'a'), 0, tooLong},
        {"Taken", NameCheck::Exists, "Taken", 0,
         Sjis("既に同名のプロジェクトが存在します。上書きして宜しいですか？")},
    };
    // Every case checks result and trimmed name. The selection is checked only for bad characters,
    // and the message only where a case gives one.
    for (const auto& c : cases) {
        const NameCheck r = CheckProjectName(c.name, folders);
        EXPECT_EQ(r.result, c.result) << c.name;
        EXPECT_EQ(r.trimmed, c.trimmed) << c.name;
        // For "a?b:c?" the selection is byte 3, the ':', not the earlier '?', and for "|a|b<" it
        // is byte 4, the '<'. So the choice goes by the listed order of characters, with control
        // bytes ahead of them all.
        if (c.result == NameCheck::BadCharacter) {
            EXPECT_EQ(r.selectStart, c.select) << c.name;
        }
        if (!c.message.empty()) {
            EXPECT_EQ(r.message, c.message) << c.name;
        }
        // Every refusal carries the same error caption; Ok and Exists do not.
        if (c.result != NameCheck::Ok && c.result != NameCheck::Exists) {
            EXPECT_EQ(r.caption, Sjis("えら～")) << c.name;
        }
    }
    // A blank name, trimmed to empty, gets the message asking for a name.
    EXPECT_EQ(CheckProjectName(" ", folders).message, Sjis("プロジェクト名を入力して下さい"));
    // Exists is a question about overwriting rather than an error, and it carries a caption of its
    // own.
    EXPECT_EQ(CheckProjectName("Taken", folders).caption, Sjis("じょーほー"));
}

// ---- Open -----------------------------------------------------------------------------

TEST_F(StoreTest, OpenReadsBelowTheProjectFolderWhereverTheFileWasPicked) {
    // A project file picked from anywhere is read against the program's project folder, never
    // against the folder the file was picked from.
    Create();
    WriteBytes(sectionFile("Foo", Section::introduction), "from the project folder");
    // A copy of the project file elsewhere, beside a decoy folder of the same layout.
    const fs::path elsewhere = home() / "elsewhere";
    // The copy lies beside a folder laid out like the project's, so reading from the wrong folder
    // would give the decoy texts.
    WriteBytes(elsewhere / "別名.v2.bwk", ProjectFileText("Foo"));
    WriteBytes(elsewhere / "Foo" / kSectionFilesUtf8[Section::introduction], "decoy");
    WriteBytes(elsewhere / "Foo" / "Foo.ini", "[OneLine]\r\nSoftName=decoy\r\n");

    ReadMeProject p = StartupDefaults();
    // The file's name has an inner dot, to check that only the extension is taken off.
    const OpenOutcome o = Open(p, elsewhere / "別名.v2.bwk");
    ASSERT_EQ(Status(o), Opened::Loaded);
    EXPECT_TRUE(MissingSections(o).empty());
    // The project name comes from the picked file's name without ".bwk", so "別名.v2" here even
    // though its stored lines name Foo.
    EXPECT_EQ(p.ProjectName, Sjis("別名.v2"));
    // The INI path comes from the file's stored lines, under the program's project folder.
    EXPECT_EQ(p.IniPath, projects() / "Foo" / "Foo.ini");
    EXPECT_EQ(p.SectionPath[Section::other3], sectionFile("Foo", Section::other3));
    EXPECT_EQ(p.SectionText[Section::introduction], "from the project folder");
    EXPECT_EQ(p.SoftName, "Foo");
    // An open leaves the record marked as needing a save.
    EXPECT_TRUE(p.SavePending);
}

// A project file whose line breaks were changed to lone LF or lone CR still opens, since
// SplitLines accepts all three breaks.
TEST_F(StoreTest, OpenAcceptsAnyLineBreaks) {
    Create();
    for (const std::string eol : {"\n", "\r"}) {
        WriteBytes(projects() / "Foo.bwk", Replace(ProjectFileText("Foo"), "\r\n", eol));
        ReadMeProject p = StartupDefaults();
        EXPECT_EQ(Status(Open(p, projects() / "Foo.bwk")), Opened::Loaded);
        EXPECT_EQ(p.IniPath, projects() / "Foo" / "Foo.ini");
    }
}

// Every file here must be refused as a whole, with no field of the record loaded.
TEST_F(StoreTest, OpenRejectsFilesThatAreNotSafeProjectFiles) {
    Create();
    WriteBytes(home() / "victim.txt", "outside");
    const std::string good = ProjectFileText("Foo");
    // Line indices of a good file: 0 mark, 1 blank, 2 INI path, 3 blank, 4 to 17 section files.
    std::vector<std::string> lines = SplitLines(good);
    // Returns the good file with line i replaced, or with the line added as a new last line when i
    // is past the end, always joined with CR LF.
    auto with = [&](std::size_t i, const std::string& line) {
        std::vector<std::string> l = lines;
        if (i < l.size())
            l[i] = line;
        else
            l.push_back(line);
        std::string text;
        for (const auto& s : l)
            text += s + "\r\n";
        return text;
    };
    // The mark must match exactly, case and trailing blank included, and the file must hold at
    // least the 18 lines.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"first line with a trailing blank", Replace(good, "Brindlewocket;", "Brindlewocket; ")},
        {"first line in lower case",
         Replace(good, "ProjectFile : Brindlewocket;", "projectfile : brindlewocket;")},
        {"empty file", ""},
        {"first line only", "ProjectFile : Brindlewocket;\r\n"},
        {"seventeen lines", good.substr(0, good.rfind("Foo\\"))},
        {"absolute INI path", with(2, "\\Foo\\Foo.ini")},
        {"INI path with a slash", with(2, "Foo/Foo.ini")},
        {"section path climbing out", with(5, "Foo\\..\\..\\victim.txt")},
        {"section path of '..' alone", with(4, "..")},
        {"NUL in a path", with(6, std::string("..\0a\\x.dat", 10))},
        {"unsafe line after the eighteen", with(18, "..\\victim.txt")},
        {"control byte in a path", with(7, "Foo\\\x7F.dat")},
    };
    for (const auto& c : cases) {
        WriteBytes(projects() / "Bad.bwk", c.bytes);
        // A filled record makes any field that an open set before refusing the file show as a
        // difference.
        ReadMeProject p = Filled();
        const ReadMeProject before = p;
        const OpenOutcome o = Open(p, projects() / "Bad.bwk");
        EXPECT_EQ(Status(o), Opened::Rejected) << c.what;
        EXPECT_EQ(o.message(), Sjis("不正ファイルの為、読み込みを中断しました。")) << c.what;
        // The refusal may set SavePending, but every other field must equal the record from before
        // the open.
        EXPECT_TRUE(p.SavePending) << c.what;
        p.SavePending = before.SavePending;
        EXPECT_EQ(p, before) << c.what;
    }
}

// A project file that cannot be read is ReadFailed, not Rejected, and its message names the path
// in Sjis form.
TEST_F(StoreTest, OpenReportsFilesThatCannotBeRead) {
    Create();
    ReadMeProject p = Filled();
    const ReadMeProject before = p;
    OpenOutcome o = Open(p, projects() / "None.bwk");
    EXPECT_EQ(Status(o), Opened::ReadFailed);
    EXPECT_EQ(o.message(),
              Sjis("ファイル ") + Sjis((projects() / "None.bwk").string()) + Sjis(" は開けません"));
    EXPECT_TRUE(p.SavePending);
    // The record from before had no save pending; only SavePending changed.
    p.SavePending = false;
    EXPECT_EQ(p, before);

    // A folder picked as the project file is also a read failure.
    EXPECT_EQ(Status(Open(p, projects() / "Foo")), Opened::ReadFailed); // a folder

    // An INI "file" that is a folder.
    fs::remove(projects() / "Foo" / "Foo.ini");
    fs::create_directory(projects() / "Foo" / "Foo.ini");
    o = Open(p, projects() / "Foo.bwk");
    EXPECT_EQ(Status(o), Opened::ReadFailed);
    EXPECT_EQ(o.message(),
              Sjis("ファイル ") + Sjis((projects() / "Foo" / "Foo.ini").string()) + Sjis(" は開けません"));
}

// A file above the size cap is refused by name before its bytes are read; sparse files keep a
// terabyte from taking disk space.
TEST_F(StoreTest, OversizedProjectAndIniFilesAreRefusedByName) {
    Create();
    ReadMeProject p = Filled();
    const ReadMeProject before = p;
    // 2^40 bytes, far above any cap.
    const std::uintmax_t terabyte = std::uintmax_t(1) << 40;
    auto tooLarge = [](const fs::path& file) {
        return Sjis("ファイル ") + Sjis(file.string()) + Sjis(" は大きすぎて開けません");
    };
    MakeSparse(projects() / "Huge.bwk", terabyte);
    OpenOutcome o = Open(p, projects() / "Huge.bwk");
    EXPECT_EQ(Status(o), Opened::ReadFailed);
    EXPECT_EQ(o.message(), tooLarge(projects() / "Huge.bwk"));
    p.SavePending = false;
    EXPECT_EQ(p, before);

    const auto files = Snapshot(projects() / "Foo");
    // Delete reads the selected file too, and gives the same too-large failure without touching
    // the Foo folder.
    const DeleteOutcome d = DeleteProject(folders, "Huge.bwk");
    EXPECT_EQ(Status(d), Deleted::ReadFailed);
    EXPECT_EQ(d.message(), tooLarge(projects() / "Huge.bwk"));

    // The INI file: over the cap by one byte is enough.
    const fs::path ini = projects() / "Foo" / "Foo.ini";
    // The real INI is moved aside so it can be put back and compared with the snapshot at the end.
    fs::rename(ini, tmp.path() / "Foo.ini.real");
    // One byte over kSmallFileLimit is already refused.
    MakeSparse(ini, kSmallFileLimit + 1);
    o = Open(p, projects() / "Foo.bwk");
    EXPECT_EQ(Status(o), Opened::ReadFailed);
    EXPECT_EQ(o.message(), tooLarge(ini));
    MakeSparse(ini, terabyte);
    EXPECT_EQ(Open(p, projects() / "Foo.bwk").message(), tooLarge(ini));
    // A save cannot rewrite it either; it stays as it was.
    EXPECT_EQ(Status(SaveProject(p, folders)), Saved::Failed);
    EXPECT_EQ(fs::file_size(ini), terabyte);
    fs::remove(ini);
    fs::rename(tmp.path() / "Foo.ini.real", ini);
    // Open, delete and the failed save together changed nothing in Foo.
    EXPECT_EQ(Snapshot(projects() / "Foo"), files);
}

// Keys missing from the INI take the open defaults, which differ from the start-up defaults the
// record began with.
TEST_F(StoreTest, MissingKeysTakeTheOpenDefaults) {
    Create();
    WriteBytes(projects() / "Foo" / "Foo.ini", "[OneLine]\r\nSoftName=App\r\n");
    ReadMeProject p = Filled();
    // PopUserCheck set to true and a LastUpDate value show which fields an open overwrites and
    // which it leaves.
    p.Preview.PopUserCheck = true;
    p.LastUpDate = "2001/02/03";
    ASSERT_EQ(Status(Open(p, projects() / "Foo.bwk")), Opened::Loaded);

    EXPECT_EQ(p.SoftName, "App");
    EXPECT_EQ(p.HomePage, ""); // not the start-up "http://"
    EXPECT_EQ(p.RunTime, "");  // not the start-up "なし"
    EXPECT_EQ(p.Producer, "");
    EXPECT_EQ(p.BasicOrder, DefaultBasicOrder());
    EXPECT_EQ(p.SectionOrder, DefaultSectionOrder());
    EXPECT_EQ(p.Operate, OsFlags{});
    EXPECT_EQ(p.Operated, OsFlags{});
    EXPECT_EQ(p.Other2Title, "");
    // Indent 6 and the other open defaults, unlike Filled's indent 3.
    const PreviewOptions defaults{Sjis("【"), Sjis("】"), 6, "*", "-", Sjis("Tamaraskスタイル"), false};
    EXPECT_EQ(p.Preview, defaults);
    EXPECT_EQ(p.LastUpDate, "2001/02/03"); // never stored
    // The sections were read (they are empty files).
    EXPECT_EQ(p.SectionText[Section::introduction], "");
}

// Indent is fitted into 0..10. Leading digits are read, so "0x3" gives 3; "2147483648" and "11"
// give 10 and "-1" gives 0. Text with no digits, an empty value and a 20-digit value all take the
// default 6.
TEST_F(StoreTest, StoredIndentIsFittedIntoItsRange) {
    Create();
    struct Case {
        std::string stored;
        int indent;
    } cases[] = {{"0", 0},           {"10", 10}, {"4", 4},   {"11", 10},
                 {"2147483648", 10}, {"-1", 0},  {"0x3", 3}, {"99999999999999999999", 6},
                 {"six", 6},         {"", 6}};
    // Each case rewrites the INI with only its Indent key and opens afresh.
    for (const auto& c : cases) {
        WriteBytes(projects() / "Foo" / "Foo.ini", "[Preview]\r\nIndent=" + c.stored + "\r\n");
        ReadMeProject p = StartupDefaults();
        ASSERT_EQ(Status(Open(p, projects() / "Foo.bwk")), Opened::Loaded);
        EXPECT_EQ(p.Preview.Indent, c.indent) << c.stored;
    }
}

// User mode survives an open only when the flag is exactly "1" and Style names an existing file
// directly inside template/UserLayout.
TEST_F(StoreTest, StyleAtOpenKeepsUserModeOnlyForAnExistingPlainLayout) {
    Create();
    const fs::path layouts = home() / "template" / "UserLayout";
    WriteBytes(layouts / "MyLayout.txt", "[%AppTitle]\r\n");
    // A name with a 0x5C trail byte in its Sjis form still counts as a plain name.
    WriteBytes(layouts / "ソ.txt", "x\r\n");
    // A file in a subfolder of the layout folder, and one in the template folder above it, are
    // both out of reach of a plain name.
    WriteBytes(layouts / "sub" / "x.txt", "x\r\n");
    WriteBytes(home() / "template" / "x.txt", "x\r\n");
    fs::create_directories(layouts / "Dir");
    struct Case {
        std::string flag, style;
        bool userMode;
    } cases[] = {
        {"1", "MyLayout.txt", true},
        {"1", Sjis("ソ.txt"), true},
        {"1", "Missing.txt", false},
        {"1", "..\\x.txt", false},
        {"1", "sub/x.txt", false},
        {"1", "sub\\x.txt", false},
        {"1", "Dir", false},
        {"1", "..", false},
        {"1", "", false},
        {"1", Sjis("Tamaraskスタイル"), false},
        {"0", "MyLayout.txt", false},
        {"yes", "MyLayout.txt", false},
    };
    // The INI is rewritten per case with only Style and PopUserCheck.
    for (const auto& c : cases) {
        WriteBytes(projects() / "Foo" / "Foo.ini",
                   "[Preview]\r\nStyle=" + c.style + "\r\nPopUserCheck=" + c.flag + "\r\n");
        ReadMeProject p = StartupDefaults();
        ASSERT_EQ(Status(Open(p, projects() / "Foo.bwk")), Opened::Loaded);
        EXPECT_EQ(p.Preview.PopUserCheck, c.userMode) << c.style;
        EXPECT_EQ(p.Preview.Style, c.style); // the stored name is kept either way
    }
}

// Section text is read with every lone CR or LF turned into CR LF, and a NUL ends the text.
TEST_F(StoreTest, SectionFilesReadWithCrLf) {
    Create();
    // Fifteen bytes put a break on the 16th byte of a block, so the cases cover CR and LF on
    // either side of a block edge.
    const std::string x15(15, 'x');
    struct Case {
        std::string file, text;
    } cases[] = {
        {"a\r\nb", "a\r\nb"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"a\r\n\nb\r", "a\r\n\r\nb\r\n"},
        {"\n", "\r\n"},
        {std::string("a\r\nb\0c\nd", 8), "a\r\nb"}, // a NUL ends the text
        {Sjis("表\n"), Sjis("表") + "\r\n"},
        {"", ""},
        // Long texts are checked in blocks of 16 bytes: breaks on and across block edges.
        {x15 + "\r\n" + x15 + "\r\n", x15 + "\r\n" + x15 + "\r\n"},
        {x15 + "\rx" + x15, x15 + "\r\nx" + x15},
        {x15 + "x\n" + x15, x15 + "x\r\n" + x15},
        {x15 + x15 + "\r\r\n", x15 + x15 + "\r\n\r\n"},
        {x15 + x15 + "xx\r", x15 + x15 + "xx\r\n"},
        {x15 + "x" + x15 + "x\n\r\n", x15 + "x" + x15 + "x\r\n\r\n"},
        {x15 + "\r\n" + std::string(1, '\0') + x15, x15 + "\r\n"},
    };
    // Each case writes the howuse file, opens, and saves again.
    for (const auto& c : cases) {
        WriteBytes(sectionFile("Foo", Section::howuse), c.file);
        ReadMeProject p = StartupDefaults();
        ASSERT_EQ(Status(Open(p, projects() / "Foo.bwk")), Opened::Loaded);
        EXPECT_EQ(p.SectionText[Section::howuse], c.text) << c.file;
        // The next save writes the CR LF form.
        ASSERT_EQ(Status(SaveProject(p, folders)), Saved::Saved);
        EXPECT_EQ(ReadBytes(sectionFile("Foo", Section::howuse)), c.text);
    }
}

// A missing section file, or a folder in its place, is listed in the outcome, and the text in
// memory for that section stays.
TEST_F(StoreTest, MissingSectionFilesAreListedAndKeepTheirText) {
    Create();
    // Each file names its row, e.g. "file 2" for uninstall, so a mix-up between files shows.
    for (const SectionInfo& row : kSectionTable)
        WriteBytes(sectionFile("Foo", row.id), "file " + std::to_string(RowOfSection(row.id)));
    fs::remove(sectionFile("Foo", Section::install));
    fs::remove(sectionFile("Foo", Section::ESCclause));
    fs::create_directory(sectionFile("Foo", Section::ESCclause)); // a folder is no file
    ReadMeProject p = StartupDefaults();
    p.SectionText[Section::install] = "in memory";
    p.SectionText[Section::ESCclause] = "also in memory";
    const OpenOutcome o = Open(p, projects() / "Foo.bwk");
    ASSERT_EQ(Status(o), Opened::Loaded);
    // The missing sections are listed in row order.
    EXPECT_EQ(MissingSections(o), (std::vector<Section>{Section::install, Section::ESCclause}));
    EXPECT_EQ(p.SectionText[Section::install], "in memory");
    EXPECT_EQ(p.SectionText[Section::ESCclause], "also in memory");
    EXPECT_EQ(p.SectionText[Section::uninstall], "file 2");
    EXPECT_EQ(p.SectionText[Section::other3], "file 13");
    // The message names each missing section on its own line, then the closing sentence.
    EXPECT_EQ(MissingSectionsMessage(MissingSections(o)),
              Sjis("インストール\r\n免責\r\nのファイルが存在しません。このファイルは読み込みませんでした"));
}

// A section file that exists but cannot be read stops the open there, after the earlier sections
// were read.
TEST_F(StoreTest, ASectionThatCannotBeReadEndsTheOpen) {
    Create();
    fs::remove(sectionFile("Foo", Section::install));
    fs::remove(sectionFile("Foo", Section::development));
    // A relative link named after itself resolves to itself, so opening it fails rather than
    // showing it as missing.
    fs::create_symlink(kSectionFilesUtf8[Section::development],
                       sectionFile("Foo", Section::development)); // a link to itself
    WriteBytes(sectionFile("Foo", Section::introduction), "read first");
    WriteBytes(sectionFile("Foo", Section::other3), "never read");
    ReadMeProject p = StartupDefaults();
    const OpenOutcome o = Open(p, projects() / "Foo.bwk");
    EXPECT_EQ(Status(o), Opened::ReadFailed);
    // Install, before development in row order, was already listed as missing when the read
    // stopped.
    EXPECT_EQ(MissingSections(o), std::vector<Section>{Section::install});
    EXPECT_EQ(o.message(), Sjis("ファイル ") + Sjis(sectionFile("Foo", Section::development).string()) +
                               Sjis(" は開けません"));
    // The section before the failure holds its new text, and other3, after it, keeps its start-up
    // empty text.
    EXPECT_EQ(p.SectionText[Section::introduction], "read first");
    EXPECT_EQ(p.SectionText[Section::other3], "");
}

// ---- Save -----------------------------------------------------------------------------

TEST_F(StoreTest, SaveWritesEveryKeyInOrderAndOpenReadsThemBack) {
    ReadMeProject p = Create();
    // With the old INI removed, the save writes a file from scratch, and the key order shows in
    // full.
    fs::remove(p.IniPath); // a file written from scratch shows the order
    ReadMeProject filled = Filled();
    // The paths bound by create go into the filled record, so the save writes into the real
    // project.
    filled.ProjectName = p.ProjectName;
    filled.IniPath = p.IniPath;
    filled.SectionPath = p.SectionPath;
    // "a\r\nb" saves as 4 bytes and empty text as an empty file.
    filled.SectionText[Section::copyright] = "a\r\nb";
    filled.SectionText[Section::reproduce] = "";
    filled.SectionText[Section::ESCclause] = "end\r\n";
    const SaveOutcome s = SaveProject(filled, folders);
    ASSERT_EQ(Status(s), Saved::Saved);
    // The message shown after a save, padded with full-width and ASCII spaces.
    EXPECT_EQ(SavedMessage(), Sjis("　　保存しました　　  "));
    // A successful save clears SavePending.
    EXPECT_FALSE(filled.SavePending);

    std::string ini = "[OneLine]\r\nSoftName=" + Sjis("ソフト") + "\r\nProducer=" + Sjis("作者") +
                      "\r\nVersion=1.2\r\nArcName=soft\r\nArcExt=.zip\r\nKind=" + Sjis("シェアウェア") +
                      "\r\nValue=500\r\nDevLang=C++\r\nCopyRight=holder\r\nRunTime=" + Sjis("ランタイム") +
                      "\r\nHomePage=http://example.jp/\r\nMailadrs=a@b.c\r\n";
    // Key k+1 holds the reversed basic order, e.g. WriteOrder1 holds the last default item.
    for (std::size_t k = 0; k < kBasicItemCount; ++k)
        ini += "WriteOrder" + std::to_string(k + 1) + "=" + DefaultBasicOrder()[kBasicItemCount - 1 - k] +
               "\r\n";
    // Each OS flag is written as 1 or 0, one key per OS, in a fixed order.
    ini += "\r\n[Operate]\r\nW95=1\r\nW98=0\r\nWMe=0\r\nWNT=0\r\nW2k=0\r\nWXP=0\r\n"
           "\r\n[Operated]\r\nW95=0\r\nW98=0\r\nWMe=0\r\nWNT=0\r\nW2k=0\r\nWXP=1\r\n"
           "\r\n[LongWord]\r\nOther1Title=T1\r\nOther2Title=" +
           Sjis("表題") + "\r\nOther3Title=T3\r\n";
    // The section order rotated by three: WriteOrder1 holds the fourth default entry.
    for (std::size_t k = 0; k < kSectionCount; ++k)
        ini += "WriteOrder" + std::to_string(k + 1) + "=" + DefaultSectionOrder()[(k + 3) % kSectionCount] +
               "\r\n";
    // No Kinsoku key is written, because line breaking is off and the file had no such key.
    ini += "\r\n[Preview]\r\nLeftBracket=[\r\nRightBracket=]\r\nIndent=3\r\nHorizLine1==\r\nHorizLine2=~\r\n"
           "Style=" +
           Sjis("シンプル２") + "\r\nPopUserCheck=0\r\n";
    EXPECT_EQ(ReadBytes(p.IniPath), ini);
    EXPECT_EQ(fs::file_size(sectionFile("Foo", Section::copyright)), 4u);
    EXPECT_EQ(fs::file_size(sectionFile("Foo", Section::reproduce)), 0u);
    EXPECT_EQ(ReadBytes(sectionFile("Foo", Section::ESCclause)), "end\r\n");
    EXPECT_EQ(ReadBytes(projects() / "Foo.bwk"), ProjectFileText("Foo"));

    // Reader and writer agree: every stored field comes back.
    ReadMeProject back = StartupDefaults();
    ASSERT_EQ(Status(Open(back, projects() / "Foo.bwk")), Opened::Loaded);
    // LastUpDate is never stored and SavePending differs after an open, so both are copied over
    // before comparing.
    back.LastUpDate = filled.LastUpDate;
    back.SavePending = filled.SavePending;
    EXPECT_EQ(back, filled);
}

// Two fields under one key would overwrite each other at every save.
TEST(ProjectFields, EveryKeyASaveWritesIsWrittenOnce) {
    // Names match ignoring ASCII case.
    auto lower = [](std::string s) {
        // Lower-cased with AsciiLower, so keys differing only in ASCII case count as the same.
        std::transform(s.begin(), s.end(), s.begin(), AsciiLower);
        return s;
    };
    // Set::insert returns false for a pair already seen, which marks a duplicate key.
    std::set<std::pair<std::string, std::string>> seen;
    for (const IniWrite& w : ProjectIniWrites(StartupDefaults()))
        EXPECT_TRUE(seen.insert({lower(w.section), lower(w.key)}).second) << w.section << " " << w.key;
}

TEST_F(StoreTest, SavingTwiceChangesNoByteAndKeepsOtherSections) {
    ReadMeProject p = Create();
    // Sections and keys the store does not know, including an empty value and the odd key
    // "+alpha".
    const std::string verInput =
        "[VerInput]\r\nVerCmb=1\r\nVerEd1=2\r\nVerEd2=0\r\nVerEd3=\r\nVerEd4=\r\n+alpha=b\r\n";
    // A last line ended by a bare LF checks that other sections keep even their line breaks.
    const std::string inputHis = "[InputHis]\r\nSelect=Ins\n";
    // The created INI is wrapped between the two foreign sections before reopening.
    WriteBytes(p.IniPath, verInput + ReadBytes(p.IniPath) + inputHis);
    ASSERT_EQ(Status(Open(p, projects() / "Foo.bwk")), Opened::Loaded);
    p.Version = "2.0";
    p.SectionText[Section::introduction] = Sjis("はじめ\r\n");
    p.Preview.HorizLine1 = " "; // a blank pattern is written quoted and read back as it was
    ASSERT_EQ(Status(SaveProject(p, folders)), Saved::Saved);
    // A second save with nothing changed must give the same bytes for every file under home.
    const auto first = Snapshot(home());
    ASSERT_EQ(Status(SaveProject(p, folders)), Saved::Saved);
    EXPECT_EQ(Snapshot(home()), first);

    // Snapshot keys are paths relative to home.
    const std::string ini = first.at("project/Foo/Foo.ini");
    // The foreign section stays at the start of the file.
    EXPECT_EQ(ini.substr(0, verInput.size()), verInput);
    EXPECT_NE(ini.find(inputHis), std::string::npos);
    EXPECT_EQ(first.at("project/Foo.bwk"), ProjectFileText("Foo"));

    ReadMeProject back = StartupDefaults();
    ASSERT_EQ(Status(Open(back, projects() / "Foo.bwk")), Opened::Loaded);
    EXPECT_EQ(back.Preview.HorizLine1, " ");
    EXPECT_EQ(back.Version, "2.0");
}

TEST_F(StoreTest, LineBreakingIsWrittenWhenOnAndOnlyOverAKeyAlreadyThere) {
    ReadMeProject p = Create();
    // The first save, with line breaking off, adds no Kinsoku key.
    ASSERT_EQ(Status(SaveProject(p, folders)), Saved::Saved);
    const std::string before = ReadBytes(p.IniPath);
    EXPECT_EQ(before.find("Kinsoku"), std::string::npos); // off and never on: the bytes of old

    struct Step {
        bool on;
        const char* line; // the key's line after the save
    } steps[] = {{true, "Kinsoku=1\r\n"}, {false, "Kinsoku=0\r\n"}, {true, "Kinsoku=1\r\n"}};
    for (const auto& step : steps) {
        p.Preview.Kinsoku = step.on;
        ASSERT_EQ(Status(SaveProject(p, folders)), Saved::Saved);
        const std::string ini = ReadBytes(p.IniPath);
        // The whole INI is printed when the key is not where it should be.
        EXPECT_NE(ini.find("PopUserCheck=0\r\n" + std::string(step.line)), std::string::npos) << ini;
        ReadMeProject back = StartupDefaults();
        ASSERT_EQ(Status(Open(back, projects() / "Foo.bwk")), Opened::Loaded);
        EXPECT_EQ(back.Preview.Kinsoku, step.on);
    }
}

TEST_F(StoreTest, SaveWithNoProjectOpen) {
    ReadMeProject p = StartupDefaults();
    // A project name alone does not make a project open; nothing was bound by create or open.
    p.ProjectName = "Foo";
    p.SavePending = true;
    const SaveOutcome s = SaveProject(p, folders);
    EXPECT_EQ(Status(s), Saved::NotOpen);
    EXPECT_EQ(s.message(), Sjis("プロジェクトを開いていません"));
    EXPECT_TRUE(p.SavePending);
    // Nothing was written into the project folder.
    EXPECT_TRUE(fs::is_empty(projects()));
}

TEST_F(StoreTest, FailedSavesReportAndLeaveTheFilesTheyDidNotReach) {
    ReadMeProject p = Create();
    // The first save puts "old n" in each section file, the starting point for each failure below.
    for (const SectionInfo& row : kSectionTable)
        p.SectionText[row.id] = "old " + std::to_string(RowOfSection(row.id));
    ASSERT_EQ(Status(SaveProject(p, folders)), Saved::Saved);
    const auto saved = Snapshot(home());
    // New text and a new Version in memory, to see which files a failing save reached.
    for (const SectionInfo& row : kSectionTable)
        p.SectionText[row.id] = "new " + std::to_string(RowOfSection(row.id));
    p.Version = "new";

    // The INI file cannot be written: no file changes at all.
    {
        // The copy leaves p untouched for the later steps.
        ReadMeProject q = p;
        // The INI path lies in a folder that does not exist, so the first write fails.
        q.IniPath = projects() / "Foo" / "gone" / "Foo.ini";
        q.SavePending = true;
        const SaveOutcome s = SaveProject(q, folders);
        EXPECT_EQ(Status(s), Saved::Failed);
        EXPECT_EQ(s.message(), Sjis(q.IniPath.string()) + Sjis(" に書き込めません"));
        EXPECT_TRUE(q.SavePending);
        // No section file was written either, so the INI is written first and a failure there
        // stops the save.
        EXPECT_EQ(Snapshot(home()), saved);
    }
    // A write that breaks off half-way leaves the old INI bytes.
    {
        ReadMeProject q = p;
        q.Other1Title = std::string(4000, 't');
        // The INI with a 4000-byte title is over the 2000-byte cap, so its write breaks off.
        FileSizeLimit limit(2000);
        EXPECT_EQ(Status(SaveProject(q, folders)), Saved::Failed);
    }
    // The old INI bytes stay, and no part-written file is left.
    EXPECT_EQ(Snapshot(home()), saved);

    // The fourth section file cannot be made: the INI and the first three are written.
    fs::remove(sectionFile("Foo", Section::files));
    fs::create_directory(sectionFile("Foo", Section::files));
    p.SavePending = true;
    SaveOutcome s = SaveProject(p, folders);
    EXPECT_EQ(Status(s), Saved::Failed);
    EXPECT_EQ(s.message(), Sjis("ファイル ") + Sjis(sectionFile("Foo", Section::files).string()) +
                               Sjis(" を作成できません"));
    EXPECT_TRUE(p.SavePending);
    // The INI was written, and the section files follow in row order until the first failure.
    EXPECT_NE(ReadBytes(p.IniPath).find("Version=new\r\n"), std::string::npos);
    // Rows before files hold the new text and rows after it the old, which relies on Section
    // values following row order.
    for (const SectionInfo& row : kSectionTable) {
        if (row.id == Section::files) continue;
        EXPECT_EQ(ReadBytes(sectionFile("Foo", row.id)),
                  (row.id < Section::files ? "new " : "old ") + std::to_string(RowOfSection(row.id)))
            << row.key;
    }

    // A section write that breaks off leaves that file's old bytes.
    fs::remove(sectionFile("Foo", Section::files));
    WriteBytes(sectionFile("Foo", Section::files), "old 3");
    p.SectionText[Section::introduction] = std::string(5000, 'x');
    {
        // The 5000-byte introduction text breaks off under the 3000-byte cap.
        FileSizeLimit limit(3000);
        s = SaveProject(p, folders);
    }
    EXPECT_EQ(Status(s), Saved::Failed);
    EXPECT_EQ(s.message(), Sjis("ファイル ") + Sjis(sectionFile("Foo", Section::introduction).string()) +
                               Sjis(" を作成できません"));
    // The introduction keeps "new 0" from the earlier save, not a cut-off copy.
    EXPECT_EQ(ReadBytes(sectionFile("Foo", Section::introduction)), "new 0");
    // 15 entries, the INI and the fourteen section files: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(projects() / "Foo"), fs::directory_iterator()),
              15); // no temporaries
}

// ---- Delete ---------------------------------------------------------------------------

TEST_F(StoreTest, ListAndConfirmation) {
    Create();
    // The listing holds every file in the project folder, .bwk or not, but not the Foo folder.
    WriteBytes(projects() / "b.txt", "");
    WriteBytes(projects() / "A.bwk", "");
    // Sorted by byte value, so "A.bwk" and "Foo.bwk" come before "b.txt".
    EXPECT_EQ(ListProjectFolder(folders), (std::vector<std::string>{"A.bwk", "Foo.bwk", "b.txt"}));
    // A project folder that does not exist lists as empty.
    EXPECT_EQ(ListProjectFolder(ProgramFolders{home() / "none"}), std::vector<std::string>{});

    const std::string tail =
        Sjis(" を削除します。\r\n一旦削除すると元には戻せません。\r\n\r\n　よろしいですか？\r\n");
    EXPECT_EQ(DeleteConfirmationText("Foo.bwk"), Sjis("プロジェクト：Foo") + tail);
    // Only the final ".bwk" is taken off, so "a.b.bwk" names project a.b.
    EXPECT_EQ(DeleteConfirmationText("a.b.bwk"), Sjis("プロジェクト：a.b") + tail);
    EXPECT_EQ(DeleteConfirmationText("表.bwk"), Sjis("プロジェクト：表") + tail);
}

TEST_F(StoreTest, DeleteRemovesTheProjectWhenItsFolderEmpties) {
    // Two projects, so the delete of one can be checked against the other.
    Create();
    Create("Bar");
    const auto bar = Snapshot(projects() / "Bar");
    // Deleting Foo removes its section files, its INI, its folder and its project file, and leaves
    // Bar's files unchanged.
    EXPECT_EQ(Status(DeleteProject(folders, "Foo.bwk")), Deleted::Deleted);
    EXPECT_FALSE(fs::exists(projects() / "Foo"));
    EXPECT_FALSE(fs::exists(projects() / "Foo.bwk"));
    EXPECT_EQ(Snapshot(projects() / "Bar"), bar);
    EXPECT_EQ(ListProjectFolder(folders), std::vector<std::string>{"Bar.bwk"});
}

// A file in the project folder that the project file does not name keeps the folder, and so the
// project file too.
TEST_F(StoreTest, DeleteKeepsTheFolderAndProjectFileWithAUserFile) {
    Create();
    WriteBytes(projects() / "Foo" / "notes.txt", "mine");
    EXPECT_EQ(Status(DeleteProject(folders, "Foo.bwk")), Deleted::KeptFolder);
    EXPECT_EQ(Snapshot(projects()), (std::map<std::string, std::string>{{"Foo.bwk", ProjectFileText("Foo")},
                                                                        {"Foo/notes.txt", "mine"}}));
    // A second delete finds the same user file and keeps both again.
    EXPECT_EQ(Status(DeleteProject(folders, "Foo.bwk")), Deleted::KeptFolder);
    EXPECT_EQ(Snapshot(projects()).size(), 2u);

    // Without its folder the project file can never go.
    fs::remove_all(projects() / "Foo");
    EXPECT_EQ(Status(DeleteProject(folders, "Foo.bwk")), Deleted::KeptFolder);
    EXPECT_TRUE(fs::exists(projects() / "Foo.bwk"));
}

TEST_F(StoreTest, DeleteDeletesNothingForFilesThatAreNotSafeProjectFiles) {
    Create();
    WriteBytes(home() / "victim.txt", "outside");
    // Files outside the project folder that a stored line could point at.
    WriteBytes(home() / "project.ini", "program folder");
    const std::string good = ProjectFileText("Foo");
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not a project file", "hello\r\n\r\nFoo\\Foo.ini\r\n"},
        {"empty", ""},
        {"two lines", "ProjectFile : Brindlewocket;\r\n\r\n"},
        {"a line climbing out", good + "..\\victim.txt\r\n"},
        {"a line climbing out of the sub-folder", Replace(good, "Foo\\Foo.ini", "Foo\\..\\..\\victim.txt")},
        {"an absolute line", good + "\\tmp\\victim.txt\r\n"},
        {"a slash", Replace(good, "Foo\\Foo.ini", "Foo/Foo.ini")},
        {"a control byte", Replace(good, "Foo\\Foo.ini", "Foo\\Foo\x01.ini")},
    };
    // Each bad file must be NotAProject, with nothing under home removed.
    for (const auto& c : cases) {
        WriteBytes(projects() / "Bad.bwk", c.bytes);
        const auto before = Snapshot(home());
        EXPECT_EQ(Status(DeleteProject(folders, "Bad.bwk")), Deleted::NotAProject) << c.what;
        EXPECT_EQ(Snapshot(home()), before) << c.what;
    }
    // An INI line without a sub-folder never removes the project folder itself.
    WriteBytes(projects() / "Flat.bwk", "ProjectFile : Brindlewocket;\r\n\r\nFlat.ini\r\n");
    WriteBytes(projects() / "Flat.ini", "");
    // The INI file itself goes, but the project folder is no project's folder to remove, so the
    // project file stays.
    EXPECT_EQ(Status(DeleteProject(folders, "Flat.bwk")), Deleted::KeptFolder);
    EXPECT_FALSE(fs::exists(projects() / "Flat.ini"));
    EXPECT_TRUE(fs::exists(projects() / "Flat.bwk"));

    // A selection that cannot be read.
    fs::create_directory(projects() / "Dir.bwk");
    const DeleteOutcome d = DeleteProject(folders, "Dir.bwk");
    EXPECT_EQ(Status(d), Deleted::ReadFailed);
    EXPECT_EQ(d.message(),
              Sjis("ファイル ") + Sjis((projects() / "Dir.bwk").string()) + Sjis(" は開けません"));
    EXPECT_TRUE(fs::is_directory(projects() / "Dir.bwk"));
}

// ---- Control bytes and links ------------------------------------------------------------

TEST_F(StoreTest, ANameWithALineBreakReachesNoOtherProject) {
    // Written into the project file, "ab" LF "cd" would read as the lines "ab\ab" and
    // "cd\..." naming project cd's files, which deleting it would then delete.
    Create("cd");
    // Snapshot with only project cd, to compare after the refused create.
    const auto before = Snapshot(home());
    EXPECT_EQ(CheckProjectName("ab\ncd", folders).result, NameCheck::BadCharacter);
    ReadMeProject p = StartupDefaults();
    EXPECT_FALSE(CreateProject(p, folders, "ab\ncd", "me", "http://", "").ok());
    EXPECT_EQ(Snapshot(home()), before);
    EXPECT_EQ(ListProjectFolder(folders), std::vector<std::string>{"cd.bwk"});

    // What the wizard made of that name before it refused it: deleting or opening it touches
    // nothing of cd.
    WriteBytes(projects() / "ab\ncd.bwk", ProjectFileText("ab\ncd"));
    // The LF splits the stored lines, so one of them reads as a section file of project cd.
    const std::vector<std::string> lines = SplitLines(ProjectFileText("ab\ncd"));
    ASSERT_NE(std::find(lines.begin(), lines.end(), "cd\\" + SectionFileName(Section::introduction)),
              lines.end());
    const auto withLeftover = Snapshot(home());
    // The delete refuses the whole file, so none of cd's files go.
    EXPECT_EQ(Status(DeleteProject(folders, "ab\ncd.bwk")), Deleted::NotAProject);
    EXPECT_EQ(Snapshot(home()), withLeftover);
    // The open refuses it too and binds nothing.
    EXPECT_EQ(Status(Open(p, projects() / "ab\ncd.bwk")), Opened::Rejected);
    EXPECT_FALSE(IsProjectOpen(p));
}

namespace {

// project/<name> becomes a link to a folder outside the program folder that holds what the
// project held; returns that folder.
fs::path MoveOutAndLink(const fs::path& projects, const fs::path& outside, const std::string& name) {
    fs::rename(projects / name, outside);
    fs::create_directory_symlink(outside, projects / name);
    return outside;
}

} // namespace

TEST_F(StoreTest, LinksOutOfTheProjectFolderAreRefusedLikeClimbingOut) {
    TempFolder elsewhere;
    Create("Foo");
    Create("Evil");
    // The Evil project's files now live outside, reached through the link.
    const fs::path outside = MoveOutAndLink(projects(), elsewhere.path() / "Evil", "Evil");
    WriteBytes(outside / kSectionFilesUtf8[Section::introduction], "someone else's");
    const auto outsideBefore = Snapshot(outside);

    // Open (and so compose) and delete refuse the project whose folder links out.
    ReadMeProject p = Filled();
    const ReadMeProject filled = p;
    EXPECT_EQ(Status(Open(p, projects() / "Evil.bwk")), Opened::Rejected);
    p.SavePending = filled.SavePending;
    EXPECT_EQ(p, filled);
    // The delete refuses the project, so even its project file stays.
    EXPECT_EQ(Status(DeleteProject(folders, "Evil.bwk")), Deleted::NotAProject);
    EXPECT_TRUE(fs::exists(projects() / "Evil.bwk"));

    // The wizard refuses the name whose folder or project file links out, and creating under
    // it anyway writes nothing.
    WriteBytes(elsewhere.path() / "victim.txt", "outside");
    // A project file name that is a link to a file outside.
    fs::create_symlink(elsewhere.path() / "victim.txt", projects() / "Baz.bwk");
    // Both names are refused by the check with the same message and error caption, and create
    // refuses them as well.
    for (const std::string name : {"Evil", "Baz"}) {
        const NameCheck check = CheckProjectName(name, folders);
        EXPECT_EQ(check.result, NameCheck::LeadsOut) << name;
        EXPECT_EQ(
            check.message,
            Sjis("この名前のフォルダかファイルはプロジェクトフォルダの外を指しているため使用できません"));
        EXPECT_EQ(check.caption, Sjis("えら～"));
        ReadMeProject q = StartupDefaults();
        EXPECT_FALSE(CreateProject(q, folders, name, "me", "http://", "").ok()) << name;
    }
    // Nothing outside changed.
    EXPECT_EQ(Snapshot(outside), outsideBefore);

    // One file linking out is enough, even a link to a file that does not exist yet.
    const auto fooBefore = Snapshot(projects() / "Foo");
    // A link to an existing outside file, then to one that does not exist yet.
    for (const fs::path& target : {elsewhere.path() / "victim.txt", elsewhere.path() / "new.txt"}) {
        fs::remove(sectionFile("Foo", Section::ESCclause));
        fs::create_symlink(target, sectionFile("Foo", Section::ESCclause));
        ReadMeProject q = StartupDefaults();
        EXPECT_EQ(Status(Open(q, projects() / "Foo.bwk")), Opened::Rejected) << target;
        EXPECT_EQ(Status(DeleteProject(folders, "Foo.bwk")), Deleted::NotAProject) << target;
    }
    // The dangling link was not followed to create new.txt, and the existing outside file kept its
    // bytes.
    EXPECT_FALSE(fs::exists(elsewhere.path() / "new.txt"));
    EXPECT_EQ(ReadBytes(elsewhere.path() / "victim.txt"), "outside");
    EXPECT_EQ(Snapshot(projects() / "Foo").size(), fooBefore.size() - 1); // the link is no file
}

TEST_F(StoreTest, ASaveKeepsTheExtendedAttributesOfTheFilesItReplaces) {
    // A save replaces the INI and every section file with new ones: an attribute the author
    // (or an ACL) put on them goes over to the new file.
    ReadMeProject p = Create();
    const fs::path section = p.SectionPath[Section::introduction];
    // Some file systems keep no user attributes; there the test is skipped rather than failed.
    if (::setxattr(p.IniPath.c_str(), "user.tag", "ini", 3, 0) != 0)
        GTEST_SKIP() << "the file system of " << home() << " keeps no user attributes";
    ASSERT_EQ(::setxattr(section.c_str(), "user.tag", "section", 7, 0), 0);
    p.Version = "2.0";
    p.SectionText[Section::introduction] = Sjis("はじめ\r\n");
    ASSERT_EQ(Status(SaveProject(p, folders)), Saved::Saved);
    // Each replaced file must carry its own tag again; a missing attribute reads as "(none)".
    for (const auto& [file, value] :
         {std::pair{p.IniPath, std::string("ini")}, std::pair{section, std::string("section")}}) {
        // 16 bytes hold the longest tag here, the 7 bytes of "section".
        char got[16] = {};
        const ssize_t n = ::getxattr(file.c_str(), "user.tag", got, sizeof got);
        EXPECT_EQ(n < 0 ? std::string("(none)") : std::string(got, static_cast<std::size_t>(n)), value)
            << file;
    }
    // The new section text was still written.
    EXPECT_EQ(ReadBytes(section), Sjis("はじめ\r\n"));
}

TEST_F(StoreTest, SavingRefusesAFolderThatLinksOutSinceTheOpen) {
    TempFolder elsewhere;
    Create("Foo");
    // The open binds the record while the folder is still real.
    ReadMeProject p = StartupDefaults();
    ASSERT_EQ(Status(Open(p, projects() / "Foo.bwk")), Opened::Loaded);
    // After the open, the folder is swapped for a link to outside.
    const fs::path outside = MoveOutAndLink(projects(), elsewhere.path() / "Foo", "Foo");
    const auto before = Snapshot(outside);
    p.SectionText[Section::introduction] = "new";
    const SaveOutcome s = SaveProject(p, folders);
    EXPECT_EQ(Status(s), Saved::Failed);
    // The save stops at the INI, with its write-failure message, and writes nothing outside.
    EXPECT_EQ(s.message(), IniWriteFailedMessage(p.IniPath));
    EXPECT_EQ(Snapshot(outside), before);
    EXPECT_TRUE(p.SavePending);
}

namespace {

// What a test does to the project folder while a save runs, once, between two of its writes
// (as the INI file is put in place).
std::function<void()> gDuringSave;
// Acts only at the Named step and only once: the function is moved out and the global is cleared
// before it runs, so no later step or save runs it again.
void RunDuringSave(AtomicFileStep step) {
    if (step != AtomicFileStep::Named || !gDuringSave) return;
    const std::function<void()> swap = std::move(gDuringSave);
    gDuringSave = nullptr;
    swap();
}

} // namespace

TEST_F(StoreTest, ALinkSwappedInWhileASaveRunsLeadsNoWriteOut) {
    // Each case swaps either a section file or the whole project folder for a link to outside
    // during the save.
    struct Case {
        const char* what;
        const char* name;
        bool folder;     // the project's folder is swapped, else one section file
        Section stopsAt; // the first file that leads out after the swap
    } cases[] = {{"a section file", "Foo", false, Section::ESCclause},
                 {"the project's folder", "Bar", true, Section::introduction},
                 {"a section file, walked part by part", "Baz", false, Section::ESCclause},
                 {"the project's folder, walked part by part", "Qux", true, Section::introduction}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last two cases turn on SetHeldFolderWithoutOpenat2, so the same swaps are tried
        // along the other way of walking paths.
        SetHeldFolderWithoutOpenat2(std::string_view(c.what).ends_with("part by part"));
        TempFolder elsewhere;
        WriteBytes(elsewhere.path() / "victim.txt", "outside");
        // The outside folder holds a file under the ESCclause name, so a swapped folder offers a
        // file of that name.
        WriteBytes(elsewhere.path() / "evil" / kSectionFilesUtf8[Section::ESCclause], "outside");
        const auto outsideBefore = Snapshot(elsewhere.path());
        ReadMeProject p = Create(c.name);
        for (const SectionInfo& row : kSectionTable)
            p.SectionText[row.id] = "saved " + std::to_string(RowOfSection(row.id));
        // The ESCclause file is the one swapped in the section-file cases.
        const fs::path swapped = sectionFile(c.name, Section::ESCclause);
        // Renames the real folder aside and links its name to outside, or puts a link to the
        // outside file in place of the ESCclause file.
        gDuringSave = [&] {
            if (c.folder) {
                fs::rename(projects() / c.name, projects() / (std::string(c.name) + "-aside"));
                fs::create_directory_symlink(elsewhere.path() / "evil", projects() / c.name);
            } else {
                fs::remove(swapped);
                fs::create_symlink(elsewhere.path() / "victim.txt", swapped);
            }
        };
        // Only the step callback is set, so the swap happens as the INI file is put in place.
        SetAtomicFileTestHooks({false, false, RunDuringSave});
        const SaveOutcome s = SaveProject(p, folders);
        // The hooks and the path-walk setting are reset at once, so later cases and tests run
        // without them.
        SetAtomicFileTestHooks({});
        SetHeldFolderWithoutOpenat2(false);
        EXPECT_FALSE(gDuringSave) << "the save made no write";
        // Whatever the save did, no file outside changed.
        EXPECT_EQ(Snapshot(elsewhere.path()), outsideBefore);
        // The save either stops at the file that leads out, or completes where it began.
        if (s) {
            const fs::path real = projects() / (c.folder ? std::string(c.name) + "-aside" : c.name);
            EXPECT_EQ(ReadBytes(real / kSectionFilesUtf8[Section::ESCclause]), "saved 9");
        } else {
            // A failed save names the first file that leads out: ESCclause after a file swap, the
            // first section, introduction, after a folder swap.
            EXPECT_EQ(s.message(), CannotCreateMessage(sectionFile(c.name, c.stopsAt)));
            EXPECT_TRUE(p.SavePending);
        }
    }
}

TEST_F(StoreTest, LinksThatStayInsideWork) {
    Create("Foo");
    WriteBytes(sectionFile("Foo", Section::introduction), "Foo's");
    WriteBytes(projects() / "Shared" / "intro.dat", "shared");
    // Two links to Foo that stay inside the project folder: one relative, one absolute.
    fs::create_directory_symlink("Foo", projects() / "Alias");            // relative
    fs::create_directory_symlink(projects() / "Foo", projects() / "Abs"); // absolute, still inside
    for (const std::string name : {"Alias", "Abs"}) {
        // Its stored lines name Alias\... or Abs\..., which resolve through the link to Foo's
        // files.
        WriteBytes(projects() / (name + ".bwk"), ProjectFileText(name));
        // The INI is renamed to the name the project file expects, and renamed back at the end of
        // the pass.
        fs::rename(projects() / "Foo" / "Foo.ini", projects() / "Foo" / (name + ".ini"));
        ReadMeProject p = StartupDefaults();
        ASSERT_EQ(Status(Open(p, projects() / (name + ".bwk"))), Opened::Loaded) << name;
        EXPECT_EQ(p.SectionText[Section::introduction], "Foo's") << name;
        p.SectionText[Section::install] = name;
        EXPECT_EQ(Status(SaveProject(p, folders)), Saved::Saved) << name;
        EXPECT_EQ(ReadBytes(sectionFile("Foo", Section::install)), name);
        // A name whose link stays inside counts as an existing project, not as leading out.
        EXPECT_EQ(CheckProjectName(name, folders).result, NameCheck::Exists) << name;
        fs::rename(projects() / "Foo" / (name + ".ini"), projects() / "Foo" / "Foo.ini");
    }
    // A section file linking to another file of the project folder.
    fs::remove(sectionFile("Foo", Section::introduction));
    // A relative link from Foo's introduction to a file in another folder of the project folder.
    fs::create_symlink("../Shared/intro.dat", sectionFile("Foo", Section::introduction));
    ReadMeProject p = StartupDefaults();
    ASSERT_EQ(Status(Open(p, projects() / "Foo.bwk")), Opened::Loaded);
    EXPECT_EQ(p.SectionText[Section::introduction], "shared");
    // Deleting takes the link, never the file it points to.
    EXPECT_EQ(Status(DeleteProject(folders, "Foo.bwk")), Deleted::Deleted);
    EXPECT_EQ(ReadBytes(projects() / "Shared" / "intro.dat"), "shared");
}

TEST(ProjectFolderLink, AProjectFolderThatIsItselfALinkWorks) {
    TempFolder tmp;
    fs::create_directories(tmp.path() / "data" / "projects");
    fs::create_directories(tmp.path() / "prog");
    // The program folder's "project" is itself a link, and the program folder is reached through a
    // second link.
    fs::create_directory_symlink(tmp.path() / "data" / "projects", tmp.path() / "prog" / "project");
    fs::create_directory_symlink(tmp.path() / "prog", tmp.path() / "linked-prog");
    const ProgramFolders folders{tmp.path() / "linked-prog"};
    ReadMeProject p = StartupDefaults();
    ASSERT_TRUE(CreateProject(p, folders, "Foo", "me", "http://", "").ok());
    p.SectionText[Section::introduction] = "text";
    ASSERT_EQ(Status(SaveProject(p, folders)), Saved::Saved);
    ReadMeProject q = StartupDefaults();
    // The opened path goes through both links.
    ASSERT_EQ(Status(OpenProject(q, folders, folders.ProjectFolder() / "Foo.bwk")), Opened::Loaded);
    EXPECT_EQ(q.SectionText[Section::introduction], "text");
    EXPECT_EQ(Status(DeleteProject(folders, "Foo.bwk")), Deleted::Deleted);
    // Deleting empties the real folder the links lead to.
    EXPECT_TRUE(fs::is_empty(tmp.path() / "data" / "projects"));
}
