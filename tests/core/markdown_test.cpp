// The README.md composer. Section texts are rendered with the CommonMark reference renderer
// and with the dialect of the big code-hosting sites: what they show must be the author's
// lines, one rendered line per line, and nothing else.

#include "composer/markdown.h"
#include "composer/readme_import.h"
#include "text/cp932.h"
#include "text/lines.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace bw;

namespace {

struct Renderer {
    const char* name;
    std::string command; // reads the file named after it, writes HTML
};

const std::array<Renderer, 2>& Renderers() {
    static const std::array<Renderer, 2> renderers = {{
        {"cmark", std::string(BW_CMARK) + " --unsafe"},
        {"cmark-gfm", std::string(BW_CMARK_GFM) + " --unsafe -e table -e strikethrough -e autolink "
                                                  "-e tagfilter -e tasklist"},
    }};
    return renderers;
}

std::string Render(const Renderer& r, const std::string& markdown) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("bw-markdown-" + std::to_string(::getpid()) + ".md");
    std::ofstream(file, std::ios::binary) << markdown;
    std::string html;
    if (FILE* pipe = ::popen((r.command + " '" + file.string() + "'").c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
            html.append(buf, n);
        EXPECT_EQ(::pclose(pipe), 0) << r.name << " failed (scripts/install-deps.sh installs it)";
    }
    std::filesystem::remove(file);
    return html;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// The text a reader sees in the HTML of a section body: paragraphs split by an empty line,
// line breaks kept, runs of spaces shown as one as a browser shows them, and no-break spaces
// (which keep leading spaces and runs of spaces) read as spaces. Any element other than a
// paragraph, a line break or a link is markup that the author did not write, and fails.
std::string VisibleText(const std::string& html, const char* renderer, const std::string& source) {
    std::string text;
    bool inParagraph = false, afterBreak = false;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            const std::size_t end = html.find('>', i);
            const std::string tag = html.substr(i, end - i + 1);
            const bool allowed = tag == "<p>" || tag == "</p>" || tag == "<br />" || tag == "</a>" ||
                                 tag.starts_with("<a href=\"");
            EXPECT_TRUE(allowed) << renderer << " made " << tag << " of:\n" << source;
            if (tag == "<p>") inParagraph = true;
            if (tag == "</p>") {
                inParagraph = false;
                text += "\n\n";
            }
            afterBreak = tag == "<br />";
            i = end + 1;
            continue;
        }
        const char c = html[i++];
        if (c == '\n') {
            // A line end inside a paragraph shows as a line break only after <br />; without it
            // the browser joins the lines with a space.
            if (inParagraph) text += afterBreak ? '\n' : ' ';
        } else if (c == ' ' || c == '\t') {
            if (!text.empty() && text.back() != ' ' && text.back() != '\n') text += ' ';
        } else {
            text += c;
        }
        afterBreak = false;
    }
    text = ReplaceAll(text, "&lt;", "<");
    text = ReplaceAll(text, "&gt;", ">");
    text = ReplaceAll(text, "&quot;", "\"");
    text = ReplaceAll(text, "&amp;", "&");
    text = ReplaceAll(text, "\xC2\xA0", " ");
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// What the author sees in the section: its lines decoded, tabs at stops of 8 bytes, trailing
// spaces dropped, and runs of empty lines (and those at either end) as one paragraph break.
std::string AuthorsLines(const std::string& cp932) {
    std::vector<std::string> lines;
    ForEachLine(cp932, [&](std::string_view line) {
        std::string expanded;
        for (const char c : line)
            expanded.append(c == '\t' ? 8 - expanded.size() % 8 : 1, c == '\t' ? ' ' : c);
        std::size_t bad = 0;
        std::string utf8 = Cp932ToUtf8Replacing(expanded, bad);
        while (!utf8.empty() && utf8.back() == ' ')
            utf8.pop_back();
        lines.push_back(utf8);
    });
    std::string text;
    bool gap = false;
    for (const std::string& line : lines) {
        if (line.empty()) {
            gap = !text.empty();
            continue;
        }
        if (!text.empty()) text += gap ? "\n\n" : "\n";
        text += line;
        gap = false;
    }
    return text;
}

struct SectionCase {
    const char* what;
    std::string cp932;
};

std::vector<SectionCase> SectionCases() {
    return {
        {"headings", Sjis("# 見出しではない\n## これも\n#タグ\n###### 六\n####### 七\n末尾 #")},
        {"quotes", Sjis("> 引用ではない\n>> 二重\n>")},
        {"bullets", Sjis("- 箇条書きではない\n+ これも\n* これも\n-\n*\n+")},
        {"ordered lists", Sjis("1. 番号ではない\n2) これも\n10. 十\n1234567890. 長い番号\n2024. 年\n0)")},
        // Inside a paragraph: a text line with a rule under it at the start would be a title.
        {"setext underlines", Sjis("前の行\n本文\n===\n本文\n---\n本文\n= = =\n本文\n  ==")},
        {"thematic breaks", Sjis("***\n___\n- - -\n_ _ _")},
        {"emphasis and code", Sjis("*強調* _強調_ **太字** __太字__ `コード` ``二重`` ~~取り消し~~ ~一本~ "
                                   "snake_case_name 2*3*4")},
        {"links and images", Sjis("[リンク](http://example.com) ![画像](a.png) [参照] [空][]\n"
                                  "[参照]: http://example.com\n[^1] 脚注\n[^1]: 本文")},
        {"html", Sjis("<b>タグ</b> <!-- コメント --> <div>\n<script>alert(1)</script>\n<http://x.example> "
                      "<a@b.example>")},
        {"backslashes", "a \\ b \\* c C:\\Program Files\\ end\\\n\\\n1\\. escaped"},
        {"entities", Sjis("&amp; &copy; &#65; &#x41; AT&T & co &nbsp;x")},
        {"tables", Sjis("| 表 | ではない |\n|---|---|\n| a | b |\nA | B\n- | -")},
        // A delimiter row makes a table of the paragraph's one line above it.
        {"delimiter rows", Sjis("見出し\n:--\n\n見出し\n:-:|--\n\nA\n--:")},
        {"indents", Sjis("    コードではない\n\tタブ\n        深い字下げ\n  二つ\n　全角スペース\n \t混在")},
        {"columns", Sjis("名前      説明\nReadMe.txt\tこのファイル\nあ\tい  う   え\n表\t\t二つ")},
        {"fences", Sjis("```\nフェンス\n```\n~~~ruby\nこれも\n~~~")},
        {"half-width katakana", Sjis("ｱﾝｲﾝｽﾄｰﾙ ﾃｽﾄ *ｶﾅ* ｰ1. ﾃ")},
        {"empty lines", Sjis("\n\n一\n\n\n\n二\n   \n三\n\t\n四\n\n")},
        {"addresses",
         Sjis("http://example.com/a_b_c と https://example.com/x*y*z_ と mailto:user_name@example.com。\n"
              "(http://example.com/(a)_b) [https://example.com/~u] http://example.com/.\n"
              "http:// だけ www.example.com/a_b HTTP://EXAMPLE.COM/A_B http://a.example/?x=1&amp;y=2\n"
              "ftp://example.com/a_b b_c@example.com Www.a_b.example")},
        // The sites link "https://" and a host in kanji up to the next blank, escapes and the
        // hard break included.
        {"addresses with a host in kanji",
         Sjis("https://日本.jp/\nnext\nx https://日本.jp/a_b *c*\nftp://日本.jp/ http://例え.jp")},
        {"math and tasks", Sjis("$x$ と $y$ 100$\n$$\n- [ ] タスク\n- [x] 済み")},
        {"trailing blanks", Sjis("行末に空白  \n次の行\t\n最後 ")},
        {"CRLF and lone CR", "one\r\ntwo\rthree\r\n\r\nfour"},
        // 0x5C, 0x5B and 0x60 as second bytes: escaping must work on characters, not bytes.
        {"trail bytes", Sjis("ソ表予ー｀＼ 構わない")},
        {"undecodable bytes", "a\x80 b\n\xFD* c"},
        {"escapes at every position", Sjis("*_`[]<\\~|&x $ #!>-+=:")},
    };
}

} // namespace

TEST(Markdown, RenderersShowEachSectionLineForLine) {
    for (const SectionCase& c : SectionCases()) {
        std::vector<std::size_t> badLines;
        const std::string markdown = SectionMarkdown(c.cp932, badLines);
        const std::string expected = AuthorsLines(c.cp932);
        for (const Renderer& r : Renderers())
            EXPECT_EQ(VisibleText(Render(r, markdown), r.name, markdown), expected)
                << c.what << " with " << r.name << "; the Markdown was:\n"
                << markdown;
    }
}

TEST(Markdown, ParagraphsHardBreaksAndUndecodableLines) {
    std::vector<std::size_t> badLines;
    // One paragraph break for a run of empty lines, a hard break inside a paragraph and none
    // after its last line; empty lines at either end vanish.
    EXPECT_EQ(SectionMarkdown("\r\n\r\na\r\nb\r\n\r\n  \r\n\r\nc\r\n\r\n", badLines), "a\\\nb\n\nc\n");
    EXPECT_EQ(SectionMarkdown("\r\n \r\n", badLines), "");
    EXPECT_TRUE(badLines.empty());
    EXPECT_EQ(SectionMarkdown("ok\nbad\x80\nok\n\xFD\xFE", badLines),
              "ok\\\nbad\xEF\xBF\xBD\\\nok\\\n\xEF\xBF\xBD\xEF\xBF\xBD\n");
    EXPECT_EQ(badLines, (std::vector<std::size_t>{2, 4}));
}

TEST(Markdown, TitlesStandingInTheTextBecomeLevelThreeHeadings) {
    struct Case {
        const char* what;
        const char* text;     // UTF-8, converted to CP932
        const char* markdown; // what SectionMarkdown writes
    };
    const Case cases[] = {
        // Shapes with a mark, at the text's start or after an empty line: headings, rules gone.
        {"brackets at the start", "【注意】\r\n本文", "### 注意\n\n本文\n"},
        {"full-width square brackets", "前\r\n\r\n［設定］\r\n本文", "前\n\n### 設定\n\n本文\n"},
        {"ASCII brackets", "前\r\n\r\n[Files]\r\n本文", "前\n\n### Files\n\n本文\n"},
        {"a head mark", "前\r\n\r\n■ 使い方\r\n本文", "前\n\n### 使い方\n\n本文\n"},
        {"another head mark, at the end", "前\r\n\r\n◆終わりに", "前\n\n### 終わりに\n"},
        {"underlined", "前\r\n\r\n使い方\r\n------\r\n手順", "前\n\n### 使い方\n\n手順\n"},
        {"framed by rules", "前\r\n\r\n========\r\n  概要\r\n========\r\n\r\n本文",
         "前\n\n### 概要\n\n本文\n"},
        {"brackets framed by rules", "━━━━\r\n【おまけ】\r\n━━━━\r\n本文", "### おまけ\n\n本文\n"},
        {"in a box", "┌───┐\r\n│ 概要 │\r\n└───┘\r\n本文", "### 概要\n\n本文\n"},
        {"markup in a title is text", "■ C# と *星*", "### C\\# と \\*星\\*\n"},
        // Not titles: a bare short line, a numbered line, a note, a sentence, a shape inside a
        // paragraph or under a rule that is itself inside one.
        {"a bare short line", "前\r\n\r\n使い方\r\n  手順", "前\n\n使い方\\\n\xC2\xA0\xC2\xA0手順\n"},
        {"a numbered line", "前\r\n\r\n1. 使い方\r\n本文", "前\n\n1\\. 使い方\\\n本文\n"},
        {"a note", "※ 自己責任で", "※ 自己責任で\n"},
        {"a sentence behind a mark", "■ 必ずお読みください。", "■ 必ずお読みください。\n"},
        {"brackets inside a paragraph", "本文\r\n【注意】\r\n本文", "本文\\\n【注意】\\\n本文\n"},
        {"under a rule inside a paragraph", "前\r\n本文\r\n----\r\n【注意】\r\nx",
         "前\\\n本文\\\n\\----\\\n【注意】\\\nx\n"},
        {"a line with text after its brackets", "【注意】は読む", "【注意】は読む\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::size_t> badLines;
        const std::string markdown = SectionMarkdown(Sjis(c.text), badLines);
        EXPECT_EQ(markdown, c.markdown) << c.what;
        // The renderers agree: the headings are level 3, and nothing else is a heading.
        const bool heading = std::string_view(c.markdown).find("### ") != std::string_view::npos;
        for (const Renderer& r : Renderers()) {
            const std::string html = Render(r, markdown);
            EXPECT_EQ(html.find("<h3>") != std::string::npos, heading) << c.what << " with " << r.name;
            EXPECT_EQ(ReplaceAll(ReplaceAll(html, "<h3>", ""), "</h3>", "").find("<h"), std::string::npos)
                << c.what << " with " << r.name << ":\n"
                << html;
        }
    }
    // A title's undecodable bytes are reported on its line.
    std::vector<std::size_t> badLines;
    EXPECT_EQ(SectionMarkdown("x\r\n\r\n[a\x80]", badLines), "x\n\n### a\xEF\xBF\xBD\n");
    EXPECT_EQ(badLines, (std::vector<std::size_t>{3}));
}

TEST(Markdown, TitlesTheImporterKeepsInTheTextAreHeadingsOfTheirSection) {
    // Five titles of no section of their own: three free sections, the fourth (with its rules)
    // and the fifth stay in the third's text.
    const ImportResult imported =
        ImportReadMe(Sjis("Foo Tool\r\n\r\n"
                          "【一つ目】\r\n本文一\r\n\r\n"
                          "【二つ目】\r\n本文二\r\n\r\n"
                          "【三つ目】\r\n本文三\r\n\r\n"
                          "------------\r\n【四つ目】\r\n------------\r\n本文四\r\n\r\n"
                          "【五つ目】\r\n本文五\r\n"));
    ASSERT_TRUE(imported.ok);
    ASSERT_EQ(imported.project.Other3Title, Sjis("三つ目"));
    const std::string markdown = ComposeMarkdown(imported.project).utf8;
    EXPECT_NE(markdown.find("## 三つ目\n\n本文三\n\n### 四つ目\n\n本文四\n\n### 五つ目\n\n本文五\n"),
              std::string::npos)
        << markdown;
    for (const Renderer& r : Renderers()) {
        const std::string html = Render(r, markdown);
        EXPECT_NE(
            html.find("<h2>三つ目</h2>\n<p>本文三</p>\n<h3>四つ目</h3>\n<p>本文四</p>\n<h3>五つ目</h3>\n"
                      "<p>本文五</p>"),
            std::string::npos)
            << r.name << ":\n"
            << html;
        EXPECT_EQ(html.find("<hr"), std::string::npos) << r.name; // the rules went with their title
    }
}

namespace {

ReadMeProject SmallProject() {
    ReadMeProject p = StartupDefaults();
    p.SoftName = Sjis("Tool_#1");
    p.Version = "2.0";
    p.ArcName = "tool"; // without an extension: no archive row
    p.LastUpDate = "2024/05/06";
    p.Kind = Sjis("シェアウェア");
    p.Value = "1,000";
    p.RunTime = "";
    p.Producer = Sjis("作者");
    p.HomePage = "http://"; // counts as none
    p.Mailadrs = "a_b@example.jp";
    p.BasicOrder.push_back(Sjis("未知の項目"));
    p.BasicOrder.push_back(Sjis("作者名")); // twice: two rows, as the header writes it twice
    p.SectionText[Section::introduction] = Sjis("はじめの行");
    p.SectionText[Section::history] = Sjis("2024/05/06 初版\r\n");
    p.SectionText[Section::other1] = Sjis("自由な項目");
    p.SectionText[Section::other2] = "\r\n"; // not empty: its heading alone
    p.Other1Title = Sjis("  よくある質問 #  ");
    p.SectionOrder = {Sjis("その他２"), Sjis("はじめに"), Sjis("存在しない"),
                      Sjis("その他１"), Sjis("開発履歴"), Sjis("インストール")};
    return p;
}

} // namespace

TEST(Markdown, DocumentHasTitleTableAndSections) {
    const MarkdownText md = ComposeMarkdown(SmallProject());
    EXPECT_EQ(md.utf8, "# Tool\\_\\#1 2.0\n"
                       "\n"
                       "| 項目 | 内容 |\n"
                       "| --- | --- |\n"
                       "| ソフト名 | Tool\\_#1 |\n"
                       "| バージョン | 2.0 |\n"
                       "| 最終更新日 | 2024/05/06 |\n"
                       "| 種別 | シェアウェア　\\[ ¥1,000 \\] |\n"
                       "| 作者名 | 作者 |\n"
                       "| 連絡先 | a\\_b@example.jp |\n"
                       "| 作者名 | 作者 |\n"
                       "\n"
                       "## その他２\n"
                       "\n"
                       "## はじめに\n"
                       "\n"
                       "はじめの行\n"
                       "\n"
                       "## よくある質問 \\#\n"
                       "\n"
                       "自由な項目\n"
                       "\n"
                       "## 開発履歴\n"
                       "\n"
                       "2024/05/06 初版\n");
    EXPECT_TRUE(md.undecodable.empty());

    // With the site's renderer: one title, a table, a heading per section.
    const std::string html = Render(Renderers()[1], md.utf8);
    EXPECT_NE(html.find("<h1>Tool_#1 2.0</h1>"), std::string::npos) << html;
    EXPECT_NE(html.find("<td>シェアウェア　[ ¥1,000 ]</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("<h2>よくある質問 #</h2>"), std::string::npos) << html;
    EXPECT_EQ(ReplaceAll(html, "<h2>", "").size(), html.size() - 4 * 4);
}

TEST(Markdown, TheTopIsTheStartOfTheWhole) {
    ReadMeProject p = SmallProject();
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += Sjis("行") + std::to_string(i) + "\r\n";
    p.SectionText[Section::introduction] = lines;
    p.SectionText[Section::other1] = lines;
    const MarkdownText whole = ComposeMarkdown(p);
    EXPECT_FALSE(whole.cut);
    for (const std::size_t top : {std::size_t{0}, std::size_t{300}, std::size_t{600}, std::size_t{1500},
                                  whole.utf8.size() - 100, whole.utf8.size() + 10}) {
        const MarkdownText md = ComposeMarkdown(p, top);
        // The last line of the top ends its paragraph: in the whole, the lines go on.
        ASSERT_FALSE(md.utf8.empty());
        EXPECT_TRUE(whole.utf8.starts_with(md.utf8.substr(0, md.utf8.size() - 1))) << top;
        EXPECT_EQ(md.cut, md.utf8 != whole.utf8) << top;
        EXPECT_EQ(md.cut, top < whole.utf8.size()) << top;
        // About as long as asked: up to the end of the line that passes it.
        if (md.cut) {
            EXPECT_LT(md.utf8.size(), top + 300) << top;
        }
    }
}

TEST(Markdown, ABarInAnAddressStaysInItsCell) {
    ReadMeProject p = StartupDefaults();
    p.SoftName = "Tool";
    p.HomePage = "http://example.com/a_b|c";
    p.Mailadrs = "http://a.example/?x=1&amp;y=|2";
    p.BasicOrder = {Sjis("ホームページ"), Sjis("連絡先")};
    const std::string html = Render(Renderers()[1], ComposeMarkdown(p).utf8);
    EXPECT_NE(
        html.find("<td><a href=\"http://example.com/a_b%7Cc\">http://example.com/a_b|c</a></td>\n</tr>"),
        std::string::npos)
        << html;
    EXPECT_NE(html.find(">http://a.example/?x=1&amp;amp;y=|2</a></td>\n</tr>"), std::string::npos) << html;
}

TEST(Markdown, EmptyProjectAndUndecodablePlaces) {
    ReadMeProject p = StartupDefaults();
    p.RunTime.clear();
    p.LastUpDate.clear();
    EXPECT_EQ(ComposeMarkdown(p).utf8, ""); // no name: no title; nothing to show: no table

    p.SoftName = "A\x80";
    p.Producer = "\xFD";
    p.SectionText[Section::install] = "ok\r\n\x82";
    p.Other3Title = "T\x80";
    p.SectionText[Section::other3] = "x";
    const MarkdownText md = ComposeMarkdown(p);
    EXPECT_EQ(md.utf8.substr(0, 7), "# A\xEF\xBF\xBD\n");
    // Each place once, though the name is in the title and in the table.
    EXPECT_EQ(md.undecodable, (std::vector<UndecodablePlace>{{BasicItemCaption(BasicItem::soft), 0},
                                                             {BasicItemCaption(BasicItem::author), 0},
                                                             {SectionCaption(Section::install), 2},
                                                             {SectionCaption(Section::other3), 0}}));
}
