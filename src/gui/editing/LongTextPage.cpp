/*
 * Builds the long-text page: a fixed-height strip holding the section list, the template list and
 * the order list sits above a stacked widget with a grey hint page followed by one page per row of
 * kSectionTable. Choosing a row in the section list shows stack page row+1, records the shown
 * section and lets the template list follow it. Template inserts, the operate bar's boxes and
 * button, and the history dialog all write into ctx_.record or a section editor, and user edits
 * end in the edited signal. LoadFromRecord pushes the record back into every editor, title field,
 * check box and the order list.
 */
#include "gui/editing/LongTextPage.h"

#include "editing/operating_phrase.h"
#include "editing/remembered_input.h"
#include "editing/templates.h"
#include "editing/version_history.h"
#include "gui/controls/Cp932InputGuard.h"
#include "gui/controls/DialogService.h"
#include "gui/controls/FieldWidgets.h"
#include "gui/controls/KeyboardReach.h"
#include "gui/controls/XPGroupBox.h"
#include "gui/editing/InputHistoryForm.h"
#include "gui/editing/OrderListBox.h"
#include "gui/editing/SectionEditor.h"
#include "gui/editing/TemplateListBox.h"
#include "text/lines.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace bw::gui {

namespace {

// The strip keeps this height whatever the window's size; the stacked section pages take all the
// remaining height.
constexpr int kStripHeight = 145;
constexpr int kListGroupWidth = 195;
constexpr int kSectionRowHeight = 14;
// Each list is sized to exactly eight rows plus its frame; with 14-pixel rows that is 112 pixels
// plus twice the frame width.
constexpr int kVisibleRows = 8; // the lists of the strip show whole rows
constexpr int kIntroductionFontPixels = 20;
constexpr int kEditorFontPixels = 12;
// The flat buttons' keys; each acts only while its section is shown, and the page has no
// mnemonics of its own (the menu bar takes Alt+F, V, O and H).
const QKeySequence kOperatePhraseKey(Qt::ALT | Qt::Key_E);
const QKeySequence kHistoryKey(Qt::ALT | Qt::Key_R);

// Rows of the section list: 14 pixels, the name 2 pixels right of and 1 below the row's
// corner, the selected row in its own blue whether or not the list has the focus; the frame
// of the focus tells whether it has.
class SectionRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height is always 14 pixels, whatever the font, so the row count behind kVisibleRows
    // holds; the width is simply that of the row being laid out.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), kSectionRowHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // The fill comes only from State_Selected and never from the palette's Highlight, so the
        // colour does not change when the list loses the focus.
        const QColor fill = selected ? QColor(100, 139, 203) : option.palette.color(QPalette::Base);
        const QColor text = selected ? QColor(Qt::white) : option.palette.color(QPalette::Text);
        // The save and restore stop the pen and font set below from reaching the next row drawn
        // with the same painter.
        painter->save();
        painter->fillRect(option.rect, fill);
        painter->setPen(text);
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        // The focus frame is drawn after the text, so it lies on top of it.
        DrawRowFocus(painter, option);
        painter->restore();
    }
};

// Only the stored texts matter to the record: the six flags of a row of boxes.
// The check boxes of one group are in kOsTable's order.
OsFlags FlagsOf(const std::array<QCheckBox*, 6>& boxes) {
    // Box i is read into the flag that kOsTable[i] points at through a pointer to member, so the
    // boxes must be passed in table order.
    OsFlags f;
    for (std::size_t i = 0; i < kOsTable.size(); ++i)
        f.*kOsTable[i].flag = boxes[i]->isChecked();
    return f;
}

// setChecked does not emit clicked, so showing a record's flags neither calls OperateBoxClicked
// nor emits edited.
void ShowFlags(const std::array<QCheckBox*, 6>& boxes, const OsFlags& f) {
    for (std::size_t i = 0; i < kOsTable.size(); ++i)
        boxes[i]->setChecked(f.*kOsTable[i].flag);
}

} // namespace

// The three lists are built first, then the stacked pages, and the signals are connected last, so
// filling and selecting rows during setup runs no slot.
TLongTextPage::TLongTextPage(PageContext& context, QWidget* parent) : QWidget(parent), ctx_(context) {
    // ---- The strip: sections, templates, order ----
    auto* sectionGroup = new TXPGroupBox(QStringLiteral("長文項目"), this);
    sectionGroup->setObjectName(QStringLiteral("LongWordGroupBox"));
    sectionGroup->setFixedWidth(kListGroupWidth);
    LongWordListBox = new QListWidget(sectionGroup);
    LongWordListBox->setObjectName(QStringLiteral("LongWordListBox"));
    LongWordListBox->setItemDelegate(new SectionRowDelegate(LongWordListBox));
    LongWordListBox->setUniformItemSizes(true);
    LongWordListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    LongWordListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const SectionInfo& row : kSectionTable)
        LongWordListBox->addItem(FromCp932(SectionCaption(row.id)));
    // With no current row and no selection, start-up shows the hint page and shownSection_ stays
    // empty.
    LongWordListBox->setCurrentRow(-1);
    LongWordListBox->clearSelection();
    SelectCurrentRow(LongWordListBox);
    auto* sectionLayout = new QVBoxLayout(sectionGroup);
    sectionLayout->setContentsMargins(6, 2, 6, 4);
    sectionLayout->addWidget(LongWordListBox);

    auto* templateGroup = new TXPGroupBox(QStringLiteral("テンプレート"), this);
    templateGroup->setObjectName(QStringLiteral("LWTemplateGroupBox"));
    templateGroup->setFixedWidth(kListGroupWidth);
    LWTemplateFLBox = new TTemplateListBox(ctx_.folders.TemplateRoot(), ctx_.dialogs, templateGroup);
    auto* templateLayout = new QVBoxLayout(templateGroup);
    templateLayout->setContentsMargins(6, 2, 6, 4);
    templateLayout->addWidget(LWTemplateFLBox);

    auto* orderGroup = new TXPGroupBox(QStringLiteral("書き込む順番"), this);
    orderGroup->setObjectName(QStringLiteral("St2GroupBox"));
    // The order list is handed the record's SectionOrder itself, so its moves rewrite the record's
    // order directly.
    St2ListBox = new TOrderListBox(ctx_.record.SectionOrder, kSectionRowHeight, orderGroup);
    St2ListBox->setObjectName(QStringLiteral("St2ListBox"));
    St2ListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Button1 = new QPushButton(QStringLiteral("↑"), orderGroup);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFixedSize(28, 28);
    Button3 = new QPushButton(QStringLiteral("↓"), orderGroup);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setFixedSize(28, 28);
    auto* orderLayout = new QGridLayout(orderGroup);
    orderLayout->setContentsMargins(6, 2, 6, 4);
    // The list spans three grid rows while the two buttons take rows 0 and 1; the stretch on row 2
    // keeps the buttons at the top.
    orderLayout->addWidget(St2ListBox, 0, 0, 3, 1);
    orderLayout->addWidget(Button1, 0, 1);
    orderLayout->addWidget(Button3, 1, 1);
    orderLayout->setRowStretch(2, 1);

    // The casts give the initializer list one element type, since the template and order lists are
    // QListWidget subclasses.
    for (QListWidget* list :
         {LongWordListBox, static_cast<QListWidget*>(LWTemplateFLBox), static_cast<QListWidget*>(St2ListBox)})
        list->setFixedHeight(kVisibleRows * kSectionRowHeight + 2 * list->frameWidth());

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("LongWordStrip"));
    strip->setFixedHeight(kStripHeight);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(4);
    stripLayout->addWidget(sectionGroup);
    stripLayout->addWidget(templateGroup);
    // The section and template groups have a fixed width of 195, so the order group takes all the
    // spare width.
    stripLayout->addWidget(orderGroup, 1);

    // ---- The section pages, without tabs; page 0 is the empty area of "none shown" ----
    SectionPages = new QStackedWidget(this);
    SectionPages->setObjectName(QStringLiteral("SectionPages"));
    auto* none = new QWidget(SectionPages);
    none->setObjectName(QStringLiteral("NoSectionSheet"));
    // Until a section is picked this area would be blank: say where to start.
    auto* hint =
        new QLabel(QStringLiteral("左上の「長文項目」から項目を選ぶと、ここでその文章を書けます。\n"
                                  "「テンプレート」のファイルをダブルクリックすると、ひな形を挿入できます。"),
                   none);
    hint->setObjectName(QStringLiteral("NoSectionHint"));
    hint->setAlignment(Qt::AlignCenter);
    // A disabled label is drawn in grey text.
    hint->setEnabled(false); // drawn grey, like a placeholder
    auto* noneLayout = new QVBoxLayout(none);
    noneLayout->addWidget(hint);
    SectionPages->addWidget(none);
    // Pages are added in kSectionTable order, the same order as the list rows, so row r shows page
    // r+1; for example row 0 shows page 1.
    for (const SectionInfo& row : kSectionTable)
        SectionPages->addWidget(BuildSectionPage(row.id));
    SectionPages->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(strip);
    layout->addWidget(SectionPages, 1);

    connect(LongWordListBox, &QListWidget::currentRowChanged, this, &TLongTextPage::ShowSection);
    connect(LWTemplateFLBox, &TTemplateListBox::insertRequested, this, &TLongTextPage::InsertTemplate);
    connect(St2ListBox, &TOrderListBox::orderEdited, this, &TLongTextPage::edited);
    connect(Button1, &QPushButton::clicked, St2ListBox, &TOrderListBox::MoveUp);
    connect(Button3, &QPushButton::clicked, St2ListBox, &TOrderListBox::MoveDown);
}

QWidget* TLongTextPage::BuildSectionPage(Section section) {
    const int index = RowOfSection(section);
    auto* page = new QWidget(SectionPages);
    page->setObjectName(QStringLiteral("SectionSheet%1").arg(index));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // Only the operating-environment section gets the bar of check boxes, and only the history
    // section gets the dialog button.
    if (section == Section::operate) layout->addWidget(BuildOperateBar());
    if (section == Section::history) {
        InputHistorySpdBtn = new QToolButton(page);
        InputHistorySpdBtn->setObjectName(QStringLiteral("InputHistorySpdBtn"));
        InputHistorySpdBtn->setText(QStringLiteral("開発履歴入力フォーム表示"));
        InputHistorySpdBtn->setAutoRaise(true);
        GiveButtonKey(InputHistorySpdBtn, kHistoryKey);
        InputHistorySpdBtn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        InputHistorySpdBtn->setFixedHeight(29);
        layout->addWidget(InputHistorySpdBtn);
        // The lambda drops the dialog pointer that InputHistorySpdBtnClick returns.
        connect(InputHistorySpdBtn, &QToolButton::clicked, this, [this] { InputHistorySpdBtnClick(); });
    }
    // Only sections with a free title field get the "項目名" row.
    if (const std::optional<ProjectField> title = FreeTitleField(section)) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("項目名"), page);
        auto* edit = new QLineEdit(page);
        // Other1Edit .. Other3Edit
        const auto number =
            std::find(kFreeSections.begin(), kFreeSections.end(), section) - kFreeSections.begin() + 1;
        edit->setObjectName(QStringLiteral("Other%1Edit").arg(number));
        edit->setFixedWidth(157);
        // The callback handed to the field registry shows this section's page by selecting its row
        // in the section list.
        ctx_.fields.add(*title, edit, [this, section] { SelectSection(section); });
        GuardField(ctx_.guard, *title, edit);
        label->setBuddy(edit);
        row->addWidget(label);
        row->addWidget(edit);
        row->addStretch(1);
        layout->addLayout(row);
        titleEdits_[section] = edit;
        // textEdited fires only on user edits, not on the setText in LoadFromRecord. Text that
        // ToCp932 cannot convert leaves the record unchanged and emits nothing.
        connect(edit, &QLineEdit::textEdited, this, [this, field = *title](const QString& text) {
            if (const std::optional<std::string> bytes = ToCp932(text)) {
                FieldText(ctx_.record, field) = *bytes;
                emit edited();
            }
        });
    }

    // The editor works on the record's text for this section; the introduction uses 20-pixel text
    // and every other section 12.
    auto* editor = new TSectionEditor(
        ctx_.record.SectionText[section],
        section == Section::introduction ? kIntroductionFontPixels : kEditorFontPixels, page);
    editor->setObjectName(QStringLiteral("SectionMemo%1").arg(index));
    ctx_.guard.attach(editor);
    layout->addWidget(editor, 1);
    editors_[section] = editor;
    connect(editor, &TSectionEditor::edited, this, &TLongTextPage::edited);
    return page;
}

// The bar is created without a parent and takes the page as its parent when it is added to the
// page's layout.
QWidget* TLongTextPage::BuildOperateBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("OperatePanel"));
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(2, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    grid->addWidget(new QLabel(QStringLiteral(" 動作環境 ："), bar), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral(" 確認済み ："), bar), 1, 0);
    // Each row of kOsTable gives a column i+1 holding two boxes with the same caption: the top box
    // is for "動作環境" and the bottom one for "確認済み".
    for (int i = 0; i < static_cast<int>(kOsTable.size()); ++i) {
        const OsInfo& os = kOsTable[static_cast<std::size_t>(i)];
        auto* runs = new QCheckBox(QLatin1String(os.caption), bar);
        runs->setObjectName(QStringLiteral("Oprt%1ChkBox").arg(QLatin1String(os.key)));
        auto* confirmed = new QCheckBox(QLatin1String(os.caption), bar);
        confirmed->setObjectName(QStringLiteral("OprtOK%1ChkBox").arg(QLatin1String(os.key)));
        grid->addWidget(runs, 0, i + 1);
        grid->addWidget(confirmed, 1, i + 1);
        operateBoxes_[static_cast<std::size_t>(i)] = runs;
        operatedBoxes_[static_cast<std::size_t>(i)] = confirmed;
        connect(runs, &QCheckBox::clicked, this, &TLongTextPage::OperateBoxClicked);
        connect(confirmed, &QCheckBox::clicked, this, &TLongTextPage::OperateBoxClicked);
    }
    // Column 7 takes the spare width, so the button in column 8, spanning both rows, sits at the
    // right edge.
    grid->setColumnStretch(7, 1);
    GetOperateSpdBtn = new QToolButton(bar);
    GetOperateSpdBtn->setObjectName(QStringLiteral("GetOperateSpdBtn"));
    GetOperateSpdBtn->setText(QStringLiteral("Enter"));
    GiveButtonKey(GetOperateSpdBtn, kOperatePhraseKey);
    GetOperateSpdBtn->setFixedSize(122, 45);
    grid->addWidget(GetOperateSpdBtn, 0, 8, 2, 1);
    connect(GetOperateSpdBtn, &QToolButton::clicked, this, &TLongTextPage::GetOperateSpdBtnClick);
    return bar;
}

// Every caller gets the editor only after EnsureLoaded, so text replacements act on a document
// already read from the record.
TSectionEditor* TLongTextPage::editor(Section section) const {
    TSectionEditor* e = editors_[section];
    e->EnsureLoaded();
    return e;
}

// This goes through the list, so the page changes only through currentRowChanged and ShowSection;
// selecting the row that is already current emits nothing.
void TLongTextPage::SelectSection(Section section) {
    LongWordListBox->setCurrentRow(RowOfSection(section));
}

void TLongTextPage::LoadFromRecord() {
    for (TSectionEditor* editor : editors_)
        editor->LoadFromRecord();
    // Only the free sections have title edits, so only their entries of titleEdits_ are read here.
    for (const Section free : kFreeSections)
        titleEdits_[free]->setText(FromCp932(FreeTitle(ctx_.record, free)));
    ShowFlags(operateBoxes_, ctx_.record.Operate);
    ShowFlags(operatedBoxes_, ctx_.record.Operated);
    St2ListBox->LoadFromOrder();
}

// A row with no section, such as -1 after the list is cleared, changes neither the page nor
// shownSection_.
void TLongTextPage::ShowSection(int row) {
    const std::optional<Section> section = SectionAtRow(row);
    if (!section) return;
    SectionPages->setCurrentIndex(row + 1);
    shownSection_ = section;
    LWTemplateFLBox->FollowSection(*section);
}

void TLongTextPage::InsertTemplate() {
    const std::optional<std::filesystem::path> file = LWTemplateFLBox->SelectedFile();
    if (!file) return;
    // The whole file is read before anything is replaced, so a failed read changes nothing.
    std::optional<Outcome<std::string>> text;
    // The lambda fills text. A false return means the out-of-memory case has already been
    // reported, so nothing is replaced.
    if (!RunReportingOutOfMemory(ctx_.dialogs, window(),
                                 [&] { text = ExpandTemplateFile(*file, ctx_.record); }))
        return;
    // A failed expansion shows its message as a warning and leaves the editor untouched.
    if (!*text) {
        ctx_.dialogs.message(window(), FromCp932(text->message()), QStringLiteral("Brindlewocket"),
                             DialogService::Buttons::Ok, DialogService::Icon::Warning);
        return;
    }
    // With no section shown, the expanded text is read but dropped.
    if (!shownSection_) return;
    editor(*shownSection_)->ReplaceAllText(text->value());
}

// Any click rebuilds both flag sets from all twelve boxes, not only from the box that was clicked.
void TLongTextPage::OperateBoxClicked() {
    ctx_.record.Operate = FlagsOf(operateBoxes_);
    ctx_.record.Operated = FlagsOf(operatedBoxes_);
    emit edited();
}

// The whole operating-environment text is replaced by the phrase built from both flag sets, its
// lines joined into one string.
void TLongTextPage::GetOperateSpdBtnClick() {
    editor(Section::operate)
        ->ReplaceAllText(JoinLines(BuildOperatingPhrase(ctx_.record.Operate, ctx_.record.Operated)));
}

// Each click makes another dialog parented to the top-level window. Its insert position starts
// from the setting stored beside the record's ini path.
TInputHistory* TLongTextPage::InputHistorySpdBtnClick() {
    const bool insertFirst = ReadHistoryInsertFirst(ctx_.folders, ctx_.record.IniPath);
    auto* form =
        new TInputHistory(ctx_.record.LastUpDate, ctx_.record.Version, insertFirst, ctx_.guard, window());
    connect(form, &TInputHistory::entryAccepted, this, &TLongTextPage::InputHistoryAccepted);
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

void TLongTextPage::InputHistoryAccepted(const std::vector<std::string>& block, bool insertFirst) {
    // The choice is stored first, but the block is put in place whatever the store's outcome. Any
    // error is shown only after the editor has changed.
    const Outcome<> stored = RememberHistoryInsertFirst(ctx_.folders, ctx_.record.IniPath, insertFirst);
    // The caret goes where the block went: to the start when it was inserted first, otherwise to
    // the end.
    editor(Section::history)
        ->ReplaceAllText(ApplyHistoryBlock(ctx_.record.SectionText[Section::history], block, insertFirst),
                         insertFirst ? TSectionEditor::CaretAt::Start : TSectionEditor::CaretAt::End);
    ShowError(ctx_.dialogs, window(), stored);
}

} // namespace bw::gui
