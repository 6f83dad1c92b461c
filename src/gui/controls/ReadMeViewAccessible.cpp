/*
 * Answers screen readers for a TReadMeView. A factory, installed once with QAccessible, hands
 * every TReadMeView a ReadMeViewAccessible, which reports a read-only, multi-line text and exposes
 * QAccessibleTextInterface. Each query asks the view's current document again, so a replaced or
 * vanished document shows at once. Flat character offsets become line and column Positions through
 * positionAt, and go back through offsetOf; counts are clamped to int. The selection and caret are
 * the view's anchor and cursor, and every change to them goes through the view's setSelection. The
 * at, before and after text queries share itemAt, which finds the character, word or line holding
 * an offset.
 */
#include "gui/controls/ReadMeViewAccessible.h"

#include "gui/controls/ReadMeView.h"
#include "text/word_runs.h"

#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace bw::gui {

namespace {

// Returns null for any other class name or object, so Qt goes on to its other factories;
// qobject_cast makes sure the object really is a view before it is wrapped.
QAccessibleInterface* ReadMeViewFactory(const QString& key, QObject* object) {
    if (key == QLatin1String(TReadMeView::staticMetaObject.className()))
        if (auto* view = qobject_cast<TReadMeView*>(object)) return new ReadMeViewAccessible(view);
    return nullptr;
}

// The accessibility interface counts in int, so larger counts stop at INT_MAX: a count of
// 3,000,000,000 gives 2,147,483,647, and text beyond that cannot be addressed.
int Clamped(qsizetype n) {
    return static_cast<int>(std::min<qsizetype>(n, INT_MAX));
}

} // namespace

void InstallReadMeViewAccessible() {
    // A function-local static is initialised only once, so the factory is installed on the first
    // call and never again.
    static const bool installed = [] {
        QAccessible::installFactory(ReadMeViewFactory);
        return true;
    }();
    (void)installed;
}

ReadMeViewAccessible::ReadMeViewAccessible(TReadMeView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

TReadMeView* ReadMeViewAccessible::view() const {
    // widget() is the view given to the constructor, so this cast holds.
    return static_cast<TReadMeView*>(widget());
}

QAccessible::State ReadMeViewAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.editable = false;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

void* ReadMeViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Qt finds the text interface only through this; the static_cast adjusts the pointer to the
    // second base class.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int ReadMeViewAccessible::characterCount() const {
    const ReadMeDocument* document = view()->document();
    return document ? Clamped(document->characterCount()) : 0;
}

// For a count of 10: -2 gives the cursor's offset (0 without a document), -1 gives 10, 10 stays
// (the end of the text), and 11 or -3 gives -1.
int ReadMeViewAccessible::resolved(int offset) const {
    const ReadMeDocument* document = view()->document();
    if (offset == -2) return document ? Clamped(document->offsetOf(view()->cursorPosition())) : 0;
    const int count = characterCount();
    if (offset == -1) return count;
    return offset >= 0 && offset <= count ? offset : -1;
}

void ReadMeViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    const ReadMeDocument* document = view()->document();
    // The outputs are already 0 and 0 for a wrong index, no document or an empty selection.
    if (selectionIndex != 0 || !document || !view()->hasSelection()) return;
    const ReadMeDocument::Position anchor = view()->anchorPosition(), cursor = view()->cursorPosition();
    // The anchor may lie after the cursor, for example after a drag upward, so the two ends are
    // ordered before they become offsets.
    const auto [from, to] = std::minmax(anchor, cursor);
    *startOffset = Clamped(document->offsetOf(from));
    *endOffset = Clamped(document->offsetOf(to));
}

int ReadMeViewAccessible::selectionCount() const {
    return view()->hasSelection() ? 1 : 0;
}

// The view holds one selection only, so adding one replaces it.
void ReadMeViewAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset); // one selection at most
}

void ReadMeViewAccessible::removeSelection(int selectionIndex) {
    // Collapses the selection onto the cursor, so the caret stays where it was.
    if (selectionIndex == 0) view()->setSelection(view()->cursorPosition(), view()->cursorPosition());
}

void ReadMeViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    const ReadMeDocument* document = view()->document();
    if (selectionIndex != 0 || !document) return;
    // The end offset becomes the cursor, so it is the end the view scrolls into view.
    view()->setSelection(document->positionAt(startOffset), document->positionAt(endOffset));
}

int ReadMeViewAccessible::cursorPosition() const {
    return resolved(-2);
}

void ReadMeViewAccessible::setCursorPosition(int position) {
    if (const ReadMeDocument* document = view()->document()) {
        const ReadMeDocument::Position p = document->positionAt(position);
        // Both ends at one place: a caret with nothing selected.
        view()->setSelection(p, p);
    }
}

QString ReadMeViewAccessible::text(int startOffset, int endOffset) const {
    const ReadMeDocument* document = view()->document();
    if (!document) return {};
    // -1 as the end means the end of the text; a negative start or an empty or reversed range
    // gives an empty string.
    if (endOffset == -1) endOffset = characterCount();
    if (startOffset < 0 || endOffset <= startOffset) return {};
    return document->text(document->positionAt(startOffset), document->positionAt(endOffset));
}

std::pair<int, int> ReadMeViewAccessible::itemAt(int offset,
                                                 QAccessible::TextBoundaryType boundaryType) const {
    // Callers check first that there is a document with characters, because this dereferences the
    // document without checking it.
    const ReadMeDocument* document = view()->document();
    const int count = characterCount();
    if (boundaryType == QAccessible::NoBoundary) return {0, count};
    // The end of the text is in no character and no word, but in the last line.
    const bool line = boundaryType != QAccessible::CharBoundary && boundaryType != QAccessible::WordBoundary;
    // At the end of the text a character or word query gives an empty item, while a line query
    // goes on and finds the last line.
    if (offset == count && !line) return {count, count};
    const ReadMeDocument::Position at = document->positionAt(offset);
    const int lineStart = offset - at.column;
    const int length = static_cast<int>(document->lineText(at.line).size());
    // Lines are never wrapped: a sentence, a paragraph and a line are all one line, with its break.
    if (line) return {lineStart, std::min(lineStart + length + 1, count)};
    if (boundaryType == QAccessible::CharBoundary || at.column >= length)
        return {offset, offset + 1}; // a line break is a word of its own
    const CharSpan word = WordAround(document->line(at.line), static_cast<std::size_t>(at.column));
    return {lineStart + static_cast<int>(word.first), lineStart + static_cast<int>(word.last)};
}

QString ReadMeViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    offset = resolved(offset);
    if (offset < 0 || characterCount() == 0) return {};
    const auto [first, last] = itemAt(offset, boundaryType);
    // An empty item, as at the end of the text, gives no text, and the offsets stay -1.
    if (first == last) return {};
    *startOffset = first;
    *endOffset = last;
    return text(first, last);
}

QString ReadMeViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    offset = resolved(offset);
    if (offset < 0 || characterCount() == 0) return {};
    const int first = itemAt(offset, boundaryType).first;
    if (first == 0) return {};
    // The item before is the one holding the character just before this item's first: in
    // "ab\ncde", a line query at offset 4 has first 3, and itemAt(2) gives {0, 3}, "ab\n".
    std::tie(*startOffset, *endOffset) = itemAt(first - 1, boundaryType);
    return text(*startOffset, *endOffset);
}

QString ReadMeViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    offset = resolved(offset);
    if (offset < 0 || characterCount() == 0) return {};
    const int last = itemAt(offset, boundaryType).second;
    if (last >= characterCount()) return {};
    // The item after starts where this one ends: a line query at offset 1 ends at 3, and itemAt(3)
    // gives {3, 6}.
    std::tie(*startOffset, *endOffset) = itemAt(last, boundaryType);
    return text(*startOffset, *endOffset);
}

QRect ReadMeViewAccessible::characterRect(int offset) const {
    const ReadMeDocument* document = view()->document();
    offset = resolved(offset);
    if (!document || offset < 0) return {};
    const ReadMeDocument::Position at = document->positionAt(offset);
    const QRect before = view()->positionRect(at);
    const QRect after = view()->positionRect({at.line, at.column + 1}); // a line's end: itself
    // The width is the distance to the next place; at a line's end that place is the same one, so
    // the width of 0 becomes 1.
    QRect r(before.topLeft(), QSize(std::max(1, after.x() - before.x()), before.height()));
    // Qt expects screen coordinates, so the rectangle is mapped out of the viewport.
    return QRect(view()->viewport()->mapToGlobal(r.topLeft()), r.size());
}

int ReadMeViewAccessible::offsetAtPoint(const QPoint& point) const {
    const ReadMeDocument* document = view()->document();
    if (!document) return -1;
    const QPoint at = view()->viewport()->mapFromGlobal(point);
    // A point outside the viewport holds no character, so it gives -1.
    if (!view()->viewport()->rect().contains(at)) return -1;
    return Clamped(document->offsetOf(view()->positionAt(at)));
}

void ReadMeViewAccessible::scrollToSubstring(int startIndex, int endIndex) {
    const ReadMeDocument* document = view()->document();
    if (!document) return;
    // The end is shown first and the start second, so when the range does not fit in the viewport
    // the second, minimal scroll leaves its start in view.
    view()->ensureVisible(document->positionAt(endIndex));
    view()->ensureVisible(document->positionAt(startIndex)); // its start, when not all of it fits
}

QString ReadMeViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // One font and colour throughout: a single run without attributes of its own.
    *startOffset = *endOffset = -1;
    // The whole text is one run, from 0 to the count; an offset outside the text leaves both
    // offsets at -1.
    if (resolved(offset) < 0) return {};
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

} // namespace bw::gui
