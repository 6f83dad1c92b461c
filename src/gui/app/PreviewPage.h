#pragma once
// The page "プレビュー": the bar of preview options above the read-only ReadMe text, or
// above the README.md as the sites render it.

#include "composer/composer.h"
#include "gui/controls/PageContext.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QTextDocument;
class QThread;
class QToolButton;

namespace bw::gui {

class ReadMeDocument;
class TReadMeView;
class TWinSpinEdit;

class TPreviewPage : public QWidget {
    Q_OBJECT
  public:
    /// readMe is where the page puts what it composes into composer, for its view and others.
    TPreviewPage(PageContext& context, ComposerState& composer, ReadMeDocument& readMe,
                 QWidget* parent = nullptr);
    /// Waits for a README.md still being built.
    ~TPreviewPage() override;

    /// The header the style controls choose now.
    HeaderChoice CurrentHeader() const;
    /// The whole refresh; a failure is reported and leaves the preview's text as it was.
    bool Refresh();
    /// Puts the composer's lines in the document, keeping the reader's place.
    void ShowReadMeLines();

    QWidget* optionPanel() const { return PreviewOptionPanel; }
    TReadMeView* previewText() const { return PreviewMemo; }
    QTextBrowser* markdownView() const { return MarkdownView; }
    /// Whether a README.md is still being built for the view.
    bool markdownBuilding() const { return !markdownBuilders_.empty(); }

  public slots:
    /// Shows the record's preview options; the style list is rebuilt for the mode read.
    void LoadFromRecord();
    void RefreshBtnClick();
    /// Switches between the ReadMe text and the rendered README.md, and refreshes.
    void MarkdownChkBoxClick();
    /// Shows the ReadMe text rather than the README.md (for a place in the ReadMe to be seen).
    void ShowReadMeText();
    void IndentSpinChange();
    void StyleSpdBtnClick();
    void popStyleUser1Click();
    void popStyleOre1Click();
    void FormatCmbChange(int index);
    /// Fills the style list with the user layouts and selects the first.
    void ListUserLayouts();

  signals:
    /// The user changed a preview option of the record.
    void edited();
    /// The README.md view holds the document of the latest refresh.
    void markdownShown();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillBuiltinStyles();
    void ShowMarkdown();
    /// Shows document in the README.md view: the whole of the latest request, or its top.
    void TakeMarkdownDocument(std::unique_ptr<QTextDocument> document, int requestScroll, bool whole);
    /// Deletes a document the view no longer shows, away from the UI thread.
    void DropMarkdownDocument(QTextDocument* document);
    void StoreStyleSelection();

    PageContext& ctx_;
    ComposerState& composer_;
    ReadMeDocument& readMe_;

    QWidget* PreviewOptionPanel;
    QComboBox* LeftBracketCmb;
    QComboBox* RightBracketCmb;
    TWinSpinEdit* IndentSpin;
    QLineEdit* HorizLine1Edit;
    QLineEdit* HorizLine2Edit;
    QComboBox* FormatCmb;
    QToolButton* StyleSpdBtn;
    QMenu* StylePopup;
    QAction* popStyleOre1;
    QAction* popStyleUser1;
    QCheckBox* KinsokuChkBox;
    QPushButton* RefreshBtn;
    TReadMeView* PreviewMemo;
    QTextBrowser* MarkdownView;
    QStackedWidget* PreviewStack;
    QCheckBox* MarkdownChkBox;
    bool loading_ = false;
    /// The README.md view's document (a child of the view) once one was built; the number of
    /// the latest README.md asked for, and the threads building one.
    QTextDocument* markdownDocument_ = nullptr;
    std::uint64_t markdownRequest_ = 0;
    std::vector<QThread*> markdownBuilders_;
    /// The threads deleting documents the view showed before.
    std::vector<QThread*> markdownDroppers_;
    /// Whether the reader scrolled the README.md view since the latest refresh; the place the
    /// view goes to once its layout gets there.
    bool readerScrolled_ = false;
    QMetaObject::Connection pendingScroll_;
};

} // namespace bw::gui
