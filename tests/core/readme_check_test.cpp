// The ReadMe check: one table of project changes and the findings each one brings.
#include "composer/readme_check.h"
#include "text/cp932.h"
#include "text/files.h"

#include "store_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace bw;
namespace fs = std::filesystem;
using Found = std::vector<std::pair<std::string, std::string>>; // code, place key

namespace {

// A project that passes the check: the basic facts filled in, the version in the history.
ReadMeProject Clean() {
    ReadMeProject p = StartupDefaults();
    p.SoftName = "Tool";
    p.Version = "1.00";
    p.LastUpDate = "2024/01/02";
    p.Producer = Sjis("作者");
    p.HomePage = "http://example.jp/";
    p.SectionText[Section::introduction] = Sjis("ツールの紹介です。\r\n二行目\r\n");
    p.SectionText[Section::history] = Sjis("2024/01/02 Ver1.00\r\n  公開\r\n");
    return p;
}

class CheckTest : public ::testing::Test {
  protected:
    void SetUp() override { home = bw::test::NewTempFolder("bwcheck"); }
    void TearDown() override { fs::remove_all(home); }

    CheckOutcome Check(const ReadMeProject& p, const HeaderChoice& header = HeaderChoice::BuiltinStyle(0)) {
        ComposerState state;
        return CheckReadMe(state, p, header, home);
    }
    Found Codes(const ReadMeProject& p, const HeaderChoice& header = HeaderChoice::BuiltinStyle(0)) {
        const CheckOutcome outcome = Check(p, header);
        EXPECT_TRUE(outcome.refresh.ok());
        Found out;
        for (const CheckFinding& f : outcome.findings)
            out.emplace_back(CheckCodeName(f.code), PlaceKey(f.where));
        return out;
    }

    fs::path home;
};

} // namespace

// Clean() must pass under every built-in header style, not only the default style 0 that Codes
// uses; the streamed style number tells which one failed.
TEST_F(CheckTest, ACleanProjectHasNoFindings) {
    EXPECT_EQ(Codes(Clean()), Found{});
    for (int style = 0; style < kBuiltinStyleCount; ++style)
        EXPECT_EQ(Codes(Clean(), HeaderChoice::BuiltinStyle(style)), Found{}) << style;
}

// Each case below changes one fresh Clean() copy and expects the exact findings list in output
// order, so a change in the order findings come out fails a case just as a missing or extra
// finding does.
TEST_F(CheckTest, EachHabitIsFoundWhereItIs) {
    // The ReadMe of Clean() has a header of 9 lines (Tamarask style), then the introduction
    // (lines 10-13); a section put before it moves the introduction down.
    struct Case {
        const char* name;
        // The change edits a copy of Clean(), and expected holds the (code, place key) pairs in
        // the order the check reports them.
        std::function<void(ReadMeProject&)> change;
        Found expected;
    } cases[] = {
        {"a circled number in the software name",
         [](ReadMeProject& p) { p.SoftName = Sjis("①Tool"); },
         {{"platform-char", "SoftName"}}},
        {"company sign and Roman numeral in a section line",
         [](ReadMeProject& p) { p.SectionText[Section::install] = "a\r\n" + Sjis("㈱テスト Ⅱ"); },
         {{"platform-char", "install:2"}, {"platform-char", "install:2"}}},
        {"one character twice in a line is found once",
         [](ReadMeProject& p) { p.SectionText[Section::install] = Sjis("①と①"); },
         {{"platform-char", "install:1"}}},
        {"an IBM kanji and a user-defined character",
         [](ReadMeProject& p) { p.SectionText[Section::files] = "\xED\x40\xF0\x40"; },
         {{"platform-char", "files:1"}, {"platform-char", "files:1"}}},
        {"a line pattern of the preview options",
         [](ReadMeProject& p) { p.Preview.HorizLine1 = Sjis("※①"); },
         {{"platform-char", "HorizLine1"}}},
        {"every typed field, grouped by basic item, and never the style picked from a list",
         [](ReadMeProject& p) {
             // The fields are listed in reverse of the expected order, so the expected list shows
             // findings come grouped by basic item whatever order fields are edited in.
             // Preview.Style gets the byte too but brings no finding. The trailing version-history
             // finding follows from Version itself now ending in the extra byte, which the history
             // line does not hold.
             for (std::string* field : {&p.Preview.HorizLine2,
                                        &p.Preview.HorizLine1,
                                        &p.Preview.RightBracket,
                                        &p.Preview.LeftBracket,
                                        &p.Other3Title,
                                        &p.Other2Title,
                                        &p.Other1Title,
                                        &p.Mailadrs,
                                        &p.HomePage,
                                        &p.CopyRight,
                                        &p.Producer,
                                        &p.RunTime,
                                        &p.DevLang,
                                        &p.Value,
                                        &p.Kind,
                                        &p.LastUpDate,
                                        &p.ArcExt,
                                        &p.ArcName,
                                        &p.Version,
                                        &p.SoftName,
                                        &p.Preview.Style})
                 *field += "\xA0";
         },
         {{"undecodable", "SoftName"},    {"undecodable", "Version"},     {"undecodable", "ArcName"},
          {"undecodable", "ArcExt"},      {"undecodable", "LastUpDate"},  {"undecodable", "Kind"},
          {"undecodable", "Value"},       {"undecodable", "DevLang"},     {"undecodable", "RunTime"},
          {"undecodable", "Producer"},    {"undecodable", "CopyRight"},   {"undecodable", "HomePage"},
          {"undecodable", "Mailadrs"},    {"undecodable", "Other1Title"}, {"undecodable", "Other2Title"},
          {"undecodable", "Other3Title"}, {"undecodable", "LeftBracket"}, {"undecodable", "RightBracket"},
          {"undecodable", "HorizLine1"},  {"undecodable", "HorizLine2"},  {"version-history", "history"}}},
        {"bytes that do not decode",
         [](ReadMeProject& p) {
             // Producer is the single byte alone. The second introduction line carries both faults
             // named in the next comment, so one line yields two undecodable findings under the
             // same key introduction:2.
             p.Producer = "\xA0";
             p.SectionText[Section::introduction] =
                 "ok\r\n\x85\x40 and \x82"; // bad pair; lead byte at the end
         },
         {{"undecodable", "Producer"}, {"undecodable", "introduction:2"}, {"undecodable", "introduction:2"}}},
        {"a long value in a header line",
         [](ReadMeProject& p) { p.Mailadrs = std::string(63, 'm'); },
         {{"wide-line", "ReadMe:8"}}},
        {"a value that just fits", [](ReadMeProject& p) { p.Mailadrs = std::string(62, 'm'); }, {}},
        {"a long free title",
         [](ReadMeProject& p) {
             p.Other1Title = std::string(76, 't');
             p.SectionOrder = {SectionCaption(Section::other1)};
             p.SectionText[Section::other1] = "x";
         },
         {{"wide-line", "ReadMe:10"}}},
        {"tabs that reach past column 80",
         [](ReadMeProject& p) {
             // Tabs count to the next multiple of eight: 9 tabs reach column 72, plus x is 73 and
             // fits; 10 tabs reach 80, plus x is 81 and is reported. Only that second body line,
             // ReadMe:12, is reported.
             p.SectionOrder = {SectionCaption(Section::howuse)};
             p.SectionText[Section::howuse] = std::string(9, '\t') + "x\r\n" + std::string(10, '\t') + "x";
         },
         {{"wide-line", "ReadMe:12"}}},
        {"placeholders left in a section: unknown and known names alike",
         [](ReadMeProject& p) {
             // Both bracketed names left in section text are reported, a known one like AppTitle
             // as well as Foo. The forms with spaces, with no name, or with no closing bracket
             // bring no finding, giving two in all.
             p.SectionText[Section::howuse] = Sjis("[%Foo] と [%AppTitle]、[% 50 ]、[%]、[%x");
         },
         {{"placeholder", "howuse:1"}, {"placeholder", "howuse:1"}}},
        {"a template's fill mark",
         [](ReadMeProject& p) { p.SectionText[Section::install] = Sjis("○○をダブルクリック\r\n○印"); },
         {{"fill-mark", "install:1"}}},
        {"software name, version and author empty",
         [](ReadMeProject& p) {
             // Empty items come in the order SoftName, Version, Producer. An empty Version adds no
             // version-history finding, so the history check is skipped when there is no version.
             p.SoftName.clear();
             p.Version.clear();
             p.Producer.clear();
         },
         {{"empty-item", "SoftName"}, {"empty-item", "Version"}, {"empty-item", "Producer"}}},
        {"a home page still \"http://\"",
         [](ReadMeProject& p) { p.HomePage = "http://"; },
         {{"home-page", "HomePage"}}},
        {"no home page at all", [](ReadMeProject& p) { p.HomePage.clear(); }, {}},
        {"the version not in the history",
         [](ReadMeProject& p) { p.Version = "2.00"; },
         {{"version-history", "history"}}},
        {"no history to look in",
         [](ReadMeProject& p) {
             // With the history emptied, a version that no history holds brings no finding, so the
             // check needs history text to look in.
             p.Version = "2.00";
             p.SectionText[Section::history].clear();
         },
         {}},
        {"trailing blanks: space, tab, full-width space",
         [](ReadMeProject& p) {
             // "\x89\x81@" is 堰 and "@": it ends in the bytes of a full-width space, but not
             // on a character boundary.
             p.SectionText[Section::install] = "a \r\nb\t\r\n" + Sjis("c　") + "\r\n\x89\x81@\r\n d";
         },
         {{"trailing-blank", "install:1"}, {"trailing-blank", "install:2"}, {"trailing-blank", "install:3"}}},
        {"control characters in a field and a section line, each once; a tab is none",
         [](ReadMeProject& p) {
             p.SoftName = "Tool\x1B[1m\x1B";
             p.SectionText[Section::install] = "a\x07"
                                               "b\x0C\tc\x7F\r\n\x01\r\nok\t";
         },
         {{"control-char", "SoftName"},
          {"control-char", "install:1"},
          {"control-char", "install:1"},
          {"control-char", "install:1"},
          {"control-char", "install:2"},
          {"trailing-blank", "install:3"}}},
        {"the version as a whole token: not the start of a longer one",
         [](ReadMeProject& p) {
             // None of these lines holds 1.2 as a whole token. Ver1.20 continues with a digit,
             // 1.2.3 continues with a dot and a digit, and 11.2 has a digit before it, so
             // version-history is reported.
             p.Version = "1.2";
             p.SectionText[Section::history] = "Ver1.20\r\n1.2.3\r\n11.2\r\n";
         },
         {{"version-history", "history"}}},
        {"the version after a word and before a full stop",
         [](ReadMeProject& p) {
             // A letter before the version and a full stop after it still count as a whole token,
             // so Ver1.2. holds it and there is no finding.
             p.Version = "1.2";
             p.SectionText[Section::history] = "Ver1.20 Ver1.2.\r\n";
         },
         {}},
        {"an address the wrap cuts, and one it moves whole to the next line",
         [](ReadMeProject& p) {
             // Thirty full-width characters put the first address past where the wrap breaks, and
             // with no space before it the address is cut. The second line has a space, so the
             // wrap moves the address whole. The third is an address run together with 60 more
             // characters, too long to move, so it is cut as well.
             std::string a30;
             for (int i = 0; i < 30; ++i)
                 a30 += Sjis("あ");
             p.SectionText[Section::install] = a30 + "http://example.jp/a/b/c\r\n" + a30 +
                                               " http://example.jp/a/b/c\r\n" + "http://example.jp/" +
                                               std::string(60, 'x') + "\r\n";
         },
         {{"cut-url", "install:1"}, {"cut-url", "install:3"}}},
        {"a section the ReadMe does not hold is not checked",
         [](ReadMeProject& p) {
             // Install text is set but install is left out of SectionOrder, so the ReadMe does not
             // hold it and its character brings no finding.
             p.SectionText[Section::install] = Sjis("①");
             p.SectionOrder = {SectionCaption(Section::introduction), SectionCaption(Section::history)};
         },
         {}},
        {"a section listed twice is checked once",
         [](ReadMeProject& p) {
             // Install is appended while already present in the default order, and the single
             // expected finding shows each section is checked once.
             p.SectionText[Section::install] = Sjis("①");
             p.SectionOrder.push_back(SectionCaption(Section::install));
         },
         {{"platform-char", "install:1"}}},
    };
    // Every case starts from its own Clean(), so the changes of earlier cases never carry over.
    for (const auto& c : cases) {
        ReadMeProject p = Clean();
        c.change(p);
        EXPECT_EQ(Codes(p), c.expected) << c.name;
    }
}

TEST(HoldsVersion, TheVersionAsAWholeToken) {
    // The rules these cases pin down: a digit or a dot before a version that starts with a digit
    // blocks a match, and so does a letter before one that starts with a letter. After the
    // version, a digit, a letter, or a dot followed by a digit blocks it. An empty text or an
    // empty version never matches. The full-width character before v1.2 matches while av1.2 does
    // not, so the scan must step by CP932 characters rather than bytes.
    const struct {
        const char* text;
        const char* version;
        bool found;
    } cases[] = {
        {"Ver1.2", "1.2", true},
        {"Ver1.20", "1.2", false},
        {"1.2.3", "1.2", false},
        {"11.2", "1.2", false},
        {"0.1.2", "1.2", false},
        {"(1.2)", "1.2", true},
        {"1.2.", "1.2", true},
        {"1.20 and 1.2", "1.2", true},
        {"v1.2a", "1.2a", true},
        {"v1.2ab", "1.2a", false},
        {"Ver1.00", "1.00", true},
        {"", "1.2", false},
        {"1.2", "", false},
        {"\x82\x60"
         "1.2",
         "1.2", true},                  // Ａ1.2
        {"\x82\x61v1.2", "v1.2", true}, // the trail byte of Ｂ is "a"
        {"av1.2", "v1.2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HoldsVersion(c.text, c.version), c.found) << c.text << " / " << c.version;
}

// SoftName holds a character with a suggestion, and the install lines give a character without
// one, a lone byte, and a line of 81 shown columns. Version 2.00 is missing from the history.
TEST_F(CheckTest, MessagesNameTheCharacterTheWidthAndWhatToDo) {
    ReadMeProject p = Clean();
    p.SoftName = Sjis("①");
    p.Version = "2.00";
    p.SectionOrder = {SectionCaption(Section::install), SectionCaption(Section::history)};
    p.SectionText[Section::install] = "\xED\x40\x85\r\n" + std::string(10, '\t') + "x";
    const CheckOutcome outcome = Check(p);
    ASSERT_TRUE(outcome.refresh.ok());
    std::vector<std::string> messages;
    for (const CheckFinding& f : outcome.findings)
        messages.push_back(Cp932ToDisplayUtf8(f.message));
    // The expected order puts the version-history finding before the wide-line one even though
    // install comes first in SectionOrder. This shows findings on ReadMe lines are reported after
    // the section findings.
    const std::vector<std::string> expected = {
        "機種依存文字「①」（NEC特殊文字 "
        "0x8740）は他の環境で正しく表示されません。「(1)」に置き換えてください",
        "機種依存文字「纊」（NEC選定IBM拡張文字 0xED40）は他の環境で正しく表示されません",
        "Shift_JIS の文字として読めないバイト 0x85 があります",
        "バージョン「2.00」が開発履歴に見つかりません",
        "80桁を超える行です（81桁）。タブは次の8の倍数の桁まで進めて数えています",
    };
    EXPECT_EQ(messages, expected);

    // The second project puts a placeholder, a fill mark and a trailing blank on one install line.
    // The expected list gives them in that order, after the field findings for SoftName and
    // HomePage.
    p = Clean();
    p.SoftName.clear();
    p.HomePage = "http://";
    p.SectionText[Section::install] = Sjis("[%Foo]○○ ");
    messages.clear();
    for (const CheckFinding& f : Check(p).findings)
        messages.push_back(Cp932ToDisplayUtf8(f.message));
    EXPECT_EQ(messages,
              (std::vector<std::string>{"ソフト名が空です", "ホームページが「http://」のままです",
                                        "置き換えられていないプレースホルダ「[%Foo]」が残っています",
                                        "テンプレートの「○○」が残っています", "行末に空白があります"}));
}

// A user layout file is written into UserLayoutFolder(home), the fixture's temp folder, and chosen
// as the header. Its lines are then checked as ReadMe lines numbered from 1.
TEST_F(CheckTest, UserLayoutLinesAreCheckedAsReadMeLines) {
    fs::create_directories(UserLayoutFolder(home));
    ASSERT_TRUE(WriteFileAtomic(UserLayoutFolder(home) / "mine.txt",
                                "[$HrzLine1]\r\n[%AppTitle] " + Sjis("①") + " [%Unknown] [%xVersion]\r\n" +
                                    std::string(81, 'x') + "\r\n"));
    ReadMeProject p = Clean();
    p.SoftName = Sjis("②"); // found in its field, not again in the line the layout puts it in
    EXPECT_EQ(Codes(p, HeaderChoice::Layout("mine.txt")), (Found{{"platform-char", "SoftName"},
                                                                 {"platform-char", "ReadMe:2"},
                                                                 {"placeholder", "ReadMe:2"},
                                                                 {"wide-line", "ReadMe:3"}}));

    // A layout that does not exist makes refresh fail with the message "File not found". No
    // findings come back at all, not even those of the fields.
    const CheckOutcome missing = Check(p, HeaderChoice::Layout("gone.txt"));
    EXPECT_FALSE(missing.refresh.ok());
    EXPECT_EQ(missing.refresh.message(), "File not found");
    EXPECT_TRUE(missing.findings.empty());
}

// Field places key and caption by the field alone, ignoring section and line. Section places add
// the line number as name:n, or give just the section when the line is 0. ReadMe places give
// ReadMe:n.
TEST(CheckPlaces, KeysForScriptsAndCaptionsForTheWindow) {
    struct Case {
        CheckPlace where;
        std::string key, caption;
    } cases[] = {
        {{CheckPlace::Field, ProjectField::SoftName, Section::introduction, 0}, "SoftName", "ソフト名"},
        {{CheckPlace::Field, ProjectField::HorizLine2, Section::introduction, 0}, "HorizLine2", "横線２"},
        {{CheckPlace::Field, ProjectField::ArcExt, Section::introduction, 0},
         "ArcExt",
         "アーカイブ名（拡張子）"},
        // Stored nowhere, named all the same.
        {{CheckPlace::Field, ProjectField::LastUpDate, Section::introduction, 0}, "LastUpDate", "最終更新日"},
        {{CheckPlace::Section, ProjectField::SoftName, Section::introduction, 3},
         "introduction:3",
         "はじめに 3行目"},
        {{CheckPlace::Section, ProjectField::SoftName, Section::other3, 12}, "other3:12", "その他３ 12行目"},
        {{CheckPlace::Section, ProjectField::SoftName, Section::history, 0}, "history", "開発履歴"},
        {{CheckPlace::ReadMe, ProjectField::SoftName, Section::introduction, 42},
         "ReadMe:42",
         "ReadMe 42行目"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceKey(c.where), c.key);
        EXPECT_EQ(Cp932ToDisplayUtf8(PlaceCaption(c.where)), c.caption);
    }
}

TEST(PlatformChars, EveryCodeOfTheFourFamiliesAndNoOther) {
    const std::pair<unsigned, unsigned> families[] = {
        {0x8740, 0x879C}, {0xED40, 0xEEFC}, {0xFA40, 0xFC4B}, {0xF040, 0xF9FC}};
    int found = 0;
    for (const auto& [first, last] : families) {
        // Codes in the ranges that do not decode as one two-byte character are skipped, so found
        // counts only real characters, and ASSERT_TRUE stops at the first one FindPlatformChar
        // misses.
        for (unsigned code = first; code <= last; ++code) {
            const std::string bytes{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
            const Cp932Char c = DecodeCharAt(bytes, 0);
            if (!c.decodes || c.length != 2) continue;
            const auto pc = FindPlatformChar(code);
            ASSERT_TRUE(pc) << std::hex << code;
            ++found;
            // A suggestion is portable itself: JIS X 0208 or ASCII only.
            for (std::size_t i = 0; i < pc->replacement.size();) {
                const Cp932Char r = DecodeCharAt(pc->replacement, i);
                EXPECT_TRUE(r.decodes) << std::hex << code;
                if (r.length == 2) {
                    // Each byte is cast through unsigned char before shifting, because a plain
                    // char at 0x80 or above could be negative and sign-extend into the code.
                    const unsigned rc = static_cast<unsigned char>(pc->replacement[i]) << 8 |
                                        static_cast<unsigned char>(pc->replacement[i + 1]);
                    EXPECT_FALSE(FindPlatformChar(rc)) << std::hex << code;
                }
                i += r.length;
            }
        }
    }
    EXPECT_EQ(found, 83 + 374 + 388 + 1880); // NEC row 13, both IBM sets, the user area

    // JIS X 0208 and codes past the families: not platform characters.
    for (const unsigned code : {0x81E0u, 0x8740u - 1, 0x889Fu, 0x9FFCu, 0xEAA4u, 0xFC4Cu})
        EXPECT_FALSE(FindPlatformChar(code)) << std::hex << code;
}

// An empty replacement means no suggestion. The message test shows such characters get a message
// without the replace-with part.
TEST(PlatformChars, SuggestionsLineUpWithTheirCodes) {
    // The first and last code of every run of suggestions, and a few between.
    const std::pair<unsigned, const char*> cases[] = {
        {0x8740, "(1)"}, {0x8753, "(20)"}, {0x8754, "I"},  {0x8755, "II"},   {0x875D, "X"}, {0x875F, "ミリ"},
        {0x8775, "m2"},  {0x877E, "平成"}, {0x8780, "“"},  {0x878A, "(株)"}, {0x8790, "≒"}, {0x8793, ""},
        {0x879C, "∪"},   {0xEEEF, "i"},    {0xEEFC, "\""}, {0xFA40, "i"},    {0xFA53, "X"}, {0xFA58, "(株)"},
        {0xFA5B, "∵"},   {0xFA5C, ""},     {0xED40, ""},   {0xF040, ""},
    };
    for (const auto& [code, replacement] : cases) {
        const auto pc = FindPlatformChar(code);
        ASSERT_TRUE(pc) << std::hex << code;
        EXPECT_EQ(pc->replacement, Sjis(replacement)) << std::hex << code;
    }
    EXPECT_EQ(Sjis("≒"), "\x81\xE0"); // the suggestion is JIS X 0208's own code
}

// Columns count tabs to the next multiple of eight. "1234567\tx" has seven characters, the tab
// goes to column 8, and x makes 9. A tab already at column 8 still moves on to 16.
TEST(ShownColumns, TabsAdvanceToTheNextMultipleOfEight) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0}, {"abc", 3}, {"\t", 8}, {"a\t", 8}, {"1234567\tx", 9}, {"12345678\t", 16}, {Sjis("あ\t"), 8}};
    for (const auto& [line, columns] : cases)
        EXPECT_EQ(ShownColumns(line), columns) << line;
}
