#include "text/scan.h"

#include "text/cp932.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace bw;

namespace {

using Decoder = std::size_t (*)(std::string_view, char16_t*);

std::u16string Decoded(Decoder decode, std::string_view cp932) {
    std::u16string out(cp932.size(), u'\0');
    out.resize(decode(cp932, out.data()));
    return out;
}

// The table decoding and the plain one give the same units for bytes.
void ExpectSameDecoding(const std::string& bytes) {
    ASSERT_EQ(Decoded(DisplayUtf16FromCp932Table, bytes), Decoded(DisplayUtf16FromCp932Plain, bytes))
        << testing::PrintToString(bytes);
}

} // namespace

TEST(Scan, CrLfCheckCases) {
    struct Case {
        std::string bytes;
        bool onlyCrLf;
    };
    const Case cases[] = {
        {"", true},
        {"abc\r\ndef\r\n", true},
        {"abc\ndef", false},
        {"abc\rdef", false},
        {"abc\r", false},
        {std::string("a\0b", 3), false},
        // A CR as the last byte of a 16-byte block and its LF in the next.
        {std::string(15, 'x') + "\r\n" + std::string(20, 'y'), true},
        {std::string(15, 'x') + "\r" + std::string(20, 'y'), false},
        {std::string(16, 'x') + "\n", false},
        {std::string(40, 'x') + std::string(1, '\0'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(HasOnlyCrLfBreaksPlain(c.bytes), c.onlyCrLf);
        EXPECT_EQ(HasOnlyCrLfBreaks(c.bytes), c.onlyCrLf);
    }
}

TEST(Scan, TheFastCrLfCheckAgreesWithThePlainOneOnRandomInput) {
    std::mt19937 random(20261212);
    // Mostly CR LF pairs and letters, so that many inputs pass and the rest fail late; now and
    // then a lone CR, a lone LF or a NUL anywhere, block borders included.
    const std::string pieces[] = {"\r\n", "\r\n", "a", "b", "\x82\xA0", "\r", "\n", std::string(1, '\0')};
    std::uniform_int_distribution<int> length(0, 80), piece(0, 4), rare(0, 7), chance(0, 99);
    int passed = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        const int n = length(random);
        for (int k = 0; k < n; ++k)
            bytes += pieces[chance(random) < 2 ? rare(random) : piece(random)];
        const bool expected = HasOnlyCrLfBreaksPlain(bytes);
        passed += expected;
        ASSERT_EQ(HasOnlyCrLfBreaks(bytes), expected) << testing::PrintToString(bytes);
    }
    // Both outcomes were tried often.
    EXPECT_GT(passed, 2000);
    EXPECT_LT(passed, 18000);
}

TEST(Scan, LineBreakSearchAgreesWithThePlainOneOnRandomInput) {
    std::mt19937 random(20261214);
    const char bytes[] = {'a', ' ', '\r', '\n', '\x82', '\x8D', '\x8A', '\0'};
    std::uniform_int_distribution<int> length(0, 70), pick(0, 7), often(0, 99);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int k = length(random); k > 0; --k)
            text += often(random) < 95 ? 'x' : bytes[pick(random)]; // breaks now and then, in any block
        ASSERT_EQ(FindLineBreak(text), FindLineBreakPlain(text)) << testing::PrintToString(text);
    }
}

TEST(Scan, BoundaryLookedForBackwardsAgreesWithSteppingOnRandomText) {
    std::mt19937 random(20261215);
    // Lead-capable bytes (0x81-0x9F, 0xE0-0xFC) in both places of a character, and bytes that
    // can only end one.
    const unsigned char bytes[] = {'a', 0x5C, 0x40, 0x81, 0x9F, 0xA0, 0xDF, 0xE0, 0xFC, 0xFD};
    std::uniform_int_distribution<int> length(0, 60), pick(0, 9);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int k = length(random); k > 0; --k)
            text += static_cast<char>(bytes[pick(random)]);
        for (std::size_t pos = 0; pos <= text.size() + 1; ++pos)
            ASSERT_EQ(BoundaryAtOrBefore(text, pos), FloorCharBoundary(text, pos))
                << testing::PrintToString(text) << " at " << pos;
    }
}

TEST(Scan, DisplayDecodingCases) {
    struct Case {
        std::string bytes;
        std::u16string shown;
    };
    const Case cases[] = {
        {"", u""},
        {"abc\r\n\\", u"abc\r\n\\"},
        {"\x82\xA0\xB1", u"あｱ"}, // a pair and a half-width katakana
        {"a\x82", u"a\uF782"},    // a lead byte at the end
        {"\x82\x20", u"\uF782 "}, // a lead byte before a byte that cannot trail
        {std::string("\x81\x5C\0", 3),
         std::u16string(u"\u2015\0", 2)}, // "―": a backslash as trail byte; a NUL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(Decoded(DisplayUtf16FromCp932Plain, c.bytes), c.shown);
        EXPECT_EQ(Decoded(DisplayUtf16FromCp932Table, c.bytes), c.shown);
        EXPECT_EQ(Decoded(DisplayUtf16FromCp932, c.bytes), c.shown);
    }
}

TEST(Scan, TheChosenDisplayDecodingStaysRightWhenItTurnsToTheTable) {
    // Short texts go through the codec until enough of them have, a long one at once through
    // the table; every text reads the same before, at and after the turn.
    const std::string shortText = "\x82\xA0 a\x82\x20\xB1\xFD";
    const std::u16string shortShown = Decoded(DisplayUtf16FromCp932Plain, shortText);
    for (int i = 0; i < 800; ++i)
        ASSERT_EQ(Decoded(DisplayUtf16FromCp932, shortText), shortShown) << i;
    std::string longText;
    while (longText.size() < 5000)
        longText += shortText;
    EXPECT_EQ(Decoded(DisplayUtf16FromCp932, longText), Decoded(DisplayUtf16FromCp932Plain, longText));
}

TEST(Scan, TheTableDecodingAgreesWithThePlainOneOnEveryByteAndPair) {
    // Each byte alone, then every two-byte sequence (pairs that decode, pairs that do not, and
    // bytes that are no lead at all), each followed by a line break, and every byte at the end.
    std::string all;
    for (int b = 0; b < 256; ++b) {
        ExpectSameDecoding(std::string(1, static_cast<char>(b)));
        ExpectSameDecoding("x" + std::string(1, static_cast<char>(b)));
        for (int t = 0; t < 256; ++t) {
            all += static_cast<char>(b);
            all += static_cast<char>(t);
            all += '\n';
        }
    }
    ExpectSameDecoding(all);
}

TEST(Scan, TheTableDecodingAgreesWithThePlainOneOnRandomInput) {
    std::mt19937 random(20261213);
    // Valid characters of every kind: ASCII, half-width katakana and pairs that decode.
    std::vector<std::string> valid;
    for (int b = 0x20; b < 0x7F; ++b)
        valid.emplace_back(1, static_cast<char>(b));
    for (int b = 0xA1; b <= 0xDF; ++b)
        valid.emplace_back(1, static_cast<char>(b));
    for (int lead = 0x81; lead <= 0xFC; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            if (IsLeadByte(static_cast<unsigned char>(lead)) && Cp932ToUtf8(pair)) valid.push_back(pair);
        }
    ASSERT_GT(valid.size(), 7000u);
    std::uniform_int_distribution<int> length(0, 200), byte(0, 255),
        pick(0, static_cast<int>(valid.size()) - 1), kind(0, 2);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const int n = length(random);
        const int k = kind(random);
        for (int i = 0; i < n; ++i)
            // Random bytes, valid text, or valid text with now and then a random byte.
            bytes += k == 0 || (k == 2 && byte(random) < 8) ? std::string(1, static_cast<char>(byte(random)))
                                                            : valid[static_cast<std::size_t>(pick(random))];
        if (round % 3 == 0) bytes += static_cast<char>(0x81 + round % 0x1F); // a lone lead byte at the end
        ExpectSameDecoding(bytes);
    }
}
