#include "gui/app/CheckPlaces.h"

#include "gui/app/MAINForm.h"
#include "gui/app/PreviewPage.h"
#include "gui/controls/FieldWidgets.h"
#include "gui/controls/ReadMeView.h"
#include "gui/editing/LongTextPage.h"
#include "gui/editing/SectionEditor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>

namespace bw::gui {

namespace {

enum Page { kBasicPage, kLongTextPage, kPreviewPage };

QTabWidget* Pages(TMAIN& window) {
    return window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
}

// Selects line (from 1) of editor and scrolls it into view.
void SelectLine(QPlainTextEdit* editor, std::size_t line) {
    const QTextBlock block = editor->document()->findBlockByNumber(static_cast<int>(line) - 1);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    editor->centerCursor();
    editor->setFocus();
}

void ShowField(TMAIN& window, ProjectField field) {
    // A page built late registers its controls when it is built.
    const FieldWidgets& fields = window.pageContext().fields;
    if (!fields.control(field)) {
        window.longTextPage();
        window.previewPage();
    }
    QWidget* widget = fields.control(field);
    if (!widget) return;
    fields.reveal(field);
    // The page is the tab that holds the control.
    QWidget* page = widget;
    while (page && Pages(window)->indexOf(page) < 0)
        page = page->parentWidget();
    Pages(window)->setCurrentIndex(Pages(window)->indexOf(page));
    widget->setFocus();
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
}

} // namespace

void ShowCheckPlace(TMAIN& window, const CheckPlace& where) {
    // The list stays open beside the main window, which takes over to edit the place.
    window.raise();
    window.activateWindow();
    switch (where.kind) {
    case CheckPlace::Field:
        ShowField(window, where.field);
        return;
    case CheckPlace::Section:
        Pages(window)->setCurrentIndex(kLongTextPage);
        window.longTextPage()->SelectSection(where.section);
        if (where.line > 0)
            SelectLine(window.longTextPage()->editor(where.section), where.line);
        else
            window.longTextPage()->editor(where.section)->setFocus();
        return;
    case CheckPlace::ReadMe:
        // The line numbers are those of a fresh refresh, shown as the ReadMe, not the README.md.
        window.previewPage()->ShowReadMeText();
        if (Pages(window)->currentIndex() == kPreviewPage)
            window.TabSheet3Show();
        else
            Pages(window)->setCurrentIndex(kPreviewPage);
        if (where.line > 0 && window.previewPage()->previewText()->selectLine(where.line - 1))
            window.previewPage()->previewText()->setFocus();
        return;
    }
}

} // namespace bw::gui
