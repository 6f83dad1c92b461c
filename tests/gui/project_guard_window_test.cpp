// Two windows on one project and a window that is killed: the question before overwriting
// files changed elsewhere, the offer to read them again, the lock another window sees, and the
// recovery copy of unsaved edits.

#include "gui/app/MAINForm.h"
#include "main_window_fixture.h"
#include "project/project_guard.h"
#include "text/ini.h"

#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

#include <csignal>

using namespace bw;
using namespace bw::test;
using bw::gui::DialogService;
using bw::gui::TMAIN;
using Answer = DialogService::Answer;

namespace {

const QString kOverwrite = QStringLiteral("プロジェクトのファイルが他で変更されています。上書きしますか？");
const QString kReadAgain = QStringLiteral("プロジェクトのファイルが他で変更されました。読み込み直しますか？");
const QString kRestore = QStringLiteral("前回保存されなかった編集があります。復元しますか？");
const QString kSaved = QStringLiteral("　　保存しました　　  ");

// A second window of the program on the same program folder, with dialogs of its own.
struct SecondWindow {
    ScriptedDialogs dialogs;
    std::unique_ptr<TMAIN> window;
    explicit SecondWindow(const ProgramFolder& folder)
        : window(std::make_unique<TMAIN>(folder.home(), folder.settingsFile(), dialogs)) {}
    void open(const fs::path& path) {
        dialogs.files.push_back(Q(path));
        TriggerAction(window.get(), "mnProjectOpen1");
    }
    QString lastMessage() const {
        return dialogs.messages().empty() ? QString() : dialogs.messages().back().text;
    }
};

// An edit typed into the version field, as the author makes one.
void TypeVersion(TMAIN& window, const QString& text) {
    auto* version = Child<QLineEdit>(&window, "VersionEdit");
    version->selectAll();
    QTest::keyClicks(version, text);
}

std::string StoredVersion(const ProgramFolder& folder) {
    return LoadIniFile(folder.home() / "project" / "Foo" / "Foo.ini")
        .ini.ReadString("OneLine", "Version", "");
}

} // namespace

class ProjectGuardWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void theSecondWindowIsToldAndAskedBeforeOverwriting() {
        MainWindowFixture first;
        const fs::path foo = first.folder.makeProject("Foo");
        first.open(foo);
        QCOMPARE(first.dialogs.shown.size(), std::size_t(1)); // only the open dialog

        // The second window is told the project is open elsewhere; いいえ opens nothing.
        SecondWindow second(first.folder);
        second.dialogs.answers.push_back(Answer::No);
        second.open(foo);
        QCOMPARE(second.lastMessage(),
                 QStringLiteral("プロジェクト Foo は他のウィンドウで開かれています。開きますか？"));
        QCOMPARE(second.dialogs.messages().back().buttons, DialogService::Buttons::YesNo);
        QCOMPARE(second.window->windowTitle(), QStringLiteral("Brindlewocket"));
        second.dialogs.answers.push_back(Answer::Yes);
        second.open(foo);
        QCOMPARE(second.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo]"));

        // A save in each: the first saves as ever, the second is asked first.
        TypeVersion(*first.window, QStringLiteral("1.1"));
        TypeVersion(*second.window, QStringLiteral("2.2"));
        first.trigger("mnSave1");
        QCOMPARE(first.dialogs.messages().back().text, kSaved);
        QCOMPARE(StoredVersion(first.folder), std::string("1.1"));

        second.dialogs.answers.push_back(Answer::No);
        TriggerAction(second.window.get(), "mnSave1");
        QCOMPARE(second.lastMessage(), kOverwrite);
        QCOMPARE(StoredVersion(first.folder), std::string("1.1")); // いいえ keeps the first one's save
        QCOMPARE(second.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo] *"));
        // Closing asks about the unsaved edits; a save from there asks about the files again.
        second.dialogs.answers.push_back(Answer::Yes);
        second.dialogs.answers.push_back(Answer::No);
        QVERIFY(!second.window->close());
        QCOMPARE(second.lastMessage(), kOverwrite);

        second.dialogs.answers.push_back(Answer::Yes);
        TriggerAction(second.window.get(), "mnSave1");
        QCOMPARE(second.lastMessage(), kSaved);
        QCOMPARE(StoredVersion(first.folder), std::string("2.2"));
        QCOMPARE(second.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo]"));
        // Its own save is no change made elsewhere.
        TypeVersion(*second.window, QStringLiteral("2.3"));
        TriggerAction(second.window.get(), "mnSave1");
        QCOMPARE(second.lastMessage(), kSaved);
        QCOMPARE(second.dialogs.unscriptedCount, 0);
    }

    void anActiveWindowWithoutEditsOffersToReadTheFilesAgain() {
        MainWindowFixture first;
        const fs::path foo = first.folder.makeProject("Foo");
        first.open(foo);
        SecondWindow second(first.folder);
        second.dialogs.answers.push_back(Answer::Yes);
        second.open(foo);
        const std::size_t shown = second.dialogs.messages().size();

        // Keys of the dialogs' own sections are no change of the project.
        QVERIFY(UpdateProjectIni(first.folder.folders(), first.folder.home() / "project" / "Foo" / "Foo.ini",
                                 {{"VerInput", "VerEd1", "3"}})
                    .ok());
        second.window->FormActivate();
        QCOMPARE(second.dialogs.messages().size(), shown);

        TypeVersion(*first.window, QStringLiteral("1.1"));
        first.trigger("mnSave1");
        second.dialogs.answers.push_back(Answer::No);
        second.window->FormActivate();
        QCOMPARE(second.lastMessage(), kReadAgain);
        QCOMPARE(second.dialogs.messages().back().buttons, DialogService::Buttons::YesNo);
        QCOMPARE(second.window->record().Version, std::string());
        second.window->FormActivate(); // declined: not asked again for the same change
        QCOMPARE(second.dialogs.messages().size(), shown + 1);

        TypeVersion(*first.window, QStringLiteral("1.2"));
        first.trigger("mnSave1");
        // Becoming the active window asks by itself.
        second.dialogs.answers.push_back(Answer::Yes);
        second.window->show();
        second.window->activateWindow();
        QApplication::setActiveWindow(second.window.get());
        QVERIFY(QTest::qWaitForWindowActive(second.window.get()));
        QTRY_COMPARE(second.window->record().Version, std::string("1.2"));
        QCOMPARE(second.lastMessage(), kReadAgain);
        QCOMPARE(Child<QLineEdit>(second.window.get(), "VersionEdit")->text(), QStringLiteral("1.2"));
        QCOMPARE(second.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo]"));

        // A window with unsaved edits is asked at its save instead.
        TypeVersion(*second.window, QStringLiteral("2.0"));
        TypeVersion(*first.window, QStringLiteral("1.3"));
        first.trigger("mnSave1");
        const std::size_t before = second.dialogs.messages().size();
        second.window->FormActivate();
        QCOMPARE(second.dialogs.messages().size(), before);

        QCOMPARE(second.dialogs.unscriptedCount, 0);
    }

    void editsOfAKilledWindowComeBackUnsaved_data() {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("はい restores") << Answer::Yes;
        QTest::newRow("いいえ removes the copy") << Answer::No;
    }
    void editsOfAKilledWindowComeBackUnsaved() {
        QFETCH(Answer, answer);
        MainWindowFixture f;
        const fs::path foo = f.folder.makeProject("Foo");
        const fs::path recovery = f.folder.home() / "project" / ".Foo.recovery";
        f.open(foo);
        TypeVersion(*f.window, QStringLiteral("9.9"));
        auto* timer = f.child<QTimer>("RecoveryTimer");
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 30000);
        QVERIFY(!fs::exists(recovery));
        timer->start(1); // as if 30 seconds had passed
        QTRY_VERIFY(fs::exists(recovery / "record"));
        QCOMPARE(StoredVersion(f.folder), std::string());

        // The window goes without a question (as when killed); the next one opens the project.
        f.start();
        f.dialogs.shown.clear();
        f.dialogs.answers.push_back(answer);
        f.open(foo);
        QCOMPARE(f.dialogs.messages().size(), std::size_t(1));
        QCOMPARE(f.dialogs.messages()[0].text, kRestore);
        QCOMPARE(f.dialogs.messages()[0].buttons, DialogService::Buttons::YesNo); // はい is the default
        if (answer == Answer::Yes) {
            QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo] *"));
            QCOMPARE(f.child<QLineEdit>("VersionEdit")->text(), QStringLiteral("9.9"));
            QCOMPARE(StoredVersion(f.folder), std::string()); // nothing written by itself
            QVERIFY(fs::exists(recovery));
            f.trigger("mnSave1");
            QCOMPARE(f.dialogs.messages().back().text, kSaved);
            QCOMPARE(StoredVersion(f.folder), std::string("9.9"));
        } else {
            QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo]"));
            QCOMPARE(f.child<QLineEdit>("VersionEdit")->text(), QString());
        }
        QVERIFY(!fs::exists(recovery));
        // Offered once: the next open asks nothing.
        f.dialogs.shown.clear();
        f.open(foo);
        QCOMPARE(f.dialogs.messages().size(), std::size_t(0));
    }

    void endingSignalsKeepTheEditsAtOnce_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void endingSignalsKeepTheEditsAtOnce() {
        QFETCH(int, signal);
        MainWindowFixture f;
        const fs::path foo = f.folder.makeProject("Foo");
        f.open(foo);
        int ended = 0;
        f.window->SetEndingAction([&](int sig) { ended = sig; });
        f.window->WatchEndingSignals();
        TypeVersion(*f.window, QStringLiteral("7.0"));
        std::raise(signal);
        QTRY_COMPARE(ended, signal);
        QVERIFY(fs::exists(f.folder.home() / "project" / ".Foo.recovery" / "record"));
        QVERIFY(!fs::exists(f.folder.home() / "project" / ".Foo.bwk.lock")); // let go before the end
        QCOMPARE(f.dialogs.messages().size(), std::size_t(0));               // nothing asked
    }

    void discardingTheEditsAtCloseRemovesTheCopyAndTheLock() {
        MainWindowFixture f;
        const fs::path foo = f.folder.makeProject("Foo");
        f.open(foo);
        QVERIFY(fs::exists(f.folder.home() / "project" / ".Foo.bwk.lock"));
        TypeVersion(*f.window, QStringLiteral("5.0"));
        f.window->WriteRecoveryNow();
        QVERIFY(fs::exists(f.folder.home() / "project" / ".Foo.recovery"));
        f.dialogs.answers.push_back(Answer::No);
        QVERIFY(f.window->close());
        QVERIFY(!fs::exists(f.folder.home() / "project" / ".Foo.recovery"));
        QVERIFY(!fs::exists(f.folder.home() / "project" / ".Foo.bwk.lock"));
        QCOMPARE(StoredVersion(f.folder), std::string());
    }

    void aCopyThatCannotBeWrittenIsSaid() {
        // A file where the copy's folder goes: the copy cannot be made, and the author must
        // learn that the edits are in the window only.
        MainWindowFixture f;
        f.open(f.folder.makeProject("Foo"));
        WriteBytes(f.folder.home() / "project" / ".Foo.recovery", "in the way");
        TypeVersion(*f.window, QStringLiteral("5.0"));
        f.window->WriteRecoveryNow();
        const QString shown = f.window->statusBar()->currentMessage();
        QVERIFY2(shown.startsWith(QStringLiteral("未保存の編集の控えを書き込めません: ")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral(".Foo.recovery/record")), qPrintable(shown));
        QCOMPARE(ReadBytes(f.folder.home() / "project" / ".Foo.recovery"), std::string("in the way"));
        QCOMPARE(f.dialogs.messages().size(), std::size_t(0)); // no box in the author's way
    }

    void editsKeptInTheWindowAfterAnOpenThatDidNotComeAreKeptAgain() {
        // いいえ to saving before another project discards the copy; when no other project
        // comes (the open dialog cancelled), the edits are still in the window.
        MainWindowFixture f;
        f.open(f.folder.makeProject("Foo"));
        TypeVersion(*f.window, QStringLiteral("5.0"));
        f.window->WriteRecoveryNow();
        f.dialogs.answers.push_back(Answer::No);
        f.dialogs.files.push_back(QString());
        f.trigger("mnProjectOpen1");
        QVERIFY(!fs::exists(f.folder.home() / "project" / ".Foo.recovery"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo] *"));
        auto* timer = f.child<QTimer>("RecoveryTimer");
        QVERIFY(timer->isActive());
        timer->start(1);
        QTRY_VERIFY(fs::exists(f.folder.home() / "project" / ".Foo.recovery" / "record"));
    }
};

QTEST_MAIN(ProjectGuardWindowTest)
#include "project_guard_window_test.moc"
