// Importing a plain-text ReadMe: our own ReadMes come back byte for byte, the ambiguous ones
// as docs/import.md says, and ReadMes written by hand lose no line.

#include "composer/composer.h"
#include "composer/readme_import.h"
#include "file_size_limit.h"
#include "project/project_store.h"
#include "store_test_support.h"
#include "text/cp932.h"
#include "text/decode.h"
#include "text/files.h"
#include "text/lines.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace bw;
using namespace bw::test;
using Lines = std::vector<std::string>;

namespace {

std::string Compose(const ReadMeProject& p) {
    ComposerState state;
    // Without a program folder a user layout composes nothing, and the comparison shows it.
    (void)RefreshPreview(state, p, HeaderChoiceFromOptions(p.Preview), "/nonexistent");
    return state.ReadMeLines->Joined("\r\n");
}

// A small deterministic generator, so that every case can be rebuilt from its number.
struct Dice {
    unsigned state;
    unsigned next(unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    }
    bool coin() { return next(2) == 0; }
};

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Section texts of the kinds authors write: short lines, empty lines, leading blanks, lines at
// and over the wrap width (ASCII words and double-byte text), with and without a final break.
std::string SectionText(Dice& d) {
    const std::string pool[] = {
        Sjis("このソフトは ReadMe を作るためのツールです。"),
        "",
        "  indented line",
        Sjis("　全角の字下げ"),
        std::string(70, 'x'),
        std::string(71, 'y'),
        "words words words words words words words words words words words words words words words",
        Repeat(Sjis("あいうえお"), 9),
        "a" + Repeat(Sjis("かきくけこ"), 8),
        "tab\there",
        "   ",
        Sjis("【　はじめに　】と書いた行"),
    };
    std::string text;
    const unsigned lines = 1 + d.next(5);
    for (unsigned i = 0; i < lines; ++i)
        text += pool[d.next(std::size(pool))] + (i + 1 < lines || d.coin() ? "\r\n" : "");
    return text.empty() ? "\r\n" : text;
}

// A project as the program could hold it, varied by d; style, brackets, indent and line
// patterns are set by the caller.
ReadMeProject GeneratedProject(Dice& d) {
    ReadMeProject p = StartupDefaults();
    const std::string names[] = {"Tool", Sjis("ぶりんどる"), "My Tool", ""};
    p.SoftName = names[d.next(4)];
    p.Version = d.coin() ? "1.0.2" : d.coin() ? "" : Sjis("第2版 beta");
    p.ArcName = d.coin() ? "tool" : "";
    p.ArcExt = d.coin() ? ".zip" : ".tar.gz";
    p.LastUpDate = d.coin() ? "2026/12/11" : Sjis("2026年12月11日");
    p.Kind = d.coin() ? Sjis("シェアウェア") : d.coin() ? Sjis("フリーウェア") : "";
    p.Value = d.coin() ? "500" : "";
    p.DevLang = d.coin() ? "C++20" : "";
    p.RunTime = d.coin() ? Sjis("なし") : "";
    p.Producer = d.coin() ? Sjis("山田太郎") : "";
    p.CopyRight = d.coin() ? p.Producer : d.coin() ? "Example Inc." : "";
    p.HomePage = d.coin() ? "http://" : d.coin() ? "https://example.com/tool/" : "";
    p.Mailadrs = d.coin() ? "taro@example.com" : "";
    // A shuffled basic order.
    for (std::size_t i = p.BasicOrder.size(); i > 1; --i)
        std::swap(p.BasicOrder[i - 1], p.BasicOrder[d.next(static_cast<unsigned>(i))]);
    for (std::size_t i = p.SectionOrder.size(); i > 1; --i)
        std::swap(p.SectionOrder[i - 1], p.SectionOrder[d.next(static_cast<unsigned>(i))]);
    for (std::string& text : p.SectionText)
        text = d.next(3) == 0 ? "" : SectionText(d);
    const std::string titles[] = {
        "",          Sjis("謝辞"), "  FAQ  ", Sjis("よくある質問と答え"), "abcdefghijkl", "abcdefghijklm",
        Sjis("送金")};
    p.Other1Title = titles[d.next(std::size(titles))];
    p.Other2Title = titles[d.next(std::size(titles))];
    p.Other3Title = titles[d.next(std::size(titles))];
    if (d.coin())
        p.SectionText[Section::history] =
            Sjis("2026/12/11 Ver1.0.2\r\n  ・不具合を直しました\r\n\r\n2026/12/01 Ver1.0\r\n"
                 "  ・初版\r\n");
    return p;
}

std::string Utf16(const std::string& utf8, const char* to, const std::string& bom) {
    iconv_t cd = iconv_open(to, "UTF-8");
    std::string out(utf8.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size(), outLeft = out.size();
    char* dst = out.data();
    iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return bom + out;
}

} // namespace

// ---- Encodings ------------------------------------------------------------------------------

TEST(DecodeForeignText, PicksTheEncodingByMarkAndValidity) {
    const std::string utf8 = "ReadMe \xE3\x81\x82\xEF\xBD\x9E\r\n"; // "ReadMe あ～"
    const std::string cp932 = Sjis("ReadMe あ～\r\n");
    struct Case {
        std::string bytes;
        TextEncoding encoding;
    } cases[] = {
        {cp932, TextEncoding::Cp932},
        {utf8, TextEncoding::Utf8},
        {"\xEF\xBB\xBF" + utf8, TextEncoding::Utf8Bom},
        {Utf16(utf8, "UTF-16LE", "\xFF\xFE"), TextEncoding::Utf16LE},
        {Utf16(utf8, "UTF-16BE", "\xFE\xFF"), TextEncoding::Utf16BE},
        // Plain ASCII is the same in both; it is read as CP932.
        {"ReadMe\r\n", TextEncoding::Cp932},
        // "ア" in UTF-8 (E3 82 A2) is also three valid CP932 bytes (縺 and a half-width katakana):
        // valid UTF-8 wins.
        {"\xE3\x82\xA2", TextEncoding::Utf8},
    };
    for (const Case& c : cases) {
        const DecodedText d = DecodeForeignText(c.bytes);
        ASSERT_TRUE(d.ok) << TextEncodingName(c.encoding);
        EXPECT_EQ(d.encoding, c.encoding);
        const std::string expected = c.bytes == "ReadMe\r\n" ? c.bytes
                                     : c.bytes.size() == 3   ? Sjis("ア")
                                                             : cp932;
        EXPECT_EQ(d.text, expected);
    }
}

TEST(DecodeForeignText, ReadsEucJpIso2022JpAndUtf16WithoutAMark) {
    const std::string utf8 =
        "ReadMe \xE3\x81\x82\xEF\xBD\x9E\xE8\xA1\xA8 1.0\r\nsecond line\r\n"; // "ReadMe あ～表 1.0"
    const std::string cp932 = Sjis("ReadMe あ～表 1.0\r\nsecond line\r\n");
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
        std::string text;
    } cases[] = {
        // The wave dash as Windows writes it (U+FF5E) has its own pair only in EUC-JP-MS.
        {"EUC-JP", Utf16(utf8, "EUC-JP-MS", ""), TextEncoding::EucJp, cp932},
        // A mail program writes it as the JIS wave dash (U+301C), which reads back as Windows's.
        {"ISO-2022-JP",
         Utf16("ReadMe \xE3\x81\x82\xE3\x80\x9C\xE8\xA1\xA8 1.0\r\nsecond line\r\n", "ISO-2022-JP", ""),
         TextEncoding::Iso2022Jp, cp932},
        // "①" (row 13, which Windows adds to ISO-2022-JP) and half-width katakana behind ESC ( I.
        {"ISO-2022-JP, Windows", "\x1B$B-!\x1B(I123\x1B(B x\r\n", TextEncoding::Iso2022Jp,
         Sjis("①ｱｲｳ x\r\n")},
        {"UTF-16LE", Utf16(utf8, "UTF-16LE", ""), TextEncoding::Utf16LENoBom, cp932},
        {"UTF-16BE", Utf16(utf8, "UTF-16BE", ""), TextEncoding::Utf16BENoBom, cp932},
        // Half-width katakana in CP932 whose bytes pair up as EUC-JP kanji: still CP932.
        {"CP932 katakana", Sjis("ｱﾝｲﾝｽﾄｰﾙ ﾒﾓﾘｸﾘｰﾅｰ\r\n"), TextEncoding::Cp932, Sjis("ｱﾝｲﾝｽﾄｰﾙ ﾒﾓﾘｸﾘｰﾅｰ\r\n")},
    };
    for (const Case& c : cases) {
        const DecodedText d = DecodeForeignText(c.bytes);
        ASSERT_TRUE(d.ok) << c.what;
        EXPECT_EQ(d.encoding, c.encoding) << c.what;
        EXPECT_EQ(Cp932ToDisplayUtf8(d.text), Cp932ToDisplayUtf8(c.text)) << c.what;
    }
}

TEST(ImportReadMe, RefusesUtf16WithoutAMarkItCannotTellApart) {
    // Japanese with little ASCII: the zero bytes keep to one offset but are too few to be sure;
    // an odd length cannot be UTF-16 at all. A stray NUL is no sign of UTF-16.
    const std::string kana = Utf16(Repeat("\xE3\x81\x82", 40) + "\r\n", "UTF-16LE", "");
    const std::string bomless = Sjis("UTF-16 のようですが BOM がありません");
    EXPECT_EQ(ImportReadMe(Repeat(kana, 4)).message, bomless);
    EXPECT_EQ(ImportReadMe(Utf16("ReadMe text\r\n", "UTF-16LE", "") + "x").message, bomless);
    EXPECT_EQ(ImportReadMe(std::string("text\0more", 9)).message,
              Sjis("テキストファイルではありません（NUL バイトがあります）"));
}

TEST(DecodeForeignText, RefusesWhatCp932CannotHoldAndBrokenSequences) {
    // An emoji on the second line has no CP932 code: refused with its line, never replaced.
    DecodedText d = DecodeForeignText("first\r\nsmile \xF0\x9F\x98\x80\r\n");
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.badLine, 2u);
    EXPECT_EQ(d.badCharacter, "\xF0\x9F\x98\x80");
    // A lone surrogate in UTF-16 and a broken sequence after a UTF-8 mark.
    EXPECT_FALSE(DecodeForeignText(std::string("\xFF\xFE\x00\xD8\x41\x00", 6)).ok);
    EXPECT_FALSE(DecodeForeignText("\xEF\xBB\xBF\xE3\x81").ok);
    // Overlong forms and surrogates are not UTF-8: such bytes are read as CP932.
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));
    EXPECT_EQ(DecodeForeignText("\x82\xA0").encoding, TextEncoding::Cp932);
}

TEST(ImportReadMe, RefusesNulAndNamesTheCharacterCp932Lacks) {
    const ImportResult nul = ImportReadMe(std::string("text\0more", 9));
    EXPECT_FALSE(nul.ok);
    EXPECT_EQ(nul.message, Sjis("テキストファイルではありません（NUL バイトがあります）"));
    const ImportResult emoji = ImportReadMe("a\nb\nc \xF0\x9F\x98\x80\n");
    EXPECT_FALSE(emoji.ok);
    EXPECT_EQ(emoji.message, Sjis("3 行目の文字 U+1F600 は Shift_JIS で表せないため、読み込めません"));
    // Counted as the lines are split: CR LF, LF and a lone CR each end one.
    for (const char* breaks : {"\r\n", "\r", "\n"}) {
        const std::string b = breaks;
        const ImportResult r = ImportReadMe("a" + b + "b" + b + "c \xF0\x9F\x98\x80" + b);
        EXPECT_EQ(r.message, Sjis("3 行目の文字 U+1F600 は Shift_JIS で表せないため、読み込めません"))
            << testing::PrintToString(b);
    }
}

// ---- Our own ReadMes ------------------------------------------------------------------------

TEST(ImportOwnReadMe, RoundTripsEveryStyleBracketIndentAndPattern) {
    const std::pair<std::string, std::string> brackets[] = {
        {"", ""},   {Sjis("【"), Sjis("】")}, {Sjis("≪"), Sjis("≫")},
        {"[", "]"}, {Sjis("■"), ""},          {"<<", ">>>"}};
    const std::string patterns[] = {"*", "=-", "*-+", Sjis("＝"), "-" + Sjis("＊"), "", Sjis("■□")};
    unsigned seed = 1;
    for (int style = 0; style < kBuiltinStyleCount; ++style)
        for (const auto& [left, right] : brackets)
            for (int indent = 0; indent <= 10; ++indent)
                for (std::size_t line = 0; line < std::size(patterns); ++line) {
                    Dice d{seed++};
                    ReadMeProject p = GeneratedProject(d);
                    p.Preview.Style = BuiltinStyleName(style);
                    p.Preview.LeftBracket = left;
                    p.Preview.RightBracket = right;
                    p.Preview.Indent = indent;
                    p.Preview.HorizLine1 = patterns[line];
                    p.Preview.HorizLine2 = patterns[(line + 3) % std::size(patterns)];
                    const std::string composed = Compose(p);
                    const ImportResult r = ImportReadMe(composed);
                    ASSERT_TRUE(r.ok);
                    ReadMeProject q = r.project;
                    q.LastUpDate = p.LastUpDate;
                    const std::string again = Compose(q);
                    EXPECT_TRUE(r.ownReadMe) << "seed " << seed - 1;
                    if (again != composed) {
                        const Lines a = SplitLines(again), b = SplitLines(composed);
                        std::size_t i = 0;
                        while (i < a.size() && i < b.size() && a[i] == b[i])
                            ++i;
                        ADD_FAILURE() << "line " << i << "\nagain:    ["
                                      << (i < a.size() ? Cp932ToDisplayUtf8(a[i]) : "-") << "]\ncomposed: ["
                                      << (i < b.size() ? Cp932ToDisplayUtf8(b[i]) : "-") << "]";
                    }
                    ASSERT_EQ(again, composed)
                        << "seed " << seed - 1 << " style " << style << " indent " << indent;
                }
}

// ---- The ambiguous ReadMes of docs/import.md --------------------------------------------------

namespace {

ReadMeProject SmallProject() {
    ReadMeProject p = StartupDefaults();
    p.LastUpDate = "2026/12/11";
    p.SoftName = "Tool";
    p.Version = "1.0";
    p.Producer = Sjis("山田");
    return p;
}

// Composes p, imports the result and composes the import with p's date.
struct RoundTrip {
    std::string composed, again;
    ImportResult imported;
    explicit RoundTrip(const ReadMeProject& p) : composed(Compose(p)), imported(ImportReadMe(composed)) {
        ReadMeProject q = imported.project;
        q.LastUpDate = p.LastUpDate;
        again = Compose(q);
    }
};

} // namespace

TEST(ImportOwnReadMe, SectionLineLikeATitleLineStartsASection) {
    // With indent 0 and no brackets, an empty line and a line "インストール" inside the
    // introduction read as the end of that section and the install section's title.
    ReadMeProject p = SmallProject();
    p.Preview.LeftBracket = p.Preview.RightBracket = "";
    p.Preview.Indent = 0;
    p.SectionText[Section::introduction] = Sjis("one\r\n\r\nインストール\r\ntwo\r\n");
    const RoundTrip r(p);
    EXPECT_TRUE(r.imported.ownReadMe);
    EXPECT_EQ(r.imported.project.SectionText[Section::introduction], "one\r\n");
    EXPECT_EQ(r.imported.project.SectionText[Section::install], "two\r\n");
    EXPECT_EQ(r.again, r.composed);
    // When the install section is written too, the second install title goes to a free section
    // titled "インストール", which pads to the same title.
    p.SectionText[Section::install] = "three\r\n";
    const RoundTrip both(p);
    EXPECT_EQ(both.imported.project.Other1Title, Sjis("インストール"));
    EXPECT_EQ(both.imported.project.SectionText[Section::other1], "three\r\n");
    EXPECT_EQ(both.again, both.composed);
}

TEST(ImportOwnReadMe, FreeSectionTitledLikeAFixedOneBecomesThatSection) {
    ReadMeProject p = SmallProject();
    p.Other1Title = Sjis("はじめに");
    p.SectionText[Section::other1] = "free\r\n";
    const RoundTrip alone(p);
    EXPECT_EQ(alone.imported.project.SectionText[Section::introduction], "free\r\n");
    EXPECT_TRUE(alone.imported.project.Other1Title.empty());
    EXPECT_EQ(alone.again, alone.composed);
    // Beside the real introduction, the one written first is taken for the fixed section.
    p.SectionText[Section::introduction] = "intro\r\n";
    p.SectionOrder = {Sjis("その他１"), Sjis("はじめに")};
    const RoundTrip both(p);
    EXPECT_EQ(both.imported.project.SectionText[Section::introduction], "free\r\n");
    EXPECT_EQ(both.imported.project.SectionText[Section::other1], "intro\r\n");
    EXPECT_EQ(both.imported.project.Other1Title, Sjis("はじめに"));
    EXPECT_EQ(both.again, both.composed);
}

TEST(ImportOwnReadMe, GeneralStyleSplitsTheVersionAtTheLastTwoSpaces) {
    ReadMeProject p = SmallProject();
    p.Preview.Style = BuiltinStyleName(3);
    p.SoftName = "My  Tool";
    p.Version = "1.0";
    const RoundTrip plain(p);
    EXPECT_EQ(plain.imported.project.SoftName, "My  Tool");
    EXPECT_EQ(plain.imported.project.Version, "1.0");
    // Two spaces in the version as well: the name takes the first part of the version.
    p.Version = "1.0  beta";
    const RoundTrip twice(p);
    EXPECT_EQ(twice.imported.project.SoftName, "My  Tool  1.0");
    EXPECT_EQ(twice.imported.project.Version, "beta");
    EXPECT_EQ(twice.again, twice.composed);
}

TEST(ImportOwnReadMe, Simple1PaddingOfAHiddenAuthorIsNotRestored) {
    // The copyright holder is shown, the longer author is not, yet the author's length set the
    // column of the copyright line. The import keeps what is shown; the line moves right.
    ReadMeProject p = SmallProject();
    p.Preview.Style = BuiltinStyleName(1);
    p.CopyRight = "Co";
    p.Producer = "A rather long author name, longer than the holder";
    p.HomePage = "http://";
    const RoundTrip r(p);
    EXPECT_TRUE(r.imported.ownReadMe);
    EXPECT_EQ(r.imported.project.Preview.Style, BuiltinStyleName(1));
    EXPECT_EQ(r.imported.project.CopyRight, "Co");
    EXPECT_TRUE(r.imported.project.Producer.empty());
    const Lines a = SplitLines(r.again), b = SplitLines(r.composed);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(TrimBlanks(a[2]), TrimBlanks(b[2]));
    EXPECT_GT(a[2].size(), b[2].size());
}

TEST(ImportOwnReadMe, ShippedReadMeGivesBackTheSampleProject) {
    const fs::path data = BW_DATA_DIR;
    const ReadResult file = ReadWholeFile(data / "ReadMe.txt");
    ASSERT_TRUE(file.ok());
    const ImportResult r = ImportReadMe(file.bytes);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.ownReadMe);

    ReadMeProject sample = StartupDefaults();
    ASSERT_TRUE(OpenProject(sample, ProgramFolders{data / "sample"},
                            data / "sample" / "project" / "Brindlewocket.bwk")
                    .ok());
    const ReadMeProject& p = r.project;
    auto items = [](const ReadMeProject& q) {
        return std::vector<std::string>{q.SoftName, q.Version,   q.ArcName,  q.ArcExt,
                                        q.Kind,     q.Value,     q.DevLang,  q.RunTime,
                                        q.Producer, q.CopyRight, q.HomePage, q.Mailadrs};
    };
    EXPECT_EQ(items(p), items(sample));
    // The date is never stored; the ReadMe shows the release date it was made with.
    const std::string script = ReadBytes(data / ".." / "scripts" / "make-data.sh");
    const std::size_t at = script.find("\nreadme_date=");
    ASSERT_NE(at, std::string::npos);
    std::string date = script.substr(at + 13, script.find('\n', at + 1) - at - 13);
    std::erase(date, '"');
    EXPECT_EQ(p.LastUpDate, date);
    EXPECT_EQ(p.BasicOrder, sample.BasicOrder);
    EXPECT_EQ(p.Other1Title, sample.Other1Title);
    for (const SectionInfo& row : kSectionTable)
        EXPECT_EQ(SplitLines(p.SectionText[row.id]), SplitLines(sample.SectionText[row.id])) << row.key;
    EXPECT_EQ(p.Preview, sample.Preview);
    // The written sections in the sample's order (the empty ones follow in table order).
    std::vector<std::string> written;
    for (const std::string& caption : sample.SectionOrder)
        if (!sample.SectionText[*FindSectionByCaption(caption)].empty()) written.push_back(caption);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), p.SectionOrder.begin()));
}

// ---- ReadMes written by hand ------------------------------------------------------------------

namespace {

const fs::path kHandWritten = fs::path(BW_TEST_DATA_DIR) / "import";

ImportResult ImportFile(const std::string& name) {
    const ReadResult file = ReadWholeFile(kHandWritten / name);
    EXPECT_TRUE(file.ok()) << name;
    return ImportReadMe(file.bytes);
}

std::string Trimmed(std::string_view line) {
    std::string_view t = TrimBlanks(line);
    const std::string full = Sjis("　");
    while (t.starts_with(full))
        t = TrimBlanks(t.substr(full.size()));
    return std::string(t);
}

// Every non-blank line of the ReadMe is a rule line, one of the titles, a section line or a
// header line whose value is a basic item or a section line.
void ExpectNoLineLost(const std::string& name, const ImportResult& r,
                      const std::vector<std::string>& titles) {
    const ReadMeProject& p = r.project;
    const std::vector<std::string> fields = {
        p.SoftName, p.Version,  p.ArcName + p.ArcExt, p.LastUpDate, p.Kind,    p.DevLang,
        p.RunTime,  p.Producer, p.CopyRight,          p.HomePage,   p.Mailadrs};
    const ReadResult file = ReadWholeFile(kHandWritten / name);
    for (const std::string& line : SplitLines(file.bytes)) {
        const std::string t = Trimmed(line);
        if (t.empty() || std::find(titles.begin(), titles.end(), t) != titles.end()) continue;
        if (t.find_first_not_of("-=") == std::string::npos) continue; // a rule line
        bool kept = false;
        for (const std::string& text : p.SectionText)
            for (const std::string& l : SplitLines(text))
                kept = kept || Trimmed(l) == t || (!Trimmed(l).empty() && t.ends_with(": " + Trimmed(l))) ||
                       (!Trimmed(l).empty() && t.ends_with(Sjis("】 ") + Trimmed(l)));
        for (const std::string& f : fields)
            kept = kept || (!f.empty() && t.ends_with(f));
        EXPECT_TRUE(kept) << name << ": " << Cp932ToDisplayUtf8(t);
    }
}

Lines TextLinesOf(const ReadMeProject& p, Section k) {
    return SplitLines(p.SectionText[k]);
}

std::vector<std::string> SjisAll(std::initializer_list<const char*> utf8) {
    std::vector<std::string> out;
    for (const char* s : utf8)
        out.push_back(Sjis(s));
    return out;
}

} // namespace

TEST(ImportHandWritten, RuleHeaderBlockAndAngleTitles) {
    const ImportResult r = ImportFile("memo_rule_header.txt");
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.ownReadMe);
    EXPECT_EQ(r.encoding, TextEncoding::Cp932);
    const ReadMeProject& p = r.project;
    EXPECT_EQ(p.SoftName, Sjis("かんたんメモ"));
    EXPECT_EQ(p.Version, "2.1");
    EXPECT_EQ(p.Producer, Sjis("佐藤花子"));
    EXPECT_EQ(p.Kind, Sjis("フリーウェア"));
    EXPECT_EQ(p.Mailadrs, "hanako@example.jp");
    EXPECT_EQ(
        TextLinesOf(p, Section::introduction),
        SjisAll({"デスクトップに小さなメモを貼っておけるソフトです。", "メモの色は５色から選べます。"}));
    EXPECT_EQ(TextLinesOf(p, Section::install), SjisAll({"zipファイルを好きなフォルダに展開してください。",
                                                         "memo.exe を起動すれば使えます。"}));
    // An indented "■" line inside a section is text, keeping what it has beyond the section's indent.
    EXPECT_EQ(TextLinesOf(p, Section::howuse)[3], Sjis("  ■ ショートカット"));
    EXPECT_EQ(p.Other1Title, Sjis("連絡先"));
    EXPECT_EQ(TextLinesOf(p, Section::other1), SjisAll({"不具合や要望はメールでお知らせください。"}));
    EXPECT_EQ(std::vector<std::string>(p.SectionOrder.begin(), p.SectionOrder.begin() + 4),
              SjisAll({"はじめに", "インストール", "使い方", "その他１"}));
    EXPECT_EQ(p.Preview.LeftBracket, Sjis("＜"));
    EXPECT_EQ(p.Preview.RightBracket, Sjis("＞"));
    ExpectNoLineLost("memo_rule_header.txt", r, SjisAll({"＜インストール＞", "＜使い方＞", "＜連絡先＞"}));
}

TEST(ImportHandWritten, LenticularTitlesAndSynonyms) {
    const ImportResult r = ImportFile("bracket_titles.txt");
    ASSERT_TRUE(r.ok);
    const ReadMeProject& p = r.project;
    EXPECT_EQ(p.SoftName, Sjis("画像縮小ツール"));
    EXPECT_EQ(p.Version, "Ver.0.98");
    EXPECT_EQ(p.Producer, Sjis("鈴木一郎"));
    EXPECT_EQ(p.HomePage, "https://example.net/shrink/");
    EXPECT_EQ(p.Kind, Sjis("シェアウェア（1,000円）"));
    // 概要, 必要環境, 操作方法 and 注意 are synonyms; a header line naming a section starts it.
    EXPECT_EQ(TextLinesOf(p, Section::introduction),
              SjisAll({"画像をまとめて縮小するソフトです。", "ドラッグ＆ドロップで使えます。"}));
    EXPECT_EQ(TextLinesOf(p, Section::operate),
              SjisAll({"Windows 10 / 11", "", "【必要環境】", ".NET Framework 4.8 が必要です。"}));
    EXPECT_EQ(TextLinesOf(p, Section::howuse),
              SjisAll({"1. 縮小したい画像をウィンドウにドロップします。",
                       "2. 倍率を選んで「実行」を押します。", "   元の画像は上書きされません。"}));
    EXPECT_EQ(TextLinesOf(p, Section::ESCclause),
              SjisAll({"このソフトを使用したことによる損害について、作者は責任を負いません。"}));
    // Unknown titles fill the free sections; the fourth stays in the text where it stands, a
    // line of the third.
    EXPECT_EQ(p.Other1Title, Sjis("謝辞"));
    EXPECT_EQ(p.Other2Title, "FAQ");
    EXPECT_EQ(p.Other3Title, Sjis("既知の問題"));
    EXPECT_EQ(TextLinesOf(p, Section::other3), SjisAll({"PNG の透過が失われることがあります。", "",
                                                        "【おまけ】", "ソースコードも同梱しています。"}));
    EXPECT_EQ(std::vector<std::string>(p.SectionOrder.begin(), p.SectionOrder.begin() + 7),
              SjisAll({"動作環境", "はじめに", "使い方", "免責", "その他１", "その他２", "その他３"}));
    ExpectNoLineLost("bracket_titles.txt", r,
                     SjisAll({"【概要】", "【必要環境】", "【操作方法】", "【注意】", "【謝辞】", "【FAQ】",
                              "【既知の問題】", "【おまけ】"}));
}

TEST(ImportHandWritten, UnderlinedTitlesAndAChangeLog) {
    const ImportResult r = ImportFile("underlined_changelog.txt");
    ASSERT_TRUE(r.ok);
    const ReadMeProject& p = r.project;
    // The heading over the first rule opens no section; the header block under it is read.
    EXPECT_EQ(p.Producer, "Kenji Ito");
    EXPECT_EQ(p.Version, "3.0.1");
    EXPECT_EQ(p.LastUpDate, "2026/11/30");
    EXPECT_EQ(p.HomePage, "https://foosync.example.org/");
    // The date line stays as text too: the project keeps no last update date.
    EXPECT_EQ(TextLinesOf(p, Section::introduction),
              SjisAll({"Foo Sync 3.0", "", "Foo Sync はフォルダを同期するコマンドラインツールです。", "",
                       "Date: 2026/11/30"}));
    EXPECT_EQ(TextLinesOf(p, Section::install), SjisAll({"$ make", "$ sudo make install"}));
    EXPECT_EQ(TextLinesOf(p, Section::howuse),
              SjisAll({"foosync SRC DST", "  SRC の内容を DST に同期します。"}));
    EXPECT_EQ(TextLinesOf(p, Section::history),
              SjisAll({"3.0.1 (2026/11/30)", "  - 同期中に中断すると一時ファイルが残る問題を修正",
                       "3.0 (2026/10/01)", "  - 差分転送に対応"}));
    EXPECT_EQ(TextLinesOf(p, Section::copyright),
              SjisAll({"MIT", "", "5. 著作権", "Copyright (C) 2026 Kenji Ito"}));
    EXPECT_TRUE(p.Other1Title.empty());
    ExpectNoLineLost(
        "underlined_changelog.txt", r,
        SjisAll({"1. インストール方法", "2. 使い方", "3. ファイル構成", "4. 変更履歴", "5. 著作権"}));
}

TEST(ImportHandWritten, Utf8AndUtf16GiveTheSameProject) {
    const ReadResult file = ReadWholeFile(kHandWritten / "bracket_titles.txt");
    const std::string utf8 = *Cp932ToUtf8(file.bytes);
    const ReadMeProject expected = ImportReadMe(file.bytes).project;
    const std::pair<std::string, TextEncoding> inputs[] = {
        {utf8, TextEncoding::Utf8},
        {"\xEF\xBB\xBF" + utf8, TextEncoding::Utf8Bom},
        {Utf16(utf8, "UTF-16LE", "\xFF\xFE"), TextEncoding::Utf16LE},
        {Utf16(utf8, "UTF-16BE", "\xFE\xFF"), TextEncoding::Utf16BE},
    };
    for (const auto& [bytes, encoding] : inputs) {
        const ImportResult r = ImportReadMe(bytes);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.encoding, encoding);
        EXPECT_EQ(r.project, expected) << TextEncodingName(encoding);
    }
}

TEST(ImportHandWritten, UserLayoutReadMeKeepsEverySection) {
    // A ReadMe of a user layout is no built-in style: its titles (the program's own, in
    // brackets) and its "label : value" header are read like those of any other ReadMe.
    const fs::path data = BW_DATA_DIR;
    ReadMeProject sample = StartupDefaults();
    ASSERT_TRUE(OpenProject(sample, ProgramFolders{data / "sample"},
                            data / "sample" / "project" / "Brindlewocket.bwk")
                    .ok());
    ComposerState state;
    ASSERT_TRUE(RefreshPreview(state, sample, HeaderChoice::Layout("Box.txt"), data).ok());
    const ImportResult r = ImportReadMe(state.ReadMeLines->Joined("\r\n"));
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.ownReadMe);
    EXPECT_EQ(r.project.Producer, sample.Producer);
    EXPECT_EQ(r.project.HomePage, sample.HomePage);
    for (const SectionInfo& row : kSectionTable) {
        if (row.id == Section::introduction || IsFreeSection(row.id)) continue;
        EXPECT_EQ(TextLinesOf(r.project, row.id), SplitLines(sample.SectionText[row.id])) << row.key;
    }
    // The layout's box before the first title is text before the first title: the introduction
    // follows it under its own title line.
    const Lines intro = TextLinesOf(r.project, Section::introduction),
                expected = SplitLines(sample.SectionText[Section::introduction]);
    ASSERT_GT(intro.size(), expected.size());
    EXPECT_TRUE(
        std::equal(expected.begin(), expected.end(), intro.end() - static_cast<long>(expected.size())));
    EXPECT_EQ(intro[intro.size() - expected.size() - 1], Sjis("【　はじめに　】"));
    EXPECT_EQ(intro[2], Sjis("┃  Brindlewocket  1.0.0"));
    EXPECT_EQ(r.project.Other1Title, sample.Other1Title);
    EXPECT_EQ(TextLinesOf(r.project, Section::other1), SplitLines(sample.SectionText[Section::other1]));
}

TEST(ImportHandWritten, SummaryNamesAScreenfulOfTitles) {
    // Forty titles: thirty are named, the rest counted. Past the three free sections, titles
    // of no section stay in the text, named up to thirty; every text still reaches その他３.
    std::string readme = "Notes\r\n";
    for (int i = 0; i < 40; ++i)
        readme += "[Usage]\r\ntext " + std::to_string(i) + "\r\n[Topic " + std::to_string(i) + "]\r\nmore " +
                  std::to_string(i) + "\r\n";
    const ImportResult r = ImportReadMe(readme);
    ASSERT_TRUE(r.ok);
    const std::string summary = ImportSummaryText(r);
    EXPECT_NE(summary.find(Sjis("見出し「Topic 1」 → その他２")), std::string::npos);
    EXPECT_NE(summary.find(Sjis("見出し「Usage」 → 使い方（見出し行ごと追加） (1 行)")), std::string::npos);
    EXPECT_NE(summary.find(Sjis("ほか 13 個の見出し")), std::string::npos);
    EXPECT_NE(summary.find(Sjis("本文の行として残した見出し: Topic 3、Topic 4、")), std::string::npos);
    EXPECT_NE(summary.find(Sjis("、Topic 32、...")), std::string::npos);
    EXPECT_EQ(summary.find(Sjis("Topic 33")), std::string::npos);
    EXPECT_EQ(TextLinesOf(r.project, Section::howuse).back(), "more 39");
}

TEST(ImportCreate, SavesTheImportedRecordOrSaysWhichStepFailed) {
    TempFolder tmp;
    const ProgramFolders folders{tmp.path()};
    std::filesystem::create_directories(folders.ProjectFolder());
    const ImportResult r = ImportReadMe("Notes\r\n[Topic]\r\ntext\r\n");
    ASSERT_TRUE(r.ok);

    ReadMeProject p = StartupDefaults();
    const ImportCreateOutcome made =
        CreateProjectFromImport(p, folders, "Imp", "me", "http://", "", r.project);
    ASSERT_TRUE(made.ok()) << made.message();
    EXPECT_FALSE(p.SavePending);
    ReadMeProject back = StartupDefaults();
    ASSERT_TRUE(OpenProject(back, folders, folders.ProjectFolder() / "Imp.bwk").ok());
    EXPECT_EQ(back.SectionText, p.SectionText);
    EXPECT_EQ(back.Producer, "me");

    // A disk that fills up half-way leaves no project behind, and the retry makes it.
    const ImportResult big = ImportReadMe("Notes\r\n[Topic]\r\n" + std::string(5000, 'x') + "\r\n");
    ASSERT_TRUE(big.ok);
    const auto before = Snapshot(tmp.path());
    {
        FileSizeLimit limit(3000);
        ReadMeProject q = StartupDefaults();
        EXPECT_FALSE(CreateProjectFromImport(q, folders, "Big", "me", "http://", "", big.project).ok());
        EXPECT_FALSE(IsProjectOpen(q));
    }
    EXPECT_EQ(Snapshot(tmp.path()), before);
    EXPECT_FALSE(std::filesystem::exists(folders.ProjectFolder() / "Big"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folders.ProjectFolder()),
                            std::filesystem::directory_iterator()),
              2); // Imp.bwk and Imp
    ReadMeProject retried = StartupDefaults();
    EXPECT_TRUE(CreateProjectFromImport(retried, folders, "Big", "me", "http://", "", big.project).ok());
    std::string sections;
    for (const std::filesystem::path& file : retried.SectionPath)
        sections += ReadBytes(file);
    EXPECT_NE(sections.find(std::string(5000, 'x')), std::string::npos);

    // A name the wizard cannot create: its own failure text, and no project made.
    ReadMeProject q = StartupDefaults();
    const ImportCreateOutcome refused =
        CreateProjectFromImport(q, folders, "..", "me", "http://", "", r.project);
    ASSERT_FALSE(refused.ok());
    ReadMeProject scratch = StartupDefaults();
    EXPECT_EQ(refused.message(), CreateProject(scratch, folders, "..", "me", "http://", "").message());
}

// ---- Values as typed ----------------------------------------------------------------------

TEST(ImportValues, ComeBackAsTypedThroughComposeImportSaveAndOpen) {
    // Values the INI reader would change (blanks at the ends, enclosing quotation marks) come
    // back as they were; a value over the 2047 bytes a field takes is cut on a character
    // boundary, and the summary names the field. Over the cap the project could be saved
    // but never opened again.
    const std::string kanji = Sjis("表");
    const std::string cutNote = Sjis(" は長すぎるため 2047 バイトで切りました");
    struct Case {
        const char* what;
        std::string value;
        std::string back; // what the field holds after the import, the save and the open
    } cases[] = {
        {"plain", "C++20", "C++20"},
        {"blanks at both ends", "  C++ 20 ", "  C++ 20 "},
        {"double quotes", "\"Quoted Tool\"", "\"Quoted Tool\""},
        {"single quotes", "'Quoted Tool'", "'Quoted Tool'"},
        {"a quote at one end", "\"open", "\"open"},
        {"2047 bytes", std::string(2047, 'x'), std::string(2047, 'x')},
        {"2047 bytes ending in a double-byte character", std::string(2045, 'x') + kanji,
         std::string(2045, 'x') + kanji},
        {"2048 bytes", std::string(2048, 'x'), std::string(2047, 'x')},
        {"a double-byte character across the limit", std::string(2046, 'x') + kanji, std::string(2046, 'x')},
        {"9 MB", std::string(9 << 20, 'x'), std::string(2047, 'x')},
    };
    TempFolder tmp;
    const ProgramFolders folders{tmp.path()};
    std::filesystem::create_directories(folders.ProjectFolder());
    int n = 0;
    for (const Case& c : cases) {
        ReadMeProject p = SmallProject();
        p.DevLang = c.value;
        const ImportResult r = ImportReadMe(Compose(p));
        ASSERT_TRUE(r.ok) << c.what;
        EXPECT_TRUE(r.ownReadMe) << c.what;
        EXPECT_EQ(r.project.DevLang, c.back) << c.what;
        const bool cut = c.back != c.value;
        EXPECT_EQ(
            std::count(r.summary.begin(), r.summary.end(), BasicItemCaption(BasicItem::language) + cutNote),
            cut ? 1 : 0)
            << c.what;

        ReadMeProject made = StartupDefaults();
        const std::string name = "V" + std::to_string(n++);
        ASSERT_TRUE(CreateProjectFromImport(made, folders, name, "me", "http://", "", r.project).ok())
            << c.what;
        ReadMeProject back = StartupDefaults();
        ASSERT_TRUE(OpenProject(back, folders, folders.ProjectFolder() / (name + ".bwk")).ok()) << c.what;
        EXPECT_EQ(back.DevLang, c.back) << c.what;
        // The reopened project composes the ReadMe it came from (less what was cut).
        ReadMeProject q = p;
        q.DevLang = c.back;
        back.LastUpDate = q.LastUpDate;
        back.Producer = q.Producer;
        back.HomePage = q.HomePage;
        back.Mailadrs = q.Mailadrs;
        EXPECT_EQ(Compose(back), Compose(q)) << c.what;
    }

    // A hand-written header line keeps its quotation marks too.
    const ImportResult hand = ImportReadMe(Sjis("ソフト名 : \"Quoted Tool\"\r\n作者 : 'me'\r\n"));
    ASSERT_TRUE(hand.ok);
    EXPECT_EQ(hand.project.SoftName, "\"Quoted Tool\"");
    ReadMeProject made = StartupDefaults();
    ASSERT_TRUE(CreateProjectFromImport(made, folders, "Hand", "'me'", "http://", "", hand.project).ok());
    ReadMeProject back = StartupDefaults();
    ASSERT_TRUE(OpenProject(back, folders, folders.ProjectFolder() / "Hand.bwk").ok());
    EXPECT_EQ(back.SoftName, "\"Quoted Tool\"");
    EXPECT_EQ(back.Producer, "'me'");

    // A 9 MB name in a hand-written header: the project holds, and the summary shows, 2047 bytes.
    const ImportResult huge = ImportReadMe(Sjis("ソフト名 : ") + std::string(9 << 20, 'n') + "\r\n");
    ASSERT_TRUE(huge.ok);
    EXPECT_EQ(huge.project.SoftName, std::string(2047, 'n'));
    EXPECT_EQ(huge.summary.back(), Sjis("ソフト名 は長すぎるため 2047 バイトで切りました"));
    for (const std::string& line : huge.summary)
        EXPECT_LT(line.size(), 2100u);
}

TEST(ImportValues, EveryShortFieldIsCutToItsLimitAndNamed) {
    // Every single-line field takes 2047 bytes; the brackets' pickers take 3, and a reading
    // with a longer bracket is none this program wrote.
    ReadMeProject p = SmallProject();
    p.SoftName = std::string(3000, 's');
    p.Other1Title = std::string(2046, 't') + Sjis("表");
    p.SectionText[Section::other1] = "text\r\n";
    p.Preview.HorizLine2 = std::string(2100, '-');
    const ImportResult r = ImportReadMe(Compose(p));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.project.SoftName, std::string(2047, 's'));
    EXPECT_EQ(r.project.Other1Title, std::string(2046, 't'));
    const Lines tail(r.summary.end() - 2, r.summary.end());
    EXPECT_EQ(tail, (Lines{Sjis("ソフト名 は長すぎるため 2047 バイトで切りました"),
                           Sjis("その他１の項目名 は長すぎるため 2047 バイトで切りました")}));

    // Several at once: the basic items in their order, then the parts of the archive and the kind.
    const std::string big(3000, 'x');
    const ImportResult several = ImportReadMe(
        Sjis("ソフト名：") + big + "\r\n" + Sjis("作者：") + big + "\r\n" + Sjis("アーカイブ：a.") + big +
        "\r\n" + Sjis("種別：") + big + "\r\n" + Sjis("最終更新日：") + big + "\r\n\r\nbody\r\n");
    ASSERT_TRUE(several.ok);
    auto cut = [](const char* name) { return Sjis(name) + Sjis(" は長すぎるため 2047 バイトで切りました"); };
    EXPECT_EQ(
        Lines(several.summary.end() - 5, several.summary.end()),
        (Lines{cut("ソフト名"), cut("最終更新日"), cut("種別"), cut("作者名"), cut("アーカイブ名の拡張子")}));

    p = SmallProject();
    p.SectionText[Section::install] = "text\r\n";
    p.Preview.LeftBracket = Sjis("【【");
    p.Preview.RightBracket = Sjis("】】");
    const ImportResult brackets = ImportReadMe(Compose(p));
    ASSERT_TRUE(brackets.ok);
    EXPECT_LE(brackets.project.Preview.LeftBracket.size(), kBracketMaxBytes);
    EXPECT_LE(brackets.project.Preview.RightBracket.size(), kBracketMaxBytes);
}
