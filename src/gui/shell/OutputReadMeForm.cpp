/*
 * Writes the shared ReadMe lines to a file the user picks and can set that file's modification
 * time. The path edit is read-only, so a path comes only from the save dialog behind the "･･･"
 * button, and the first non-empty path enables the output button. The two radio buttons switch the
 * date and time pickers on and off through RadioClick. On output the lines are written and the
 * file is remembered for WrittenFile; the stamp is applied if chosen, and any failure is reported.
 * The dialog is accepted whichever way it ends.
 */
#include "gui/shell/OutputReadMeForm.h"

#include "gui/controls/DialogService.h"
#include "gui/controls/XPGroupBox.h"
#include "shell/readme_output.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace bw::gui {

namespace {

/// The label's accelerator only moves the focus to its buddy button; a label's own mnemonic
/// would click it, and opening the save dialog is not what Alt+P means.
class FocusOnlyMnemonic : public QObject {
  public:
    // Parented to the label, the filter is deleted with it. setBuddy points the label's mnemonic
    // at the button, so the label receives the shortcut event that the filter then takes.
    FocusOnlyMnemonic(QLabel* label, QWidget* buddy) : QObject(label), buddy_(buddy) {
        label->setBuddy(buddy);
        label->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Every other event passes on unchanged. A Shortcut is consumed after the focus moves, so
        // the label's own handling never sees it.
        if (event->type() != QEvent::Shortcut) return QObject::eventFilter(watched, event);
        buddy_->setFocus(Qt::ShortcutFocusReason);
        return true;
    }

  private:
    QWidget* buddy_;
};

} // namespace

TOutputReadMe::TOutputReadMe(std::shared_ptr<const TextLines> lines, DialogService& dialogs, QWidget* parent,
                             const QDateTime& opened)
    : QDialog(parent), lines_(std::move(lines)), dialogs_(dialogs) {
    setObjectName(QStringLiteral("OutputReadMe"));
    setWindowTitle(QStringLiteral("ReadMe出力"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* pathLabel = new QLabel(QStringLiteral("保存先パス(&P)"), this);
    PathEdit = new QLineEdit(this);
    PathEdit->setObjectName(QStringLiteral("PathEdit"));
    PathEdit->setReadOnly(true);
    Button1 = new QToolButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setText(QStringLiteral("･･･"));
    Button1->setFixedSize(22, 22);
    // The label owns the filter, so this bare new is not leaked.
    new FocusOnlyMnemonic(pathLabel, Button1);

    auto* stampGroup = new TXPGroupBox(QStringLiteral("出力ファイルの作成日時(&D)"), this);
    NoStampRdoBtn = new QRadioButton(QStringLiteral("指定なし"), stampGroup);
    NoStampRdoBtn->setObjectName(QStringLiteral("NoStampRdoBtn"));
    // No stamp is the starting choice. The RadioClick call at the end of the constructor disables
    // the pickers to match.
    NoStampRdoBtn->setChecked(true);
    StampRdoBtn = new QRadioButton(QStringLiteral("指定する"), stampGroup);
    StampRdoBtn->setObjectName(QStringLiteral("StampRdoBtn"));
    DatePicker = new QDateEdit(opened.date(), stampGroup);
    DatePicker->setObjectName(QStringLiteral("DatePicker"));
    DatePicker->setCalendarPopup(true);
    DatePicker->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
    // Only hours, minutes and seconds of opened are kept, dropping milliseconds, to match the
    // whole-second stamp.
    TimePicker = new QTimeEdit(QTime(opened.time().hour(), opened.time().minute(), opened.time().second()),
                               stampGroup);
    TimePicker->setObjectName(QStringLiteral("TimePicker"));
    TimePicker->setDisplayFormat(QStringLiteral("H:mm:ss"));
    auto* stampLayout = new QGridLayout(stampGroup);
    stampLayout->addWidget(NoStampRdoBtn, 0, 0);
    stampLayout->addWidget(StampRdoBtn, 1, 0);
    stampLayout->addWidget(DatePicker, 1, 1);
    stampLayout->addWidget(TimePicker, 1, 2);
    // The pickers keep the width their text needs inside the design's 344 pixels.
    stampLayout->setContentsMargins(8, 2, 4, 4);
    stampLayout->setHorizontalSpacing(4);
    stampLayout->setVerticalSpacing(2);
    stampLayout->setColumnStretch(3, 1);
    // Each minimum is taken from the size hint after the display format is set, so the formatted
    // text decides the width.
    for (QWidget* picker : std::initializer_list<QWidget*>{DatePicker, TimePicker})
        picker->setMinimumWidth(picker->sizeHint().width());

    OutputBtn = new QPushButton(QStringLiteral("出力"), this);
    OutputBtn->setObjectName(QStringLiteral("OutputBtn"));
    // PathEditChange only ever enables this button, and the edit changes only through the save
    // dialog, so once a path is chosen the button stays enabled.
    OutputBtn->setEnabled(false);
    OutputBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(PathEdit, 1);
    pathRow->addWidget(Button1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OutputBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pathRow);
    layout->addWidget(stampGroup);
    layout->addLayout(buttons);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    setFixedSize(344, 131);

    connect(Button1, &QToolButton::clicked, this, &TOutputReadMe::Button1Click);
    connect(PathEdit, &QLineEdit::textChanged, this, &TOutputReadMe::PathEditChange);
    connect(NoStampRdoBtn, &QRadioButton::clicked, this, &TOutputReadMe::RadioClick);
    connect(StampRdoBtn, &QRadioButton::clicked, this, &TOutputReadMe::RadioClick);
    connect(OutputBtn, &QPushButton::clicked, this, &TOutputReadMe::OutputBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Called by hand because setChecked does not emit clicked, so the pickers would otherwise not
    // follow the initial choice.
    RadioClick();
}

QDateTime TOutputReadMe::ChosenStamp() const {
    const QTime t = TimePicker->time();
    // Rebuilding the time drops any milliseconds. The two-argument QDateTime is local time.
    return QDateTime(DatePicker->date(), QTime(t.hour(), t.minute(), t.second()));
}

void TOutputReadMe::Button1Click() {
    // Never the program's own folder by chance: its ReadMe.txt is the program's help.
    const QString preset = PathEdit->text().isEmpty() && !startFolder_.empty()
                               ? PathToQString(startFolder_ / "ReadMe.txt")
                               : PathEdit->text();
    const QString path =
        dialogs_.saveFile(this, QString(), preset,
                          {QStringLiteral("テキストファイル (*.txt)"), QStringLiteral("Allファイル (*.*)")},
                          QStringLiteral("txt"));
    // An empty result from the save dialog leaves the earlier path in place.
    if (!path.isEmpty()) PathEdit->setText(path);
}

void TOutputReadMe::PathEditChange(const QString& text) {
    // Fires from setText in Button1Click through textChanged. Text is never cleared here, so there
    // is no disabling branch.
    if (!text.isEmpty()) OutputBtn->setEnabled(true);
}

void TOutputReadMe::RadioClick() {
    const bool stamp = StampRdoBtn->isChecked();
    // Disabled pickers take the button-face look from the style.
    DatePicker->setEnabled(stamp);
    TimePicker->setEnabled(stamp);
}

void TOutputReadMe::OutputBtnClick() {
    if (!PathEdit->text().isEmpty()) {
        std::optional<std::time_t> stamp;
        // The local date and time are turned into seconds since the epoch. The stamp is taken
        // before the write, only when "指定する" is checked.
        if (StampRdoBtn->isChecked()) stamp = static_cast<std::time_t>(ChosenStamp().toSecsSinceEpoch());
        const std::filesystem::path file = QStringToPath(PathEdit->text());
        Outcome<> outcome;
        // An allocation failure has been reported already; nothing was written then.
        if (RunReportingOutOfMemory(dialogs_, this, [&] { outcome = WriteReadMeFile(file, *lines_); })) {
            // A stamp that fails is reported, but the text is in the file.
            if (outcome) {
                // written_ is set once the text is in the file and before the stamp. WrittenFile
                // therefore names the file even when stamping fails.
                written_ = file;
                // The stamp's result replaces the write's, so ShowError reports a stamp failure if
                // there is one.
                if (stamp) outcome = StampModificationTime(file, *stamp);
            }
            ShowError(dialogs_, this, outcome);
        }
    }
    // Reached for an empty path, a failed write and a success alike. The caller tells them apart
    // through WrittenFile.
    accept();
}

} // namespace bw::gui
