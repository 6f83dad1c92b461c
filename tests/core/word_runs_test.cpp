#include "text/cp932.h"
#include "text/word_runs.h"

#include <gtest/gtest.h>

#include <string>

using namespace bw;

namespace {

// The script a character has by its Unicode code point: what the CP932 byte ranges must agree with.
Script ScriptByCodePoint(char32_t cp) {
    const auto in = [cp](char32_t first, char32_t last) { return cp >= first && cp <= last; };
    if (in(U'0', U'9') || in(U'A', U'Z') || in(U'a', U'z') || cp == U'_') return Script::Word;
    if (in(0x4E00, 0x9FFF) || in(0xF900, 0xFAFF) || in(U'々', U'〇') || cp == U'ヶ') return Script::Kanji;
    if (in(U'ぁ', U'ゖ') || cp == U'ゝ' || cp == U'ゞ') return Script::Hiragana;
    if (in(U'ァ', U'ヺ') || cp == U'ー' || cp == U'ヽ' || cp == U'ヾ' || in(U'ｦ', U'ﾟ'))
        return Script::Katakana;
    return Script::Other;
}

} // namespace

TEST(WordRuns, EveryCharacterHasTheScriptOfItsCodePoint) {
    // Every one- and two-byte code that decodes: the byte ranges and the Unicode blocks agree.
    int kanji = 0;
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        std::string s = code <= 0xFF
                            ? std::string(1, static_cast<char>(code))
                            : std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        if (code > 0xFF && !IsLeadByte(static_cast<unsigned char>(s[0]))) continue;
        const Cp932Char c = DecodeCharAt(s, 0);
        if (c.length != s.size()) continue;
        if (!c.decodes) {
            EXPECT_EQ(ScriptAt(s, 0), Script::Other) << std::hex << code;
            continue;
        }
        const std::optional<std::string> utf8 = Cp932ToUtf8(s);
        ASSERT_TRUE(utf8) << std::hex << code;
        char32_t cp = 0;
        ASSERT_EQ(DecodeUtf8(*utf8, 0, cp), utf8->size());
        EXPECT_EQ(ScriptAt(s, 0), ScriptByCodePoint(cp)) << std::hex << code << " U+" << unsigned(cp);
        kanji += ScriptAt(s, 0) == Script::Kanji;
    }
    EXPECT_GT(kanji, 7000); // both levels and the extensions were reached
}

TEST(WordRuns, AWordIsARunOfOneScriptAndAnythingElseStandsAlone) {
    struct Case {
        const char* name;
        const char* line; // UTF-8, made CP932
        std::size_t index;
        CharSpan word;
    } cases[] = {
        {"kanji: 添付 from its second character", "ファイルを添付する", 6, {5, 7}},
        {"kanji: from its first", "ファイルを添付する", 5, {5, 7}},
        {"hiragana after kanji", "ファイルを添付する", 7, {7, 9}},
        {"katakana before hiragana", "ファイルを添付する", 2, {0, 4}},
        {"a particle between two scripts", "ファイルを添付する", 4, {4, 5}},
        {"々 in a kanji run", "人々の時々", 1, {0, 2}},
        {"〆 and ヶ in kanji runs", "〆切は三ヶ月後", 5, {3, 7}},
        {"ー in a katakana run", "データー", 3, {0, 4}},
        {"half-width katakana with ｰ and ﾞ", "ﾃﾞｰﾀを", 0, {0, 4}},
        {"full-width and half-width katakana are one script", "カﾅ", 1, {0, 2}},
        {"ASCII letters, digits and _", "x = read_me2(y)", 6, {4, 12}},
        {"punctuation alone", "x = read_me2(y)", 12, {12, 13}},
        {"a blank alone", "a  b", 1, {1, 2}},
        {"the ideographic full stop alone", "です。次", 2, {2, 3}},
        {"full-width letters alone", "ＡＢ", 0, {0, 1}},
        {"the middle dot parts katakana", "ブリンドル・ウォケット", 7, {6, 11}},
        {"ASCII and kanji are not one word", "Ver2版", 1, {0, 4}},
        {"past the end: the last word", "abc です", 99, {4, 6}},
        {"a tab alone", "a\tb", 1, {1, 2}},
        {"an empty line", "", 0, {0, 0}},
    };
    for (const Case& c : cases) {
        const CharSpan word = WordAround(Sjis(c.line), c.index);
        EXPECT_EQ(word.first, c.word.first) << c.name;
        EXPECT_EQ(word.last, c.word.last) << c.name;
    }
}

TEST(WordRuns, IndicesCountShownCharactersNotBytes) {
    // An undecodable byte is one character and a word of its own, as the display shows it;
    // a lead byte without its pair is one too, and the byte after it starts the next.
    const std::string line = Sjis("漢字") + "\x80" + "ab" + "\x81" + "\x20" + Sjis("かな");
    EXPECT_EQ(WordAround(line, 0).last, 2u);
    EXPECT_EQ(WordAround(line, 2).first, 2u);
    EXPECT_EQ(WordAround(line, 2).last, 3u);
    EXPECT_EQ(WordAround(line, 3).first, 3u);
    EXPECT_EQ(WordAround(line, 3).last, 5u);
    EXPECT_EQ(WordAround(line, 5).last, 6u); // 0x81 before a blank
    EXPECT_EQ(WordAround(line, 7).first, 7u);
    EXPECT_EQ(WordAround(line, 7).last, 9u);
}
