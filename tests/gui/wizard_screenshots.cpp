// Pictures of the new-project wizard's three pages, of a project made from an existing ReadMe
// (the input page with the ReadMe chosen, and the summary) and of the project management window:
// wizard_screenshots OUTPUT_FOLDER (run under a real X server by scripts/screenshots.sh).

#include "gui/project/NewProjectForm.h"
#include "screenshot_support.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

using namespace bw;

namespace {

void TakePictures(test::Screenshots& shots, char*[]) {
    const test::ProgramFolder& folder = shots.folder;
    test::ScriptedDialogs& dialogs = shots.dialogs;
    gui::TMAIN& window = shots.window;
    window.show();

    {
        gui::TNewProject wizard(gui::TNewProject::Mode::NewProject, window.pageContext(), &window);
        wizard.show();
        wizard.activateWindow();
        auto* go = wizard.findChild<QPushButton*>(QStringLiteral("GoBtn"));
        shots.Save(&wizard, QStringLiteral("new_project_page1.png"));
        go->click();
        wizard.findChild<QLineEdit*>(QStringLiteral("ProjectNameEdit"))
            ->setText(QStringLiteral("ぶりんどる"));
        wizard.findChild<QLineEdit*>(QStringLiteral("ProducerEdit"))->setText(QStringLiteral("山田太郎"));
        wizard.findChild<QLineEdit*>(QStringLiteral("HomePageEdit"))
            ->setText(QStringLiteral("http://brindlewocket.example/"));
        wizard.findChild<QLineEdit*>(QStringLiteral("MailAdrsEdit"))
            ->setText(QStringLiteral("taro@example.com"));
        shots.Save(&wizard, QStringLiteral("new_project_page2.png"));
        go->click();
        shots.Save(&wizard, QStringLiteral("new_project_page3.png"));
        // A refused name: the offending character is selected.
        wizard.findChild<QPushButton*>(QStringLiteral("BackBtn"))->click();
        wizard.findChild<QLineEdit*>(QStringLiteral("ProjectNameEdit"))->setText(QStringLiteral("a?b:c?"));
        go->click();
        shots.Save(&wizard, QStringLiteral("new_project_refused.png"));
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
                shots.Save(b, QStringLiteral("new_project_import_summary.png"));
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
            shots.Save(wizard, QStringLiteral("new_project_import.png"));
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
    shots.Save(&manage, QStringLiteral("project_manage.png"));
}

} // namespace

int main(int argc, char* argv[]) {
    return test::RunScreenshots(argc, argv, 1, "wizard_screenshots OUTPUT_FOLDER", TakePictures);
}
