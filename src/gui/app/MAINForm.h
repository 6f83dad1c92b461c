#pragma once
// TMAIN: the program's one main window. It owns the open ReadMeProject and the composer
// state, shows the three pages and runs the menu commands.

#include "composer/composer.h"
#include "gui/controls/FieldWidgets.h"
#include "gui/controls/PageContext.h"
#include "gui/controls/ReadMeDocument.h"
#include "project/project_guard.h"
#include "project/project_store.h"
#include "project/readme_project.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QTabWidget;
class QTimer;

namespace bw::gui {

class Cp932InputGuard;
class DialogService;
class TBasicPage;
class TLongTextPage;
class TPreviewPage;
class TReadMeCheck;

class TMAIN : public QMainWindow {
    Q_OBJECT
  public:
    /// folders are where the program keeps projects and templates and finds its ReadMe.txt;
    /// settingsFile the program's settings file.
    TMAIN(const ProgramFolders& folders, const std::filesystem::path& settingsFile, DialogService& dialogs,
          QWidget* parent = nullptr);
    /// A portable program: everything in home (project/, template/, ReadMe.txt).
    TMAIN(const std::filesystem::path& home, const std::filesystem::path& settingsFile,
          DialogService& dialogs, QWidget* parent = nullptr);
    ~TMAIN() override;

    ReadMeProject& record() { return record_; }
    ComposerState& composer() { return composer_; }
    /// The composed ReadMe as the preview, the check and the output read it.
    const ReadMeDocument& readMe() const { return readMe_; }
    const ProgramFolders& folders() const { return folders_; }
    DialogService& dialogs() { return dialogs_; }
    Cp932InputGuard& inputGuard() { return *guard_; }
    PageContext& pageContext() { return context_; }
    TBasicPage* basicPage() const { return TabSheet1; }
    /// The long-text and preview pages are built when first shown or first asked for, so
    /// that start-up builds only the page it shows.
    TLongTextPage* longTextPage();
    TPreviewPage* previewPage();
    /// The window of "ReadMeのチェック(&K)" while it is open, else null.
    TReadMeCheck* checkWindow() const;

    /// A file named on the command line (the desktop's double-click): a project file (".bwk",
    /// or one that begins as a project file does) is opened as the open dialog opens it; any
    /// other file is offered to the new-project wizard as the ReadMe to make a project from.
    void OpenFromCommandLine(const std::filesystem::path& file);

    /// After the record was bound to a project (opened or created): caption, pages and menus.
    void ProjectBound();
    /// Sets every menu entry's enabled and checked state from the record and the page shown.
    /// Called wherever they change, so that an entry's shortcut meets the state its menu
    /// would show; what changes the record behind the window's back calls it too.
    void updateActions();

    /// The close question while there are unsaved edits: true when the caller may go on
    /// (saved, or "いいえ(&N)", which discards the recovery copy); false on "キャンセル", or when
    /// the save failed to write or was not made.
    bool AskToSaveUnsavedEdits();

    /// The project file the record is bound to (empty while none is).
    const std::filesystem::path& projectFile() const { return projectFile_; }
    /// Writes the recovery copy now, while there are unsaved edits and this window holds the
    /// project's lock (an edit waits 30 seconds for it).
    void WriteRecoveryNow();
    /// SIGTERM and SIGHUP reach the event loop through a pipe: the window keeps its unsaved
    /// edits in the recovery copy and the program ends as the signal asks.
    void WatchEndingSignals();
    /// What ends the program after such a signal (by default the signal itself); for tests.
    void SetEndingAction(std::function<void(int)> end) { endBySignal_ = std::move(end); }

  public slots:
    void mnFileClick();
    void mnNewProject1Click();
    void mnProjectOpen1Click();
    void mnSave1Click();
    void mnProjectManage1Click();
    void mnOutputReadMe1Click();
    void mnOutputReadMeMd1Click();
    void mnCheckReadMe1Click();
    void mnExit1Click();
    void mnBasic1Click();
    void mnLongText1Click();
    void mnPreview1Click();
    void mnBaseOption1Click();
    void mnPreviewSetting1Click();
    void mnReadMe1Click();
    void mnAbout1Click();
    void mnRecentProjectClick(const std::filesystem::path& project);
    void TabSheet3Show();
    /// A page changed the record: while a project is open there is unsaved work.
    void RecordEdited();
    /// The window became active: files changed elsewhere are offered to be read again when
    /// the window has no unsaved edits.
    void FormActivate();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void FormCreate(const std::filesystem::path& settingsFile);
    void BuildMenus();
    QAction* AddEntry(QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut,
                      void (TMAIN::*handler)());
    void FillRecentProjects();
    /// The new-project wizard; with readMe, the project is made from that ReadMe.
    void RunNewProjectWizard(const std::filesystem::path& readMe);
    /// Opens the project file at path and shows the outcome; remembered when it loaded.
    void OpenProjectFile(const std::filesystem::path& path);
    void RememberRecent(const std::filesystem::path& project);
    /// Shows a failed write of the recent list once a run: it is written at every open, and a
    /// settings file that cannot be written would otherwise be reported each time.
    void ShowRecentListOutcome(const Outcome<>& written);
    /// Shows what a save reported; true unless it failed to write.
    bool ShowSaveOutcome(const SaveOutcome& outcome);
    /// Saves the project after asking about files changed elsewhere since they were read or
    /// written, and shows the outcome; true when the caller may go on (saved, or nothing open).
    bool SaveAndShow();
    /// After the record was bound to projectFile: its lock (when lock holds one; the one held
    /// before goes), its fingerprints, no recovery copy pending. textsRead: the open read
    /// every section file (see RememberFiles).
    void BindGuard(const std::filesystem::path& projectFile, std::unique_ptr<ProjectLock> lock,
                   bool textsRead);
    /// The project's files as they are now are the ones read or written; with textsOnDisk,
    /// a section file that does not give the record's text counts as changed elsewhere.
    void RememberFiles(bool textsOnDisk);
    /// The edits were discarded: their recovery copy goes.
    void DiscardRecovery();
    /// Unsaved edits still in the window after a command are kept in the recovery copy again.
    void KeepEditsSafe();
    /// A signal that ends the program arrived through the pipe.
    void EndingSignalArrived();
    void UpdateCaption();
    /// Whether the preview's option bar is shown: the bar itself once the page is built, until
    /// then the choice made in the menu, which the page takes when it is built (opening the
    /// menu must not build the page).
    bool PreviewOptionsShown() const;
    /// After an open: the preview shows the new project if it is the page shown; otherwise it
    /// refreshes when next shown, as it always does.
    void RefreshShownPreview();

    ProgramFolders folders_;
    std::filesystem::path settingsFile_; ///< read at start-up and by the basic settings dialog
    bool recentListFailureShown_ = false;
    DialogService& dialogs_;
    ReadMeProject record_;
    ComposerState composer_;
    ReadMeDocument readMe_;
    Cp932InputGuard* guard_;
    FieldWidgets fieldWidgets_;
    PageContext context_;

    QTabWidget* PageControl1;
    TBasicPage* TabSheet1;
    QWidget* TabSheet2Holder; ///< the tab's widget; holds TabSheet2 once built
    QWidget* TabSheet3Holder;
    TLongTextPage* TabSheet2 = nullptr;
    TPreviewPage* TabSheet3 = nullptr;
    bool previewOptionsShown_ = true; ///< until TabSheet3 is built

    QMenu* mnFile;
    QMenu* mnShow;
    QMenu* mnSetting;
    QMenu* mnHelp;
    QMenu* mnRecentProjects;
    QAction* mnSave1;
    QAction* mnBasic1;
    QAction* mnLongText1;
    QAction* mnPreview1;
    QAction* mnPreviewSetting1;

    std::filesystem::path projectFile_;
    std::unique_ptr<ProjectLock> lock_;
    ProjectFingerprints fingerprints_; ///< the files as read or last written
    ProjectFingerprints declined_;     ///< changes the author chose not to read in
    bool askingAboutFiles_ = false;
    QTimer* recoveryTimer_;
    std::function<void(int)> endBySignal_;

    QPointer<TReadMeCheck> checkWindow_;
    bool centred_ = false;
    bool iconGiven_ = false; ///< after the first paint
};

} // namespace bw::gui
