// A file named on the command line (what the desktop passes on a double-click): a project
// file opens as the open dialog opens it, any other file is offered to the new-project
// wizard as the ReadMe to make a project from.
#include "gui/app/MAINForm.h"
#include "gui/project/NewProjectForm.h"
#include "main_window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace bw;
using namespace bw::test;
using bw::gui::TNewProject;

// Each test builds its own MainWindowFixture, so no window, folder or recorded message carries
// over from one call of OpenFromCommandLine to the next.
class CommandLineFileTest : public QObject {
    Q_OBJECT
  private slots:
    // Each row names where, under the fixture's home folder, a copy of a freshly made project is
    // placed; both copies sit away from the project folder, and the second has no ".bwk" to go by.
    void projectFileOpensAsTheOpenDialogWould_data() {
        QTest::addColumn<QString>("copiedAs");
        // Another folder: the files still come from the project folder.
        QTest::newRow("Foo.bwk elsewhere") << QStringLiteral("elsewhere/Foo.bwk");
        // No ".bwk": its first line makes it a project file.
        QTest::newRow("no extension") << QStringLiteral("elsewhere/Foo");
    }
    void projectFileOpensAsTheOpenDialogWould() {
        QFETCH(QString, copiedAs);
        MainWindowFixture f;
        const fs::path bwk =
            f.folder.makeProject("Foo", [](ReadMeProject& p) { p.SoftName = Sjis("かんたんメモ"); });
        // copiedAs is relative, so the copy stays inside the test's own program folder;
        // create_directories is needed because "elsewhere" does not exist yet.
        const fs::path picked = f.folder.home() / copiedAs.toStdString();
        fs::create_directories(picked.parent_path());
        fs::copy_file(bwk, picked);
        f.window->OpenFromCommandLine(picked);
        // Name, soft name, title and the absence of any message show the open went as the open
        // dialog's would, and projectFile() is the path that was passed, not the original.
        QCOMPARE(f.window->record().ProjectName, std::string("Foo"));
        QCOMPARE(f.window->record().SoftName, Sjis("かんたんメモ"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo]"));
        QCOMPARE(f.dialogs.messages().size(), size_t(0));
        QCOMPARE(f.window->projectFile(), picked);
    }

    void notAProjectIsRefusedWithTheOpenDialogsMessages() {
        MainWindowFixture f;
        const fs::path wrong = f.folder.home() / "wrong.bwk";
        // A first line naming another file kind is refused as invalid; the second call uses a path
        // never written, so the two calls give the two messages in that order.
        WriteBytes(wrong, "ProjectFile : Other;\r\n");
        f.window->OpenFromCommandLine(wrong);
        f.window->OpenFromCommandLine(f.folder.home() / "missing.bwk");
        const auto shown = f.dialogs.messages();
        QCOMPARE(shown.size(), size_t(2));
        QCOMPARE(shown[0].caption, QStringLiteral("いぢるな～"));
        QCOMPARE(shown[0].text, QStringLiteral("不正ファイルの為、読み込みを中断しました。"));
        QCOMPARE(shown[1].caption, QStringLiteral("Brindlewocket"));
        QVERIFY(shown[1].text.endsWith(QStringLiteral("missing.bwk は開けません")));
        // After both refusals the record has no project name and the title carries no "[...]"
        // part.
        QVERIFY(f.window->record().ProjectName.empty());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket"));
    }

    void otherTextOpensTheWizardWithTheReadMeChosen() {
        MainWindowFixture f;
        const fs::path readme = f.folder.home() / "elsewhere" / "README.txt";
        // Text with no project header, so it goes to the wizard: the values after ソフト名 and 作者 are
        // expected in the name and producer fields, and the body after the blank line goes to
        // はじめに.dat.
        WriteBytes(readme, "■ソフト名：かんたんメモ\r\n■作者：佐藤花子\r\n\r\nメモを貼るソフトです。\r\n");
        bool shownOnInput = false;
        // WhenModal is registered before the call because the modal wizard blocks
        // OpenFromCommandLine until it closes; the checks inside run while it is shown.
        WhenModal<TNewProject>([&](TNewProject* d) {
            // The input page, prefilled from the ReadMe, which the label names.
            shownOnInput = Child<QTabWidget>(d, "PageControl1")->currentIndex() == 1;
            QCOMPARE(Child<QLineEdit>(d, "ProjectNameEdit")->text(), QStringLiteral("かんたんメモ"));
            QCOMPARE(Child<QLineEdit>(d, "ProducerEdit")->text(), QStringLiteral("佐藤花子"));
            QVERIFY(Child<QLabel>(d, "ImportFileLabel")->text().contains(QStringLiteral("README.txt")));
            Child<QLineEdit>(d, "ProjectNameEdit")->setText(QStringLiteral("memo"));
            // GoBtn is clicked twice to carry the wizard through; afterwards the project is named
            // by the edited "memo", not by the ReadMe's name.
            Child<QPushButton>(d, "GoBtn")->click();
            Child<QPushButton>(d, "GoBtn")->click();
        });
        f.window->OpenFromCommandLine(readme);
        QVERIFY(shownOnInput);
        QCOMPARE(f.window->record().ProjectName, std::string("memo"));
        QCOMPARE(ReadBytes(f.folder.folders().ProjectFolder() / "memo" / "はじめに.dat"),
                 Sjis("メモを貼るソフトです。\r\n"));
        const auto shown = f.dialogs.messages();
        QCOMPARE(shown.size(), size_t(1));
        // The one message is captioned as the ReadMe import, so no open-dialog refusal was shown
        // on the way.
        QCOMPARE(shown[0].caption, QStringLiteral("ReadMeの読み込み"));
    }

    void unreadableTextIsSaidAndTheWizardStartsEmpty() {
        MainWindowFixture f;
        const fs::path picture = f.folder.home() / "picture.png";
        // The explicit length 9 keeps both NUL bytes, which a C string would stop at; a NUL is
        // what makes the file not text.
        WriteBytes(picture, std::string("PNG\0\0data", 9));
        int page = -1;
        WhenModal<TNewProject>([&](TNewProject* d) {
            page = Child<QTabWidget>(d, "PageControl1")->currentIndex();
            // Page 0 with nothing imported means the wizard opened as for an empty new project;
            // reject() cancels, so no project is made and the title stays plain.
            QVERIFY(!d->Imported());
            d->reject();
        });
        f.window->OpenFromCommandLine(picture);
        QCOMPARE(page, 0);
        const auto shown = f.dialogs.messages();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].text, QStringLiteral("テキストファイルではありません（NUL バイトがあります）"));
        QVERIFY(f.window->record().ProjectName.empty());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket"));
    }
};

QTEST_MAIN(CommandLineFileTest)
#include "command_line_file_test.moc"
