#include "gui/app/CheckPlaces.h"

#include "gui/app/MAINForm.h"
#include "gui/app/PreviewPage.h"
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

// The control that edits each checked field, and its page.
struct FieldControl {
    CheckField field;
    Page page;
    const char* objectName;
};
constexpr FieldControl kFieldControls[kCheckFieldCount] = {
    {CheckField::SoftName, kBasicPage, "SoftTitleEdit"},
    {CheckField::Version, kBasicPage, "VersionEdit"},
    {CheckField::ArcName, kBasicPage, "ArcNameEdit"},
    {CheckField::ArcExt, kBasicPage, "ArcExtCmbBox"},
    {CheckField::LastUpDate, kBasicPage, "UpDateCmbBox"},
    {CheckField::Kind, kBasicPage, "kindCmbBox"},
    {CheckField::Value, kBasicPage, "ShareLabelEdit"},
    {CheckField::DevLang, kBasicPage, "DevLangCmbBox"},
    {CheckField::RunTime, kBasicPage, "RunTimeCmbBox"},
    {CheckField::Producer, kBasicPage, "ProducerEdit"},
    {CheckField::CopyRight, kBasicPage, "CopyRightEdit"},
    {CheckField::HomePage, kBasicPage, "HomePageEdit"},
    {CheckField::Mailadrs, kBasicPage, "MailAdrsEdit"},
    {CheckField::Other1Title, kLongTextPage, kSectionTable[Section::other1].titleEdit},
    {CheckField::Other2Title, kLongTextPage, kSectionTable[Section::other2].titleEdit},
    {CheckField::Other3Title, kLongTextPage, kSectionTable[Section::other3].titleEdit},
    {CheckField::LeftBracket, kPreviewPage, "LeftBracketCmb"},
    {CheckField::RightBracket, kPreviewPage, "RightBracketCmb"},
    {CheckField::HorizLine1, kPreviewPage, "HorizLine1Edit"},
    {CheckField::HorizLine2, kPreviewPage, "HorizLine2Edit"},
};

static_assert([] {
    for (int i = 0; i < kCheckFieldCount; ++i)
        if (kFieldControls[i].field != static_cast<CheckField>(i)) return false;
    return true;
}());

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

void ShowField(TMAIN& window, CheckField field) {
    const FieldControl& control = kFieldControls[static_cast<std::size_t>(field)];
    // A free section's title: its section is shown first, since the edit is on its page.
    for (const Section free : kFreeSections)
        if (std::string_view(kSectionTable[free].titleEdit) == control.objectName)
            window.longTextPage()->SelectSection(free);
    if (control.page == kPreviewPage) window.previewPage()->optionPanel()->setVisible(true);
    Pages(window)->setCurrentIndex(control.page);
    QWidget* widget = window.findChild<QWidget*>(QLatin1String(control.objectName));
    if (!widget) return;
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
