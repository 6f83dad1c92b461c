// Program entry: the application's set-up, then the main window until it closes.

#include "gui/app/MAINForm.h"
#include "gui/app/Startup.h"
#include "gui/controls/DialogService.h"
#include "project/program_folders.h"
#include "shell/app_settings.h"
#include "text/files.h"

#include <QApplication>
#include <QTimer>
#include <QTranslator>

#include <csignal>

int main(int argc, char* argv[]) {
    // A file-size limit (or a full quota) must fail a write, which keeps the old file and
    // reports it, rather than kill the program with the author's edits unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QTranslator translator;
    bw::gui::PrepareApplication(translator);

    const std::filesystem::path home = bw::ExecutableFolder();
    const std::filesystem::path exe = bw::ExecutablePath();
    // Beside the executable (portable), or the user's own folders when installed.
    const bw::ProgramPlaces places = bw::ChooseProgramPlaces(
        bw::FolderSituationOf(bw::SettingsFilePath(exe.empty() ? home / "brindlewocket" : exe)));
    const bw::Outcome<> prepared = bw::PrepareUserFolders(places);
    bw::gui::WidgetDialogService dialogs(places.settingsFile);
    bw::gui::TMAIN window(places.folders, places.settingsFile, dialogs);
    window.WatchEndingSignals();
    window.show();
    QTimer::singleShot(0, &window, [&window, &dialogs, &prepared] {
        if (!prepared) bw::gui::ShowError(dialogs, &window, prepared);
        // The file the desktop was asked to open (Exec=brindlewocket %f); Qt took its own
        // options out already.
        const QStringList arguments = QCoreApplication::arguments();
        if (arguments.size() > 1) window.OpenFromCommandLine(bw::gui::QStringToPath(arguments.at(1)));
    });
    return QApplication::exec();
}
