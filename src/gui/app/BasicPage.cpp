/*
 * Builds the basic-items page: a grid of captioned controls for the project record and, beside it,
 * a group that orders the basic items. AddField registers every control both in the context's
 * field list and in fields_, and the page walks fields_ to guard each control, to watch its text
 * and to load it. A text change writes into the record and emits edited, except while loading_ is
 * set; every programmatic fill sets loading_ and then restores it. The kind shown decides whether
 * the price box is enabled and where focus goes on leaving the kind box.
 */
#include "gui/app/BasicPage.h"

#include "gui/controls/Cp932InputGuard.h"
#include "gui/controls/DialogService.h"
#include "gui/controls/EntryEdits.h"
#include "gui/controls/FieldWidgets.h"
#include "gui/controls/KeyboardReach.h"
#include "gui/controls/XPGroupBox.h"
#include "gui/editing/OrderListBox.h"
#include "gui/editing/VersionInputForm.h"
#include "project/readme_project.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace bw::gui {

namespace {

// A row caption, indented by a leading full-width space; bold sets the bold flag on a copy of the
// label's own font, so the inherited family and size are kept.
QLabel* ItemLabel(const QString& text, bool bold, QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("　") + text, parent);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QLineEdit* NamedEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TBasicPage::TBasicPage(PageContext& context, QWidget* parent) : QWidget(parent), ctx_(context) {
    auto* fields = new QWidget(this);
    fields->setObjectName(QStringLiteral("BasicItemPanel"));
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(7);
    int row = 0;
    // Lays out one row: the caption in column 0, and the row's widgets packed left in column 1
    // with a stretch after them. The caption's buddy is the first widget, so widgets must never be
    // empty, since begin() is dereferenced.
    auto addRow = [&](const QString& caption, bool bold, std::initializer_list<QWidget*> widgets) {
        QLabel* label = ItemLabel(caption, bold, fields);
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        for (QWidget* w : widgets)
            line->addWidget(w);
        line->addStretch(1);
        label->setBuddy(*widgets.begin());
        grid->addWidget(label, row, 0);
        grid->addLayout(line, row, 1);
        ++row;
    };

    constexpr int kFieldWidth = 310; // the kind box, the yen sign and the price box
    SoftTitleEdit = NamedEdit("SoftTitleEdit", fields);
    AddField(ProjectField::SoftName, SoftTitleEdit);
    SoftTitleEdit->setFixedWidth(kFieldWidth);
    addRow(QStringLiteral("ソフト名"), true, {SoftTitleEdit});

    ProducerEdit = NamedEdit("ProducerEdit", fields);
    AddField(ProjectField::Producer, ProducerEdit);
    ProducerEdit->setFixedWidth(kFieldWidth);
    addRow(QStringLiteral("作者名"), true, {ProducerEdit});

    VersionEdit = NamedEdit("VersionEdit", fields);
    AddField(ProjectField::Version, VersionEdit);
    // The shorter fields share the kind box's width of 173, so their left parts line up with it.
    VersionEdit->setFixedWidth(173);
    SpeedButton1 = new QToolButton(fields);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("疑惑の入力ﾌｫｰﾑ"));
    SpeedButton1->setAutoRaise(true);
    // The page has no mnemonics of its own, and the menu bar takes Alt+F, V, O and H.
    GiveButtonKey(SpeedButton1, QKeySequence(Qt::ALT | Qt::Key_I));
    addRow(QStringLiteral("バージョン"), true, {VersionEdit, SpeedButton1});

    // Starts without entries; SetLastUpdateEntries fills it once the dates are known.
    UpDateCmbBox = OfferBox("UpDateCmbBox", {}, fields);
    AddField(ProjectField::LastUpDate, UpDateCmbBox);
    UpDateCmbBox->setFixedWidth(173);
    addRow(QStringLiteral("最終更新日"), false, {UpDateCmbBox});

    ArcNameEdit = NamedEdit("ArcNameEdit", fields);
    AddField(ProjectField::ArcName, ArcNameEdit);
    ArcNameEdit->setFixedWidth(173);
    ArcExtCmbBox = OfferBox(
        "ArcExtCmbBox",
        {u".zip", u".lzh", u".exe", u".cab", u".yz1", u".tar", u".jak", u".bga", u".gca", u".7z"}, fields);
    AddField(ProjectField::ArcExt, ArcExtCmbBox);
    ArcExtCmbBox->setFixedWidth(72);
    addRow(QStringLiteral("アーカイブ名"), false, {ArcNameEdit, ArcExtCmbBox});

    kindCmbBox =
        OfferBox("kindCmbBox", {u"フリーウェア", u"カンパウェア", u"メールウェア", u"シェアウェア"}, fields);
    AddField(ProjectField::Kind, kindCmbBox);
    kindCmbBox->setFixedWidth(173);
    // The byte 0x5C, which the Japanese Windows fonts draw as the yen sign; the fonts here draw
    // it as a backslash, so the sign itself is shown.
    auto* yen = new QLabel(QStringLiteral("¥"), fields);
    yen->setObjectName(QStringLiteral("ShareLabel"));
    ShareLabelEdit = NamedEdit("ShareLabelEdit", fields);
    AddField(ProjectField::Value, ShareLabelEdit);
    ShareLabelEdit->setFixedWidth(121);
    yen->setBuddy(ShareLabelEdit);
    addRow(QStringLiteral("種別"), true, {kindCmbBox, yen, ShareLabelEdit});

    DevLangCmbBox = OfferBox("DevLangCmbBox",
                             {u"Visual C++ .NET", u"Visual C++", u"Visual C#.NET", u"Visual Basic .NET",
                              u"Visual Basic", u"Visual J#.NET", u"Visual J++", u"Borland Delphi",
                              u"Borland C++Builder", u"Borland C#Builder", u"Borland JBuilder",
                              u"Borland Kylix", u"HSP (Hot Soup Prosessor)", u"Sun Microsystems Java",
                              u"Eclipse Java", u"Active Basic", u"Ruby", u"Python", u"WideStudio"},
                             fields);
    AddField(ProjectField::DevLang, DevLangCmbBox);
    DevLangCmbBox->setFixedWidth(kFieldWidth);
    addRow(QStringLiteral("開発言語"), false, {DevLangCmbBox});

    CopyRightEdit = NamedEdit("CopyRightEdit", fields);
    AddField(ProjectField::CopyRight, CopyRightEdit);
    CopyRightEdit->setFixedWidth(kFieldWidth);
    addRow(QStringLiteral("著作権者名"), true, {CopyRightEdit});

    RunTimeCmbBox = OfferBox("RunTimeCmbBox", {u"なし"}, fields);
    AddField(ProjectField::RunTime, RunTimeCmbBox);
    RunTimeCmbBox->setFixedWidth(kFieldWidth);
    addRow(QStringLiteral("必要ランタイム"), false, {RunTimeCmbBox});

    HomePageEdit = new THomePageEdit(fields);
    HomePageEdit->setObjectName(QStringLiteral("HomePageEdit"));
    AddField(ProjectField::HomePage, HomePageEdit);
    // The preset text comes before LoadFromRecord, which at the end of the constructor sets every
    // registered control from the record.
    HomePageEdit->setText(QStringLiteral("http://"));
    HomePageEdit->setFixedWidth(kFieldWidth);
    addRow(QStringLiteral("ホームページ"), true, {HomePageEdit});

    MailAdrsEdit = new TContactEdit(fields);
    MailAdrsEdit->setObjectName(QStringLiteral("MailAdrsEdit"));
    AddField(ProjectField::Mailadrs, MailAdrsEdit);
    MailAdrsEdit->setFixedWidth(kFieldWidth);
    addRow(QStringLiteral("連絡先"), true, {MailAdrsEdit});
    // The row after the last field takes all the spare height, which keeps the rows packed at the
    // top.
    grid->setRowStretch(row, 1);

    // The write order of the basic items.
    auto* orderGroup = new TXPGroupBox(QStringLiteral("順番(ユーザ定義は無効)"), this);
    orderGroup->setObjectName(QStringLiteral("St1GroupBox"));
    St1ListBox = new TOrderListBox(ctx_.record.BasicOrder, 20, orderGroup);
    St1ListBox->setObjectName(QStringLiteral("St1ListBox"));
    // The height fits kBasicItemCount rows at the 20 handed to the list, plus the frame on both
    // sides: n items give n × 20 plus two frame widths.
    St1ListBox->setFixedSize(120, kBasicItemCount * 20 + 2 * St1ListBox->frameWidth());
    St1ListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    St1ListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* first = new QLabel(QStringLiteral("先↑"), orderGroup);
    first->setObjectName(QStringLiteral("St1FirstLabel"));
    auto* last = new QLabel(QStringLiteral("後↓"), orderGroup);
    last->setObjectName(QStringLiteral("St1LastLabel"));
    St1ListUpBtn = new QPushButton(QStringLiteral("↑"), orderGroup);
    St1ListUpBtn->setObjectName(QStringLiteral("St1ListUpBtn"));
    St1ListDownBtn = new QPushButton(QStringLiteral("↓"), orderGroup);
    St1ListDownBtn->setObjectName(QStringLiteral("St1ListDownBtn"));
    St1DefaultBtn = new QPushButton(QStringLiteral("デフォルトに戻す"), orderGroup);
    St1DefaultBtn->setObjectName(QStringLiteral("St1DefaultBtn"));

    for (QPushButton* b : {St1ListUpBtn, St1ListDownBtn})
        b->setFixedWidth(56);
    auto* orderGrid = new QGridLayout(orderGroup);
    // Both labels share cell (0, 0), one aligned to the top and one to the bottom, so they mark
    // the two ends of the list beside them.
    orderGrid->addWidget(first, 0, 0, Qt::AlignTop);
    orderGrid->addWidget(last, 0, 0, Qt::AlignBottom);
    orderGrid->addWidget(St1ListBox, 0, 1, 1, 2);
    orderGrid->addWidget(St1ListUpBtn, 1, 1);
    orderGrid->addWidget(St1ListDownBtn, 1, 2);
    orderGrid->addWidget(St1DefaultBtn, 2, 1, 1, 2);
    orderGrid->setRowStretch(3, 1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 10, 6, 6);
    layout->setSpacing(8);
    // Both parts are top-aligned, with a stretch between them, so extra width widens the gap and
    // not the controls.
    layout->addWidget(fields, 0, Qt::AlignTop);
    layout->addStretch(1);
    layout->addWidget(orderGroup, 0, Qt::AlignTop);

    // The price box: digits only, and the button-face colour while it is disabled.
    QPalette palette = ShareLabelEdit->palette();
    palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Active, QPalette::Button));
    ShareLabelEdit->setPalette(palette);
    InstallDigitKeyFilter(ShareLabelEdit);
    // Starts disabled; the UpdatePriceState call in LoadFromRecord then sets the state that the
    // loaded kind calls for.
    ShareLabelEdit->setEnabled(false);

    // Runs only after the last AddField, so GuardField hands every registered control to
    // ctx_.guard.
    for (const auto& [field, control] : fields_)
        GuardField(ctx_.guard, field, control);
    // The price box follows the kind before the kind's edit is told.
    connect(kindCmbBox, &QComboBox::editTextChanged, this, &TBasicPage::kindCmbBoxChange);
    // Qt calls a signal's slots in the order they were connected, so the kind connection above
    // must stay before this loop for the price box to be updated first.
    for (const auto& [field, control] : fields_)
        OnControlTextChanged(control, this, [this, field = field](const QString& text) {
            // Changes made while loading_ is set are ignored; otherwise the text goes to the
            // record's field through TakeFieldText, and edited is emitted only when that returns
            // true.
            if (!loading_ && TakeFieldText(FieldText(ctx_.record, field), text)) emit edited();
        });
    // Both the combo box and its line edit are watched, since the focus can be in either;
    // eventFilter checks both.
    kindCmbBox->installEventFilter(this);
    kindCmbBox->lineEdit()->installEventFilter(this);

    connect(SpeedButton1, &QToolButton::clicked, this, &TBasicPage::SpeedButton1Click);
    connect(St1ListUpBtn, &QPushButton::clicked, this, &TBasicPage::St1ListUpBtnClick);
    connect(St1ListDownBtn, &QPushButton::clicked, this, &TBasicPage::St1ListDownBtnClick);
    connect(St1DefaultBtn, &QPushButton::clicked, this, &TBasicPage::St1DefaultBtnClick);
    connect(St1ListBox, &TOrderListBox::orderEdited, this, &TBasicPage::edited);

    // The controls are filled last, after every handler is connected; loading_ keeps those
    // handlers from taking the fill as an edit.
    LoadFromRecord();
}

// Every field control goes through here, and the context's list and fields_ receive the same pairs
// in the same order.
void TBasicPage::AddField(ProjectField field, QWidget* control) {
    ctx_.fields.add(field, control);
    fields_.push_back({field, control});
}

// Refills the date box with loading_ set, so clearing and adding items emit no edit. The first
// entry is selected, or none when entries is empty. The previous loading_ is restored rather than
// cleared, so a call made during a load does not end it early.
void TBasicPage::SetLastUpdateEntries(const QStringList& entries) {
    const bool wasLoading = std::exchange(loading_, true);
    UpDateCmbBox->clear();
    UpDateCmbBox->addItems(entries);
    UpDateCmbBox->setCurrentIndex(entries.isEmpty() ? -1 : 0);
    loading_ = wasLoading;
    // The start-up value of the record, not an edit.
    if (const auto bytes = ToCp932(UpDateCmbBox->currentText())) ctx_.record.LastUpDate = *bytes;
}

// Each field's CP932 text from the record is converted with FromCp932 and set on its control, and
// then the order list reloads. The caller's loading_ is restored afterwards, as in
// SetLastUpdateEntries.
void TBasicPage::LoadFromRecord() {
    const bool wasLoading = std::exchange(loading_, true);
    for (const auto& [field, control] : fields_)
        SetControlText(control, FromCp932(FieldText(ctx_.record, field)));
    St1ListBox->LoadFromOrder();
    // The price box follows the kind shown, whether typed or loaded.
    UpdatePriceState(kindCmbBox->currentText());
    loading_ = wasLoading;
}

// The price box is enabled only when the kind converts to CP932 and PriceEnabled accepts those
// bytes; a kind that does not convert disables it.
void TBasicPage::UpdatePriceState(const QString& kind) {
    const std::optional<std::string> bytes = ToCp932(kind);
    ShareLabelEdit->setEnabled(bytes && PriceEnabled(*bytes));
}

void TBasicPage::kindCmbBoxChange(const QString& text) {
    UpdatePriceState(text);
}

bool TBasicPage::eventFilter(QObject* watched, QEvent* event) {
    // kindCmbBoxExit: leaving the kind box while it says shareware goes on to the price box,
    // wherever the focus was headed. Opening the box's own list is not leaving it.
    if ((watched == kindCmbBox || watched == kindCmbBox->lineEdit()) && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const std::optional<std::string> kind = ToCp932(kindCmbBox->currentText());
        // The ActiveWindowFocusReason case is the whole window losing activation, so switching to
        // another window leaves the focus where it is.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && kind &&
            PriceEnabled(*kind))
            ShareLabelEdit->setFocus(Qt::OtherFocusReason);
    }
    // The event always goes on to the base filter, so the kind box still receives its own
    // focus-out.
    return QWidget::eventFilter(watched, event);
}

// Opens the version dialog modally. On accept, the dialog's version goes straight into the record,
// and the edit is refilled under loading_ so that its change handler does not write it a second
// time. edited is then emitted once.
void TBasicPage::SpeedButton1Click() {
    TVersionInput dialog(ctx_.folders, ctx_.record.IniPath, ctx_.dialogs, ctx_.guard, this);
    if (dialog.exec() != QDialog::Accepted) return;
    ctx_.record.Version = dialog.Version();
    const bool wasLoading = std::exchange(loading_, true);
    VersionEdit->setText(FromCp932(ctx_.record.Version));
    loading_ = wasLoading;
    emit edited();
}

// These buttons only forward to the list box; the page's edited signal follows the list's
// orderEdited, which is connected in the constructor.
void TBasicPage::St1ListUpBtnClick() {
    St1ListBox->MoveUp();
}
void TBasicPage::St1ListDownBtnClick() {
    St1ListBox->MoveDown();
}
void TBasicPage::St1DefaultBtnClick() {
    St1ListBox->ResetOrder(DefaultBasicOrder());
}

} // namespace bw::gui
