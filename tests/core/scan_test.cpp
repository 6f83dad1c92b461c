#include "text/scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace bw;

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
            ASSERT_EQ(BoundaryAtOrBefore(text, pos), BoundaryAtOrBeforePlain(text, pos))
                << testing::PrintToString(text) << " at " << pos;
    }
}
