#pragma once
// What a screen reader reads of the preview's view: a read-only, multi-line text, as a
// read-only QPlainTextEdit shows itself, with the view's caret and selection. Its text is
// read through the view's document by line and by offset, never copied whole; words are the
// runs of one script a double-click selects.

#include <QAccessibleWidget>

namespace bw::gui {

class TReadMeView;

class ReadMeViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit ReadMeViewAccessible(TReadMeView* view);

    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

  private:
    TReadMeView* view() const;
    /// The item of a kind that holds a character: [first, last) offsets.
    std::pair<int, int> itemAt(int offset, QAccessible::TextBoundaryType boundaryType) const;
    /// An offset as the callers give it (-2 the cursor, -1 the end), or -1 when out of the text.
    int resolved(int offset) const;
};

/// Makes every TReadMeView answer with a ReadMeViewAccessible (once; later calls do nothing).
void InstallReadMeViewAccessible();

} // namespace bw::gui
