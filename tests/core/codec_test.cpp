// The CP932 codec of every platform against one table (tests/data/cp932_table.txt, made from
// glibc iconv by scripts/cp932-table.cpp): every one- and two-byte code decodes to the same
// character or to none, and every character decoded encodes back to the same code.
#include "text/cp932.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace bw;

namespace {

struct Table {
    std::map<unsigned, char32_t> decode;   // code (lead << 8 | trail for a pair) -> code point
    std::map<char32_t, unsigned> encodeTo; // code point -> code, where not the code it came from
    std::map<char32_t, unsigned> oneWay;   // code point no code decodes to -> its code
};

Table ReadTable() {
    Table t;
    std::ifstream in(std::string(BW_TEST_DATA_DIR) + "/cp932_table.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        if (line[0] == '=' || line[0] == '>') {
            std::string mark;
            unsigned u = 0, code = 0;
            fields >> mark >> std::hex >> u >> code;
            (line[0] == '=' ? t.encodeTo : t.oneWay)[u] = code;
            continue;
        }
        unsigned code = 0, u = 0, count = 1;
        fields >> std::hex >> code >> u;
        if (!(fields >> count)) count = 1;
        for (unsigned k = 0; k < count; ++k)
            t.decode[code + k] = u + k;
    }
    return t;
}

std::string Utf8Of(char32_t cp) {
    std::string out;
    AppendUtf8(out, cp);
    return out;
}

std::string BytesOf(unsigned code) {
    return code > 0xFF ? std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}
                       : std::string(1, static_cast<char>(code));
}

} // namespace

TEST(Codec, EveryCodeDecodesAsTheTableSays) {
    const Table t = ReadTable();
    ASSERT_GT(t.decode.size(), 7000u); // the table was read
    std::size_t compared = 0;
    for (unsigned b = 0; b < 0x100; ++b) {
        if (!IsLeadByte(static_cast<unsigned char>(b))) {
            const auto it = t.decode.find(b);
            const std::optional<std::string> got = Cp932ToUtf8(BytesOf(b));
            EXPECT_EQ(got, it == t.decode.end() ? std::nullopt : std::optional(Utf8Of(it->second)))
                << std::hex << "byte " << b;
            ++compared;
            continue;
        }
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const unsigned code = b << 8 | trail;
            const auto it = t.decode.find(code);
            const std::optional<std::string> got = Cp932ToUtf8(BytesOf(code));
            EXPECT_EQ(got, it == t.decode.end() ? std::nullopt : std::optional(Utf8Of(it->second)))
                << std::hex << "code " << code;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 0x100u - 60 + 60u * (0xFC - 0x40 + 1));
}

TEST(Codec, EveryCharacterEncodesAsTheTableSays) {
    const Table t = ReadTable();
    for (const auto& [code, cp] : t.decode) {
        const auto other = t.encodeTo.find(cp);
        const unsigned expected = other == t.encodeTo.end() ? code : other->second;
        EXPECT_EQ(Utf8ToCp932Lenient(Utf8Of(cp)), BytesOf(expected)) << std::hex << "U+" << unsigned(cp);
    }
    // Look-alikes (the yen sign, the minus sign, the wave dash ...) that the program's own texts
    // may hold.
    ASSERT_FALSE(t.oneWay.empty());
    for (const auto& [cp, code] : t.oneWay)
        EXPECT_EQ(Utf8ToCp932Lenient(Utf8Of(cp)), BytesOf(code)) << std::hex << "U+" << unsigned(cp);
}

TEST(Codec, WholeTextsStopAndGoOnAroundBadBytes) {
    // A long text converts in one piece, and a byte without a character among characters is
    // found where it is, as the display decoding and the lenient encoding need it.
    std::string sjis;
    for (int i = 0; i < 20000; ++i)
        sjis += "\x83\x5C"
                "a\xB1";
    const std::optional<std::string> utf8 = Cp932ToUtf8(sjis);
    ASSERT_TRUE(utf8);
    EXPECT_EQ(Utf8ToCp932Lenient(*utf8), sjis);
    std::size_t bad = 0;
    EXPECT_EQ(Cp932ToUtf8Replacing("\x83\x5C\xFD"
                                   "a\x85\x40z",
                                   bad),
              "\xE3\x82\xBD\xEF\xBF\xBD"
              "a\xEF\xBF\xBD@z");
    EXPECT_EQ(bad, 2u);
    EXPECT_EQ(Utf8ToCp932Lenient("a\xF0\x9F\x98\x80"
                                 "b\xE2\x82\xAC"),
              "a?b?"); // emoji, euro sign
}
