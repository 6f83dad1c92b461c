#pragma once
// Shared by the programs that take pictures of the windows (scripts/screenshots.sh): the
// arguments, the application's set-up as the program does it, a program folder of their own
// with the main window on it, and saving a picture.

#include "gui/app/MAINForm.h"
#include "gui/app/Startup.h"
#include "gui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QTranslator>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>

namespace bw::test {

/// What a picture program works in: the output folder, a program folder of its own with
/// scripted dialogs, and the main window on it.
class Screenshots {
  public:
    explicit Screenshots(QString out) : out_(std::move(out)) {}

    ProgramFolder folder;
    ScriptedDialogs dialogs;
    gui::TMAIN window{folder.home(), folder.settingsFile(), dialogs};
    int waitMs = 300; ///< how long a widget is given to paint before its picture is taken

    /// Shows w, lets it paint, and saves its picture as name in the output folder.
    void Save(QWidget* w, const QString& name) const {
        w->show();
        QTest::qWait(waitMs);
        w->grab().save(Path(name));
    }

    /// Saves w's picture with popup (a menu open over it) drawn where it stands: a grab of a
    /// window leaves out the menus it has open.
    void SaveWithPopup(QWidget* w, QWidget* popup, const QString& name) const {
        QTest::qWait(300);
        QPixmap shot = w->grab();
        QPainter painter(&shot);
        painter.drawPixmap(w->mapFromGlobal(popup->pos()), popup->grab());
        painter.end();
        shot.save(Path(name));
    }

    /// Copies the folder from (recursively) to the folder below the program folder.
    void CopyIn(const std::filesystem::path& from, const std::filesystem::path& below) const {
        std::filesystem::copy(from, folder.home() / below,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }

    /// Opens project/<name>.bwk as the user does, through "ReadMeプロジェクトを開く(&O)...".
    void OpenProject(const std::string& name) {
        dialogs.files.push_back(Q(folder.home() / "project" / (name + ".bwk")));
        window.findChild<QAction*>(QStringLiteral("mnProjectOpen1"))->trigger();
    }

  private:
    QString Path(const QString& name) const { return out_ + QStringLiteral("/") + name; }
    QString out_;
};

/// A picture program's main: checks that argv holds the output folder and args - 1 more
/// arguments (else says usage and returns 2), prepares the application like the program, and
/// has take take the pictures with argv at hand; returns 0.
inline int RunScreenshots(int argc, char* argv[], int args, const char* usage,
                          const std::function<void(Screenshots&, char* argv[])>& take) {
    QApplication app(argc, argv);
    if (argc != args + 1) {
        qWarning("usage: %s", usage);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTranslator translator;
    gui::PrepareApplication(translator);
    Screenshots shots(out);
    take(shots, argv);
    return 0;
}

} // namespace bw::test
