// Pictures of the new-project wizard's three pages, of a project made from an existing ReadMe
// (the input page with the ReadMe chosen, and the summary) and of the project management window:
// wizard_screenshots OUTPUT_FOLDER (run under a real X server by scripts/screenshots.sh).

#include "gui/app/MAINForm.h"
#include "gui/controls/Fonts.h"
#include "gui/project/NewProjectForm.h"
#include "gui_test_support.h"
#include "screenshot_support.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

using namespace bw;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTranslator translator;
    const std::optional<QString> folderArg =
        test::PrepareScreenshots(argc, argv, 1, "wizard_screenshots OUTPUT_FOLDER", translator);
    if (!folderArg) return 2;
    const QString& out = *folderArg;

    test::ProgramFolder folder;
    test::ScriptedDialogs dialogs;
    gui::TMAIN window(folder.home(), folder.settingsFile(), dialogs);
    window.show();

    {
        gui::TNewProject wizard(gui::TNewProject::Mode::NewProject, window.pageContext(), &window);
        wizard.show();
        wizard.activateWindow();
        auto* go = wizard.findChild<QPushButton*>(QStringLiteral("GoBtn"));
        test::SaveShot(&wizard, out, QStringLiteral("new_project_page1.png"));
        go->click();
        wizard.findChild<QLineEdit*>(QStringLiteral("ProjectNameEdit"))
            ->setText(QStringLiteral("ぶりんどる"));
        wizard.findChild<QLineEdit*>(QStringLiteral("ProducerEdit"))->setText(QStringLiteral("山田太郎"));
        wizard.findChild<QLineEdit*>(QStringLiteral("HomePageEdit"))
            ->setText(QStringLiteral("http://brindlewocket.example/"));
        wizard.findChild<QLineEdit*>(QStringLiteral("MailAdrsEdit"))
            ->setText(QStringLiteral("taro@example.com"));
        test::SaveShot(&wizard, out, QStringLiteral("new_project_page2.png"));
        go->click();
        test::SaveShot(&wizard, out, QStringLiteral("new_project_page3.png"));
        // A refused name: the offending character is selected.
        wizard.findChild<QPushButton*>(QStringLiteral("BackBtn"))->click();
        wizard.findChild<QLineEdit*>(QStringLiteral("ProjectNameEdit"))->setText(QStringLiteral("a?b:c?"));
        go->click();
        test::SaveShot(&wizard, out, QStringLiteral("new_project_refused.png"));
    }

    {
        // A project from a hand-written ReadMe: the input page with the ReadMe chosen, then the
        // summary as the program's own message box shows it.
        const std::filesystem::path readme = folder.home() / "elsewhere" / "README.txt";
        test::WriteBytes(readme,
                         "【ソフト名】 画像縮小ツール\r\n【バージョン】 Ver.0.98\r\n【作者】 鈴木一郎\r\n"
                         "【ホームページ】 https://example.net/shrink/\r\n\r\n【概要】\r\n"
                         "    画像をまとめて縮小するソフトです。\r\n\r\n【必要環境】\r\n"
                         "    .NET Framework 4.8\r\n\r\n【操作方法】\r\n    画像をドロップします。\r\n\r\n"
                         "【注意】\r\n    無保証です。\r\n\r\n【謝辞】\r\n    友人の田中さんに。\r\n");
        dialogs.files.push_back(test::Q(readme));
        dialogs.whileMessageShown = [&] {
            const test::ScriptedDialogs::Shown& box = dialogs.shown.back();
            test::WhenModal<QMessageBox>([&](QMessageBox* b) {
                test::SaveShot(b, out, QStringLiteral("new_project_import_summary.png"));
                b->accept();
            });
            gui::WidgetDialogService().message(&window, box.text, box.caption,
                                               gui::DialogService::Buttons::Ok,
                                               gui::DialogService::Icon::Information);
        };
        test::WhenModal<gui::TNewProject>([&](gui::TNewProject* wizard) {
            auto* go = wizard->findChild<QPushButton*>(QStringLiteral("GoBtn"));
            go->click();
            wizard->findChild<QPushButton*>(QStringLiteral("ImportReadMeBtn"))->click();
            test::SaveShot(wizard, out, QStringLiteral("new_project_import.png"));
            go->click();
            go->click();
        });
        window.findChild<QAction*>(QStringLiteral("mnNewProject1"))->trigger();
        dialogs.whileMessageShown = nullptr;
        // The management window below shows its own set of projects.
        std::filesystem::remove_all(folder.home() / "project");
        std::filesystem::create_directories(folder.home() / "project");
    }

    folder.makeProject(Sjis("ぶりんどる"));
    folder.makeProject("Sample");
    test::WriteBytes(folder.home() / "project" / "memo.txt", "memo");
    gui::TNewProject manage(gui::TNewProject::Mode::Manage, window.pageContext(), &window);
    manage.show();
    manage.activateWindow();
    manage.findChild<QListWidget*>(QStringLiteral("FileListBox"))->item(1)->setSelected(true);
    test::SaveShot(&manage, out, QStringLiteral("project_manage.png"));
    return 0;
}
