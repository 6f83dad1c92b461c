#include "gui/controls/ReadMeView.h"

#include "gui/controls/Fonts.h"
#include "text/cp932.h"

#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <climits>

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
    anchor_ = cursor_ = {};
    upDownX_ = -1;
    selecting_ = false;
    dragScroll_.stop();
    std::size_t widest = 0;
    if (document_) {
        const TextLines& lines = *document_->lines(); // one pass over every line: read directly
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
    anchor_ = fitted(anchor);
    upDownX_ = -1;
    moveCursor(cursor, true);
}

bool TReadMeView::selectLine(std::size_t line) {
    if (line >= lineCount()) return false;
    anchor_ = {line, 0};
    cursor_ = {line, lineLength(line)};
    upDownX_ = -1;
    verticalScrollBar()->setValue(static_cast<int>(line) - pageLines() / 2);
    ensureVisible(anchor_); // the line's start: a line wider than the view is read from there
    viewport()->update();
    return true;
}

void TReadMeView::selectAll() {
    anchor_ = {};
    cursor_ = endOfText();
    upDownX_ = -1;
    viewport()->update();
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
    cursor_ = fitted(to);
    if (!keepAnchor) anchor_ = cursor_;
    ensureVisible(cursor_);
    viewport()->update();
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

void TReadMeView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const QBrush highlight = palette().brush(QPalette::Highlight);
    const Position from = std::min(anchor_, cursor_);
    const Position to = std::max(anchor_, cursor_);
    const qreal left = kMargin - horizontalScrollBar()->value();
    const qreal widestBefore = widestDrawn_;
    int y = kMargin;
    for (auto line = static_cast<std::size_t>(verticalScrollBar()->value());
         line < lineCount() && y < viewport()->height(); ++line, y += lineHeight_) {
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
    // Not while painting: a scroll bar that appears resizes the viewport.
    if (widestDrawn_ > widestBefore)
        QMetaObject::invokeMethod(this, &TReadMeView::updateScrollRanges, Qt::QueuedConnection);
}

bool TReadMeView::extendByKey(const QKeyEvent* e) {
    if (lineCount() == 0) return false;
    const bool words = e->modifiers() & Qt::ControlModifier;
    const QTextLayout::CursorMode mode = words ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
    const std::size_t last = lineCount() - 1;
    Position to = cursor_;
    int down = 0; // lines to move, for the keys that keep the x
    switch (e->key()) {
    case Qt::Key_Left:
        if (to.column > 0)
            to.column = lineLayout(to.line)->previousCursorPosition(to.column, mode);
        else if (to.line > 0)
            to = {to.line - 1, lineLength(to.line - 1)};
        break;
    case Qt::Key_Right:
        if (to.column < lineLength(to.line))
            to.column = lineLayout(to.line)->nextCursorPosition(to.column, mode);
        else if (to.line < last)
            to = {to.line + 1, 0};
        break;
    case Qt::Key_Home:
        to = words ? Position{} : Position{to.line, 0};
        break;
    case Qt::Key_End:
        to = words ? endOfText() : Position{to.line, lineLength(to.line)};
        break;
    case Qt::Key_Up:
        down = -1;
        break;
    case Qt::Key_Down:
        down = 1;
        break;
    case Qt::Key_PageUp:
        down = -pageLines();
        break;
    case Qt::Key_PageDown:
        down = pageLines();
        break;
    default:
        return false;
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

void TReadMeView::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if ((e->modifiers() & Qt::ShiftModifier) && extendByKey(e)) return;
    // Without Shift the keys scroll, as in a read-only text field; arrows and pages are the
    // scroll area's own.
    const bool toEnd = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Home:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        if (toEnd) verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        return;
    case Qt::Key_End:
        // Ctrl+End: the last lines from their start, as Ctrl+Home shows the first ones.
        if (toEnd) {
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        } else {
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        }
        return;
    default:
        QAbstractScrollArea::keyPressEvent(e);
    }
}

void TReadMeView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint point = e->position().toPoint();
    upDownX_ = -1;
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

void TReadMeView::dragTo(QPoint point) {
    moveCursor(positionAt(point), true);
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
    dragScroll_.stop();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void TReadMeView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || lineCount() == 0) return;
    const QPoint point = e->position().toPoint();
    const Position at = positionAt(point);
    const QString text = lineLayout(at.line)->text();
    // The word the click is in; past the end of the line, the last one.
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    int start = std::min(at.column, std::max(0, static_cast<int>(text.size()) - 1));
    words.setPosition(start);
    if (start > 0 && !(words.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
        start = static_cast<int>(std::max<qsizetype>(0, words.toPreviousBoundary()));
    words.setPosition(start);
    const qsizetype next = words.toNextBoundary();
    const int end = next < 0 ? static_cast<int>(text.size()) : static_cast<int>(next);
    selecting_ = false;
    setSelection({at.line, start}, {at.line, end});
    tripleClickPoint_ = point;
    tripleClick_.start(QApplication::doubleClickInterval(), this);
}

void TReadMeView::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void TReadMeView::timerEvent(QTimerEvent* e) {
    if (e->timerId() == dragScroll_.timerId())
        dragTo(mousePoint_);
    else if (e->timerId() == tripleClick_.timerId())
        tripleClick_.stop();
    else
        QAbstractScrollArea::timerEvent(e);
}

} // namespace bw::gui
