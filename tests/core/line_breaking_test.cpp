// Japanese line breaking in the wrap rule: the cut moves back to the last boundary where the
// next line may begin and the previous one may end.
#include "composer/composer.h"
#include "composer/line_breaking.h"
#include "text/cp932.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace bw;
using Lines = std::vector<std::string>;

namespace {

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

Lines Wrap(const std::string& line, bool kinsoku) {
    Lines pieces;
    WrapLine(line, kWrapWidth, kinsoku, [&](std::string_view piece) { pieces.emplace_back(piece); });
    return pieces;
}

// The characters of a CP932 text, one string each.
Lines Chars(const std::string& utf8) {
    const std::string s = Sjis(utf8);
    Lines out;
    for (std::size_t i = 0; i < s.size(); i += CharLength(s, i))
        out.push_back(s.substr(i, CharLength(s, i)));
    return out;
}

const std::string A = Sjis("あ"); // 2 bytes: 35 of them fill a line
const std::string H = Sjis("ｱ");  // 1 byte

// A line and its pieces with line breaking on and off.
struct WrapCase {
    const char* name;
    std::string line;
    Lines on, off;
};

void ExpectPieces(const std::vector<WrapCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(Wrap(c.line, true), c.on) << c.name;
        EXPECT_EQ(Wrap(c.line, false), c.off) << c.name;
    }
}

const char* const kNoBegin = "、。，．・：；？！゛゜ヽヾゝゞ々ー）］｝」』】〕〉》’”"
                             "ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
                             "｡｣､･ｰｧｨｩｪｫｬｭｮｯﾞﾟ"
                             ")]},.:;?!";
const char* const kNoEnd = "（［｛「『【〔〈《‘“｢([{";

// Signs that go with a number or a word and the marks closing a quotation, by their CP932
// bytes: ℃ ％ ‰ ° ′ ″ ‐ 〜 〟 may not begin a line, ￥ ＄ ＃ may not end one.
const Lines kSignsNoBegin = {"\x81\x8E", "\x81\x93", "\x81\xF1", "\x81\x8B", "\x81\x8C",
                             "\x81\x8D", "\x81\x5D", "\x81\x60", "\x87\x81"};
const Lines kSignsNoEnd = {"\x81\x8F", "\x81\x90", "\x81\x94"};

Lines Joined(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(LineBreaking, NoCharacterThatMayNotBeginALineStartsOne) {
    for (const std::string& c : Joined(Chars(kNoBegin), kSignsNoBegin)) {
        // The character would begin the second line: the character before it goes along.
        const bool halfWidth = c.size() == 1 && static_cast<unsigned char>(c[0]) >= 0xA1;
        const std::string line = halfWidth ? Repeat(H, 70) + c + H : Repeat(A, 35) + c + A;
        const Lines expected = halfWidth ? Lines{Repeat(H, 69), H + c + H} : Lines{Repeat(A, 34), A + c + A};
        EXPECT_EQ(Wrap(line, true), expected) << Cp932ToDisplayUtf8(c);
        EXPECT_NE(Wrap(line, false), expected) << Cp932ToDisplayUtf8(c);
        EXPECT_FALSE(MayBeginLine(c, 0));
        EXPECT_TRUE(MayEndLine(c, 0));
    }
}

TEST(LineBreaking, NoOpeningBracketEndsALine) {
    for (const std::string& c : Joined(Chars(kNoEnd), kSignsNoEnd)) {
        // The bracket would end the first line: it moves to the second.
        const std::string head = c.size() == 2 ? Repeat(A, 34) : Repeat(A, 34) + "x";
        const std::string line = head + c + A + A;
        EXPECT_EQ(Wrap(line, true), (Lines{head, c + A + A})) << Cp932ToDisplayUtf8(c);
        EXPECT_EQ(Wrap(line, false), (Lines{head + c, A + A})) << Cp932ToDisplayUtf8(c);
        EXPECT_TRUE(MayBeginLine(c, 0));
        EXPECT_FALSE(MayEndLine(c, 0));
    }
}

TEST(LineBreaking, CutsAtTheLastBoundaryThatQualifies) {
    const std::string maru = Sjis("。"), close = Sjis("」"), open = Sjis("「"), bar = Sjis("ー"),
                      comma = Sjis("、");
    ExpectPieces({
        {"a closing bracket and a full stop at the cut: both go back",
         Repeat(A, 34) + close + maru + A,
         {Repeat(A, 33), A + close + maru + A},
         {Repeat(A, 34) + close, maru + A}},
        {"a comma before the cut may end the line",
         Repeat(A, 34) + comma + A + A,
         {Repeat(A, 34) + comma, A + A},
         {Repeat(A, 34) + comma, A + A}},
        {"a run of prolonged-sound marks longer than a line is cut where it would be",
         Repeat(bar, 40),
         {Repeat(bar, 35), Repeat(bar, 5)},
         {Repeat(bar, 35), Repeat(bar, 5)}},
        {"a run of opening brackets longer than a line too",
         Repeat(open, 40),
         {Repeat(open, 35), Repeat(open, 5)},
         {Repeat(open, 35), Repeat(open, 5)}},
        {"an opening bracket first and no other boundary that qualifies",
         open + Repeat(bar, 40),
         {open + Repeat(bar, 34), Repeat(bar, 6)},
         {open + Repeat(bar, 34), Repeat(bar, 6)}},
        {"every cut of a long line is moved",
         Repeat(A, 35) + maru + Repeat(A, 33) + close + maru + A,
         {Repeat(A, 34), A + maru + Repeat(A, 32), A + close + maru + A},
         {Repeat(A, 35), maru + Repeat(A, 33) + close, maru + A}},
        {"half-width forms: a sound mark and a half-width opening bracket",
         Repeat(H, 68) + Sjis("｢ｶﾞ") + H,
         {Repeat(H, 68), Sjis("｢ｶﾞ") + H},
         {Repeat(H, 68) + Sjis("｢ｶ"), Sjis("ﾞ") + H}},
        {"the lines of a short text are not touched", A + maru, {A + maru}, {A + maru}},
    });
}

TEST(LineBreaking, NeverSplitsAPairOfLeadersOrDashes) {
    const std::string dots = "\x81\x63", dash = "\x81\x5C"; // … and ―
    ExpectPieces({
        {"a pair of leaders at the cut goes to the next line",
         Repeat(A, 34) + dots + dots + A,
         {Repeat(A, 34), dots + dots + A},
         {Repeat(A, 34) + dots, dots + A}},
        {"a pair of dashes too",
         Repeat(A, 34) + dash + dash + A,
         {Repeat(A, 34), dash + dash + A},
         {Repeat(A, 34) + dash, dash + A}},
        {"a pair that fits stays where it is",
         Repeat(A, 33) + dots + dots + A,
         {Repeat(A, 33) + dots + dots, A},
         {Repeat(A, 33) + dots + dots, A}},
        {"a single leader may begin a line",
         Repeat(A, 35) + dots + A,
         {Repeat(A, 35), dots + A},
         {Repeat(A, 35), dots + A}},
        {"a leader and a dash are two marks, not a pair",
         Repeat(A, 34) + dots + dash + A,
         {Repeat(A, 34) + dots, dash + A},
         {Repeat(A, 34) + dots, dash + A}},
        {"a run of dashes longer than a line is cut where it would be",
         Repeat(dash, 40),
         {Repeat(dash, 35), Repeat(dash, 5)},
         {Repeat(dash, 35), Repeat(dash, 5)}},
    });
}

TEST(LineBreaking, TogetherWithTheAsciiWordRule) {
    const std::string close = Sjis("」");
    ExpectPieces({
        {"the word rule's cut after a space stands",
         Repeat(A, 28) + "read the manual.",
         {Repeat(A, 28) + "read the ", "manual."},
         {Repeat(A, 28) + "read the ", "manual."}},
        {"an ASCII full stop after a full-width character goes back with it",
         Repeat(A, 35) + ". next",
         {Repeat(A, 34), A + ". next"},
         {Repeat(A, 35), ". next"}},
        {"a word cut hard (no space) is left where the word rule put it",
         Repeat(A, 30) + "abcdefghijklmnop",
         {Repeat(A, 30) + "abcdefghij", "klmnop"},
         {Repeat(A, 30) + "abcdefghij", "klmnop"}},
        // The rule moves the cut character by character: a closing mark after a word takes
        // the word's last letter along, as a hard cut would split the word.
        {"closing marks after a word",
         Repeat(A, 29) + "the manual." + close + Sjis("です"),
         {Repeat(A, 29) + "the manua", "l." + close + Sjis("です")},
         {Repeat(A, 29) + "the manual.", close + Sjis("です")}},
        {"an opening parenthesis before a word the word rule moves",
         Repeat(A, 30) + "see (abcdefghijk)",
         {Repeat(A, 30) + "see ", "(abcdefghijk)"},
         {Repeat(A, 30) + "see ", "(abcdefghijk)"}},
    });
}

TEST(LineBreaking, KinsokuCutKeepsThePlainCutWhenNoBoundaryQualifies) {
    const std::string line = Repeat(Sjis("。"), 10) + "abc";
    EXPECT_EQ(KinsokuCut(line, 18), 18u); // every boundary up to 18 has a full stop after it
    EXPECT_EQ(KinsokuCut(line, 22), 22u); // "b|c" qualifies itself
    EXPECT_TRUE(MayBeginLine(line, line.size()));
}
