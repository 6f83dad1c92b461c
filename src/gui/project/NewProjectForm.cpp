/*
 * Builds one dialog in either of two modes chosen by the constructor: a three-page new-project
 * wizard or a one-page window that deletes project files. Both modes share a QTabWidget with its
 * tab bar hidden; the wizard steps through its pages with ShowPage, driven by "<<" and ">>". The
 * input page checks the name with CheckProjectName before the last page shows the file tree.
 * "設定完了" converts the four inputs to CP932 and calls CreateProject, or CreateProjectFromImport
 * when ChooseReadMe stored a ReadMe. The management mode lists the project folder, keeps each
 * name's raw bytes, and passes them to DeleteProject.
 */
#include "gui/project/NewProjectForm.h"

#include "gui/controls/Cp932InputGuard.h"
#include "gui/controls/DialogService.h"
#include "gui/controls/EntryEdits.h"
#include "project/project_store.h"
#include "text/cp932.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace bw::gui {

namespace {

// The project name is at most this many bytes.
constexpr int kNameMaxBytes = 99;

// The text of the first page, line by line.
QString IntroText() {
    // The lines are joined with '\n', and BuildWizardPages splits on the same character to size
    // the memo, so each string here is exactly one shown line.
    return QStringList{
        QStringLiteral("はじめに"),
        QStringLiteral("￣￣￣￣"),
        QStringLiteral("このReadMeプロジェクトではReadMe.txtファイルを意味不明("),
        QStringLiteral("？)な方法で管理します。"),
        QStringLiteral("このプロジェクトファイルはアプリケーションのあるフォルダ直"),
        QStringLiteral("下のprojectフォルダに保存されます。"),
        QString(),
        QStringLiteral("※ 注 意"),
        QStringLiteral("￣￣￣￣"),
        QStringLiteral("不毛な数のテキストファイルを生成します。"),
        QStringLiteral("削除する際はプロジェクトファイル（*.bwk）と、プロジェクト名と"),
        QStringLiteral("同名のフォルダを削除してください。違うファイルを削除した際"),
        QStringLiteral("の動作は保障しません。"),
    }
        .join(QLatin1Char('\n'));
}

// A folder as the tree shows it: its path ending with the separator.
QString FolderText(const QString& path) {
    // For example "proj" becomes "proj/", and "C:/x/" stays as it is.
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

TNewProject::TNewProject(Mode mode, PageContext& context, QWidget* parent) : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("NewProject"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The pages are reached only with the buttons (or there is only one).
    PageControl1->tabBar()->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    // SetFixedSize keeps the window at the size its contents ask for, so the page sizes set in the
    // builders decide the window's size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (mode == Mode::NewProject) {
        setWindowTitle(QStringLiteral("新規プロジェクト"));
        BuildWizardPages();
        // BackBtn and GoBtn are created inside BuildWizardPages, so this row can only be laid out
        // after that call.
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(BackBtn);
        buttons->addStretch(1);
        buttons->addWidget(GoBtn);
        layout->addLayout(buttons);
        ShowPage(IntroPage);
    } else {
        setWindowTitle(QStringLiteral("プロジェクトファイルの管理"));
        BuildManagePage();
        // Manage mode has only the page "削除" at index 0; the wizard's controls and buttons stay
        // nullptr here.
        FillFileList();
    }
}

void TNewProject::BuildWizardPages() {
    // Page 1: what a project is.
    auto* intro = new QWidget;
    intro->setObjectName(QStringLiteral("TabSheet1"));
    IntroMemo = new QPlainTextEdit(intro);
    IntroMemo->setObjectName(QStringLiteral("IntroMemo"));
    IntroMemo->setReadOnly(true);
    IntroMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    IntroMemo->setPlainText(IntroText());
    {
        // Wide and tall enough for all thirteen lines without scrolling; it fills the page.
        const QFontMetrics fm(IntroMemo->font());
        int width = 0;
        const QStringList lines = IntroMemo->toPlainText().split(QLatin1Char('\n'));
        for (const QString& line : lines)
            width = std::max(width, fm.horizontalAdvance(line));
        // The margin counts both sides. For example, with frameWidth 1 and documentMargin 4 it is
        // 2 * (1 + 4 + 4) = 18, so thirteen lines at a lineSpacing of 16 need 13 * 16 + 18 = 226
        // pixels of height.
        const int margin =
            2 * (IntroMemo->frameWidth() + 4 + static_cast<int>(IntroMemo->document()->documentMargin()));
        IntroMemo->setMinimumSize(width + margin + 4,
                                  static_cast<int>(lines.size()) * fm.lineSpacing() + margin);
    }
    IntroMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    IntroMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* introLayout = new QVBoxLayout(intro);
    introLayout->addWidget(IntroMemo);
    // The pages must be added in the order of the Page enum (intro 0, input 1, finish 2), because
    // ShowPage and the button slots use the enum values as tab indices.
    PageControl1->addTab(intro, QStringLiteral("はじめに"));

    // Page 2: the four inputs.
    auto* input = new QWidget;
    input->setObjectName(QStringLiteral("TabSheet2"));
    auto* grid = new QGridLayout(input);
    grid->setVerticalSpacing(2);
    int row = 0;
    // Each input takes three grid rows: its caption across columns 0 and 1, the edit with an
    // optional widget beside it in column 1, and an 8-pixel spacer. For example, the name uses
    // rows 0 to 2 and the producer starts at row 3. The edit is returned so that each member
    // receives it as its QLineEdit pointer.
    auto addInput = [&](QLineEdit* edit, const char* name, const QString& label, const QString& hint,
                        QWidget* beside) {
        edit->setObjectName(QLatin1String(name));
        edit->setToolTip(hint);
        edit->setFixedWidth(240);
        auto* caption = new QLabel(label, input);
        caption->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
        caption->setBuddy(edit);
        grid->addWidget(caption, row++, 0, 1, 2);
        grid->addWidget(edit, row, 0);
        if (beside) grid->addWidget(beside, row, 1);
        ++row;
        grid->setRowMinimumHeight(row++, 8);
        return edit;
    };
    ExtLabel = new QLabel(QStringLiteral(".bwk"), input);
    ExtLabel->setObjectName(QStringLiteral("ExtLabel"));
    ExtLabel->setToolTip(QStringLiteral("勝手な拡張子：Brindlewocketでbwk"));
    ExtLabel->setCursor(Qt::WhatsThisCursor);
    ProjectNameEdit =
        addInput(new QLineEdit(input), "ProjectNameEdit", QStringLiteral("プロジェクト（ソフト）名(&P)"),
                 QStringLiteral("ソフト名推奨"), ExtLabel);
    ProducerEdit = addInput(new QLineEdit(input), "ProducerEdit", QStringLiteral("作者名(&D)"),
                            QStringLiteral("ニックネームでいいんじゃない？"), nullptr);
    HomePageEdit = addInput(new THomePageEdit(input), "HomePageEdit", QStringLiteral("ホームページ(&H)"),
                            QStringLiteral("なけりゃ配布サイトでも..."), nullptr);
    HomePageEdit->setText(QStringLiteral("http://"));
    MailAdrsEdit = addInput(new TContactEdit(input), "MailAdrsEdit", QStringLiteral("連絡先(&M)"),
                            QStringLiteral("メールアドレスが妥当かな"), nullptr);
    // A new project may start from an existing ReadMe: the inputs are then prefilled from it.
    ImportReadMeBtn = new QPushButton(QStringLiteral("既存のReadMeから作る..."), input);
    ImportReadMeBtn->setObjectName(QStringLiteral("ImportReadMeBtn"));
    ImportReadMeBtn->setAutoDefault(false);
    ImportReadMeBtn->setToolTip(
        QStringLiteral("手持ちの ReadMe.txt を読み込んで、その内容でプロジェクトを作ります"));
    ImportFileLabel = new QLabel(input);
    ImportFileLabel->setObjectName(QStringLiteral("ImportFileLabel"));
    ImportFileLabel->setWordWrap(true);
    ImportFileLabel->setMaximumWidth(320);
    grid->addWidget(ImportReadMeBtn, row++, 0, Qt::AlignLeft);
    grid->addWidget(ImportFileLabel, row++, 0, 1, 2);
    connect(ImportReadMeBtn, &QPushButton::clicked, this, &TNewProject::ImportReadMeBtnClick);
    // The empty column 2 takes all spare width and the row after the last widget takes all spare
    // height, so the inputs stay at their natural size in the top left corner.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(row, 1);
    // Only the name gets a byte limit; the other three inputs are attached without a maximum.
    ctx_.guard.attach(ProjectNameEdit, kNameMaxBytes);
    for (QLineEdit* edit : {ProducerEdit, HomePageEdit, MailAdrsEdit})
        ctx_.guard.attach(edit);
    PageControl1->addTab(input, QStringLiteral("入力フォーム"));

    // Page 3: what will be created.
    auto* finish = new QWidget;
    finish->setObjectName(QStringLiteral("TabSheet3"));
    auto* note =
        new QLabel(QStringLiteral("設定完了を押すと以下のファイル構成でファイルを作成します"), finish);
    note->setObjectName(QStringLiteral("FinishLabel"));
    FileTreeView = new QTreeWidget(finish);
    FileTreeView->setObjectName(QStringLiteral("FileTreeView"));
    FileTreeView->setHeaderHidden(true);
    FileTreeView->setColumnCount(1);
    FileTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tall enough for every row of the tree (the project folder, the project file, the
    // sub-folder and its 15 files) without scrolling.
    RebuildTree();
    // RebuildTree must run first so that row 0 exists; without any rows, sizeHintForRow gives -1
    // and the height would be wrong.
    FileTreeView->setMinimumHeight(18 * FileTreeView->sizeHintForRow(0) + 2 * FileTreeView->frameWidth() + 2);
    auto* finishLayout = new QVBoxLayout(finish);
    finishLayout->addWidget(note);
    finishLayout->addWidget(FileTreeView, 1);
    PageControl1->addTab(finish, QStringLiteral("設定完了"));

    BackBtn = new QPushButton(QStringLiteral("<<"), this);
    BackBtn->setObjectName(QStringLiteral("BackBtn"));
    GoBtn = new QPushButton(QStringLiteral(">>"), this);
    GoBtn->setObjectName(QStringLiteral("GoBtn"));
    // Enter in an input does not press a button behind the user's back.
    for (QPushButton* b : {BackBtn, GoBtn}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    connect(BackBtn, &QPushButton::clicked, this, &TNewProject::BackBtnClick);
    connect(GoBtn, &QPushButton::clicked, this, &TNewProject::GoBtnClick);
}

void TNewProject::BuildManagePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet4"));
    FileListBox = new QListWidget(page);
    FileListBox->setObjectName(QStringLiteral("FileListBox"));
    FileListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    FileListBox->setFixedSize(260, 220);
    DeleteBtn = new QPushButton(QStringLiteral("削除(&D)"), page);
    DeleteBtn->setObjectName(QStringLiteral("DeleteBtn"));
    DeleteBtn->setEnabled(false);
    CloseBtn = new QPushButton(QStringLiteral("閉じる(&C)"), page);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    for (QPushButton* b : {DeleteBtn, CloseBtn}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(DeleteBtn);
    buttons->addStretch(1);
    buttons->addWidget(CloseBtn);
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->addWidget(FileListBox);
    pageLayout->addLayout(buttons);
    PageControl1->addTab(page, QStringLiteral("削除"));

    connect(FileListBox, &QListWidget::itemSelectionChanged, this, &TNewProject::FileListBoxClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TNewProject::DeleteBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewProject::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

// ---- The wizard ------------------------------------------------------------------------------

void TNewProject::ShowPage(int page) {
    // Callers pass only the Page values, so the switch covers every page the wizard has.
    PageControl1->setCurrentIndex(page);
    switch (page) {
    case IntroPage:
        BackBtn->setEnabled(false);
        GoBtn->setText(QStringLiteral(">>"));
        break;
    case InputPage:
        BackBtn->setEnabled(true);
        GoBtn->setText(QStringLiteral(">>"));
        ProjectNameEdit->setFocus();
        break;
    case FinishPage:
        BackBtn->setEnabled(true);
        GoBtn->setText(QStringLiteral("設定完了"));
        // The tree is rebuilt on every visit, so it always shows the name as it stands after
        // CheckInputPage has trimmed it.
        RebuildTree();
        break;
    }
}

void TNewProject::BackBtnClick() {
    const int page = PageControl1->currentIndex();
    // On the intro page this does nothing, which matches the Back button being disabled there.
    if (page > IntroPage) ShowPage(page - 1);
}

void TNewProject::GoBtnClick() {
    const int page = PageControl1->currentIndex();
    if (page == FinishPage) {
        CreateClick();
        return;
    }
    // A failed check leaves the wizard on the input page; CheckInputPage has already shown its
    // message and moved the focus.
    if (page == InputPage && !CheckInputPage()) return;
    ShowPage(page + 1);
}

std::optional<std::string> TNewProject::EditBytes(QLineEdit* edit) {
    std::optional<std::string> bytes = ToCp932(edit->text());
    if (!bytes) {
        // The guard keeps such characters out of typing and pasting; text set any other way is
        // refused here rather than written with a replacement character.
        ctx_.guard.report(Cp932InputGuard::FirstUnencodable(edit->text()));
        edit->setFocus();
    }
    return bytes;
}

bool TNewProject::CheckInputPage() {
    const std::optional<std::string> name = EditBytes(ProjectNameEdit);
    if (!name) return false;
    const NameCheck check = CheckProjectName(*name, ctx_.folders);
    // The trimmed name is written back even when the check fails, so the user sees and fixes the
    // same text that was checked.
    ProjectNameEdit->setText(FromCp932(check.trimmed));
    switch (check.result) {
    case NameCheck::Ok:
        return true;
    case NameCheck::Exists:
        // For an existing project the user chooses: OK continues to the last page, and Cancel
        // returns to the name.
        if (ctx_.dialogs.message(this, FromCp932(check.message), FromCp932(check.caption),
                                 DialogService::Buttons::OkCancel,
                                 DialogService::Icon::Question) == DialogService::Answer::Ok)
            return true;
        ProjectNameEdit->setFocus();
        return false;
    case NameCheck::Empty:
    case NameCheck::BadCharacter:
    case NameCheck::DotName:
    case NameCheck::TooLong:
    case NameCheck::LeadsOut:
        ctx_.dialogs.message(this, FromCp932(check.message), FromCp932(check.caption),
                             DialogService::Buttons::Ok, DialogService::Icon::Warning);
        ProjectNameEdit->setFocus();
        if (check.result == NameCheck::BadCharacter) {
            // The offending character is one byte, one QChar; what stands before it converts
            // character for character.
            const qsizetype at = FromCp932(check.trimmed.substr(0, check.selectStart)).size();
            ProjectNameEdit->setSelection(static_cast<int>(at), 1);
        }
        return false;
    }
    // Reached only for a result value that no case above handles; such a name is treated as
    // refused.
    return false;
}

void TNewProject::RebuildTree() {
    FileTreeView->clear();
    // The name comes from the edit as it is, so on the first build, before any input, the entries
    // show just the extensions and "/".
    const QString name = ProjectNameEdit->text();
    auto* root = new QTreeWidgetItem(FileTreeView, {FolderText(PathToQString(ctx_.folders.ProjectFolder()))});
    new QTreeWidgetItem(root, {name + QStringLiteral(".bwk")});
    auto* folder = new QTreeWidgetItem(root, {FolderText(name)});
    new QTreeWidgetItem(folder, {name + QStringLiteral(".ini")});
    for (const SectionInfo& row : kSectionTable)
        new QTreeWidgetItem(folder, {FromCp932(SectionFileName(row.id))});
    FileTreeView->expandAll();
}

// The wizard's own box for a project it could not create.
void TNewProject::ShowCreateFailure(const std::string& message) {
    ctx_.dialogs.message(this, FromCp932(message), QStringLiteral("原因不明のエラ～"),
                         DialogService::Buttons::Ok, DialogService::Icon::Critical);
}

void TNewProject::CreateClick() {
    const std::optional<std::string> name = EditBytes(ProjectNameEdit);
    // Each conversion runs only if the one before it succeeded, so only the first refused input is
    // reported and receives the focus.
    const std::optional<std::string> author = name ? EditBytes(ProducerEdit) : std::nullopt;
    const std::optional<std::string> homePage = author ? EditBytes(HomePageEdit) : std::nullopt;
    const std::optional<std::string> contact = homePage ? EditBytes(MailAdrsEdit) : std::nullopt;
    if (!contact) {
        // Back to the inputs, where the refused character can be mended.
        ShowPage(InputPage);
        return;
    }
    // This is set before creation is tried, so Created() is also true when the creation fails
    // partway.
    created_ = true;
    // An imported record takes the new project's place, saved at once.
    const CreateOutcome outcome =
        imported_ ? CreateProjectFromImport(ctx_.record, ctx_.folders, *name, *author, *homePage, *contact,
                                            imported_->project)
                  : CreateProject(ctx_.record, ctx_.folders, *name, *author, *homePage, *contact);
    made_ = outcome.ok();
    if (!made_) ShowCreateFailure(outcome.message());
    // The dialog closes whether or not creation worked; the caller tells the two cases apart with
    // Made().
    accept();
}

void TNewProject::ImportReadMeBtnClick() {
    const QString path =
        ctx_.dialogs.openFile(this, QStringLiteral("既存のReadMeを開く"), QDir::homePath(),
                              QStringLiteral("テキストファイル (*.txt *.TXT);;すべてのファイル (*)"));
    // An empty path means the user cancelled the file dialog; nothing changes.
    if (path.isEmpty()) return;
    ChooseReadMe(QStringToPath(path));
}

void TNewProject::ChooseReadMe(const std::filesystem::path& path) {
    // The file is the user's choice and may be of any size.
    ImportResult result;
    // A false result means the out-of-memory case was already reported; the inputs and imported_
    // stay untouched.
    if (!RunReportingOutOfMemory(ctx_.dialogs, this, [&] { result = ImportReadMeFile(path); })) return;
    if (!result.ok) {
        ShowError(ctx_.dialogs, this, Failure{0, result.message, path});
        return;
    }
    if (PageControl1->currentIndex() != InputPage) ShowPage(InputPage);
    const ReadMeProject& p = result.project;
    // A blank software name leaves whatever the user already typed; the other three inputs below
    // are overwritten even with empty text.
    if (const std::string_view soft = TrimBlanks(p.SoftName); !soft.empty())
        // Text set this way passes no validator: the name is kept to what the input takes.
        ProjectNameEdit->setText(FromCp932(soft.substr(0, FloorCharBoundary(soft, kNameMaxBytes))));
    ProducerEdit->setText(FromCp932(p.Producer));
    HomePageEdit->setText(p.HomePage.empty() ? QStringLiteral("http://") : FromCp932(p.HomePage));
    MailAdrsEdit->setText(FromCp932(p.Mailadrs));
    ImportFileLabel->setText(
        QStringLiteral("読み込むReadMe: ") + PathToQString(path.filename()) +
        (result.ownReadMe ? QStringLiteral("（このプログラムで作ったReadMe）") : QString()));
    // imported_ is replaced only after a successful read, so a failed second choice keeps the
    // ReadMe chosen earlier.
    imported_ = std::move(result);
    ProjectNameEdit->setFocus();
}

// ---- The management window ---------------------------------------------------------------------

void TNewProject::FillFileList() {
    FileListBox->clear();
    for (const std::string& name : ListProjectFolder(ctx_.folders)) {
        // The name goes back to DeleteProject byte for byte, whatever the list shows.
        const QByteArray bytes = QByteArray::fromStdString(name);
        auto* item = new QListWidgetItem(QFile::decodeName(bytes), FileListBox);
        item->setData(Qt::UserRole, bytes);
    }
}

void TNewProject::FileListBoxClick() {
    DeleteBtn->setEnabled(!FileListBox->selectedItems().isEmpty());
}

void TNewProject::DeleteBtnClick() {
    const QList<QListWidgetItem*> selected = FileListBox->selectedItems();
    if (selected.isEmpty()) return;
    // With SingleSelection there is at most one selected item, so the front one is the choice.
    const std::string fileName = selected.front()->data(Qt::UserRole).toByteArray().toStdString();
    // Any answer other than Yes, including closing the box, deletes nothing.
    if (ctx_.dialogs.message(this, FromCp932(DeleteConfirmationText(fileName)), QStringLiteral("確認"),
                             DialogService::Buttons::YesNo,
                             DialogService::Icon::Question) != DialogService::Answer::Yes)
        return;
    const DeleteOutcome outcome = DeleteProject(ctx_.folders, fileName);
    if (!outcome) {
        ShowError(ctx_.dialogs, this, outcome);
        return;
    }
    // The list is refilled only when files were actually deleted; in every successful case the
    // selection is cleared and Delete is disabled until the next pick.
    if (outcome.value() == DeleteResult::Deleted) FillFileList();
    FileListBox->clearSelection();
    DeleteBtn->setEnabled(false);
}

} // namespace bw::gui
