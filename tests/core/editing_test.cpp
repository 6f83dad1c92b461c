/*
 * Tests the editing helpers: moving items in an ordered list and where the selection goes, and the
 * operating-system phrase built from tick boxes. Version text, history blocks inserted first or
 * appended, and the shareware price switch are covered too. Templates are split into lines,
 * decoded by their byte-order mark and expanded with project values, and a template with a refused
 * character is refused whole. The last tests list a folder's ordinary files, sort names by their
 * decoded form, and write files atomically.
 */
#include "editing/operating_phrase.h"
#include "editing/order_moves.h"
#include "editing/templates.h"
#include "editing/version_history.h"
#include "project/readme_project.h"
#include "text/cp932.h"
#include "text/files.h"

#include "store_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace bw;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {
// Splits a string into one-letter lines, so an order can be written as "ABCDEFG".
Lines Letters(const std::string& s) {
    Lines out;
    for (char c : s)
        out.emplace_back(1, c);
    return out;
}
} // namespace

TEST(OrderMoves, ExamplesAndEdges) {
    // Click changes no order; its case uses selected as the clicked row, or -1 for none.
    enum Op { Up, Down, To, Click };
    struct Case {
        const char* name;
        Op op;
        int selected, target;
        std::string after;
        int selection;
    } cases[] = {
        {"drop C on row 5", To, 2, 5, "ABDEFCG", 5},
        {"drop F on row 2", To, 5, 2, "ABFCDEG", 2},
        {"drop on its own row", To, 3, 3, "ABCDEFG", 3},
        {"drop first below the last row", To, 0, -1, "BCDEFGA", 6},
        {"drop without a selection", To, -1, 2, "ABCDEFG", -1},
        {"up", Up, 3, 0, "ABDCEFG", 2},
        {"up on the first row", Up, 0, 0, "ABCDEFG", 0},
        {"up without a selection", Up, -1, 0, "ABCDEFG", -1},
        {"down", Down, 3, 0, "ABCEDFG", 4},
        {"down on the last row", Down, 6, 0, "ABCDEFG", 6},
        {"down without a selection", Down, -1, 0, "ABCDEFG", -1},
        {"click leaving no selection", Click, -1, 0, "ABCDEFG", 6},
        {"click on a row", Click, 2, 0, "ABCDEFG", 2},
    };
    // Each case starts again from ABCDEFG, so no move builds on an earlier case.
    for (const auto& c : cases) {
        Lines order = Letters("ABCDEFG");
        // Every call returns the new selection, and the move calls also reorder order in place.
        // Dropping C (row 2) on row 5 removes it to give ABDEFG, then inserts it at 5 to give
        // ABDEFCG, and the selection follows C to 5. A target of -1 puts the item last, and a
        // click with no row selects the last row, 6.
        int sel = c.op == Up     ? MoveOrderItemUp(order, c.selected)
                  : c.op == Down ? MoveOrderItemDown(order, c.selected)
                  : c.op == To   ? MoveOrderItemTo(order, c.selected, c.target)
                                 : SelectionAfterClick(c.selected, static_cast<int>(order.size()));
        EXPECT_EQ(order, Letters(c.after)) << c.name;
        EXPECT_EQ(sel, c.selection) << c.name;
    }
}

TEST(OperatingPhrase, FromTheTickedBoxes) {
    // all sets all six flags in aggregate order, none leaves them false, and some gets only the
    // four named flags.
    OsFlags none, xp, some, all{true, true, true, true, true, true};
    xp.WXP = true;
    some.W98 = some.WMe = some.W2k = some.WXP = true;
    struct Case {
        OsFlags operate, operated;
        Lines lines;
    } cases[] = {
        {some, xp, {"Windows 98/Me/2000/XP", "(Windows XP" + Sjis("で動作確認済み)")}},
        {none, none, {}},
        {none, all, {"(Windows 95/98/Me/NT/2000/XP" + Sjis("で動作確認済み)")}},
        {xp, none, {"Windows XP"}},
    };
    // The first line lists the systems it runs on, and the second, in parentheses, those it was
    // checked on. An empty set gives no line, so with nothing ticked to run on, the checked line
    // stands alone.
    for (const auto& c : cases)
        EXPECT_EQ(BuildOperatingPhrase(c.operate, c.operated), c.lines);
    // The suffix is seven two-byte characters and one ASCII parenthesis: 14 + 1 = 15 bytes.
    EXPECT_EQ(Sjis("で動作確認済み)").size(), 15u);
}

TEST(VersionText, LeavesOutEmptyParts) {
    struct Case {
        std::string prefix, major, minor, release, build, extra, text;
    } cases[] = {
        {"ver", "1", "2", "0", "5", Sjis("β"), "ver 1.2.0.5 " + Sjis("β")},
        {"", "2", "0", "0", "0", "", "2.0.0.0"},
        {"ver", "", "3", "", "", "", "ver .3"},
        {"ver", "", "", "", "", "", "ver "},
        {"", "", "", "", "", "", ""},
        {" ", "a", "b", " ", "", "+", "  a.b.  +"}, // nothing is trimmed
    };
    // Number parts are joined with dots and trailing empty ones are dropped, so an empty major and
    // a minor of 3 give ".3". A non-empty prefix is always followed by a space, as "ver " shows,
    // and a non-empty extra is preceded by one.
    for (const auto& c : cases)
        EXPECT_EQ(ComposeVersionText(c.prefix, c.major, c.minor, c.release, c.build, c.extra), c.text);
}

TEST(HistoryBlock, BuildAndApply) {
    const std::string bullet = Sjis("　　　・");
    const Lines block =
        BuildHistoryBlock("2004/05/01", "ver 1.1", {"Fixed a crash", "", "Faster start", " "});
    // Each kept entry gets the full-width bullet. Empty entries are dropped but a blank " " stays,
    // and an empty line closes the block.
    EXPECT_EQ(block, (Lines{"--- 2004/05/01  ver 1.1 ---", bullet + "Fixed a crash", bullet + "Faster start",
                            bullet + " ", ""}));
    // With an empty date and version the header keeps its spaces: one after ---, two between the
    // fields and one before ---.
    EXPECT_EQ(BuildHistoryBlock("", "", {"", ""}), (Lines{"---    ---", ""}));

    const Lines small = {"--- d  v ---", bullet + "x", ""};
    struct Case {
        std::string before;
        bool insertFirst;
        std::string after;
    } cases[] = {
        {"", true, "--- d  v ---\r\n" + bullet + "x\r\n\r\n"},
        {"", false, "--- d  v ---\r\n" + bullet + "x\r\n\r\n"},
        {"old\r\n", true, "--- d  v ---\r\n" + bullet + "x\r\n\r\nold\r\n"},
        {"old", false, "old\r\n--- d  v ---\r\n" + bullet + "x\r\n\r\n"},
    };
    // The block goes in with CRLF breaks. Inserted first, it comes before the old text; appended
    // to text without a final break, that text first gets one, as "old" shows.
    for (const auto& c : cases)
        EXPECT_EQ(ApplyHistoryBlock(c.before, small, c.insertFirst), c.after);

    // Two entries added last keep the empty line between them.
    const std::string twice = ApplyHistoryBlock(ApplyHistoryBlock("", small, false), small, false);
    // The block ends with an empty line, so appending it twice leaves that blank between the two
    // entries.
    EXPECT_EQ(twice, "--- d  v ---\r\n" + bullet + "x\r\n\r\n--- d  v ---\r\n" + bullet + "x\r\n\r\n");

    // Only the exact word Ins inserts first; another case or a trailing space means the block is
    // appended.
    EXPECT_TRUE(HistoryInsertFirst("Ins"));
    for (const char* other : {"ins", "Add", "add", "", "Ins "})
        EXPECT_FALSE(HistoryInsertFirst(other)) << other;
}

TEST(Price, UsableForSharewareOnly) {
    // Only the exact kind name enables the price. A trailing space, a cut name, another kind or an
    // empty string do not.
    EXPECT_TRUE(PriceEnabled(Sjis("シェアウェア")));
    for (const std::string& kind :
         {Sjis("シェアウェア "), Sjis("シェアウェ"), Sjis("フリーウェア"), std::string()})
        EXPECT_FALSE(PriceEnabled(kind));
}

TEST(Templates, LinesExpansionAndRenames) {
    struct Case {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"a\r\n", {"a"}},
        {"a\rb\r\n", {"ab"}},
        {"a\n\x1A"
         "after\nmore",
         {"a"}},
        {"a\x1A"
         "b\n",
         {"a\x1A"
          "b"}},
        {"\n\n", {"", ""}},
    };
    // Lines split at LF, with or without a CR before it. A lone CR is dropped, a final break adds
    // no empty line, and 0x1A ends the text only at a line start.
    for (const auto& c : cases)
        EXPECT_EQ(TemplateLines(c.bytes), c.lines);

    EXPECT_EQ(TemplateSubFolder(Section::introduction), "introduction");
    EXPECT_EQ(TemplateSubFolder(Section::ESCclause), "ESCclause");
    // other3 maps to the folder name other, without its digit.
    EXPECT_EQ(TemplateSubFolder(Section::other3), "other");

    const fs::path dir = "/t/intro";
    // The new name takes the old extension, even when it already ends in .txt, and gets none if
    // the old file had none.
    EXPECT_EQ(RenamedTemplatePath(dir / "intro.txt", "start"), dir / "start.txt");
    EXPECT_EQ(RenamedTemplatePath(dir / "intro.txt", "start.txt"), dir / "start.txt.txt");
    EXPECT_EQ(RenamedTemplatePath(dir / "readme", "x"), dir / "x");
    // Only the last extension is cut.
    EXPECT_EQ(TemplateStem(dir / "a.b.txt"), "a.b");

    const fs::path folder = bw::test::NewTempFolder("bwtempl");
    ReadMeProject p = StartupDefaults();
    p.SoftName = "App";
    ASSERT_TRUE(WriteFileAtomic(folder / "t.txt", "[%AppTitle] [%AppTitle]\r\n\r\nend\r\n"));
    // [%AppTitle] expands to SoftName each time it appears, and the final line break is dropped.
    EXPECT_EQ(ExpandTemplateFile(folder / "t.txt", p).value(), "App App\r\n\r\nend");
    ASSERT_TRUE(WriteFileAtomic(folder / "empty.txt", ""));
    EXPECT_EQ(ExpandTemplateFile(folder / "empty.txt", p).value(), "");
    // A missing template gives a message naming its full path, not an empty text.
    EXPECT_EQ(ExpandTemplateFile(folder / "gone.txt", p).message(),
              Sjis("テンプレート ") + (folder / "gone.txt").string() + Sjis(" を読み込めません。"));
    fs::create_directory(folder / "sub");
    ASSERT_TRUE(WriteFileAtomic(folder / ".hidden", "x"));
    // The sub folder and the dot file are left out. A missing folder gives nullopt rather than an
    // empty list.
    EXPECT_EQ(ListOrdinaryFiles(folder), (Lines{"empty.txt", "t.txt"}));
    EXPECT_EQ(ListOrdinaryFiles(folder / "missing"), std::nullopt);
    fs::remove_all(folder);
}

TEST(Templates, ByteOrderMarksAndRefusedCharacters) {
    // A template saved as "Unicode" by a Windows editor is UTF-16 with a BOM: taken byte for
    // byte it put NULs into the section, which cut it at the next open. It is decoded by its
    // BOM; a template with a character a section refuses is refused whole.
    const fs::path folder = bw::test::NewTempFolder("bwtempl");
    ReadMeProject p = StartupDefaults();
    p.SoftName = Sjis("表ソフト");
    // Builds UTF-16 bytes behind a BOM, splitting each code unit into its high and low byte in the
    // order the byte order needs.
    const auto utf16 = [](const std::u16string& s, bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t c : s) {
            const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
            out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return out;
    };
    // Every accepted encoding must expand to these same CP932 bytes. The big-endian case uses bare
    // LF breaks and no final break, yet still gives the CRLF text.
    const std::string expanded = Sjis("名前: 表ソフト\r\n\t次の行");
    const std::string refused = Sjis(" には入力できない文字があります");
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;     // the section's text when taken
        bool refused = false; // refused whole with the message
    } cases[] = {
        {"CP932 without BOM, byte for byte", Sjis("名前: [%AppTitle]\r\n\t次の行\r\n"), expanded},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + std::string("名前: [%AppTitle]\r\n\t次の行\r\n"), expanded},
        {"UTF-16LE with BOM", utf16(u"名前: [%AppTitle]\r\n\t次の行\r\n", false), expanded},
        {"UTF-16BE with BOM", utf16(u"名前: [%AppTitle]\n\t次の行", true), expanded},
        {"UTF-8 without BOM stays bytes", "\xE5\x90\x8D", "\xE5\x90\x8D"},
        {"NUL", std::string("a\0b", 3), "", true},
        {"escape", "a\x1B[31mred", "", true},
        {"DEL", "a\x7F", "", true},
        {"end-of-file mark inside a line", "a\x1A", "", true},
        {"end-of-file mark at a line start ends the file", "a\r\n\x1A\0\0", "a"},
        {"UTF-16 with a character CP932 cannot hold", utf16(u"a\U0001F600", false), "", true},
        {"UTF-16 with a NUL", utf16(std::u16string(u"a\0b", 3), false), "", true},
    };
    for (const Case& c : cases) {
        const fs::path file = folder / "t.txt";
        ASSERT_TRUE(WriteFileAtomic(file, c.bytes));
        const Outcome<std::string> r = ExpandTemplateFile(file, p);
        // Refused templates yield only the message, and accepted ones must yield exactly the
        // expected text.
        if (c.refused) {
            EXPECT_EQ(r.message(), Sjis("テンプレート ") + file.string() + refused) << c.what;
        } else {
            ASSERT_TRUE(r) << c.what;
            EXPECT_EQ(r.value(), c.text) << c.what;
        }
    }
    fs::remove_all(folder);
}

// Template and layout lists show names decoded, whether the file system holds them in UTF-8
// or, as a Windows archive unpacks them, in CP932; they sort as shown, not by raw bytes.
TEST(Files, NamesSortAsShownWhateverTheirEncodingOnDisk) {
    const struct {
        std::string first, second; // first sorts before second
        const char* why;
    } cases[] = {
        {"a.txt", "B.txt", "ASCII letters without case"},
        {"A.txt", "a.txt", "a tie without case goes by case"},
        {"B.txt", Sjis("い.txt"), "ASCII before kana"},
        {"あ.txt", Sjis("い.txt"), "UTF-8 あ before CP932 い (raw E3 > 82)"},
        {Sjis("い.txt"), "ア.txt", "CP932 い before UTF-8 ア"},
        {Sjis("ズ.txt"), Sjis("ヂ.txt"), "a trail byte is no letter (83 59 before 83 61)"},
        {Sjis("あ.txt"), "あ.txt", "the same name in both: by the bytes"},
        {"\x82.txt", "\x83.txt", "undecodable bytes by their value"},
    };
    for (const auto& c : cases) {
        // Each pair must be ordered one way only, so ShownNameLess acts as a strict order on these
        // cases.
        EXPECT_TRUE(ShownNameLess(c.first, c.second)) << c.why;
        EXPECT_FALSE(ShownNameLess(c.second, c.first)) << c.why;
    }

    const fs::path folder = bw::test::NewTempFolder("bwnames");
    // Names in both encodings share one folder, and the listing must follow the shown order, not
    // the raw bytes.
    const Lines onDisk = {"ア.txt",       Sjis("い.txt"), "b.txt",       "あ.txt",
                          Sjis("ヂ.txt"), "A.txt",        Sjis("ズ.txt")};
    for (const std::string& name : onDisk)
        ASSERT_TRUE(WriteFileAtomic(folder / name, "x"));
    EXPECT_EQ(ListOrdinaryFiles(folder, NameOrder::Shown),
              (Lines{"A.txt", "b.txt", "あ.txt", Sjis("い.txt"), "ア.txt", Sjis("ズ.txt"), Sjis("ヂ.txt")}));
    fs::remove_all(folder);
}

TEST(Files, ListIgnoringCaseAndAtomicWrite) {
    const fs::path folder = bw::test::NewTempFolder("bwfiles");
    // Each file holds its own name as its bytes.
    for (const char* name : {"b.txt", "A.txt", "a.txt", "C.txt"})
        ASSERT_TRUE(WriteFileAtomic(folder / name, name));
    // A and a tie when case is ignored and then go by case, with A first.
    EXPECT_EQ(ListOrdinaryFiles(folder, NameOrder::Shown), (Lines{"A.txt", "a.txt", "b.txt", "C.txt"}));

    // A failed write leaves the old bytes and no temporary file behind.
    ASSERT_TRUE(WriteFileAtomic(folder / "keep.txt", "old"));
    // Both writes fail: one has no parent folder, and the other targets an existing folder.
    EXPECT_FALSE(WriteFileAtomic(folder / "missing" / "x.txt", "new"));
    fs::create_directory(folder / "dir.txt");
    EXPECT_FALSE(WriteFileAtomic(folder / "dir.txt", "new"));
    EXPECT_EQ(ReadWholeFile(folder / "keep.txt").bytes, "old");
    // Five entries: b.txt, A.txt, a.txt, C.txt and keep.txt. dir.txt is a folder and is not
    // listed, and no temporary file was left.
    EXPECT_EQ(ListOrdinaryFiles(folder)->size(), 5u);
    // Reading a folder is Failed, while a missing path is NotFound.
    EXPECT_EQ(ReadWholeFile(folder / "dir.txt").status, ReadStatus::Failed);
    EXPECT_EQ(ReadWholeFile(folder / "nothing").status, ReadStatus::NotFound);
    fs::remove_all(folder);
}
