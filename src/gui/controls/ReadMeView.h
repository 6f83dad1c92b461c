#pragma once
// TReadMeView: the read-only view of the composed ReadMe. It draws the lines of a ReadMeDocument
// where they are, decoding and laying out only the lines on the screen, so that a ReadMe of
// 300,000 lines costs no copy of its text (a text document would keep about 520 bytes a line).
// Scrolling, selecting and copying work as in a read-only text field; plain keys scroll,
// Shift with a key extends the selection from where it ends, where the caret blinks while the
// view has the focus. Screen readers read it through ReadMeViewAccessible.

#include "gui/controls/ReadMeDocument.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QCache>
#include <QPointer>
#include <QTextOption>

#include <cstddef>
#include <memory>
#include <utility>

class QMenu;
class QTextLayout;

namespace bw::gui {

class TReadMeView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    using Position = ReadMeDocument::Position;

    explicit TReadMeView(QWidget* parent = nullptr);
    ~TReadMeView() override;

    /// Shows the document's lines, and its new ones whenever they are replaced, each time from
    /// the top with nothing selected. The document stays the caller's; once it is gone the
    /// view is empty.
    void setDocument(const ReadMeDocument* document);
    const ReadMeDocument* document() const { return document_; }

    std::size_t lineCount() const;
    /// One line as shown: CP932 decoded, undecodable bytes as U+F700 + byte.
    QString lineText(std::size_t line) const;
    /// The whole text, "\n" between lines.
    QString text() const;

    bool hasSelection() const { return anchor_ != cursor_; }
    /// The selected text, "\n" between lines.
    QString selectedText() const;
    Position anchorPosition() const { return anchor_; }
    /// Where the selection ends: what Shift with a key or a click moves.
    Position cursorPosition() const { return cursor_; }
    /// Selects from anchor to cursor (each fitted into the text) and scrolls the cursor into view.
    void setSelection(Position anchor, Position cursor);
    /// Selects the whole line (from 0) and centres it; false when there is no such line.
    bool selectLine(std::size_t line);

    /// The place nearest to a point of the viewport.
    Position positionAt(QPoint point) const;
    /// Where a place is drawn in the viewport: one pixel wide, a line high.
    QRect positionRect(Position p) const;
    /// Scrolls as little as needed to show a place.
    void ensureVisible(Position p);

    /// A new context menu, the caller's to delete: Qt's own "Copy" and "Select All" of a
    /// read-only text field.
    QMenu* createContextMenu();

  public slots:
    void selectAll();
    void copy() const;

  protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

  private:
    void showNewLines();
    /// Puts the selection's ends; every change of them goes through here.
    void select(Position anchor, Position cursor);
    void tellAccessibility(Position oldAnchor, Position oldCursor) const;
    void tellAccessibilityNewLines(const std::shared_ptr<const TextLines>& before) const;
    void restartCaret();
    QTextLayout* lineLayout(std::size_t line) const;
    int lineLength(std::size_t line) const;
    Position fitted(Position p) const;
    Position endOfText() const;
    int pageLines() const;
    qreal xOf(Position p) const;
    void moveCursor(Position to, bool keepAnchor);
    bool extendByKey(const QKeyEvent* e);
    bool scrollByKey(const QKeyEvent* e);
    /// The word (a run of one script) of the character at a point.
    std::pair<Position, Position> wordAt(QPoint point) const;
    void dragTo(QPoint point);
    void updateMetrics();
    void updateScrollRanges();

    QPointer<const ReadMeDocument> document_;
    /// The lines shown: what a screen reader is told changed when new ones come.
    std::shared_ptr<const TextLines> shown_;
    int widestColumns_ = 0;
    qreal widestDrawn_ = 0; ///< the widest line drawn so far, in pixels
    int lineHeight_ = 1;
    qreal columnWidth_ = 1;
    QTextOption option_;
    mutable QCache<std::size_t, QTextLayout> layouts_;

    Position anchor_;
    Position cursor_;
    qreal upDownX_ = -1; ///< the x that Shift+Up and Shift+Down keep, -1 when none
    bool selecting_ = false;
    /// After a double-click, a drag extends by words from this one; empty when not.
    std::pair<Position, Position> dragWord_;
    bool caretShown_ = false;
    QBasicTimer caretBlink_;
    QPoint mousePoint_;
    QBasicTimer dragScroll_;
    QBasicTimer tripleClick_;
    QPoint tripleClickPoint_;
};

} // namespace bw::gui
