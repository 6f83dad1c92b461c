/*
 * Loads the author's defaults from the settings file when the dialog is built, lets the user edit
 * them, and writes them back on OK. Five line edits sit in a form inside a group box, each
 * attached to the CP932 input guard, beside the startup switch and the OK and Cancel buttons.
 * OKBtnClick converts the texts back to CP932 and hands them to WriteAppSettings. Cancel only
 * rejects, so nothing is written then.
 */
#include "gui/shell/BaseOptionForm.h"

#include "gui/controls/Cp932InputGuard.h"
#include "gui/controls/DialogService.h"
#include "gui/controls/EntryEdits.h"
#include "shell/app_settings.h"
#include "text/cp932.h"
#include "text/ini.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bw::gui {

TBaseOption::TBaseOption(const std::filesystem::path& settingsFile, DialogService& dialogs,
                         Cp932InputGuard& guard, QWidget* parent)
    : QDialog(parent), settingsFile_(settingsFile), dialogs_(dialogs) {
    setObjectName(QStringLiteral("BaseOption"));
    setWindowTitle(QStringLiteral("基本設定"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignLeft);
    // Each edit gets its object name, a 200-pixel minimum width and a labelled form row, and is
    // handed to the guard. The edit is returned so that each member is set in one line.
    auto field = [&](QLineEdit* edit, const char* name, const QString& label) {
        edit->setObjectName(QLatin1String(name));
        edit->setMinimumWidth(200);
        form->addRow(label, edit);
        guard.attach(edit);
        return edit;
    };
    ProducerEdit = field(new QLineEdit(group), "ProducerEdit", QStringLiteral("作者名(&D)"));
    CopyRighterEdit = field(new QLineEdit(group), "CopyRighterEdit", QStringLiteral("著作権者名(&C)"));
    DevelopLangEdit = field(new QLineEdit(group), "DevelopLangEdit", QStringLiteral("開発言語(&L)"));
    HomePageEdit = field(new THomePageEdit(group), "HomePageEdit", QStringLiteral("ホームページ(&H)"));
    MainAddressEdit = field(new TContactEdit(group), "MainAddressEdit", QStringLiteral("連絡先(&M)"));

    CreateReadChkBox = new QCheckBox(QStringLiteral("起動時にこの情報を読み込む"), this);
    CreateReadChkBox->setObjectName(QStringLiteral("CreateReadChkBox"));

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &TBaseOption::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(group);
    left->addWidget(CreateReadChkBox);
    auto* right = new QVBoxLayout;
    right->addWidget(OKBtn);
    right->addWidget(CancelBtn);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    // The design's client area; a fixed-size layout would shrink it to the contents.
    form->setContentsMargins(8, 4, 8, 4);
    form->setVerticalSpacing(3);
    layout->setContentsMargins(6, 4, 6, 4);
    left->setSpacing(2);
    setFixedSize(414, 169);

    const AppSettings s = ReadAppSettings(settingsFile_, "http://");
    ProducerEdit->setText(FromCp932(s.Producer));
    CopyRighterEdit->setText(FromCp932(s.CopyRighter));
    DevelopLangEdit->setText(FromCp932(s.DevelopLang));
    HomePageEdit->setText(FromCp932(s.HomePage));
    MainAddressEdit->setText(FromCp932(s.MainAddress));
    CreateReadChkBox->setChecked(s.CreateRead);
}

void TBaseOption::OKBtnClick() {
    // A text with no CP932 form is stored as an empty string, and the save goes on.
    auto bytes = [](const QLineEdit* edit) { return ToCp932(edit->text()).value_or(std::string()); };
    const AppSettings s{bytes(ProducerEdit), bytes(CopyRighterEdit), bytes(DevelopLangEdit),
                        bytes(HomePageEdit), bytes(MainAddressEdit), CreateReadChkBox->isChecked()};
    // The write's outcome goes to ShowError while the dialog is still open, as its parent, before
    // accept() closes it.
    ShowError(dialogs_, this, WriteAppSettings(settingsFile_, s));
    accept();
}

void TBaseOption::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs after the base handling on every show, so the fixed-size dialog is centred each time it
    // opens.
    CentreOnScreen(this);
}

} // namespace bw::gui
