/*
 * Decodes the shared CP932 lines on demand and maps between line-and-column places and offsets
 * into the whole text, where each line break counts one character. The table of line starts is
 * built by lineStarts() on the first offset query and dropped whenever setLines replaces the
 * lines, so characterCount, offsetOf and positionAt always match the lines held.
 */
#include "gui/controls/ReadMeDocument.h"

#include "gui/controls/DialogService.h"

#include <QStringView>

#include <algorithm>

namespace bw::gui {

ReadMeDocument::ReadMeDocument(QObject* parent)
    : QObject(parent), lines_(std::make_shared<const TextLines>()) {}

void ReadMeDocument::setLines(std::shared_ptr<const TextLines> lines) {
    // Null becomes an empty list, so lines_ is never null and lineCount() needs no check.
    lines_ = lines ? std::move(lines) : std::make_shared<const TextLines>();
    // Cleared before the signal, so a receiver asking for offsets rebuilds the table from the new
    // lines.
    lineStarts_ = {};
    emit linesReplaced();
}

QString ReadMeDocument::lineText(std::size_t i) const {
    return i < lineCount() ? FromCp932((*lines_)[i]) : QString();
}

QString ReadMeDocument::text(Position from, Position to) const {
    if (to < from) std::swap(from, to);
    QString out;
    for (std::size_t i = from.line; i <= to.line && i < lineCount(); ++i) {
        const QString line = lineText(i);
        const qsizetype start = i == from.line ? std::clamp<qsizetype>(from.column, 0, line.size()) : 0;
        const qsizetype end =
            i == to.line ? std::clamp<qsizetype>(to.column, start, line.size()) : line.size();
        out += QStringView(line).mid(start, end - start);
        // A break goes only between lines: "ab","cd" from {0,0} to {1,2} gives "ab\ncd", with
        // nothing after the last line.
        if (i < to.line && i + 1 < lineCount()) out += u'\n';
    }
    return out;
}

const std::vector<qsizetype>& ReadMeDocument::lineStarts() const {
    if (lineStarts_.empty()) {
        lineStarts_.reserve(lineCount() + 1);
        qsizetype start = 0;
        for (std::size_t i = 0; i < lineCount(); ++i) {
            lineStarts_.push_back(start);
            // One more for the break: lines "ab","c" give starts 0, 3, then the sentinel 5, so the
            // text holds 5 - 1 = 4 characters.
            start += lineText(i).size() + 1;
        }
        lineStarts_.push_back(start);
    }
    return lineStarts_;
}

qsizetype ReadMeDocument::characterCount() const {
    return lineCount() == 0 ? 0 : lineStarts().back() - 1;
}

qsizetype ReadMeDocument::offsetOf(Position p) const {
    if (lineCount() == 0) return 0;
    const std::vector<qsizetype>& starts = lineStarts();
    const std::size_t line = std::min(p.line, lineCount() - 1);
    // The line's length without its break: the gap to the next start, less one.
    const qsizetype length = starts[line + 1] - starts[line] - 1;
    return starts[line] + std::clamp<qsizetype>(p.column, 0, length);
}

ReadMeDocument::Position ReadMeDocument::positionAt(qsizetype offset) const {
    if (lineCount() == 0) return {};
    const std::vector<qsizetype>& starts = lineStarts();
    offset = std::clamp<qsizetype>(offset, 0, characterCount());
    // The last line starting at or before the offset; the end sentinel is past every offset.
    const auto next = std::upper_bound(starts.begin(), starts.end(), offset);
    const auto line = static_cast<std::size_t>(next - starts.begin() - 1);
    return {line, static_cast<int>(offset - starts[line])};
}

} // namespace bw::gui
