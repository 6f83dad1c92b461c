/*
 * Tests the CP932 helpers: byte classes, character boundaries, searches that must not match a
 * trail byte, and conversions between CP932 and UTF-8. Cp932ToDisplayUtf8 shows bytes that have no
 * character as U+F700 plus the byte, so DisplayUtf8ToCp932 can restore them exactly. Cp932ToUtf8
 * refuses such text, and Cp932ToUtf8Replacing swaps each such byte for U+FFFD and counts it. File
 * names are checked for being UTF-8 or CP932 on disk.
 */
#include "text/cp932.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace bw;

namespace {
// Used throughout because a byte-wise search for a backslash would hit inside it.
const std::string kSo = "\x83\x5C"; // ソ: its second byte is a backslash
}

TEST(Cp932, LeadBytes) {
    struct Case {
        unsigned char byte;
        bool lead;
    } cases[] = {{0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false}, {0xA1, false},
                 {0xDF, false}, {0xE0, true}, {0xFC, true}, {0xFD, false}, {0x5C, false}};
    // From these cases, lead bytes run 0x81–0x9F and 0xE0–0xFC. 0xA1 and 0xDF are single
    // half-width bytes, and 0x80, 0xA0 and 0xFD are neither.
    for (const auto& c : cases)
        EXPECT_EQ(IsLeadByte(c.byte), c.lead) << int(c.byte);
}

TEST(Cp932, BoundariesAndLoneLeadByteAtEnd) {
    const std::string s = "a" + kSo + "\xB1" + "\x82"; // a, ソ, half-width ｱ, lone lead byte
    // s holds the five bytes a, 83, 5C, B1 and 82, so positions run 0–5. Only position 2, between
    // the two bytes of kSo, is no boundary, and the end at 5 counts as one.
    const bool expected[] = {true, true, false, true, true, true};
    for (std::size_t i = 0; i <= s.size(); ++i)
        EXPECT_EQ(IsCharBoundary(s, i), expected[i]) << i;
    // Position 2 falls back to 1, the start of kSo. The lone lead byte at offset 4 is one byte
    // long because nothing follows it.
    EXPECT_EQ(FloorCharBoundary(s, 2), 1u);
    EXPECT_EQ(CharLength(s, 4), 1u);
}

TEST(Cp932, DecodeCharAtReadsCharactersAsTheDisplayDoes) {
    struct Case {
        std::string text;
        std::size_t length;
        bool decodes;
    } cases[] = {
        {"a", 1, true},        {"\xB1", 1, true},      // half-width katakana
        {kSo, 2, true},        {"\x87\x40", 2, true},  // a platform character decodes
        {"\xF0\x40", 2, true}, {"\x85\x40", 1, false}, // a pair without a code: the lead byte alone
        {"\x82", 1, false},    {"\x82\n", 1, false},   // lead byte at the end, before a line break
        {"\xA0", 1, false},    {"\xFD", 1, false},
    };
    for (const auto& c : cases) {
        // Decodes only the first character of each text. A failed decode takes one byte, so the
        // next byte is read afresh.
        const Cp932Char got = DecodeCharAt(c.text, 0);
        EXPECT_EQ(got.length, c.length) << c.text;
        EXPECT_EQ(got.decodes, c.decodes) << c.text;
        // Exactly the bytes the display conversion shows as U+F700 + byte.
        const std::string shown = Cp932ToDisplayUtf8(c.text.substr(0, got.length));
        // In UTF-8, U+F700 to U+F7FF start with EF followed by 9C to 9F, which the mask on the
        // second byte tests.
        const bool raw =
            shown.size() >= 3 && shown[0] == '\xEF' && (static_cast<unsigned char>(shown[1]) & 0xFC) == 0x9C;
        EXPECT_EQ(raw, !c.decodes) << c.text;
    }
}

TEST(Cp932, FindNeverMatchesTrailByte) {
    const std::string s = kSo + "\\x";
    // The bytes are 83 5C 5C 78; the match is at 2, not at 1 inside kSo.
    EXPECT_EQ(FindText(s, "\\"), 2u);
    EXPECT_EQ(FindText(kSo, "\\"), std::string::npos);
    // Offsets 0–1 are kSo and 2 is a, so ':' at 3 is the first hit; the 5C inside kSo is skipped.
    EXPECT_EQ(FindAnyChar(kSo + "a:b", ":\\"), 3u);
    EXPECT_EQ(ReplaceAll(kSo + "\\" + kSo, "\\", "/"), kSo + "/" + kSo);
    EXPECT_EQ(ReplaceAll("abab", "ab", "abab"), "abababab"); // inserted values are not searched again
}

TEST(Cp932, TrimBlanksKeepsFullWidthSpace) {
    // Space, tab, control 0x01, CR and LF are all cut, but the full-width space is a two-byte
    // character and stays.
    EXPECT_EQ(TrimBlanks(" \t\x01" + Sjis("　名前") + " \r\n"), Sjis("　名前"));
    EXPECT_EQ(TrimBlanks("   "), "");
}

TEST(Cp932, NormalizeLineBreaks) {
    EXPECT_EQ(NormalizeLineBreaks("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd");
    // A lone CR becomes CRLF and the following CRLF is kept, giving two breaks, not three.
    EXPECT_EQ(NormalizeLineBreaks("a\r\r\n"), "a\r\n\r\n");
    // The text ends at the first NUL, so "cd" is dropped.
    EXPECT_EQ(NormalizeLineBreaks(std::string("ab\0cd", 5)), "ab");
}

TEST(Cp932, DecodesLikeWindows) {
    struct Case {
        std::string cp932;
        std::string utf8;
    } cases[] = {
        {"\x5C", "\\"},
        {"~", "~"},
        {"\x81\x60", "\xEF\xBD\x9E"}, // 0x8160 -> U+FF5E
        {"\xF0\x40", "\xEE\x80\x80"}, // first user-defined code -> U+E000
        {"\xB1", "\xEF\xBD\xB1"},     // half-width katakana
        {kSo, "\xE3\x82\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp932ToDisplayUtf8(c.cp932), c.utf8);
        // For these texts both decoders agree, and encoding the UTF-8 gives back the same bytes.
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
        EXPECT_EQ(DisplayUtf8ToCp932(c.utf8).bytes, c.cp932);
    }
}

TEST(Cp932, UndecodableBytesSurviveDisplayRoundTrip) {
    // Each holds a byte with no character: a lone byte, a lead byte before a space or at the end,
    // or a pair with no code.
    const std::string cases[] = {
        "\x80", "\xA0", "\xFD", "a\x81 b", "end\x82", "\x85\x40x", std::string("\0\xFF", 2)};
    for (const auto& bytes : cases) {
        const std::string shown = Cp932ToDisplayUtf8(bytes);
        const EncodeResult back = DisplayUtf8ToCp932(shown);
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(back.bytes, bytes);
    }
    EXPECT_EQ(Cp932ToDisplayUtf8("\xFD"), "\xEF\x9F\xBD"); // U+F7FD
    // Cp932ToUtf8 returns nothing rather than a display form, whether the bad byte is 0xFD or a
    // lead byte cut off at the end.
    EXPECT_FALSE(Cp932ToUtf8("ok\xFD").has_value());
    EXPECT_FALSE(Cp932ToUtf8("ok\x82").has_value());
}

TEST(Cp932, PublishedUtf8ReplacesAndCountsUndecodableBytes) {
    struct Case {
        std::string cp932;
        std::string utf8;
        std::size_t bad;
    } cases[] = {
        {"\x83\x5C\x83\x74\x83\x67", "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88", 0}, // ソフト: trail 0x5C
        {"a\x80z", "a\xEF\xBF\xBDz", 1},
        {"end\x82", "end\xEF\xBF\xBD", 1}, // a lone lead byte at the end
        {"\xFD\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
        {"\x85\x40x", "\xEF\xBF\xBD@x", 1}, // an unassigned pair: the lead byte alone is lost
    };
    for (const auto& c : cases) {
        // bad starts at 7 to show that the function adds to the count instead of resetting it.
        std::size_t bad = 7;
        EXPECT_EQ(Cp932ToUtf8Replacing(c.cp932, bad), c.utf8) << c.cp932;
        EXPECT_EQ(bad, 7 + c.bad) << c.cp932;
    }
}

TEST(Cp932, EncodingRefusesWhatCp932CannotHold) {
    EXPECT_EQ(DisplayUtf8ToCp932("\xE3\x80\x9C").bytes, "\x81\x60"); // U+301C
    EXPECT_EQ(DisplayUtf8ToCp932("\xE2\x80\x94").bytes, "\x81\x5C"); // U+2014
    EXPECT_TRUE(DisplayUtf8ToCp932("\xC2\xA5").ok);                  // U+00A5
    const EncodeResult e = DisplayUtf8ToCp932("ab\xC3\xA9z");        // é
    EXPECT_FALSE(e.ok);
    // badOffset is a byte offset into the UTF-8 input, here just after a and b. badCharacter holds
    // that character's bytes.
    EXPECT_EQ(e.badOffset, 2u);
    EXPECT_EQ(e.badCharacter, "\xC3\xA9");
    EXPECT_FALSE(DisplayUtf8ToCp932("\xF0\x9F\x98\x80").ok); // emoji
    EXPECT_FALSE(DisplayUtf8ToCp932("bad\xC3").ok);          // cut UTF-8
    // The lenient encoder writes '?' for the character CP932 cannot hold and keeps the rest.
    EXPECT_EQ(Utf8ToCp932Lenient("a\xC3\xA9"
                                 "b"),
              "a?b");
    // a duplicate code of one character folds to the code Windows prefers
    EXPECT_EQ(DisplayUtf8ToCp932(Cp932ToDisplayUtf8("\xED\x40")).bytes, "\xFA\x5C");
}

TEST(Cp932, ProgramTextsHaveTheirBytes) {
    // Sjis turns program text into its CP932 bytes; ソ gives the same 83 5C pair as kSo.
    EXPECT_EQ(Sjis("ソフト名"), "\x83\x5C\x83\x74\x83\x67\x96\xBC");
    EXPECT_EQ(Sjis("ﾗﾝﾀｲﾑ"), "\xD7\xDD\xC0\xB2\xD1");
    EXPECT_EQ(Sjis("　"), "\x81\x40");
}

TEST(FileNames, Utf8OrCp932OnDisk) {
    struct Case {
        std::string onDisk;
        bool utf8;
        std::optional<std::string> cp932;
        std::string shown;
    } cases[] = {
        {"plain.txt", true, "plain.txt", "plain.txt"},
        {"箱.txt", true, Sjis("箱.txt"), "箱.txt"},
        {Sjis("箱.txt"), false, Sjis("箱.txt"), "箱.txt"},               // as a Windows archive unpacks it
        {"\xC0\xAF", false, "\xC0\xAF", Cp932ToDisplayUtf8("\xC0\xAF")}, // overlong "/": katakana
        {"\xED\xA0\x80", false, std::nullopt, Cp932ToDisplayUtf8("\xED\xA0\x80")}, // a surrogate
        {"\xE3\x81", false, "\xE3\x81", Cp932ToDisplayUtf8("\xE3\x81")},           // cut short
        {"한", true, std::nullopt, "한"},                                          // no CP932 code
    };
    // Overlong forms, surrogates and cut sequences are not valid UTF-8, so those names are shown
    // through the CP932 display conversion. cp932 is empty both for a valid name with no CP932
    // code and for the surrogate name.
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.onDisk), c.utf8) << c.onDisk;
        EXPECT_EQ(FileNameAsCp932(c.onDisk), c.cp932) << c.onDisk;
        EXPECT_EQ(FileNameForDisplay(c.onDisk), c.shown) << c.onDisk;
    }
}
