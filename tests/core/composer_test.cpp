/*
 * Tests the readme composer, which builds 80-byte horizontal lines, 12-byte centred titles, four
 * built-in header styles and the section layout. It also covers 70-byte line wrapping, placeholder
 * expansion and headers read from user layout files. The helpers either run one header builder
 * (Header) or run ComposeSections on a fresh ComposerState (Sections), then compare plain line
 * vectors. All widths are counted in CP932 bytes, so a double-byte character counts two and a cut
 * must not split it. The RefreshPreview tests also check that a failed refresh leaves the
 * previously shared ReadMeLines object in place.
 */
#include "composer/composer.h"
#include "editing/templates.h"
#include "text/cp932.h"
#include "text/files.h"

#include "store_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace bw;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// The 80-byte lines the default settings draw around a header (stars) and after it (dashes).
const std::string kStars(80, '*');
const std::string kDashes(80, '-');
// A full-width space, two bytes in CP932, which the title padding uses.
const std::string kFull = Sjis("　");

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// The settings a fresh ComposerState starts with.
ComposerSettings DefaultSettings() {
    return ComposerState().Settings;
}

// A record with every basic item empty (start-up defaults otherwise).
ReadMeProject EmptyItems() {
    // Clears the date, runtime and home page that StartupDefaults may fill, so a header shows only
    // the items a test sets.
    ReadMeProject p = StartupDefaults();
    p.LastUpDate.clear();
    p.RunTime.clear();
    p.HomePage.clear();
    return p;
}

// Runs one header builder into an empty TextLines and returns its lines as a vector.
Lines Header(void (*builder)(const ReadMeProject&, const ComposerSettings&, TextLines&),
             const ReadMeProject& p, const ComposerSettings& s = DefaultSettings()) {
    TextLines out;
    builder(p, s, out);
    return out.ToVector();
}

// Composes the sections after the given header lines. The result is what ReadMeLines points to
// afterwards, so the header is included.
Lines Sections(const ReadMeProject& p, const ComposerSettings& s = DefaultSettings(), TextLines header = {}) {
    ComposerState state;
    state.Settings = s;
    state.HeaderLines = std::move(header);
    ComposeSections(state, p);
    return state.ReadMeLines->ToVector();
}

} // namespace

// Each pattern is repeated and cut to exactly 80 bytes, even in the middle of a character. For
// example, abc gives 26 copies (78 bytes) plus ab, an empty pattern gives 80 spaces, and a
// 100-byte pattern keeps its first 80 bytes.
TEST(MakeHorizLine, PatternsGiveExactly80Bytes) {
    const std::string ka = Sjis("カ");
    const std::string aKa = "a" + ka;
    struct Case {
        std::string pattern, expected;
    } cases[] = {
        {"*", kStars},
        {"", std::string(80, ' ')},
        {"=-", Repeat("=-", 40)},
        {ka, Repeat(ka, 40)},
        {"abc", Repeat("abc", 26) + "ab"},
        // half-width + full-width: 26 copies, then "a" and the lead byte of カ
        {aKa, Repeat(aKa, 26) + "a" + ka.substr(0, 1)},
        {std::string(60, 'x') + std::string(40, 'y'), std::string(60, 'x') + std::string(20, 'y')},
    };
    for (const auto& c : cases) {
        const std::string line = MakeHorizLine(c.pattern);
        EXPECT_EQ(line.size(), 80u);
        EXPECT_EQ(line, c.expected) << c.pattern;
    }
}

// pads[len] is the left and right padding for a title of len bytes. The left side takes half of 12
// - len, rounded down. An even side is made of full-width spaces; an odd side adds one half-width
// space, placed next to the title.
TEST(PadSectionTitle, CentresIn12Bytes) {
    const std::string F = kFull;
    // Titles of L bytes made of ASCII letters; the field around them per length.
    const std::pair<std::string, std::string> pads[] = {
        {F + F + F, F + F + F},
        {F + F + " ", F + F + F},
        {F + F + " ", " " + F + F},
        {F + F, " " + F + F},
        {F + F, F + F},
        {F + " ", F + F},
        {F + " ", " " + F},
        {F, " " + F},
        {F, F},
        {" ", F},
        {" ", " "},
        {"", " "},
        {"", ""},
    };
    // For example, a 3-byte title leaves 9 bytes. The left gets 4 as two full-width spaces, and
    // the right gets 5 as a half-width space beside the title plus two full-width spaces.
    for (std::size_t len = 0; len <= 12; ++len) {
        const std::string title(len, 'T');
        EXPECT_EQ(PadSectionTitle(title), pads[len].first + title + pads[len].second) << len;
        EXPECT_EQ(PadSectionTitle(title).size(), 12u) << len;
    }
    // Past 12 bytes there is no field left to fill. One half-width space goes on each side, so the
    // result is longer than 12.
    EXPECT_EQ(PadSectionTitle(std::string(13, 'T')), " " + std::string(13, 'T') + " ");
    EXPECT_EQ(PadSectionTitle(std::string(14, 'T')), " " + std::string(14, 'T') + " ");
}

// The header lines line up only while every label and fixed title field is 12 bytes, and a
// stored order finds each item and section only by its own caption.
TEST(BuiltinTexts, TableTextsFillTheirFieldsAndCaptionsFindTheirRows) {
    const ComposerTexts& t = BuiltinTexts();
    for (const BasicItemInfo& row : kBasicItemTable) {
        EXPECT_EQ(t.tamarask[row.id].size(), 12u) << row.placeholder;
        EXPECT_TRUE(t.general[row.id].empty() || t.general[row.id].size() == 12u) << row.placeholder;
        EXPECT_EQ(FindBasicItemByCaption(BasicItemCaption(row.id)), row.id) << row.placeholder;
    }
    for (const SectionInfo& row : kSectionTable) {
        EXPECT_EQ(t.sectionTitles[row.id].size(), IsFreeSection(row.id) ? 0u : 12u) << row.caption;
        EXPECT_EQ(FindSectionByCaption(SectionCaption(row.id)), row.id) << row.caption;
    }
    // Caption lookup is exact: a trailing half-width space means no match, and so does an empty
    // caption.
    EXPECT_FALSE(FindSectionByCaption(Sjis("はじめに ")));
    EXPECT_FALSE(FindBasicItemByCaption(""));
}
// Each non-empty item prints its label, a full-width space and its value, between lines of stars,
// followed by a dashes line. Empty items print nothing.
TEST(BuiltinHeaders, TamaraskExample) {
    ReadMeProject p = EmptyItems();
    p.SoftName = Sjis("テスト");
    p.Version = "1.00";
    p.Producer = Sjis("作者");
    const Lines expected = {kStars,
                            Sjis("【  ソフト名  】　テスト"),
                            Sjis("【 バージョン 】　1.00"),
                            Sjis("【   作者名   】　作者"),
                            kStars,
                            kDashes};
    EXPECT_EQ(Header(ComposeTamaraskHeader, p), expected);
}

TEST(BuiltinHeaders, AllItemsEmpty) {
    const ReadMeProject p = EmptyItems();
    EXPECT_EQ(Header(ComposeTamaraskHeader, p), (Lines{kStars, kStars, kDashes}));
    EXPECT_EQ(Header(ComposeGeneralHeader, p), (Lines{kStars, kStars, kDashes}));
    // Simple1 and Simple2 still print lines built from fixed parts. Two spaces, the empty name, a
    // space, the empty version and empty parentheses make "   ()". Simple2 centres a 1-byte " "
    // with 39 spaces of padding, which gives 40 spaces.
    EXPECT_EQ(Header(ComposeSimple1Header, p), (Lines{kStars, "   ()", kStars, kDashes}));
    EXPECT_EQ(Header(ComposeSimple2Header, p),
              (Lines{kStars, "", std::string(40, ' '), "", kStars, kDashes}));
}

TEST(BuiltinHeaders, TamaraskConditionsAndOrder) {
    ReadMeProject p = EmptyItems();
    p.ArcName = "tool";     // no extension: no archive line
    p.HomePage = "http://"; // no home page line
    p.Kind = Sjis("シェアウェア");
    p.Value = "500";
    p.CopyRight = Sjis("権利者");
    p.Mailadrs = "a@b";
    p.BasicOrder = {Sjis("連絡先"),       "unknown",          Sjis("種別"),  Sjis("アーカイブ名"),
                    Sjis("ホームページ"), Sjis("著作権者名"), Sjis("連絡先")};
    const Lines expected = {kStars,
                            Sjis("【   連絡先   】　a@b"),
                            Sjis("【    種別    】　シェアウェア　[ ") + "\x5C" + "500 ]",
                            Sjis("【  著作権者  】　権利者"),
                            Sjis("【   連絡先   】　a@b"),
                            kStars,
                            kDashes};
    EXPECT_EQ(Header(ComposeTamaraskHeader, p), expected);

    // With an extension, the archive line joins the name and the extension. A real home page is
    // printed, and freeware carries no price bracket.
    p.ArcExt = ".lzh";
    p.HomePage = "http://x";
    p.Kind = Sjis("フリーウェア");
    p.BasicOrder = {Sjis("アーカイブ名"), Sjis("ホームページ"), Sjis("種別")};
    EXPECT_EQ(Header(ComposeTamaraskHeader, p),
              (Lines{kStars, Sjis("【アーカイブ名】　tool.lzh"), Sjis("【ホームページ】　http://x"),
                     Sjis("【    種別    】　フリーウェア"), kStars, kDashes}));
}

TEST(BuiltinHeaders, SharewareWithoutPriceAndEmptyBrackets) {
    ReadMeProject p = EmptyItems();
    p.Kind = Sjis("シェアウェア");
    ComposerSettings s = DefaultSettings();
    s.LBracket.clear();
    s.RBracket.clear();
    // With both brackets cleared the label stands bare. Shareware without a price still prints the
    // bracket with the 0x5C byte and nothing after it.
    EXPECT_EQ(Header(ComposeTamaraskHeader, p, s)[1], Sjis("    種別    　シェアウェア　[ ") + "\x5C ]");
}

TEST(BuiltinHeaders, GeneralStyle) {
    ReadMeProject p = EmptyItems();
    p.SoftName = "Tool";
    p.Producer = Sjis("作者");
    p.Version = "2";
    p.RunTime = Sjis("なし");
    p.LastUpDate = "2004/07/28"; // not part of this style
    EXPECT_EQ(Header(ComposeGeneralHeader, p),
              (Lines{kStars, Sjis("【  ソフト名  】　Tool  2"), Sjis("【 必要ﾗﾝﾀｲﾑ  】　なし"),
                     Sjis("【   著作権   】　作者"), kStars, kDashes}));
    p.Version.clear();
    p.BasicOrder = {Sjis("ソフト名")};
    // An empty version still leaves the two-space separator after the name.
    EXPECT_EQ(Header(ComposeGeneralHeader, p)[1], Sjis("【  ソフト名  】　Tool  "));
}

TEST(BuiltinHeaders, CopyrightHolderRule) {
    struct Case {
        std::string copyRight, producer, holder;
    } cases[] = {{"", "P", "P"}, {"C", "", "C"}, {"C", "P", "C"}, {"", "", ""}};
    for (const auto& c : cases) {
        ReadMeProject p = EmptyItems();
        p.CopyRight = c.copyRight;
        p.Producer = c.producer;
        const Lines simple1 = Header(ComposeSimple1Header, p);
        const Lines simple2 = Header(ComposeSimple2Header, p);
        if (c.holder.empty()) {
            EXPECT_EQ(simple1.size(), 4u);
            EXPECT_EQ(simple2.size(), 6u);
        } else {
            EXPECT_EQ(simple1[2].substr(simple1[2].find('C')), "Copyright(C) " + c.holder);
            EXPECT_EQ(simple2[4].substr(simple2[4].find('C')), "Copyright(C) " + c.holder);
        }
        // The Tamarask style writes CopyRight only.
        const Lines tamarask = Header(ComposeTamaraskHeader, p);
        const bool hasHolderLine = std::find(tamarask.begin(), tamarask.end(),
                                             Sjis("【  著作権者  】　") + c.copyRight) != tamarask.end();
        EXPECT_EQ(hasHolderLine, !c.copyRight.empty());
    }
}

TEST(BuiltinHeaders, Simple1Alignment) {
    ReadMeProject p = EmptyItems();
    p.SoftName = "App";
    p.Version = "1.0";
    p.LastUpDate = "2004/07/28";
    p.CopyRight = "abc"; // "Copyright(C) abc" is 16 bytes: P = 63
    p.HomePage = "http://x.jp/";
    const Lines lines = Header(ComposeSimple1Header, p);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "  App 1.0(2004/07/28)");
    EXPECT_EQ(lines[2], std::string(63, ' ') + "Copyright(C) abc");
    EXPECT_EQ(lines[2].size(), 79u);
    EXPECT_EQ(lines[3], std::string(63, ' ') + "http://x.jp/");

    p.HomePage = "http://" + std::string(72, 'x'); // 79 bytes: no padding at all
    EXPECT_EQ(Header(ComposeSimple1Header, p)[2], "Copyright(C) abc");
    p.HomePage = "http://";            // not written, but still measured (7 bytes)
    p.Producer = std::string(70, 'p'); // "Copyright(C) " + 70 = 83 bytes
    EXPECT_EQ(Header(ComposeSimple1Header, p),
              (Lines{kStars, "  App 1.0(2004/07/28)", "Copyright(C) abc", kStars, kDashes}));
}

// Simple2 centres T = name, space, version in 80 bytes, padding with (80 - T) / 2 rounded down,
// and pads nothing once T is longer. For example, abcde 1234 is 10 bytes with pad 35, and abcdef
// 1234 is 11 bytes with pad 34.
TEST(BuiltinHeaders, Simple2Centring) {
    struct Case {
        std::string softName;
        std::size_t pad;
    } cases[] = {{"abcde", 35}, {"abcdef", 34}, {std::string(79, 'x'), 0}, {std::string(90, 'x'), 0}};
    for (const auto& c : cases) {
        ReadMeProject p = EmptyItems();
        p.SoftName = c.softName;
        p.Version = "1234"; // T = name + " " + version
        const Lines lines = Header(ComposeSimple2Header, p);
        EXPECT_EQ(lines[2], std::string(c.pad, ' ') + c.softName + " 1234");
    }
}

TEST(BuiltinHeaders, HomePageHttpAlone) {
    ReadMeProject p = EmptyItems();
    p.HomePage = "http://";
    for (auto builder :
         {ComposeTamaraskHeader, ComposeGeneralHeader, ComposeSimple1Header, ComposeSimple2Header})
        for (const std::string& line : Header(builder, p))
            EXPECT_EQ(line.find("http://"), std::string::npos);
}

// A non-empty section gets its title, its lines indented by IndentText (six spaces by default) and
// a trailing empty line. Sections whose text is empty add nothing.
TEST(ComposeSections, Layout) {
    ReadMeProject p = StartupDefaults();
    const std::string six(6, ' ');
    // all empty: the header alone
    EXPECT_EQ(Sections(p, DefaultSettings(), {"H"}), Lines{"H"});

    p.SectionText[Section::introduction] = "a\r\nb";
    EXPECT_EQ(Sections(p, DefaultSettings(), {"H"}),
              (Lines{"H", Sjis("【　はじめに　】"), six + "a", six + "b", ""}));

    // A final CR LF ends the last line without adding an empty one, while a lone CR LF gives one
    // indented empty line. Leading blanks and tabs in the text are kept.
    struct Case {
        std::string text;
        Lines body;
    } cases[] = {
        {"\r\n", {six}},
        {"a\r\n", {six + "a"}},
        {"a\r\n\r\n", {six + "a", six}},
        {"  \tx", {six + "  \tx"}},
        {" ", {six + " "}},
    };
    for (const auto& c : cases) {
        ReadMeProject q = StartupDefaults();
        q.SectionText[Section::install] = c.text;
        Lines expected{Sjis("【インストール】")};
        expected.insert(expected.end(), c.body.begin(), c.body.end());
        expected.push_back("");
        EXPECT_EQ(Sections(q), expected) << c.text;
    }
}

// History text is written without the indent, and its second CR LF leaves an empty line before the
// section's own trailing one. The order repeats history and skips an unknown caption. A section is
// found by its caption but printed with its own title, which need not match the caption.
TEST(ComposeSections, HistoryIsNotIndentedAndOrderIsFollowed) {
    ReadMeProject p = StartupDefaults();
    p.SectionText[Section::history] = "2004/07/28 v1\r\n\r\n";
    p.SectionText[Section::uninstall] = "x";
    p.SectionText[Section::reproduce] = "y";
    p.SectionOrder = {Sjis("開発履歴"), "nothing", Sjis("転載・再配布"), Sjis("アンインストール"),
                      Sjis("開発履歴")};
    ComposerSettings s = DefaultSettings();
    s.IndentText = std::string(10, ' ');
    const Lines expected = {Sjis("【　開発履歴　】"),
                            "2004/07/28 v1",
                            "",
                            "",
                            Sjis("【再配布・転載】"),
                            std::string(10, ' ') + "y",
                            "",
                            Sjis("【　ｱﾝｲﾝｽﾄｰﾙ　】"),
                            std::string(10, ' ') + "x",
                            "",
                            Sjis("【　開発履歴　】"),
                            "2004/07/28 v1",
                            "",
                            ""};
    EXPECT_EQ(Sections(p, s), expected);
}

// A free section's title is trimmed of half-width blanks, tabs and CR, but not of full-width
// spaces, then centred like the fixed titles. An empty title therefore gives six full-width
// spaces.
TEST(ComposeSections, FreeSectionTitles) {
    const std::string F = kFull;
    struct Case {
        std::string title, field;
    } cases[] = {
        {"", F + F + F + F + F + F},
        {"  abc  ", F + F + "abc" + " " + F + F},
        {"\t" + Sjis("　注意") + "\r", F + " " + Sjis("　注意") + " " + F}, // full-width space is kept
        {std::string(13, 'x'), " " + std::string(13, 'x') + " "},
    };
    for (const auto& c : cases) {
        ReadMeProject p = StartupDefaults();
        p.Other2Title = c.title;
        p.SectionText[Section::other2] = "t";
        ComposerSettings s = DefaultSettings();
        s.IndentText.clear();
        EXPECT_EQ(Sections(p, s), (Lines{Sjis("【") + c.field + Sjis("】"), "t", ""})) << c.title;
    }
    ReadMeProject p = StartupDefaults();
    p.Other1Title = "title";
    // Only the text decides whether a section is written.
    EXPECT_TRUE(Sections(p).empty()); // a title without text writes nothing
}

// WrapLine cuts at kWrapWidth (70) bytes and never inside a double-byte character. When ASCII
// graphic characters sit on both sides of the cut, it moves the cut back to just after the last
// space. Joining the pieces always rebuilds the line. For example, a plus 40 two-byte characters
// fits a plus 34 of them (69 bytes), because one more would reach 71.
TEST(WrapLine, CutsAt70BytesKeepingWordsAndCharacters) {
    const std::string ka = Sjis("カ");
    const std::string so = Sjis("ソ");
    struct Case {
        std::string name, line;
        Lines pieces;
    } cases[] = {
        {"short", "abc", {"abc"}},
        {"exactly 70", std::string(70, 'a'), {std::string(70, 'a')}},
        {"japanese", Repeat(ka, 40), {Repeat(ka, 35), Repeat(ka, 5)}},
        {"double-byte across the cut",
         "a" + Repeat(ka, 40),
         {"a" + Repeat(ka, 34), ka + ka + ka + ka + ka + ka}},
        {"ascii word cut back to the space",
         std::string(60, 'a') + " " + std::string(20, 'b'),
         {std::string(60, 'a') + " ", std::string(20, 'b')}},
        {"a word without a space is cut hard", std::string(75, 'a'), {std::string(70, 'a'), "aaaaa"}},
        {"space at the cut is no word", std::string(70, 'a') + " b", {std::string(70, 'a'), " b"}},
        // ソ's trail byte 0x5C before the cut is not part of a word
        {"trail byte before the cut", "x " + Repeat(so, 34) + "bb", {"x " + Repeat(so, 34), "bb"}},
        {"kana before the cut",
         "a b" + std::string(65, 'c') + ka + "dd",
         {"a b" + std::string(65, 'c') + ka, "dd"}},
        {"lead byte at the end", std::string(70, 'a') + "\x82", {std::string(70, 'a'), "\x82"}},
        {"lead byte at the end of a long line",
         std::string(69, 'a') + "\x82",
         {std::string(69, 'a') + "\x82"}},
        {"three pieces",
         std::string(150, 'z'),
         {std::string(70, 'z'), std::string(70, 'z'), std::string(10, 'z')}},
    };
    for (const auto& c : cases) {
        Lines pieces;
        WrapLine(c.line, kWrapWidth, false, [&](std::string_view piece) { pieces.emplace_back(piece); });
        EXPECT_EQ(pieces, c.pieces) << c.name;
        std::string joined;
        for (const auto& piece : pieces)
            joined += piece;
        EXPECT_EQ(joined, c.line) << c.name;
    }
}

// The wrap rule stepped a character at a time, as it reads: the reference the wrapping, which
// finds its cut by looking back from the width, must agree with.
Lines WrapByStepping(std::string_view line, std::size_t width) {
    Lines pieces;
    const auto graphic = [](char c) { return c >= 0x21 && c <= 0x7E; };
    while (line.size() > width) {
        std::size_t e = 0, prev = std::string_view::npos, lastSpace = std::string_view::npos;
        for (;;) {
            // CharLength gives the byte length of the character at e, so e lands only on character
            // starts.
            const std::size_t len = CharLength(line, e);
            // Stop at the first character that would pass the width.
            if (e + len > width) break;
            if (line[e] == ' ') lastSpace = e;
            prev = e;
            e += len;
        }
        // When not even the first character fits (width 0, or a two-byte character at width 1),
        // take it anyway so every pass removes at least one character.
        if (e == 0) e = CharLength(line, 0);
        // A word runs through the cut only if a single-byte graphic character ends the piece and
        // another begins the rest.
        const bool wordBefore = prev != std::string_view::npos && e - prev == 1 && graphic(line[prev]);
        const bool wordAfter = e < line.size() && CharLength(line, e) == 1 && graphic(line[e]);
        // Only then does the cut move back to just after the last space seen, so the space stays
        // on the left piece.
        if (wordBefore && wordAfter && lastSpace != std::string_view::npos) e = lastSpace + 1;
        pieces.emplace_back(line.substr(0, e));
        line.remove_prefix(e);
        if (line.empty()) return pieces;
    }
    pieces.emplace_back(line);
    return pieces;
}

TEST(WrapLine, AgreesWithTheRuleSteppedACharacterAtATimeOnRandomLines) {
    // The seed is fixed so a failure can be reproduced. One round in four uses a random width from
    // 0 to 80, and the others use the real width.
    std::mt19937 random(20261213);
    // Letters, spaces, kana whose second byte could lead a character (0x82 0x9F) or is a
    // backslash (ソ), half-width katakana, lone lead bytes: every way a cut can fall.
    const std::string pieces[] = {"a",        "b",    " ",        "\x82\x9F", "\x83\x5C",
                                  "\x88\xEA", "\xB1", "\x81\x81", "\x82",     "-"};
    std::uniform_int_distribution<int> length(0, 200), piece(0, 9), width(0, 80);
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        for (int k = length(random); k > 0; --k)
            line += pieces[piece(random)];
        const std::size_t w = round % 4 == 0 ? static_cast<std::size_t>(width(random)) : kWrapWidth;
        Lines wrapped;
        WrapLine(line, w, false, [&](std::string_view p) { wrapped.emplace_back(p); });
        ASSERT_EQ(wrapped, WrapByStepping(line, w)) << testing::PrintToString(line) << " width " << w;
    }
}

// CR LF, LF and a lone CR each end a line. A final break adds no empty line, but CR followed by CR
// LF leaves an empty line between.
TEST(ForEachDisplayLine, SplitsAtEveryKindOfLineBreak) {
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"\r\n\r\n", {"", ""}},
        {"a\r", {"a"}},
        {"a\r\r\nb", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        Lines lines;
        ForEachDisplayLine(c.text, kWrapWidth, false, [&](std::string_view l) { lines.emplace_back(l); });
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(ExpandPlaceholders, ReplacesInOrderOnCharacterBoundaries) {
    ReadMeProject p = EmptyItems();
    p.SoftName = "App";
    p.Producer = "Me";
    p.ArcName = "tool";
    p.ArcExt = ".lzh";
    p.Kind = Sjis("シェアウェア");
    p.Value = "500";
    p.HomePage = "http://";
    struct Case {
        std::string line, expected;
    } cases[] = {
        {"[%AppTitle] and [%AppTitle]", "App and App"},
        {"[%apptitle] [%AppTitle", "[%apptitle] [%AppTitle"},
        {"[%ArchName]/[%WareKind]", "tool.lzh/" + Sjis("シェアウェア")},
        {"[%HomePage][%MailAdrs]|", "http://|"},
        {"[%xVersion]", ""},
        // the second byte of ソ is not the start of a placeholder
        {"\x83[%AppTitle]", "\x83[%AppTitle]"},
        {Sjis("ソ") + "[%AppTitle]", Sjis("ソ") + "App"},
        {"[$LBracket]", "[$LBracket]"}, // not a template placeholder
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandPlaceholders(c.line, p), c.expected) << c.line;

    // Placeholders are replaced one kind at a time in a fixed order, with AppTitle before
    // Producer. A value's placeholders are therefore expanded only when their kind comes later,
    // and ArchName joins name and extension.
    p.SoftName = "[%Producer]+[%AppTitle]"; // a later placeholder expands, an earlier one does not
    EXPECT_EQ(ExpandPlaceholders("[%AppTitle]", p), "Me+[%AppTitle]");
    p.ArcExt.clear();
    EXPECT_EQ(ExpandPlaceholders("[%ArchName]", p), "tool");
}

// Each test gets its own temporary home with the layout folder created, and the whole home is
// removed afterwards. Layout writes one named layout file there.
class UserLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home = bw::test::NewTempFolder("bwlayout");
        fs::create_directories(UserLayoutFolder(home));
    }
    void TearDown() override { fs::remove_all(home); }
    void Layout(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(WriteFileAtomic(UserLayoutFolder(home) / name, bytes));
    }
    fs::path home;
};

// A layout is expanded line by line. [$HrzLine1] and [$HrzLine2] become the 80-byte lines and
// [$LBracket] and [$RBracket] become the brackets, so a label built this way matches the Tamarask
// line. An empty layout gives no header lines.
TEST_F(UserLayoutTest, LayoutLinesBecomeTheHeader) {
    ReadMeProject p = EmptyItems();
    p.SoftName = Sjis("テスト");
    p.HomePage = "http://";
    Layout("boxed.txt", "[$HrzLine1]\r\n[$LBracket]" + Sjis("  ソフト名  ") + "[$RBracket]" + kFull +
                            "[%AppTitle]\n\r\n[%HomePage] [$HrzLine2]\n");
    TextLines header;
    ASSERT_TRUE(ComposeUserLayoutHeader(p, DefaultSettings(), home, "boxed.txt", header).ok());
    const Lines tamarask = Header(ComposeTamaraskHeader, p);
    EXPECT_EQ(header.ToVector(), (Lines{kStars, tamarask[1], "", "http:// " + kDashes}));

    Layout("empty.txt", "");
    TextLines none;
    ASSERT_TRUE(ComposeUserLayoutHeader(p, DefaultSettings(), home, "empty.txt", none).ok());
    EXPECT_TRUE(none.empty());
}

TEST_F(UserLayoutTest, EveryLineBreakOfALayoutEndsALine) {
    // A lone CR is a break as in section files, so the file holds no raw CR the preview would
    // show as a break; CR CR LF is two breaks, and a final break adds no empty line.
    const ReadMeProject p = EmptyItems();
    struct Case {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"a\rb", {"a", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb\r", {"a", "", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r", {""}},
        {"a\n\nb\n", {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        Layout("l.txt", c.bytes);
        TextLines header;
        ASSERT_TRUE(ComposeUserLayoutHeader(p, DefaultSettings(), home, "l.txt", header).ok());
        EXPECT_EQ(header.ToVector(), c.lines) << testing::PrintToString(c.bytes);
    }
}

TEST_F(UserLayoutTest, ALayoutNamedInCp932OnDiskIsFoundByItsBytes) {
    // As a Windows archive unpacks it: the name on disk is the CP932 bytes, not UTF-8.
    const std::string name = Sjis("ボックス.txt");
    ASSERT_TRUE(WriteFileAtomic(UserLayoutFolder(home) / name, "[%AppTitle]"));
    ReadMeProject p = EmptyItems();
    p.SoftName = "App";
    TextLines header;
    ASSERT_TRUE(ComposeUserLayoutHeader(p, DefaultSettings(), home, name, header).ok());
    EXPECT_EQ(header.ToVector(), Lines{"App"});
    // UserLayoutPath returns the CP932 form here because no file has the UTF-8 form yet.
    EXPECT_EQ(UserLayoutPath(home, name), UserLayoutFolder(home) / name);
    // The UTF-8 name of the same text is found as well, and wins when both are there.
    const std::string utf8 = "ボックス.txt";
    ASSERT_TRUE(WriteFileAtomic(UserLayoutFolder(home) / utf8, "utf8"));
    EXPECT_EQ(UserLayoutPath(home, name), UserLayoutFolder(home) / utf8);
}

TEST_F(UserLayoutTest, RefreshWithMissingOrUnreadableLayoutKeepsThePreview) {
    ReadMeProject p = StartupDefaults();
    p.SectionText[Section::introduction] = "x";
    ComposerState state;
    // The first refresh, with built-in style 0, succeeds and sets the shared lines that later
    // failures must keep.
    ASSERT_TRUE(RefreshPreview(state, p, HeaderChoice::BuiltinStyle(0), home).ok());
    const std::shared_ptr<const TextLines> before = state.ReadMeLines;

    p.Preview.Indent = 2;
    // A missing layout fails with a message. ReadMeLines stays the same object while HeaderLines
    // is emptied, and the new Preview indent still reaches Settings.
    RefreshOutcome r = RefreshPreview(state, p, HeaderChoice::Layout("gone.txt"), home);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.message(), "File not found");
    EXPECT_EQ(state.ReadMeLines, before);
    EXPECT_TRUE(state.HeaderLines.empty());
    EXPECT_EQ(state.Settings.IndentText, "  "); // settings of the failed refresh stay

    // A folder with the layout's name reads as access denied.
    fs::create_directory(UserLayoutFolder(home) / "folder.txt");
    r = RefreshPreview(state, p, HeaderChoice::Layout("folder.txt"), home);
    EXPECT_EQ(r.message(), "File access denied");
    EXPECT_EQ(state.ReadMeLines, before);

    // the output path then composes the sections without a header, into new lines: whoever
    // holds the earlier ones (the preview) reads them as they were
    const TextLines shown = *before;
    ComposeSections(state, p);
    EXPECT_EQ(state.ReadMeLines->ToVector(), (Lines{Sjis("【　はじめに　】"), "  x", ""}));
    EXPECT_NE(state.ReadMeLines, before);
    EXPECT_EQ(*before, shown);
    // A use count of 1 means the state no longer shares the old lines; only this test holds them.
    EXPECT_EQ(before.use_count(), 1);
}

TEST_F(UserLayoutTest, HugeLayoutsAndRunawayExpansionEndTheRefresh) {
    ReadMeProject p = StartupDefaults();
    p.SectionText[Section::introduction] = "x";
    ComposerState state;
    ASSERT_TRUE(RefreshPreview(state, p, HeaderChoice::BuiltinStyle(0), home).ok());
    const std::shared_ptr<const TextLines> before = state.ReadMeLines;

    const fs::path huge = UserLayoutFolder(home) / "huge.txt";
    // A 1 << 40 byte sparse layout is refused by its size before reading. The message names the
    // path, as the settings file's message does.
    bw::test::MakeSparse(huge, std::uintmax_t(1) << 40);
    RefreshOutcome r = RefreshPreview(state, p, HeaderChoice::Layout("huge.txt"), home);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.message(), Sjis("ファイル ") + Sjis(huge.string()) + Sjis(" は大きすぎて開けません"));
    EXPECT_EQ(state.ReadMeLines, before);

    // Each value holds 186 placeholders of the next pass: a line would grow 186-fold per pass.
    auto repeat = [](const std::string& s, std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i)
            out += s;
        return out;
    };
    // AppTitle becomes 186 Producer placeholders, then 186² xVersion ones of 11 bytes (about 380
    // KB). Next come 186³ LstUpDat ones, about 70.8 MB, past the 1 MB line limit, so the refresh
    // ends. Starting from xVersion, 186² copies of ab make 69,192 bytes, which is within the
    // limit.
    p.SoftName = repeat("[%Producer]", 186);
    p.Producer = repeat("[%xVersion]", 186);
    p.Version = repeat("[%LstUpDat]", 186);
    p.LastUpDate = repeat("[%ArchName]", 186);
    p.ArcName = "a";
    p.ArcExt = "b";
    Layout("bomb.txt", "[%AppTitle]\r\n");
    r = RefreshPreview(state, p, HeaderChoice::Layout("bomb.txt"), home);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.message(), Sjis("差し込み項目を置き換えた行が 1 MB を超えるため、読み込みを中断しました"));
    EXPECT_EQ(state.ReadMeLines, before);
    EXPECT_TRUE(state.HeaderLines.empty());
    EXPECT_EQ(ExpandPlaceholders("[%AppTitle]", p), std::nullopt);
    EXPECT_EQ(ExpandPlaceholders("[%xVersion]", p), repeat("ab", 186 * 186)); // within the limit

    // Many lines each within the limit (692 KB), but the header as a whole past 64 MB.
    p.Version = "abcdefghijklmnopqrst";
    Layout("many.txt", repeat("[%AppTitle]\n", 100));
    r = RefreshPreview(state, p, HeaderChoice::Layout("many.txt"), home);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.message(),
              Sjis("差し込み項目を置き換えたヘッダーが 64 MB を超えるため、読み込みを中断しました"));
    EXPECT_EQ(state.ReadMeLines, before);

    // The same values in a template: nothing is inserted.
    p.Version = repeat("[%LstUpDat]", 186);
    Layout("template.txt", "[%AppTitle]");
    // With the chain restored, a template expansion runs past the line limit and
    // ExpandTemplateFile returns no value.
    EXPECT_FALSE(ExpandTemplateFile(UserLayoutFolder(home) / "template.txt", p));
}

// The Preview options feed the settings: the brackets frame the layout text and the padded section
// title, indent 0 removes the indent, and HorizLine1 draws the top line.
TEST_F(UserLayoutTest, RefreshUsesTheOptions) {
    ReadMeProject p = StartupDefaults();
    p.SoftName = "App";
    p.SectionText[Section::howuse] = "go";
    p.Preview.LeftBracket = "[";
    p.Preview.RightBracket = "]";
    p.Preview.Indent = 0;
    p.Preview.HorizLine1 = "=";
    p.Preview.HorizLine2 = "";
    Layout("l.txt", "[$LBracket]x[$RBracket] [%AppTitle]");
    ComposerState state;
    ASSERT_TRUE(RefreshPreview(state, p, HeaderChoice::Layout("l.txt"), home).ok());
    EXPECT_EQ(state.ReadMeLines->ToVector(), (Lines{"[x] App", "[" + Sjis("　 使い方 　") + "]", "go", ""}));

    ASSERT_TRUE(RefreshPreview(state, p, HeaderChoice::BuiltinStyle(0), home).ok());
    // Built-in style 0 starts with the HorizLine1 line.
    EXPECT_EQ((*state.ReadMeLines)[0], std::string(80, '='));
    EXPECT_EQ((*state.ReadMeLines)[5],
              std::string(80, ' ')); // =, name, date, runtime, =, then the empty pattern

    // No header choice and an empty layout name both give only the three section lines.
    ASSERT_TRUE(RefreshPreview(state, p, HeaderChoice{}, home).ok()); // no style: sections only
    EXPECT_EQ(state.ReadMeLines->size(), 3u);
    ASSERT_TRUE(RefreshPreview(state, p, HeaderChoice::Layout(""), home).ok());
    EXPECT_EQ(state.ReadMeLines->size(), 3u);
}

TEST_F(UserLayoutTest, RefreshTakesLineBreakingFromTheOptions) {
    ReadMeProject p = StartupDefaults();
    p.Preview.Indent = 0;
    p.SectionText[Section::introduction] = Repeat(Sjis("あ"), 35) + Sjis("。");
    ComposerState state;
    ASSERT_TRUE(RefreshPreview(state, p, HeaderChoice{}, home).ok());
    // Thirty-five full-width characters fill 70 bytes, so without Kinsoku the final mark falls
    // alone onto the third line. With Kinsoku on, the character before it moves down with it.
    EXPECT_EQ((*state.ReadMeLines)[2], Sjis("。")); // off: the line the wrap rule has always made
    p.Preview.Kinsoku = true;
    ASSERT_TRUE(RefreshPreview(state, p, HeaderChoice{}, home).ok());
    EXPECT_EQ((*state.ReadMeLines)[2], Sjis("あ。"));
    // The output path composes with the line breaking of the last refresh.
    p.Preview.Kinsoku = false;
    // ComposeSections uses state.Settings from the last refresh, not the Kinsoku flag of the
    // project it is given.
    ComposeSections(state, p);
    EXPECT_EQ((*state.ReadMeLines)[2], Sjis("あ。"));
}

TEST(HeaderChoiceFromOptions, FollowsModeAndName) {
    PreviewOptions o = StartupDefaults().Preview;
    // The default Style names a built-in style. A name that is not a built-in gives no header
    // unless PopUserCheck is set, which then uses it as a layout file name.
    EXPECT_EQ(HeaderChoiceFromOptions(o).kind, HeaderChoice::Builtin);
    o.Style = Sjis("シンプル２");
    EXPECT_EQ(HeaderChoiceFromOptions(o).builtin, 2);
    o.Style = "MyLayout.txt";
    EXPECT_EQ(HeaderChoiceFromOptions(o).kind, HeaderChoice::None);
    o.PopUserCheck = true;
    EXPECT_EQ(HeaderChoiceFromOptions(o).kind, HeaderChoice::UserLayout);
    EXPECT_EQ(HeaderChoiceFromOptions(o).layoutName, "MyLayout.txt");
}
