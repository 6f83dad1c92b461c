#include "gui/controls/ReadMeView.h"

#include "gui/controls/Fonts.h"
#include "gui/controls/ReadMeViewAccessible.h"
#include "text/cp932.h"
#include "text/word_runs.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <functional>
#include <iterator>

namespace bw::gui {

namespace {

// The gap between the frame and the text, as a text field leaves it.
constexpr int kMargin = 4;
// Lines are laid out unwrapped; a width is still needed, and this one is never reached.
constexpr qreal kUnboundedWidth = 1 << 24;

QString ShortcutText(QKeySequence::StandardKey key) {
    const QString text = QKeySequence(key).toString(QKeySequence::NativeText);
    if (text.isEmpty() || QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) ||
        !QGuiApplication::styleHints()->showShortcutsInContextMenus())
        return {};
    return u'\t' + text;
}

} // namespace

TReadMeView::TReadMeView(QWidget* parent) : QAbstractScrollArea(parent), layouts_(256) {
    InstallReadMeViewAccessible();
    setFocusPolicy(Qt::WheelFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    option_.setWrapMode(QTextOption::NoWrap);
    updateMetrics();
}

TReadMeView::~TReadMeView() {
    // A document destroyed after this point (a child of the view) must not reach it.
    if (document_) disconnect(document_, nullptr, this, nullptr);
}

void TReadMeView::setDocument(const ReadMeDocument* document) {
    if (document_) disconnect(document_, nullptr, this, nullptr);
    document_ = document;
    if (document) {
        connect(document, &ReadMeDocument::linesReplaced, this, &TReadMeView::showNewLines);
        // By then the pointer reads as null: the view empties without reading the document.
        connect(document, &QObject::destroyed, this, &TReadMeView::showNewLines);
    }
    showNewLines();
}

void TReadMeView::showNewLines() {
    layouts_.clear();
    const std::shared_ptr<const TextLines> before =
        std::exchange(shown_, document_ ? document_->lines() : nullptr);
    if (before && QAccessible::isActive()) tellAccessibilityNewLines(before);
    upDownX_ = -1;
    selecting_ = false;
    dragWord_ = {};
    dragScroll_.stop();
    select({}, {});
    std::size_t widest = 0;
    if (shown_) {
        const TextLines& lines = *shown_; // one pass over every line: read directly
        for (std::size_t i = 0; i < lines.size(); ++i)
            widest = std::max(widest, ShownColumns(lines[i]));
    }
    widestColumns_ = static_cast<int>(std::min<std::size_t>(widest, INT_MAX / 64));
    widestDrawn_ = 0;
    updateScrollRanges();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

std::size_t TReadMeView::lineCount() const {
    return document_ ? document_->lineCount() : 0;
}

QString TReadMeView::lineText(std::size_t line) const {
    return document_ ? document_->lineText(line) : QString();
}

QString TReadMeView::text() const {
    return document_ ? document_->text({}, endOfText()) : QString();
}

QString TReadMeView::selectedText() const {
    return document_ ? document_->text(anchor_, cursor_) : QString();
}

void TReadMeView::setSelection(Position anchor, Position cursor) {
    upDownX_ = -1;
    select(anchor, cursor);
    ensureVisible(cursor_);
}

bool TReadMeView::selectLine(std::size_t line) {
    if (line >= lineCount()) return false;
    upDownX_ = -1;
    select({line, 0}, {line, lineLength(line)});
    verticalScrollBar()->setValue(static_cast<int>(line) - pageLines() / 2);
    ensureVisible(anchor_); // the line's start: a line wider than the view is read from there
    return true;
}

void TReadMeView::selectAll() {
    upDownX_ = -1;
    select({}, endOfText());
}

void TReadMeView::select(Position anchor, Position cursor) {
    const Position oldAnchor = std::exchange(anchor_, fitted(anchor));
    const Position oldCursor = std::exchange(cursor_, fitted(cursor));
    if (oldCursor != cursor_) restartCaret(); // shown at once where it went, as editors do
    viewport()->update();
    // Offsets into a long text cost a pass over it: only for a screen reader listening.
    if (QAccessible::isActive()) tellAccessibility(oldAnchor, oldCursor);
}

void TReadMeView::tellAccessibility(Position oldAnchor, Position oldCursor) const {
    if (!document_) return;
    const auto offset = [this](Position p) { return static_cast<int>(document_->offsetOf(p)); };
    const bool wasSelected = oldAnchor != oldCursor;
    if (hasSelection() || wasSelected) {
        const auto [from, to] = std::minmax(anchor_, cursor_);
        const auto [oldFrom, oldTo] = std::minmax(oldAnchor, oldCursor);
        if (from != oldFrom || to != oldTo || hasSelection() != wasSelected) {
            // No selection left is told as an empty one at the cursor.
            QAccessibleTextSelectionEvent event(const_cast<TReadMeView*>(this), offset(from), offset(to));
            event.setCursorPosition(offset(cursor_));
            QAccessible::updateAccessibility(&event);
        }
    }
    if (cursor_ != oldCursor) {
        QAccessibleTextCursorEvent event(const_cast<TReadMeView*>(this), offset(cursor_));
        QAccessible::updateAccessibility(&event);
    }
}

void TReadMeView::tellAccessibilityNewLines(const std::shared_ptr<const TextLines>& before) const {
    // The lines that differ, between those both texts begin with and those they end with.
    ReadMeDocument old, now;
    old.setLines(before);
    now.setLines(shown_);
    const std::size_t oldCount = old.lineCount(), newCount = now.lineCount();
    std::size_t first = 0;
    while (first < oldCount && first < newCount && old.line(first) == now.line(first))
        ++first;
    if (first == oldCount && first == newCount) return;
    std::size_t same = 0;
    while (same < oldCount - first && same < newCount - first &&
           old.line(oldCount - 1 - same) == now.line(newCount - 1 - same))
        ++same;
    // Where the change begins: the first line that differs, or, when one text is the other
    // with lines added at the end, the end of the last line they share (the break follows it).
    Position start;
    if (first < oldCount && first < newCount)
        start = {first, 0};
    else if (first > 0)
        start = {first - 1, static_cast<int>(old.lineText(first - 1).size())};
    const auto end = [same](const ReadMeDocument& d) {
        return same > 0 ? Position{d.lineCount() - same, 0}
                        : Position{d.lineCount(), 0}; // fitted: the end of the text
    };
    QAccessibleTextUpdateEvent event(const_cast<TReadMeView*>(this), static_cast<int>(old.offsetOf(start)),
                                     old.text(start, end(old)), now.text(start, end(now)));
    QAccessible::updateAccessibility(&event);
}

void TReadMeView::copy() const {
    if (hasSelection()) QGuiApplication::clipboard()->setText(selectedText());
}

QTextLayout* TReadMeView::lineLayout(std::size_t line) const {
    if (QTextLayout* cached = layouts_.object(line)) return cached;
    auto* layout = new QTextLayout(lineText(line), font());
    layout->setTextOption(option_);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine row = layout->createLine();
    row.setLeadingIncluded(true);
    row.setLineWidth(kUnboundedWidth);
    layout->endLayout();
    layouts_.insert(line, layout);
    return layout;
}

int TReadMeView::lineLength(std::size_t line) const {
    return static_cast<int>(lineLayout(line)->text().size());
}

TReadMeView::Position TReadMeView::fitted(Position p) const {
    if (lineCount() == 0) return {};
    p.line = std::min(p.line, lineCount() - 1);
    p.column = std::clamp(p.column, 0, lineLength(p.line));
    return p;
}

TReadMeView::Position TReadMeView::endOfText() const {
    if (lineCount() == 0) return {};
    return {lineCount() - 1, lineLength(lineCount() - 1)};
}

int TReadMeView::pageLines() const {
    return std::max(1, (viewport()->height() - kMargin) / lineHeight_);
}

qreal TReadMeView::xOf(Position p) const {
    return lineLayout(p.line)->lineAt(0).cursorToX(p.column);
}

TReadMeView::Position TReadMeView::positionAt(QPoint point) const {
    if (lineCount() == 0) return {};
    const int rows = point.y() - kMargin;
    const qint64 line = (rows >= 0 ? rows / lineHeight_ : -((-rows + lineHeight_ - 1) / lineHeight_)) +
                        verticalScrollBar()->value();
    if (line < 0) return {};
    if (static_cast<std::size_t>(line) >= lineCount()) return endOfText();
    const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
    const auto at = static_cast<std::size_t>(line);
    return {at, lineLayout(at)->lineAt(0).xToCursor(x)};
}

QRect TReadMeView::positionRect(Position p) const {
    p = fitted(p);
    const qint64 row = static_cast<qint64>(p.line) - verticalScrollBar()->value();
    const int x = qRound(kMargin - horizontalScrollBar()->value() + xOf(p));
    return QRect(x, static_cast<int>(kMargin + row * lineHeight_), 1, lineHeight_);
}

void TReadMeView::moveCursor(Position to, bool keepAnchor) {
    select(keepAnchor ? anchor_ : to, to);
    ensureVisible(cursor_);
}

void TReadMeView::ensureVisible(Position p) {
    QScrollBar* v = verticalScrollBar();
    const auto line = static_cast<qint64>(p.line);
    if (line < v->value())
        v->setValue(static_cast<int>(line));
    else if (line >= v->value() + pageLines())
        v->setValue(static_cast<int>(line - pageLines() + 1));
    QScrollBar* h = horizontalScrollBar();
    const int x = qRound(xOf(p));
    const int width = viewport()->width() - 2 * kMargin;
    if (x < h->value())
        h->setValue(x);
    else if (x > h->value() + width)
        h->setValue(x - width);
}

QMenu* TReadMeView::createContextMenu() {
    // The texts of Qt's own menu for a read-only text field, from Qt's translation.
    auto* menu = new QMenu(this);
    QAction* copy = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy") +
                                    ShortcutText(QKeySequence::Copy));
    copy->setObjectName(QStringLiteral("edit-copy"));
    copy->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    copy->setEnabled(hasSelection());
    connect(copy, &QAction::triggered, this, &TReadMeView::copy);
    menu->addSeparator();
    QAction* all = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "Select All") +
                                   ShortcutText(QKeySequence::SelectAll));
    all->setObjectName(QStringLiteral("select-all"));
    all->setIcon(QIcon::fromTheme(QStringLiteral("edit-select-all")));
    all->setEnabled(lineCount() > 0);
    connect(all, &QAction::triggered, this, &TReadMeView::selectAll);
    return menu;
}

bool TReadMeView::event(QEvent* e) {
    // Copy and Select All stay the view's own even where a menu entry has the same key.
    if (e->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void TReadMeView::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) updateMetrics();
    QAbstractScrollArea::changeEvent(e);
}

void TReadMeView::updateMetrics() {
    const QFontMetricsF metrics(font());
    lineHeight_ = std::max(1, qCeil(metrics.lineSpacing()));
    columnWidth_ = metrics.horizontalAdvance(QLatin1Char(' '));
    option_.setTabStopDistance(EightColumnTabDistance(font()));
    layouts_.clear();
    updateScrollRanges();
    viewport()->update();
}

void TReadMeView::updateScrollRanges() {
    const int lines = static_cast<int>(std::min<std::size_t>(lineCount(), INT_MAX));
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, lines - pageLines()));
    v->setPageStep(pageLines());
    v->setSingleStep(1);
    // Counted from the bytes; a line drawn wider (undecodable bytes are drawn as boxes of
    // their own width) widens the range once it has been seen.
    const int width = qCeil(std::max(widestColumns_ * columnWidth_, widestDrawn_)) + 2 * kMargin + 1;
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, width - viewport()->width()));
    h->setPageStep(viewport()->width());
    h->setSingleStep(20);
}

void TReadMeView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollRanges();
}

void TReadMeView::scrollContentsBy(int, int) {
    viewport()->update();
}

void TReadMeView::paintEvent(QPaintEvent* e) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const QBrush highlight = palette().brush(QPalette::Highlight);
    const Position from = std::min(anchor_, cursor_);
    const Position to = std::max(anchor_, cursor_);
    const qreal left = kMargin - horizontalScrollBar()->value();
    const qreal widestBefore = widestDrawn_;
    // Only the rows asked for: the caret's blinking repaints one.
    const int skipped = std::max(0, (e->rect().top() - kMargin) / lineHeight_);
    int y = kMargin + skipped * lineHeight_;
    for (auto line = static_cast<std::size_t>(verticalScrollBar()->value()) + skipped;
         line < lineCount() && y <= e->rect().bottom(); ++line, y += lineHeight_) {
        QTextLayout* layout = lineLayout(line);
        widestDrawn_ = std::max(widestDrawn_, layout->lineAt(0).naturalTextWidth());
        QList<QTextLayout::FormatRange> selected;
        if (hasSelection() && line >= from.line && line <= to.line) {
            // The background is filled a whole row high, so that selected rows join up; a
            // selected line break shows as one column after the text.
            const QTextLine row = layout->lineAt(0);
            const int start = line == from.line ? from.column : 0;
            const int end = line == to.line ? to.column : static_cast<int>(layout->text().size());
            const qreal x0 = row.cursorToX(start);
            const qreal x1 = row.cursorToX(end) + (line < to.line ? columnWidth_ : 0);
            painter.fillRect(QRectF(left + x0, y, x1 - x0, lineHeight_), highlight);
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = end - start;
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selected.append(range);
        }
        layout->draw(&painter, QPointF(left, y), selected);
    }
    if (caretShown_) painter.fillRect(positionRect(cursor_), palette().brush(QPalette::Text));
    // Not while painting: a scroll bar that appears resizes the viewport.
    if (widestDrawn_ > widestBefore)
        QMetaObject::invokeMethod(this, &TReadMeView::updateScrollRanges, Qt::QueuedConnection);
}

bool TReadMeView::extendByKey(const QKeyEvent* e) {
    using Key = QKeySequence::StandardKey;
    // The platform's keys for each way of extending; the word moves are Qt's own steps.
    constexpr Key keys[] = {QKeySequence::SelectPreviousChar,    QKeySequence::SelectNextChar,
                            QKeySequence::SelectPreviousWord,    QKeySequence::SelectNextWord,
                            QKeySequence::SelectStartOfLine,     QKeySequence::SelectEndOfLine,
                            QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument,
                            QKeySequence::SelectPreviousLine,    QKeySequence::SelectNextLine,
                            QKeySequence::SelectPreviousPage,    QKeySequence::SelectNextPage};
    const Key* key = std::find_if(std::begin(keys), std::end(keys), [e](Key k) { return e->matches(k); });
    if (key == std::end(keys)) return false;
    if (lineCount() == 0) return true;
    const std::size_t last = lineCount() - 1;
    Position to = cursor_;
    int down = 0; // lines to move, for the keys that keep the x
    switch (*key) {
    case QKeySequence::SelectPreviousChar:
    case QKeySequence::SelectPreviousWord:
        if (to.column > 0)
            to.column = lineLayout(to.line)->previousCursorPosition(
                to.column, *key == QKeySequence::SelectPreviousWord ? QTextLayout::SkipWords
                                                                    : QTextLayout::SkipCharacters);
        else if (to.line > 0)
            to = {to.line - 1, lineLength(to.line - 1)};
        break;
    case QKeySequence::SelectNextChar:
    case QKeySequence::SelectNextWord:
        if (to.column < lineLength(to.line))
            to.column = lineLayout(to.line)->nextCursorPosition(
                to.column,
                *key == QKeySequence::SelectNextWord ? QTextLayout::SkipWords : QTextLayout::SkipCharacters);
        else if (to.line < last)
            to = {to.line + 1, 0};
        break;
    case QKeySequence::SelectStartOfLine:
        to.column = 0;
        break;
    case QKeySequence::SelectEndOfLine:
        to.column = lineLength(to.line);
        break;
    case QKeySequence::SelectStartOfDocument:
        to = {};
        break;
    case QKeySequence::SelectEndOfDocument:
        to = endOfText();
        break;
    case QKeySequence::SelectPreviousLine:
        down = -1;
        break;
    case QKeySequence::SelectNextLine:
        down = 1;
        break;
    case QKeySequence::SelectPreviousPage:
        down = -pageLines();
        break;
    default: // QKeySequence::SelectNextPage
        down = pageLines();
        break;
    }
    if (down == 0) {
        upDownX_ = -1;
    } else if (down < 0 && to.line == 0) {
        to = {};
    } else if (down > 0 && to.line == last) {
        to = endOfText();
    } else {
        if (upDownX_ < 0) upDownX_ = xOf(cursor_);
        to.line = down < 0 ? to.line - std::min<std::size_t>(to.line, -down)
                           : std::min(last, to.line + static_cast<std::size_t>(down));
        to.column = lineLayout(to.line)->lineAt(0).xToCursor(upDownX_);
    }
    moveCursor(to, true);
    return true;
}

bool TReadMeView::scrollByKey(const QKeyEvent* e) {
    // Without Shift the keys scroll, as in a read-only text field: a line or a page at a
    // time, to either side, or to either end.
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    const std::pair<QKeySequence::StandardKey, std::function<void()>> keys[] = {
        {QKeySequence::MoveToNextLine, [v] { v->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {QKeySequence::MoveToPreviousLine, [v] { v->triggerAction(QAbstractSlider::SliderSingleStepSub); }},
        {QKeySequence::MoveToNextPage, [v] { v->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
        {QKeySequence::MoveToPreviousPage, [v] { v->triggerAction(QAbstractSlider::SliderPageStepSub); }},
        {QKeySequence::MoveToNextChar, [h] { h->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {QKeySequence::MoveToPreviousChar, [h] { h->triggerAction(QAbstractSlider::SliderSingleStepSub); }},
        {QKeySequence::MoveToStartOfLine, [h] { h->triggerAction(QAbstractSlider::SliderToMinimum); }},
        {QKeySequence::MoveToEndOfLine, [h] { h->triggerAction(QAbstractSlider::SliderToMaximum); }},
        {QKeySequence::MoveToStartOfDocument,
         [v, h] {
             v->triggerAction(QAbstractSlider::SliderToMinimum);
             h->triggerAction(QAbstractSlider::SliderToMinimum);
         }},
        // The last lines from their start, as the first ones are shown.
        {QKeySequence::MoveToEndOfDocument,
         [v, h] {
             v->triggerAction(QAbstractSlider::SliderToMaximum);
             h->triggerAction(QAbstractSlider::SliderToMinimum);
         }},
    };
    for (const auto& [key, scroll] : keys)
        if (e->matches(key)) {
            scroll();
            return true;
        }
    return false;
}

void TReadMeView::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (extendByKey(e) || scrollByKey(e)) return;
    QAbstractScrollArea::keyPressEvent(e);
}

void TReadMeView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint point = e->position().toPoint();
    upDownX_ = -1;
    dragWord_ = {};
    if (tripleClick_.isActive() &&
        (point - tripleClickPoint_).manhattanLength() < QApplication::startDragDistance()) {
        tripleClick_.stop();
        const std::size_t line = positionAt(point).line;
        setSelection({line, 0}, {line, INT_MAX});
        return;
    }
    selecting_ = true;
    mousePoint_ = point;
    moveCursor(positionAt(point), e->modifiers() & Qt::ShiftModifier);
}

std::pair<TReadMeView::Position, TReadMeView::Position> TReadMeView::wordAt(QPoint point) const {
    const Position at = positionAt(point);
    if (lineCount() == 0) return {at, at};
    // The character under the pointer, not the nearer place between two.
    const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
    const int column = lineLayout(at.line)->lineAt(0).xToCursor(x, QTextLine::CursorOnCharacter);
    const CharSpan word = WordAround(document_->line(at.line), static_cast<std::size_t>(std::max(0, column)));
    return {{at.line, static_cast<int>(word.first)}, {at.line, static_cast<int>(word.last)}};
}

void TReadMeView::dragTo(QPoint point) {
    if (dragWord_.first == dragWord_.second) {
        moveCursor(positionAt(point), true);
        return;
    }
    // After a double-click the selection grows by whole words, always holding the first one.
    const auto [first, last] = wordAt(point);
    if (first < dragWord_.first)
        setSelection(dragWord_.second, first);
    else
        setSelection(dragWord_.first, std::max(last, dragWord_.second));
}

void TReadMeView::mouseMoveEvent(QMouseEvent* e) {
    if (!selecting_ || !(e->buttons() & Qt::LeftButton)) return;
    mousePoint_ = e->position().toPoint();
    dragTo(mousePoint_);
    // Held beyond the edge, the selection goes on growing as the view scrolls.
    if (viewport()->rect().contains(mousePoint_))
        dragScroll_.stop();
    else if (!dragScroll_.isActive())
        dragScroll_.start(50, this);
}

void TReadMeView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    selecting_ = false;
    dragWord_ = {};
    dragScroll_.stop();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void TReadMeView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || lineCount() == 0) return;
    const QPoint point = e->position().toPoint();
    // The word under the pointer; past the end of the line, its last one.
    const auto [first, last] = wordAt(point);
    setSelection(first, last);
    selecting_ = first != last; // the button is still down: a drag extends by words
    dragWord_ = {first, last};
    mousePoint_ = point;
    tripleClickPoint_ = point;
    tripleClick_.start(QApplication::doubleClickInterval(), this);
}

void TReadMeView::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void TReadMeView::timerEvent(QTimerEvent* e) {
    if (e->timerId() == dragScroll_.timerId()) {
        dragTo(mousePoint_);
    } else if (e->timerId() == tripleClick_.timerId()) {
        tripleClick_.stop();
    } else if (e->timerId() == caretBlink_.timerId()) {
        caretShown_ = !caretShown_;
        viewport()->update(positionRect(cursor_));
    } else {
        QAbstractScrollArea::timerEvent(e);
    }
}

void TReadMeView::restartCaret() {
    // Shown at once, then on and off at the platform's pace; a flash time of 0 means steady.
    // Not in a window in the background, which keeps its focus widget.
    caretShown_ = hasFocus() && isActiveWindow();
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (caretShown_ && flash >= 2)
        caretBlink_.start(flash / 2, this);
    else
        caretBlink_.stop();
    viewport()->update();
}

void TReadMeView::focusInEvent(QFocusEvent* e) {
    restartCaret();
    QAbstractScrollArea::focusInEvent(e);
}

void TReadMeView::focusOutEvent(QFocusEvent* e) {
    restartCaret(); // hidden and stopped without the focus
    QAbstractScrollArea::focusOutEvent(e);
}

} // namespace bw::gui
