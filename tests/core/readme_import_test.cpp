// Importing a plain-text ReadMe: our own ReadMes come back byte for byte, the ambiguous ones
// as docs/import.md says, and ReadMes written by hand lose no line.

#include "composer/composer.h"
#include "composer/readme_import.h"
#include "project/project_store.h"
#include "store_test_support.h"
#include "text/cp932.h"
#include "text/decode.h"
#include "text/files.h"
#include "text/lines.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <vector>

using namespace bw;
using namespace bw::test;
using Lines = std::vector<std::string>;

namespace {

std::string Compose(const ReadMeProject& p) {
    ComposerState state;
    RefreshPreview(state, p, HeaderChoiceFromOptions(p.Preview), "/nonexistent");
    return state.ReadMeLines.Joined("\r\n");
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
    for (int k = 0; k < kSectionCount; ++k)
        p.SectionText[static_cast<std::size_t>(k)] = d.next(3) == 0 ? "" : SectionText(d);
    const std::string titles[] = {"", Sjis("謝辞"), "  FAQ  ", Sjis("よくある質問と答え"), "abcdefghijkl",
                                  "abcdefghijklm", Sjis("送金")};
    p.Other1Title = titles[d.next(std::size(titles))];
    p.Other2Title = titles[d.next(std::size(titles))];
    p.Other3Title = titles[d.next(std::size(titles))];
    if (d.coin())
        p.SectionText[history] = Sjis("2026/12/11 Ver1.0.2\r\n  ・不具合を直しました\r\n\r\n2026/12/01 Ver1.0\r\n"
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
        const std::string expected = c.bytes == "ReadMe\r\n" ? c.bytes : c.bytes.size() == 3 ? Sjis("ア") : cp932;
        EXPECT_EQ(d.text, expected);
    }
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
}

// ---- Our own ReadMes ------------------------------------------------------------------------

TEST(ImportOwnReadMe, RoundTripsEveryStyleBracketIndentAndPattern) {
    const std::pair<std::string, std::string> brackets[] = {
        {"", ""}, {Sjis("【"), Sjis("】")}, {Sjis("≪"), Sjis("≫")}, {"[", "]"}, {Sjis("■"), ""}, {"<<", ">>>"}};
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
                        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
                        ADD_FAILURE() << "line " << i << "\nagain:    [" << (i < a.size() ? Cp932ToDisplayUtf8(a[i]) : "-") << "]\ncomposed: [" << (i < b.size() ? Cp932ToDisplayUtf8(b[i]) : "-") << "]";
                    }
                    ASSERT_EQ(again, composed)
                        << "seed " << seed - 1 << " style " << style << " indent " << indent;
                }
}
