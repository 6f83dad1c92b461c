#include "gui/app/MAINForm.h"

#include "composer/composer.h"
#include "composer/markdown.h"
#include "gui/app/BasicPage.h"
#include "gui/app/CheckPlaces.h"
#include "gui/app/PreviewPage.h"
#include "gui/app/Startup.h"
#include "gui/controls/Cp932InputGuard.h"
#include "gui/controls/DialogService.h"
#include "gui/controls/Fonts.h"
#include "gui/editing/LongTextPage.h"
#include "gui/project/NewProjectForm.h"
#include "gui/shell/AboutForm.h"
#include "gui/shell/BaseOptionForm.h"
#include "gui/shell/OutputReadMeForm.h"
#include "gui/shell/ReadMeCheckForm.h"
#include "shell/app_settings.h"
#include "shell/readme_output.h"
#include "text/cp932.h"
#include "text/ini.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace bw::gui {

namespace {
// The recovery copy is written this long after the last edit.
constexpr int kRecoveryDelayMs = 30000;

// Signals that end the program are handed to the event loop through this pipe: a handler may
// do nothing but write a byte.
int gSignalPipe[2] = {-1, -1};

extern "C" void ForwardSignal(int sig) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &byte, 1);
    errno = saved;
}
} // namespace

TMAIN::TMAIN(const std::filesystem::path& home, const std::filesystem::path& settingsFile,
             DialogService& dialogs, QWidget* parent)
    : TMAIN(ProgramFolders{home}, settingsFile, dialogs, parent) {}

TMAIN::TMAIN(const ProgramFolders& folders, const std::filesystem::path& settingsFile, DialogService& dialogs,
             QWidget* parent)
    : QMainWindow(parent), folders_(folders), settingsFile_(settingsFile), dialogs_(dialogs),
      guard_(new Cp932InputGuard(this)), context_{record_, folders_, dialogs_, *guard_, fieldWidgets_} {
    setObjectName(QStringLiteral("MAIN"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    record_ = StartupDefaults();
    // A settings file too large to read is reported once the window is up.
    if (std::string problem = ApplyAuthorDefaults(record_, settingsFile); !problem.empty())
        QTimer::singleShot(0, this,
                           [this, problem = std::move(problem)] { ShowError(dialogs_, this, problem); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new TBasicPage(context_, PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2Holder = new QWidget(PageControl1);
    TabSheet2Holder->setObjectName(QStringLiteral("TabSheet2Holder"));
    TabSheet3Holder = new QWidget(PageControl1);
    TabSheet3Holder->setObjectName(QStringLiteral("TabSheet3Holder"));
    for (QWidget* holder : {TabSheet2Holder, TabSheet3Holder}) {
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
    }
    PageControl1->addTab(TabSheet1, QStringLiteral("基本項目"));
    PageControl1->addTab(TabSheet2Holder, QStringLiteral("長文項目"));
    PageControl1->addTab(TabSheet3Holder, QStringLiteral("プレビュー"));
    PageControl1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 90px; }"));
    PageControl1->setFixedSize(634, 433);
    setCentralWidget(PageControl1);

    BuildMenus();
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(false); // the window cannot be resized
    connect(guard_, &Cp932InputGuard::refused, this,
            [this](const QString& c) { statusBar()->showMessage(Cp932InputGuard::RefusalMessage(c), 5000); });
    connect(guard_, &Cp932InputGuard::controlRefused, this,
            [this](QChar c) { statusBar()->showMessage(Cp932InputGuard::ControlRefusalMessage(c), 5000); });
    connect(guard_, &Cp932InputGuard::tooLong, this, [this](int maxBytes) {
        statusBar()->showMessage(Cp932InputGuard::TooLongMessage(maxBytes), 5000);
    });
    connect(TabSheet1, &TBasicPage::edited, this, &TMAIN::RecordEdited);

    recoveryTimer_ = new QTimer(this);
    recoveryTimer_->setObjectName(QStringLiteral("RecoveryTimer"));
    recoveryTimer_->setSingleShot(true);
    recoveryTimer_->setInterval(kRecoveryDelayMs);
    connect(recoveryTimer_, &QTimer::timeout, this, &TMAIN::WriteRecoveryNow);
#ifndef QT_NO_SESSIONMANAGER
    // The session is ending (a logout): what is unsaved is kept before anything is asked.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { WriteRecoveryNow(); });
#endif
    endBySignal_ = [](int sig) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    };

    FormCreate(settingsFile);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        updateActions();
        if (index == 1) longTextPage();
        if (index == 2) TabSheet3Show();
    });
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TMAIN::~TMAIN() {
    delete checkWindow_; // a window of its own, without a parent to take it along
}

namespace {
// Puts a page built late into its tab, laid out at once as if it had been there from the start.
void AddPage(QWidget* holder, QWidget* page) {
    holder->layout()->addWidget(page);
    page->show();
    holder->layout()->activate();
}
} // namespace

TLongTextPage* TMAIN::longTextPage() {
    if (!TabSheet2) {
        // A new page shows the record as it is now.
        TabSheet2 = new TLongTextPage(context_, TabSheet2Holder);
        TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
        TabSheet2->LoadFromRecord();
        AddPage(TabSheet2Holder, TabSheet2);
        connect(TabSheet2, &TLongTextPage::edited, this, &TMAIN::RecordEdited);
    }
    return TabSheet2;
}

TPreviewPage* TMAIN::previewPage() {
    if (!TabSheet3) {
        TabSheet3 = new TPreviewPage(context_, composer_, readMe_, TabSheet3Holder);
        TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
        TabSheet3->optionPanel()->setVisible(previewOptionsShown_);
        AddPage(TabSheet3Holder, TabSheet3);
        connect(TabSheet3, &TPreviewPage::edited, this, &TMAIN::RecordEdited);
    }
    return TabSheet3;
}

void TMAIN::RefreshShownPreview() {
    if (PageControl1->currentIndex() == 2) {
        previewPage()->Refresh();
        return;
    }
    // The preview fills itself when it is shown; the header is still composed now, so that
    // an open says at once when the layout it chose cannot be read.
    ComposerState header;
    RefreshOutcome outcome;
    if (RunReportingOutOfMemory(dialogs_, this,
                                [&] {
                                    outcome = RefreshHeader(header, record_,
                                                            HeaderChoiceFromOptions(record_.Preview),
                                                            folders_.home);
                                }) &&
        !outcome.ok())
        ShowError(dialogs_, this, outcome);
}

void TMAIN::FormCreate(const std::filesystem::path&) {
    TabSheet1->SetLastUpdateEntries({FromCp932(TodaySlashed()), FromCp932(TodayKanji())});
    TabSheet1->LoadFromRecord();
    PageControl1->setCurrentIndex(0);
    UpdateCaption();
    updateActions();
}

QAction* TMAIN::AddEntry(QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut,
                         void (TMAIN::*handler)()) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, handler);
    // The entry's own shortcut is the only one registered for it: with a second one Qt finds
    // the key ambiguous and runs neither. Qt runs no shortcut of a disabled entry, and
    // updateActions keeps each entry's state current, so a shortcut sees what the menu shows.
    // (A control that keeps a shortcut for itself, as the template list keeps Ctrl+O, takes
    // it through ShortcutOverride.)
    action->setShortcut(shortcut);
    return action;
}

void TMAIN::BuildMenus() {
    QMenuBar* bar = menuBar();
    mnFile = bar->addMenu(QStringLiteral("ファイル(&F)"));
    mnFile->setObjectName(QStringLiteral("mnFile"));
    AddEntry(mnFile, "mnNewProject1", QStringLiteral("新規ReadMeプロジェクト(&N)"),
             QKeySequence(Qt::CTRL | Qt::Key_N), &TMAIN::mnNewProject1Click);
    AddEntry(mnFile, "mnProjectOpen1", QStringLiteral("ReadMeプロジェクトを開く(&O)..."),
             QKeySequence(Qt::CTRL | Qt::Key_O), &TMAIN::mnProjectOpen1Click);
    mnSave1 = AddEntry(mnFile, "mnSave1", QStringLiteral("プロジェクトの保存(&S)..."),
                       QKeySequence(Qt::CTRL | Qt::Key_S), &TMAIN::mnSave1Click);
    mnFile->addSeparator();
    AddEntry(mnFile, "mnProjectManage1", QStringLiteral("プロジェクトファイルの管理(&M)"),
             QKeySequence(Qt::CTRL | Qt::Key_M), &TMAIN::mnProjectManage1Click);
    mnFile->addSeparator();
    AddEntry(mnFile, "mnOutputReadMe1", QStringLiteral("ReadMe出力(&R)"), QKeySequence(Qt::CTRL | Qt::Key_R),
             &TMAIN::mnOutputReadMe1Click);
    AddEntry(mnFile, "mnOutputReadMeMd1", QStringLiteral("README.md出力(&E)..."), {},
             &TMAIN::mnOutputReadMeMd1Click);
    AddEntry(mnFile, "mnCheckReadMe1", QStringLiteral("ReadMeのチェック(&K)"),
             QKeySequence(Qt::CTRL | Qt::Key_K), &TMAIN::mnCheckReadMe1Click);
    mnFile->addSeparator();
    AddEntry(mnFile, "mnExit1", QStringLiteral("終了(&X)"), {}, &TMAIN::mnExit1Click);
    connect(mnFile, &QMenu::aboutToShow, this, &TMAIN::mnFileClick);
    mnRecentProjects = new QMenu(QStringLiteral("最近使ったプロジェクト"), mnFile);
    mnRecentProjects->setObjectName(QStringLiteral("mnRecentProjects"));
    mnFile->insertMenu(mnFile->actions().at(2), mnRecentProjects);

    mnShow = bar->addMenu(QStringLiteral("表示(&V)"));
    mnShow->setObjectName(QStringLiteral("mnShow"));
    mnBasic1 = AddEntry(mnShow, "mnBasic1", QStringLiteral("基本項目(&B)"),
                        QKeySequence(Qt::CTRL | Qt::Key_B), &TMAIN::mnBasic1Click);
    mnLongText1 = AddEntry(mnShow, "mnLongText1", QStringLiteral("長文項目(&L)"),
                           QKeySequence(Qt::CTRL | Qt::Key_L), &TMAIN::mnLongText1Click);
    mnPreview1 = AddEntry(mnShow, "mnPreview1", QStringLiteral("プレビュー(&P)"),
                          QKeySequence(Qt::CTRL | Qt::Key_P), &TMAIN::mnPreview1Click);
    auto* pages = new QActionGroup(this);
    for (QAction* a : {mnBasic1, mnLongText1, mnPreview1}) {
        a->setCheckable(true);
        pages->addAction(a);
    }
    connect(mnShow, &QMenu::aboutToShow, this, &TMAIN::updateActions);

    mnSetting = bar->addMenu(QStringLiteral("設定(&O)"));
    mnSetting->setObjectName(QStringLiteral("mnSetting"));
    AddEntry(mnSetting, "mnBaseOption1", QStringLiteral("基本設定(&B)"), {}, &TMAIN::mnBaseOption1Click);
    mnSetting->addSeparator();
    mnPreviewSetting1 = AddEntry(mnSetting, "mnPreviewSetting1", QStringLiteral("プレビュー設定(&P)"), {},
                                 &TMAIN::mnPreviewSetting1Click);
    mnPreviewSetting1->setCheckable(true);
    connect(mnSetting, &QMenu::aboutToShow, this, &TMAIN::updateActions);

    mnHelp = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    mnHelp->setObjectName(QStringLiteral("mnHelp"));
    AddEntry(mnHelp, "mnReadMe1", QStringLiteral("ReadMeを読む(&R)..."), {}, &TMAIN::mnReadMe1Click);
    mnHelp->addSeparator();
    AddEntry(mnHelp, "mnAbout1", QStringLiteral("バージョン情報(&V)..."), {}, &TMAIN::mnAbout1Click);
}

void TMAIN::FillRecentProjects() {
    mnRecentProjects->clear();
    const std::vector<std::filesystem::path> recent = ReadRecentProjects(settingsFile_, folders_.home);
    for (std::size_t i = 0; i < recent.size(); ++i) {
        QString shown = PathToQString(recent[i]);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* entry = mnRecentProjects->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        entry->setObjectName(QStringLiteral("mnRecentProject%1").arg(i + 1));
        connect(entry, &QAction::triggered, this, [this, path = recent[i]] { mnRecentProjectClick(path); });
    }
    mnRecentProjects->menuAction()->setEnabled(!recent.empty());
}

void TMAIN::RememberRecent(const std::filesystem::path& project) {
    ShowRecentListOutcome(RememberRecentProject(settingsFile_, folders_.home, project));
}

void TMAIN::ShowRecentListOutcome(const Outcome<>& written) {
    if (written || recentListFailureShown_) return;
    recentListFailureShown_ = true;
    ShowError(dialogs_, this, written);
}

void TMAIN::UpdateCaption() {
    setWindowTitle(FromCp932(WindowCaption(record_)));
}

void TMAIN::ProjectBound() {
    UpdateCaption();
    updateActions();
    TabSheet1->LoadFromRecord();
    if (TabSheet2) TabSheet2->LoadFromRecord();
    if (TabSheet3) TabSheet3->LoadFromRecord();
    // An open check window speaks of the project on show: the one just opened or made.
    if (checkWindow_ && checkWindow_->isVisible()) checkWindow_->RecheckBtnClick();
}

void TMAIN::RecordEdited() {
    updateActions();
    if (!IsProjectOpen(record_)) return;
    record_.SavePending = true;
    if (!record_.UnsavedEdits) {
        record_.UnsavedEdits = true;
        UpdateCaption();
    }
    recoveryTimer_->start(); // counts from the last edit
}

// ---- Guarding the open project ----------------------------------------------------------------

void TMAIN::BindGuard(const std::filesystem::path& projectFile, std::unique_ptr<ProjectLock> lock,
                      bool textsRead) {
    std::error_code ec;
    if (lock)
        lock_ = std::move(lock);
    else if (lock_ && !(lock_->held() && std::filesystem::equivalent(lock_->projectFile(), projectFile, ec)))
        lock_.reset(); // the project held before is no longer open here
    projectFile_ = projectFile;
    RememberFiles(textsRead);
    recoveryTimer_->stop();
}

void TMAIN::RememberFiles(bool textsOnDisk) {
    try {
        fingerprints_ = TakeFingerprints(projectFile_, record_, textsOnDisk);
    } catch (const std::bad_alloc&) {
        fingerprints_ = {}; // nothing to compare with: a save asks nothing, as before
    }
    declined_ = {};
}

void TMAIN::WriteRecoveryNow() {
    recoveryTimer_->stop();
    if (!record_.UnsavedEdits || projectFile_.empty()) return;
    // Only the window that holds the lock keeps the copy: two windows would take turns
    // replacing it. A window opened beside another takes the lock once that one has gone.
    if (!lock_ || !lock_->held()) {
        auto lock = std::make_unique<ProjectLock>();
        if (lock->Acquire(projectFile_) != ProjectLock::Take::Held) return;
        lock_ = std::move(lock);
    }
    try {
        // A copy that cannot be written leaves the edits in the window, unsaved as before; the
        // author is told, so that a save is not put off in the belief that they are kept.
        if (const Outcome<> copied = WriteRecoveryCopy(folders_, projectFile_, record_); !copied)
            statusBar()->showMessage(QStringLiteral("未保存の編集の控えを書き込めません: ") +
                                     FailureText(copied.failure()));
    } catch (const std::bad_alloc&) {
        statusBar()->showMessage(FromCp932(OutOfMemoryMessage()));
    }
}

void TMAIN::DiscardRecovery() {
    recoveryTimer_->stop();
    if (lock_ && lock_->held()) RemoveRecoveryCopy(projectFile_);
}

void TMAIN::KeepEditsSafe() {
    // Edits discarded for another project that then did not come stay in the window: they
    // are kept again as after an edit.
    if (record_.UnsavedEdits && !recoveryTimer_->isActive()) recoveryTimer_->start();
}

void TMAIN::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Asked once the activation is over, never from inside it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, &TMAIN::FormActivate);
}

void TMAIN::FormActivate() {
    // Unsaved edits are asked about at the save instead; a dialog of this window still open
    // (or the question itself) comes first.
    if (askingAboutFiles_ || projectFile_.empty() || record_.UnsavedEdits ||
        QApplication::activeModalWidget())
        return;
    ProjectFingerprints changed;
    if (!RunReportingOutOfMemory(dialogs_, this, [&] { changed = ChangedFiles(fingerprints_); }) ||
        changed.files.empty() || changed == declined_)
        return;
    askingAboutFiles_ = true;
    const auto answer = dialogs_.message(
        this, QStringLiteral("プロジェクトのファイルが他で変更されました。読み込み直しますか？"),
        QStringLiteral("確認"), DialogService::Buttons::YesNo, DialogService::Icon::Question);
    askingAboutFiles_ = false;
    if (answer == DialogService::Answer::Yes)
        OpenProjectFile(projectFile_);
    else
        declined_ = changed;
}

void TMAIN::WatchEndingSignals() {
    if (gSignalPipe[0] < 0) {
        if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
        struct sigaction sa {};
        sa.sa_handler = ForwardSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (const int sig : {SIGTERM, SIGHUP})
            ::sigaction(sig, &sa, nullptr);
    }
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TMAIN::EndingSignalArrived);
}

void TMAIN::EndingSignalArrived() {
    unsigned char sig = 0;
    if (::read(gSignalPipe[0], &sig, 1) != 1) return;
    WriteRecoveryNow();
    lock_.reset();
    endBySignal_(sig);
}

// ---- Menu state ------------------------------------------------------------------------

void TMAIN::updateActions() {
    mnSave1->setEnabled(AnyProjectBinding(record_));
    QAction* const pages[] = {mnBasic1, mnLongText1, mnPreview1};
    pages[PageControl1->currentIndex()]->setChecked(true);
    mnPreviewSetting1->setChecked(PreviewOptionsShown());
}

void TMAIN::mnFileClick() {
    // The recent list is the settings file's, which another window may have written.
    FillRecentProjects();
    updateActions();
}

bool TMAIN::PreviewOptionsShown() const {
    return TabSheet3 ? TabSheet3->optionPanel()->isVisibleTo(TabSheet3) : previewOptionsShown_;
}

// ---- File ----------------------------------------------------------------------------------

bool TMAIN::ShowSaveOutcome(const SaveOutcome& outcome) {
    UpdateCaption(); // a save clears the unsaved mark
    if (outcome) {
        dialogs_.message(this, FromCp932(SavedMessage()), QStringLiteral("情報"), DialogService::Buttons::Ok,
                         DialogService::Icon::Information);
        return true;
    }
    // Nothing open is no reason to keep the window: only a failed write is.
    if (outcome.failure().notOpen) {
        dialogs_.message(this, FromCp932(outcome.message()), QStringLiteral("えらー"),
                         DialogService::Buttons::Ok, DialogService::Icon::Warning);
        return true;
    }
    ShowError(dialogs_, this, outcome);
    return false;
}

bool TMAIN::SaveAndShow() {
    bool changedElsewhere = false;
    if (!RunReportingOutOfMemory(dialogs_, this,
                                 [&] { changedElsewhere = !ChangedFiles(fingerprints_).files.empty(); }))
        return false;
    if (changedElsewhere &&
        dialogs_.message(this,
                         QStringLiteral("プロジェクトのファイルが他で変更されています。上書きしますか？"),
                         QStringLiteral("確認"), DialogService::Buttons::YesNo,
                         DialogService::Icon::Question) != DialogService::Answer::Yes)
        return false; // the edits stay, unsaved
    SaveOutcome outcome;
    if (!RunReportingOutOfMemory(dialogs_, this, [&] { outcome = SaveProject(record_, folders_); }))
        return false;
    if (outcome && !projectFile_.empty()) {
        RememberFiles(true);
        DiscardRecovery();
    }
    return ShowSaveOutcome(outcome);
}

bool TMAIN::AskToSaveUnsavedEdits() {
    if (!record_.UnsavedEdits) return true;
    const auto answer = dialogs_.message(
        this, QStringLiteral("プロジェクトが開かれています。保存しますか？\n"), QStringLiteral("確認"),
        DialogService::Buttons::YesNoCancel, DialogService::Icon::Question);
    switch (answer) {
    case DialogService::Answer::Yes:
        return SaveAndShow();
    case DialogService::Answer::No:
        DiscardRecovery();
        return true;
    default:
        return false;
    }
}

void TMAIN::mnNewProject1Click() {
    if (!AskToSaveUnsavedEdits()) return;
    RunNewProjectWizard({});
}

void TMAIN::RunNewProjectWizard(const std::filesystem::path& readMe) {
    MakeProjectFolder(folders_); // the wizard makes the project in it
    TNewProject wizard(TNewProject::Mode::NewProject, context_, this);
    if (!readMe.empty()) wizard.ChooseReadMe(readMe);
    wizard.exec();
    // The caption and the pages show the new project; the preview is not refreshed.
    if (!wizard.Created()) {
        KeepEditsSafe();
        return;
    }
    ProjectBound();
    const std::optional<std::string> name = Cp932ToUtf8(record_.ProjectName);
    if (name) {
        // Held like an opened project; one that another copy holds is made all the same.
        const std::filesystem::path made = folders_.ProjectFolder() / (*name + ".bwk");
        auto lock = std::make_unique<ProjectLock>();
        BindGuard(made, lock->Acquire(made) == ProjectLock::Take::Held ? std::move(lock) : nullptr, false);
    }
    // A project that could not be made is neither remembered nor summed up as imported.
    if (!wizard.Made()) return;
    if (name) RememberRecent(folders_.ProjectFolder() / (*name + ".bwk"));
    if (wizard.Imported()) {
        // A project made from a ReadMe was read in as an open reads one, preview included.
        RefreshShownPreview();
        dialogs_.message(this, FromCp932(ImportSummaryText(*wizard.Imported())),
                         QStringLiteral("ReadMeの読み込み"), DialogService::Buttons::Ok,
                         DialogService::Icon::Information);
    }
}

void TMAIN::mnProjectOpen1Click() {
    if (!AskToSaveUnsavedEdits()) return;
    MakeProjectFolder(folders_); // the file dialog starts there
    const QString path = dialogs_.openFile(this, QString(), PathToQString(folders_.ProjectFolder()),
                                           QStringLiteral("Brindlewocketプロジェクトファイル (*.bwk)"));
    if (path.isEmpty()) {
        RefreshShownPreview();
        KeepEditsSafe();
        return;
    }
    OpenProjectFile(QStringToPath(path));
    KeepEditsSafe();
}

void TMAIN::OpenFromCommandLine(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(file, ec);
    if (LooksLikeProjectFile(path)) {
        MakeProjectFolder(folders_); // as the open dialog leaves it
        OpenProjectFile(path);
        KeepEditsSafe();
    } else {
        RunNewProjectWizard(path);
    }
}

void TMAIN::mnRecentProjectClick(const std::filesystem::path& project) {
    if (!AskToSaveUnsavedEdits()) return;
    // A project that is gone leaves the list; opening it then reports it as usual.
    std::error_code ec;
    if (!std::filesystem::exists(project, ec))
        ShowRecentListOutcome(ForgetRecentProject(settingsFile_, folders_.home, project));
    OpenProjectFile(project);
    KeepEditsSafe();
}

void TMAIN::OpenProjectFile(const std::filesystem::path& path) {
    // A project another window has open is said before anything is read; not again when
    // this window reads its own project anew. The lock this window holds already is kept.
    std::unique_ptr<ProjectLock> lock;
    std::error_code ec;
    const bool again = !projectFile_.empty() && std::filesystem::equivalent(projectFile_, path, ec);
    if (!lock_ || !lock_->held() || !again) {
        lock = std::make_unique<ProjectLock>();
        const ProjectLock::Take taken = lock->Acquire(path);
        if (taken != ProjectLock::Take::Held) lock.reset();
        if (!again && (taken == ProjectLock::Take::HeldHere || taken == ProjectLock::Take::HeldByOther)) {
            const QString name = PathToQString(path.stem());
            if (dialogs_.message(
                    this,
                    QStringLiteral("プロジェクト %1 は他のウィンドウで開かれています。開きますか？")
                        .arg(name),
                    QStringLiteral("確認"), DialogService::Buttons::YesNo,
                    DialogService::Icon::Question) != DialogService::Answer::Yes) {
                RefreshShownPreview();
                return;
            }
        }
    }
    OpenOutcome outcome;
    if (!RunReportingOutOfMemory(dialogs_, this, [&] { outcome = OpenProject(record_, folders_, path); })) {
        // As after any failed read: the fields read before the failure stay, shown.
        ProjectBound();
        BindGuard(path, std::move(lock), false);
        return;
    }
    if (!outcome && outcome.failure().rejected) {
        dialogs_.message(this, FromCp932(outcome.message()), QStringLiteral("いぢるな～"),
                         DialogService::Buttons::Ok, DialogService::Icon::Warning);
        RefreshShownPreview();
        return;
    }
    BindGuard(path, std::move(lock), outcome.ok());
    // Edits a killed window kept are offered, never written: they come back unsaved. Only
    // the lock's holder looks, since the copy of a window still running is not for others.
    std::optional<ReadMeProject> recovered;
    if (outcome && lock_ && lock_->held() &&
        RunReportingOutOfMemory(dialogs_, this,
                                [&] {
                                    recovered = ReadRecoveryCopy(folders_, path, record_,
                                                                 NewestModification(fingerprints_));
                                }) &&
        recovered) {
        if (dialogs_.message(this, QStringLiteral("前回保存されなかった編集があります。復元しますか？"),
                             QStringLiteral("確認"), DialogService::Buttons::YesNo,
                             DialogService::Icon::Question) == DialogService::Answer::Yes)
            record_ = std::move(*recovered);
        else
            RemoveRecoveryCopy(path);
    }
    // Fields read before a failure stay read: show them.
    ProjectBound();
    if (outcome) RememberRecent(path);
    if (const std::vector<Section>& missing = MissingSections(outcome); !missing.empty())
        dialogs_.message(this, FromCp932(MissingSectionsMessage(missing)), QStringLiteral("読み込みエラー"),
                         DialogService::Buttons::Ok, DialogService::Icon::Warning);
    if (outcome)
        RefreshShownPreview();
    else
        ShowError(dialogs_, this, outcome);
}

void TMAIN::mnSave1Click() {
    SaveAndShow();
}

void TMAIN::mnProjectManage1Click() {
    MakeProjectFolder(folders_); // the window lists it
    // Deleting files never touches the record, even when it deletes the open project.
    TNewProject manage(TNewProject::Mode::Manage, context_, this);
    manage.exec();
    // The open project deleted here was not changed elsewhere: its next save fails as it would.
    std::error_code ec;
    if (!projectFile_.empty() && !std::filesystem::exists(projectFile_, ec)) RememberFiles(false);
}

void TMAIN::mnOutputReadMe1Click() {
    // The whole refresh, header included, so that the file holds what the preview would show.
    if (!previewPage()->Refresh()) return;
    TOutputReadMe dialog(readMe_.lines(), dialogs_, this);
    dialog.SetStartFolder(OutputStartFolder(folders_, record_.IniPath, QStringToPath(QDir::homePath())));
    dialog.exec();
    const std::optional<std::filesystem::path>& written = dialog.WrittenFile();
    if (!written) return;
    statusBar()->showMessage(QStringLiteral("ReadMeを %1 に出力しました").arg(PathToQString(*written)));
    if (!record_.IniPath.empty())
        ShowError(dialogs_, this, RememberOutputFolder(folders_, record_.IniPath, written->parent_path()));
}

void TMAIN::mnOutputReadMeMd1Click() {
    // Like the ReadMe output: the whole refresh first, then the project as it saw it.
    if (!previewPage()->Refresh()) return;
    MarkdownText md;
    if (!RunReportingOutOfMemory(dialogs_, this, [&] { md = ComposeMarkdown(record_); })) return;
    // Beside the ReadMe last written, never in the program's own folder.
    const std::filesystem::path folder =
        OutputStartFolder(folders_, record_.IniPath, QStringToPath(QDir::homePath()));
    const QString path = dialogs_.saveFile(
        this, QStringLiteral("README.md出力"), PathToQString(folder / "README.md"),
        {QStringLiteral("Markdownファイル (*.md)"), QStringLiteral("Allファイル (*)")}, QStringLiteral("md"));
    if (path.isEmpty()) return;
    // The same atomic write and message as the ReadMe output.
    Outcome<> written;
    if (!RunReportingOutOfMemory(dialogs_, this,
                                 [&] { written = WriteMarkdownFile(QStringToPath(path), md); }))
        return;
    if (!written) {
        ShowError(dialogs_, this, written);
        return;
    }
    if (!md.undecodable.empty()) {
        QString text = QStringLiteral("Shift_JIS として読めないバイトを U+FFFD (\uFFFD) で書きました:");
        for (const UndecodablePlace& place : md.undecodable) {
            text += QStringLiteral("\n") + FromCp932(place.caption);
            if (place.line > 0) text += QStringLiteral(" %1 行目").arg(place.line);
        }
        dialogs_.message(this, text, QStringLiteral("Brindlewocket"), DialogService::Buttons::Ok,
                         DialogService::Icon::Warning);
    }
}

TReadMeCheck* TMAIN::checkWindow() const {
    return checkWindow_;
}

void TMAIN::mnCheckReadMe1Click() {
    if (!checkWindow_) {
        // The check composes afresh with what the style controls choose now, as a refresh does,
        // and its lines go to the preview: a ReadMe line it names is that line of the preview.
        checkWindow_ = new TReadMeCheck(
            [this] {
                CheckOutcome outcome =
                    CheckReadMe(composer_, record_, previewPage()->CurrentHeader(), folders_.home);
                if (outcome.refresh.ok()) previewPage()->ShowReadMeLines();
                return outcome;
            },
            dialogs_, nullptr);
        connect(checkWindow_, &TReadMeCheck::placeChosen, this,
                [this](const CheckPlace& where) { ShowCheckPlace(*this, where); });
        checkWindow_->PlaceBeside(this);
    }
    checkWindow_->show();
    checkWindow_->raise();
    checkWindow_->activateWindow();
    checkWindow_->RecheckBtnClick();
}

void TMAIN::mnExit1Click() {
    close();
}

// ---- View --------------------------------------------------------------------------------

void TMAIN::mnBasic1Click() {
    PageControl1->setCurrentIndex(0);
}
void TMAIN::mnLongText1Click() {
    PageControl1->setCurrentIndex(1);
}
void TMAIN::mnPreview1Click() {
    PageControl1->setCurrentIndex(2);
}
void TMAIN::TabSheet3Show() {
    previewPage()->Refresh();
}

// ---- Settings and help ---------------------------------------------------------------------

void TMAIN::mnBaseOption1Click() {
    // Only the settings file changes; the window takes the values at its next start.
    TBaseOption dialog(settingsFile_, dialogs_, *guard_, this);
    dialog.exec();
}

void TMAIN::mnPreviewSetting1Click() {
    const bool show = !PreviewOptionsShown();
    if (TabSheet3)
        TabSheet3->optionPanel()->setVisible(show);
    else
        previewOptionsShown_ = show;
    updateActions();
}

void TMAIN::mnReadMe1Click() {
    // Whatever the desktop answers is ignored: a missing file or no viewer reports nothing.
    QDesktopServices::openUrl(QUrl::fromLocalFile(PathToQString(folders_.ProgramReadMe())));
}

void TMAIN::mnAbout1Click() {
    TAboutBox dialog(this, FilesLocationText(folders_, settingsFile_));
    dialog.exec();
}

// ---- Window --------------------------------------------------------------------------------

void TMAIN::closeEvent(QCloseEvent* event) {
    if (!AskToSaveUnsavedEdits()) {
        event->ignore();
        return;
    }
    event->accept();
    recoveryTimer_->stop();
    lock_.reset();
    // The check window has no parent (so that this window can come in front of it): it
    // closes with this one, or it would keep the program running.
    if (checkWindow_) checkWindow_->close();
}

void TMAIN::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    if (iconGiven_) return;
    iconGiven_ = true;
    // A window system takes every size of the icon from the window when it is made (on X11
    // the 256-pixel image, decoded and sent to the server: a tenth of the start-up). Given
    // once the window has painted, the icon shows no later to the eye. The program's windows,
    // dialogs included, take the application's icon.
    QTimer::singleShot(0, this, [] {
        if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(ProgramIcon());
    });
}

void TMAIN::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (centred_) return;
    centred_ = true;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace bw::gui
