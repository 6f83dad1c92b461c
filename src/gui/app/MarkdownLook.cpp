#include "gui/app/MarkdownLook.h"

#include <QFontInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <vector>

namespace bw::gui {

namespace {

// A browser's default style sheet: a paragraph's top and bottom margin in em, and a heading's
// font size and margins in em of that size, by level.
constexpr double kParagraphMargin = 1.0;
struct HeadingLook {
    double size, margin;
};
constexpr HeadingLook kHeadingLooks[] = {{2.0, 0.67}, {1.5, 0.83},  {1.17, 1.0},
                                         {1.0, 1.33}, {0.83, 1.67}, {0.67, 2.33}};

// For each line of the README.md that Qt's import makes a block of (outside the items table),
// whether it ends with a hard line break: a backslash not escaped itself. A UTF-8
// continuation byte is never a backslash.
std::vector<bool> HardBreakAfterEachLine(std::string_view utf8) {
    std::vector<bool> breaks;
    while (!utf8.empty()) {
        const std::size_t end = std::min(utf8.find('\n'), utf8.size());
        const std::string_view line = utf8.substr(0, end);
        utf8.remove_prefix(std::min(end + 1, utf8.size()));
        if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '|') continue;
        const std::size_t kept = line.find_last_not_of('\\');
        const std::size_t backslashes = line.size() - (kept == std::string_view::npos ? 0 : kept + 1);
        breaks.push_back(backslashes % 2 == 1);
    }
    return breaks;
}

// The blocks with text outside tables (the items table's cells are blocks of their own).
std::vector<QTextBlock> TextBlocks(const QTextDocument& document) {
    std::vector<QTextBlock> blocks;
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it)
        if (!it.currentFrame() && !it.currentBlock().text().isEmpty()) blocks.push_back(it.currentBlock());
    return blocks;
}

} // namespace

void SetMarkdownLikeABrowser(QTextDocument& document, std::string_view utf8) {
    document.setMarkdown(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    // Qt's import gives each line a block of its own, a hard line break included, and (with
    // the program's pixel-sized font) no margins, so paragraphs read like lines of one. The
    // blocks of the lines of one paragraph are stacked as they are, as a browser sets lines
    // after a <br>; a paragraph's first and last blocks get its margins.
    const std::vector<bool> breaks = HardBreakAfterEachLine(utf8);
    const std::vector<QTextBlock> blocks = TextBlocks(document);
    if (blocks.size() != breaks.size()) return; // not a README.md of the composer's: Qt's own look

    document.setUndoRedoEnabled(false);
    const QFont font = document.defaultFont();
    const qreal em = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const qreal paragraph = kParagraphMargin * em;
    for (std::size_t line = 0; line < blocks.size(); ++line) {
        QTextBlockFormat format = blocks[line].blockFormat();
        // The line before ended with a hard break: this one goes on its paragraph.
        qreal top = line > 0 && breaks[line - 1] ? 0 : paragraph;
        qreal bottom = breaks[line] ? 0 : paragraph;
        if (const int level = format.headingLevel(); level > 0) {
            const HeadingLook& look = kHeadingLooks[std::min(level, 6) - 1];
            top = bottom = look.margin * look.size * em;
        }
        if (format.topMargin() == top && format.bottomMargin() == bottom) continue;
        format.setTopMargin(top);
        format.setBottomMargin(bottom);
        QTextCursor(blocks[line]).setBlockFormat(format);
    }
}
} // namespace bw::gui
