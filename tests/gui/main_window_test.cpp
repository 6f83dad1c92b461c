// The main window: start-up, menus and their enabling, page switching, opening and saving
// projects, and the question about unsaved work.

#include "gui/app/MAINForm.h"
#include "gui/app/PreviewPage.h"
#include "gui/controls/ReadMeView.h"
#include "gui/project/NewProjectForm.h"
#include "main_window_fixture.h"
#include "shell/app_settings.h"
#include "text/files.h"
#include "text/ini.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <fstream>
#include <functional>
#include <sys/resource.h>

using namespace bw;
using namespace bw::test;
using bw::gui::DialogService;
using bw::gui::TMAIN;
using Answer = DialogService::Answer;

namespace {

using Fixture = MainWindowFixture;

const QString kCloseQuestion = QStringLiteral("プロジェクトが開かれています。保存しますか？\n");

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void startUpState() {
        Fixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket"));
        emit f.menu("mnFile")->aboutToShow();
        QVERIFY(!f.action("mnSave1")->isEnabled());
        emit f.menu("mnFile")->aboutToHide();
        QCOMPARE(f.pages()->currentIndex(), 0);
        QCOMPARE(f.pages()->currentWidget()->objectName(), QStringLiteral("TabSheet1"));
        QStringList tabs;
        for (int i = 0; i < f.pages()->count(); ++i)
            tabs << f.pages()->tabText(i);
        QCOMPARE(tabs, (QStringList{QStringLiteral("基本項目"), QStringLiteral("長文項目"),
                                    QStringLiteral("プレビュー")}));

        auto* date = f.child<QComboBox>("UpDateCmbBox");
        QVERIFY(date);
        QCOMPARE(date->count(), 2);
        QCOMPARE(date->itemText(0), gui::FromCp932(TodaySlashed()));
        QCOMPARE(date->itemText(1), gui::FromCp932(TodayKanji()));
        QCOMPARE(date->currentText(), gui::FromCp932(TodaySlashed()));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}年\\d{2}月\\d{2}日$"))
                    .match(date->itemText(1))
                    .hasMatch());

        QVERIFY(!f.window->record().SavePending);
        QVERIFY(f.window->close()); // nothing to save: no question
        QCOMPARE(f.dialogs.shown.size(), std::size_t(0));
    }

    void authorDefaultsApplyOnlyWithTheSwitchOn_data() {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("producer");
        QTest::addColumn<QString>("homePage");
        QTest::newRow("switch on, home page missing")
            << QStringLiteral("1") << QStringLiteral("山田") << QString();
        QTest::newRow("switch off") << QStringLiteral("0") << QString() << QStringLiteral("http://");
    }
    void authorDefaultsApplyOnlyWithTheSwitchOn() {
        QFETCH(QString, read);
        QFETCH(QString, producer);
        QFETCH(QString, homePage);
        Fixture f;
        WriteBytes(f.folder.settingsFile(), Sjis("[BaseSetting]\r\nProducer=山田\r\n[CreateRead]\r\nRead=" +
                                                 read.toStdString() + "\r\n"));
        f.start();
        QCOMPARE(gui::FromCp932(f.window->record().Producer), producer);
        QCOMPARE(gui::FromCp932(f.window->record().HomePage), homePage);
    }

    void ctrlSFollowsTheFileMenuRule() {
        Fixture f;
        QVERIFY(f.activate());
        fs::remove_all(f.folder.home() / "project");

        QTest::keyClick(f.window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.dialogs.shown.size(), std::size_t(0));  // the entry is disabled: nothing runs
        QVERIFY(!fs::exists(f.folder.home() / "project")); // and nothing else happens

        // One binding is enough to enable the entry; the save then reports it has no project.
        // (The record is changed here behind the window's back: the window is told, as its
        // own commands tell it.)
        f.window->record().ProjectName = "Foo";
        f.window->updateActions();
        QTest::keyClick(f.window.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(f.action("mnSave1")->isEnabled());
        QCOMPARE(f.dialogs.messages().size(), std::size_t(1));
        QCOMPARE(f.dialogs.messages()[0].text, QStringLiteral("プロジェクトを開いていません"));
        QCOMPARE(f.dialogs.messages()[0].caption, QStringLiteral("えらー"));

        // Unbinding disables it again.
        f.window->record().ProjectName.clear();
        f.window->updateActions();
        QTest::keyClick(f.window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.dialogs.messages().size(), std::size_t(1));
    }

    void menuShortcutsWorkAfterAMenuWasClosedWithEsc_data() {
        QTest::addColumn<int>("menuKey");
        QTest::newRow("File menu, Alt+F") << int(Qt::Key_F);
        QTest::newRow("View menu, Alt+V") << int(Qt::Key_V);
        QTest::newRow("Settings menu, Alt+O") << int(Qt::Key_O);
        QTest::newRow("Help menu, Alt+H") << int(Qt::Key_H);
    }
    void menuShortcutsWorkAfterAMenuWasClosedWithEsc() {
        // As a user goes: a menu opened from the keyboard and closed with Esc leaves the menu
        // bar with the focus; every Ctrl shortcut must still run, and run only once.
        QFETCH(int, menuKey);
        Fixture f;
        QVERIFY(f.activate());
        f.open(f.folder.makeProject("Foo"));
        f.dialogs.shown.clear();
        auto escapeFromMenu = [&] {
            QTest::keyClick(f.window.get(), Qt::Key(menuKey), Qt::AltModifier);
            QTRY_VERIFY(QApplication::activePopupWidget());
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!QApplication::activePopupWidget());
        };
        auto press = [&](Qt::Key key) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : f.window.get(), key, Qt::ControlModifier);
        };
        const struct {
            Qt::Key key;
            int page;
        } pages[] = {{Qt::Key_L, 1}, {Qt::Key_P, 2}, {Qt::Key_B, 0}};
        for (const auto& p : pages) {
            escapeFromMenu();
            press(p.key);
            QCOMPARE(f.pages()->currentIndex(), p.page);
        }
        escapeFromMenu();
        press(Qt::Key_S);
        QCOMPARE(f.dialogs.messages().size(), std::size_t(1));
        QCOMPARE(f.dialogs.messages()[0].text, QStringLiteral("　　保存しました　　  "));
    }

    void eachShortcutIsRegisteredOnce() {
        // Two registrations of one key make Qt call it ambiguous and run neither.
        Fixture f;
        QMap<QKeySequence, QStringList> owners;
        for (QAction* a : f.window->findChildren<QAction*>())
            if (!a->shortcut().isEmpty() && !a->objectName().startsWith(QStringLiteral("LWpop")))
                owners[a->shortcut()] << a->objectName();
        for (QShortcut* sc : f.window->findChildren<QShortcut*>())
            owners[sc->key()] << sc->objectName();
        QVERIFY(!owners.isEmpty());
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(it.key().toString() + QStringLiteral(": ") +
                                                        it.value().join(QStringLiteral(", "))));
    }

    void aDisabledEntryStaysOutOfReachAfterItsMenuClosed() {
        // The menu and the shortcut follow one state: disabled in the menu while nothing is
        // open, enabled for the shortcut once a project is.
        Fixture f;
        QVERIFY(f.activate());
        emit f.menu("mnFile")->aboutToShow();
        QVERIFY(!f.action("mnSave1")->isEnabled());
        emit f.menu("mnFile")->aboutToHide();
        f.open(f.folder.makeProject("Foo"));
        f.dialogs.shown.clear();
        QTest::keyClick(f.window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.dialogs.messages().size(), std::size_t(1));
        emit f.menu("mnFile")->aboutToShow();
        QVERIFY(f.action("mnSave1")->isEnabled());
    }

    void entriesShowTheirStateWithoutTheirMenuOpening() {
        // Whatever changes an entry's state sets it at once, so that a shortcut, or anything
        // else that looks at the entry, meets what its menu would show.
        Fixture f;
        const fs::path foo = f.folder.makeProject("Foo");
        auto edit = [&](const char* field, const QString& text) {
            return [&f, field, text] { QTest::keyClicks(f.child<QLineEdit>(field), text); };
        };
        const struct Step {
            const char* what;
            std::function<void()> act;
            bool saveEnabled;
            int pageMarked;
            bool optionBarChecked;
        } steps[] = {
            {"start-up", [] {}, false, 0, true},
            {"an edit with no project open", edit("SoftTitleEdit", QStringLiteral("A")), false, 0, true},
            {"the long-text tab", [&] { f.pages()->setCurrentIndex(1); }, false, 1, true},
            {"the preview tab", [&] { f.pages()->setCurrentIndex(2); }, false, 2, true},
            {"the option bar hidden", [&] { f.trigger("mnPreviewSetting1"); }, false, 2, false},
            {"a project opened", [&] { f.open(foo); }, true, 2, false},
            {"an edit", edit("HorizLine2Edit", QStringLiteral("~")), true, 2, false},
            {"the basic page from the menu", [&] { f.trigger("mnBasic1"); }, true, 0, false},
            {"the option bar shown", [&] { f.trigger("mnPreviewSetting1"); }, true, 0, true},
        };
        const char* pages[] = {"mnBasic1", "mnLongText1", "mnPreview1"};
        for (const Step& step : steps) {
            step.act();
            QVERIFY2(f.action("mnSave1")->isEnabled() == step.saveEnabled, step.what);
            for (int k = 0; k < 3; ++k)
                QVERIFY2(f.action(pages[k])->isChecked() == (k == step.pageMarked), step.what);
            QVERIFY2(f.action("mnPreviewSetting1")->isChecked() == step.optionBarChecked, step.what);
        }
        // Every other entry is always enabled.
        for (QAction* a : f.window->findChildren<QAction*>(QRegularExpression(QStringLiteral("^mn"))))
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    }

    void theCommandsThatUseTheProjectFolderMakeIt_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("新規ReadMeプロジェクト, Ctrl+N") << int(Qt::Key_N);
        QTest::newRow("ReadMeプロジェクトを開く, Ctrl+O") << int(Qt::Key_O);
        QTest::newRow("プロジェクトファイルの管理, Ctrl+M") << int(Qt::Key_M);
    }
    void theCommandsThatUseTheProjectFolderMakeIt() {
        // A project folder deleted while the program runs is made again before the window
        // that makes, opens or lists projects in it is shown.
        QFETCH(int, key);
        Fixture f;
        QVERIFY(f.activate());
        const fs::path projects = f.folder.home() / "project";
        fs::remove_all(projects);
        bool thereWhenShown = false;
        QPointer<QTimer> waiting = WhenModal<gui::TNewProject>([&](gui::TNewProject* d) {
            thereWhenShown = fs::is_directory(projects);
            d->reject();
        });
        f.dialogs.files.push_back(QString()); // the open dialog is cancelled
        QTest::keyClick(f.window.get(), Qt::Key(key), Qt::ControlModifier);
        if (key == Qt::Key_O) {
            delete waiting; // no window of ours: the file dialog asked for
            QCOMPARE(f.dialogs.shown.at(0).kind, QStringLiteral("open"));
            thereWhenShown = fs::is_directory(projects);
        }
        QVERIFY(thereWhenShown);
    }

    void captionMarksUnsavedEdits() {
        Fixture f;
        f.open(f.folder.makeProject("Foo"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo]")); // opening is no edit
        QVERIFY(f.window->record().SavePending);
        f.pages()->setCurrentIndex(2); // the preview page is built when first shown
        QTest::keyClicks(f.child<QLineEdit>("HorizLine2Edit"), QStringLiteral("~"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo] *"));
        f.trigger("mnSave1");
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo]"));
        QTest::keyClicks(f.child<QLineEdit>("HorizLine2Edit"), QStringLiteral("~"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo] *"));
        // Opening another project starts without the mark; a failed save keeps it.
        const fs::path bar = f.folder.makeProject("Bar");
        f.dialogs.answers.push_back(Answer::No);
        f.open(bar);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Bar]"));
        QTest::keyClicks(f.child<QLineEdit>("HorizLine2Edit"), QStringLiteral("~"));
        fs::remove_all(f.folder.home() / "project" / "Bar");
        f.trigger("mnSave1");
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Bar] *"));
    }

    void recentProjectsInTheFileMenu() {
        Fixture f;
        const fs::path foo = f.folder.makeProject("Foo"), bar = f.folder.makeProject("Bar");
        auto entries = [&] {
            emit f.menu("mnFile")->aboutToShow();
            QStringList texts;
            for (QAction* a : f.menu("mnRecentProjects")->actions())
                texts << a->text();
            return texts;
        };
        QVERIFY(entries().isEmpty());
        QVERIFY(!f.menu("mnRecentProjects")->menuAction()->isEnabled());
        f.open(foo);
        f.open(bar);
        QCOMPARE(entries(), (QStringList{QStringLiteral("&1 ") + Q(bar), QStringLiteral("&2 ") + Q(foo)}));
        // Kept in the settings file, relative to the program folder.
        QVERIFY(ReadBytes(f.folder.settingsFile()).find("File1=project/Bar.bwk\r\n") != std::string::npos);

        // Choosing one opens it and moves it to the top.
        f.trigger("mnRecentProject2");
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo]"));
        QCOMPARE(entries().first(), QStringLiteral("&1 ") + Q(foo));

        // One that is gone: the usual failure message, and it leaves the list.
        fs::remove(bar);
        f.dialogs.shown.clear();
        f.trigger("mnRecentProject2");
        QCOMPARE(f.dialogs.messages().back().caption, QStringLiteral("Brindlewocket"));
        QCOMPARE(f.dialogs.messages().back().text, QStringLiteral("ファイル %1 は開けません").arg(Q(bar)));
        QCOMPARE(entries(), QStringList{QStringLiteral("&1 ") + Q(foo)});

        // A new window (the next start) finds the list again.
        f.start();
        QCOMPARE(entries(), QStringList{QStringLiteral("&1 ") + Q(foo)});
    }

    void aSettingsFileThatCannotBeWrittenIsReportedOnceARun() {
        // The recent list is written at every open and at every recent entry that is gone.
        Fixture f;
        const fs::path foo = f.folder.makeProject("Foo"), bar = f.folder.makeProject("Bar");
        fs::create_directories(f.folder.settingsFile()); // a folder: never written
        const QString cannotWrite = QStringLiteral("%1 に書き込めません").arg(Q(f.folder.settingsFile()));
        auto reports = [&] {
            const auto shown = f.dialogs.messages();
            return std::count_if(shown.begin(), shown.end(),
                                 [&](const auto& m) { return m.text == cannotWrite; });
        };
        struct Step {
            const char* what;
            bool newRun;
            fs::path project;
            long reportsAfter;
        } steps[] = {
            {"the first open", false, foo, 1},          {"another open", false, bar, 1},
            {"the first project again", false, foo, 1}, {"the next run's first open", true, bar, 2},
            {"its second open", false, foo, 2},
        };
        for (const Step& step : steps) {
            if (step.newRun) f.start();
            f.dialogs.answers = {Answer::No}; // whether to save the project open before
            f.open(step.project);
            f.dialogs.answers.clear();
            QCOMPARE(f.window->windowTitle(),
                     QStringLiteral("Brindlewocket - [%1]").arg(Q(step.project.stem())));
            QVERIFY2(reports() == step.reportsAfter, step.what);
        }
        QVERIFY(fs::is_directory(f.folder.settingsFile()));
    }

    void theWindowHasNoSizeGrip() {
        Fixture f;
        QVERIFY(!f.window->statusBar()->isSizeGripEnabled());
    }

    void viewMenuMarksThePageShown() {
        Fixture f;
        const char* entries[] = {"mnBasic1", "mnLongText1", "mnPreview1"};
        for (int page : {2, 1, 0, 2}) {
            f.pages()->setCurrentIndex(page); // by the tab, not the menu
            emit f.menu("mnShow")->aboutToShow();
            for (int k = 0; k < 3; ++k)
                QCOMPARE(f.action(entries[k])->isChecked(), k == page);
        }
        // The shortcuts show their pages and mark them.
        QVERIFY(f.activate());
        const Qt::Key keys[] = {Qt::Key_B, Qt::Key_L, Qt::Key_P};
        for (int k : {1, 2, 0}) {
            QTest::keyClick(f.window.get(), keys[k], Qt::ControlModifier);
            QCOMPARE(f.pages()->currentIndex(), k);
            QVERIFY(f.action(entries[k])->isChecked());
        }
    }

    void showingThePreviewRefreshes() {
        Fixture f;
        // The page is built when first shown.
        QVERIFY(!f.window->findChild<gui::TReadMeView*>(QStringLiteral("PreviewMemo")));
        f.window->record().SoftName = Sjis("ソフトＡ");
        f.trigger("mnPreview1");
        QVERIFY(f.preview().startsWith(QString(80, u'*')));
        QVERIFY(f.preview().contains(QStringLiteral("ソフトＡ")));
        // Leaving and coming back by the tab refreshes again.
        f.window->record().SoftName = Sjis("ソフトＢ");
        f.pages()->setCurrentIndex(0);
        QVERIFY(f.preview().contains(QStringLiteral("ソフトＡ")));
        f.pages()->setCurrentIndex(2);
        QVERIFY(f.preview().contains(QStringLiteral("ソフトＢ")));
    }

    void previewSettingTogglesTheOptionBar() {
        // With the preview page built or not yet: opening the menu and choosing the entry leave
        // a page not yet built so, and the page takes the choice when it is built.
        for (const bool builtFirst : {true, false}) {
            Fixture f;
            if (builtFirst) f.window->previewPage();
            emit f.menu("mnSetting")->aboutToShow();
            QVERIFY(f.action("mnPreviewSetting1")->isChecked());
            f.trigger("mnPreviewSetting1");
            emit f.menu("mnSetting")->aboutToShow();
            QVERIFY(!f.action("mnPreviewSetting1")->isChecked());
            QCOMPARE(f.window->findChild<QWidget*>(QStringLiteral("TabSheet3")) != nullptr, builtFirst);
            f.window->previewPage();
            QVERIFY(!f.child<QWidget>("PreviewOptionPanel")->isVisibleTo(f.window->previewPage()));
            f.trigger("mnPreviewSetting1");
            emit f.menu("mnSetting")->aboutToShow();
            QVERIFY(f.action("mnPreviewSetting1")->isChecked());
            QVERIFY(f.child<QWidget>("PreviewOptionPanel")->isVisibleTo(f.window->previewPage()));
        }
    }

    void openCancelledStillRefreshes() {
        Fixture f;
        f.pages()->setCurrentIndex(2);
        f.window->record().SoftName = Sjis("ソフトＡ");
        f.dialogs.files.push_back(QString());
        f.trigger("mnProjectOpen1");
        const auto& shown = f.dialogs.shown.at(0);
        QCOMPARE(shown.kind, QStringLiteral("open"));
        QCOMPARE(shown.text, Q(f.folder.home() / "project") +
                                 QStringLiteral("|Brindlewocketプロジェクトファイル (*.bwk)"));
        QVERIFY(f.preview().startsWith(QString(80, u'*')));
        QVERIFY(f.preview().contains(QStringLiteral("ソフトＡ")));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket"));
        QVERIFY(!f.window->record().SavePending);
    }

    void openRejectsAWrongFirstLine() {
        Fixture f;
        f.pages()->setCurrentIndex(2); // the preview page is built when first shown
        const fs::path bad = f.folder.home() / "project" / "Bad.bwk";
        WriteBytes(bad, "ProjectFile : Brindlewocket; \r\n" + std::string(17 * 2, '\n'));
        const ReadMeProject before = f.window->record();
        f.open(bad);
        QCOMPARE(f.dialogs.messages().size(), std::size_t(1));
        QCOMPARE(f.dialogs.messages()[0].text, QStringLiteral("不正ファイルの為、読み込みを中断しました。"));
        QCOMPARE(f.dialogs.messages()[0].caption, QStringLiteral("いぢるな～"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket"));
        ReadMeProject after = f.window->record();
        QVERIFY(after.SavePending); // set as soon as a file was picked
        after.SavePending = false;
        QVERIFY(after == before);
        QVERIFY(f.preview().startsWith(QString(80, u'*'))); // refreshed all the same
    }

    void openReportsMissingSections() {
        Fixture f;
        f.pages()->setCurrentIndex(2); // the preview page is built when first shown
        const fs::path bwk = f.folder.makeProject(
            "Foo", [](ReadMeProject& p) { p.SectionText[Section::introduction] = Sjis("はじめの文"); });
        fs::remove(f.folder.home() / "project" / "Foo" / "インストール.dat");
        fs::remove(f.folder.home() / "project" / "Foo" / "免責.dat");
        f.open(bwk);
        QCOMPARE(f.dialogs.messages().size(), std::size_t(1));
        QCOMPARE(f.dialogs.messages()[0].text,
                 QStringLiteral(
                     "インストール\r\n免責\r\nのファイルが存在しません。このファイルは読み込みませんでした"));
        QCOMPARE(f.dialogs.messages()[0].caption, QStringLiteral("読み込みエラー"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo]"));
        QVERIFY(f.preview().contains(QStringLiteral("はじめの文")));
    }

    void hugeFilesAndShortMemoryEndTheOperationNotTheProgram() {
        // A settings file claiming a terabyte: the program starts with the defaults and says why.
        Fixture f;
        WriteBytes(f.folder.settingsFile(), "[BaseSetting]\r\nProducer=me\r\n[CreateRead]\r\nRead=1\r\n");
        fs::resize_file(f.folder.settingsFile(), std::uintmax_t(1) << 40);
        f.start();
        QCOMPARE(f.window->record().Producer, std::string());
        QTRY_COMPARE(f.dialogs.messages().size(), std::size_t(1));
        QCOMPARE(f.dialogs.messages()[0].text,
                 QStringLiteral("ファイル %1 は大きすぎて開けません").arg(Q(f.folder.settingsFile())));
        f.dialogs.shown.clear();
        // A normal settings file again, so that opening a project can remember it as recent.
        fs::resize_file(f.folder.settingsFile(), 0);

#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's shadow memory needs more address space");
#endif
        // A section of 100 MB, read with less address space to spare: the open ends with the
        // error report, the fields read before stay, the program goes on.
        const fs::path bwk = f.folder.makeProject("Foo", [](ReadMeProject& p) { p.SoftName = "Soft"; });
        const fs::path section = f.folder.home() / "project" / "Foo" / "免責.dat";
        WriteBytes(section, std::string(std::size_t(100) << 20, 'a'));
        std::ifstream status("/proc/self/status");
        std::string line;
        rlim_t used = 0;
        while (std::getline(status, line))
            if (line.starts_with("VmSize:")) used = std::stoull(line.substr(7)) * 1024;
        QVERIFY(used > 0);
        rlimit old{};
        getrlimit(RLIMIT_AS, &old);
        const rlimit limited{used + (rlim_t(64) << 20), old.rlim_max};
        setrlimit(RLIMIT_AS, &limited);
        f.open(bwk);
        setrlimit(RLIMIT_AS, &old);
        QCOMPARE(f.dialogs.messages().size(), std::size_t(1));
        QCOMPARE(f.dialogs.messages()[0].caption, QStringLiteral("Brindlewocket"));
        QCOMPARE(f.dialogs.messages()[0].text,
                 QStringLiteral("メモリが不足しているため、処理を中断しました"));
        QCOMPARE(f.window->record().SoftName, std::string("Soft"));
        QCOMPARE(f.child<QLineEdit>("SoftTitleEdit")->text(), QStringLiteral("Soft"));

        fs::resize_file(section, 0);
        f.dialogs.shown.clear();
        f.open(bwk); // an open is no edit: nothing to ask about first
        QCOMPARE(f.dialogs.messages().size(), std::size_t(0));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo]"));
    }

    void openLoadsAndRefreshes() {
        Fixture f;
        f.pages()->setCurrentIndex(2); // the preview page is built when first shown
        const fs::path bwk = f.folder.makeProject("Foo", [](ReadMeProject& p) {
            p.SoftName = Sjis("ぶりんどる");
            p.SectionText[Section::howuse] = Sjis("使い方の文");
            p.Preview.HorizLine1 = "=";
        });
        f.open(bwk);
        QCOMPARE(f.dialogs.messages().size(), std::size_t(0));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo]"));
        QVERIFY(f.action("mnSave1")->isEnabled());
        QVERIFY(f.preview().startsWith(QString(80, u'=')));
        QVERIFY(f.preview().contains(QStringLiteral("ぶりんどる")));
        QVERIFY(f.preview().contains(QStringLiteral("使い方の文")));
        QCOMPARE(f.child<QLineEdit>("HorizLine1Edit")->text(), QStringLiteral("="));
        QVERIFY(f.window->record().SavePending);
    }

    void openReportsAnUnreadableLayoutWhileThePreviewIsHidden() {
        // The preview page is built only when shown, but the open still composes the header.
        Fixture f;
        const fs::path layout = f.folder.home() / "template" / "UserLayout" / "big.txt";
        fs::create_directories(layout.parent_path());
        WriteBytes(layout, "x");
        fs::resize_file(layout, kSmallFileLimit + 1);
        f.open(f.folder.makeProject("Foo", [](ReadMeProject& p) {
            p.Preview.PopUserCheck = true;
            p.Preview.Style = "big.txt";
        }));
        QCOMPARE(f.dialogs.messages().size(), std::size_t(1));
        QCOMPARE(f.dialogs.messages()[0].text,
                 QStringLiteral("ファイル %1 は大きすぎて開けません").arg(Q(layout)));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo]"));
    }

    void saveReportsAndClearsPendingWork() {
        Fixture f;
        f.open(f.folder.makeProject("Foo"));
        f.window->record().Version = "2.0";
        f.trigger("mnSave1");
        QCOMPARE(f.dialogs.messages().back().text, QStringLiteral("　　保存しました　　  "));
        QCOMPARE(f.dialogs.messages().back().caption, QStringLiteral("情報"));
        QVERIFY(!f.window->record().SavePending);
        const IniLoad ini = LoadIniFile(f.folder.home() / "project" / "Foo" / "Foo.ini");
        QCOMPARE(ini.ini.ReadString("OneLine", "Version", ""), std::string("2.0"));
    }

    void aPastedLineBreakNeverReachesTheProjectIni() {
        // "v1" LF "[Preview]" LF "Style=evil" in the version would move every later key of
        // OneLine under a section of its own, and the next open would lose them.
        Fixture f;
        f.pages()->setCurrentIndex(2); // the preview page is built when first shown
        f.open(f.folder.makeProject("Foo", [](ReadMeProject& p) {
            p.Kind = "K";
            p.Mailadrs = "a@b.c";
        }));
        auto* version = f.child<QLineEdit>("VersionEdit");
        QApplication::clipboard()->setText(QStringLiteral("v1\n[Preview]\nStyle=evil"));
        version->paste();
        QCOMPARE(version->text(), QStringLiteral("v1[Preview]Style=evil"));
        f.trigger("mnSave1");

        QVERIFY(!f.window->record().SavePending);
        f.open(f.folder.home() / "project" / "Foo.bwk");
        const ReadMeProject& r = f.window->record();
        QCOMPARE(r.Version, std::string("v1[Preview]Style=evil"));
        QCOMPARE(r.Kind, std::string("K"));
        QCOMPARE(r.Mailadrs, std::string("a@b.c"));
        QCOMPARE(r.Preview.Style, BuiltinStyleName(0));
        QVERIFY(f.preview().startsWith(QString(80, u'*')));
    }

    void closeQuestion_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("yes saves and closes") << Answer::Yes << false << true << true;
        QTest::newRow("no closes without writing") << Answer::No << false << true << false;
        QTest::newRow("cancel stays") << Answer::Cancel << false << false << false;
        QTest::newRow("yes with a failing save stays") << Answer::Yes << true << false << false;
    }
    void closeQuestion() {
        QFETCH(Answer, answer);
        QFETCH(bool, saveFails);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        Fixture f;
        f.pages()->setCurrentIndex(2); // the preview page is built when first shown
        f.open(f.folder.makeProject("Foo"));
        auto* line = f.child<QLineEdit>("HorizLine1Edit");
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("#+"));
        QCOMPARE(f.window->record().Preview.HorizLine1, std::string("#+"));
        const fs::path sub = f.folder.home() / "project" / "Foo";
        if (saveFails) fs::remove_all(sub); // nowhere to write the INI file
        const auto before = saveFails ? std::string() : ReadBytes(sub / "Foo.ini");

        f.dialogs.answers.push_back(answer);
        // Files gone are files changed elsewhere: the save asks before it tries.
        if (saveFails) f.dialogs.answers.push_back(Answer::Yes);
        QCOMPARE(f.window->close(), closes);
        const auto question = f.dialogs.messages().at(0);
        QCOMPARE(question.text, kCloseQuestion);
        QCOMPARE(question.caption, QStringLiteral("確認"));
        QCOMPARE(question.buttons, DialogService::Buttons::YesNoCancel);
        QCOMPARE(question.icon, DialogService::Icon::Question);
        if (!saveFails) QCOMPARE(ReadBytes(sub / "Foo.ini") != before, written);
        if (saveFails) {
            QCOMPARE(f.dialogs.messages().back().caption, QStringLiteral("Brindlewocket"));
            QVERIFY(f.dialogs.messages().back().text.endsWith(QStringLiteral(" に書き込めません")));
        }
        if (!closes) {
            QVERIFY(f.window->record().SavePending);
            QCOMPARE(line->text(), QStringLiteral("#+")); // the edit is still there
        }
    }

    void theCloseQuestionFollowsTheUnsavedMark() {
        // Opened, or saved, and not edited since: the caption shows no " *" and nothing is
        // asked, neither at close nor before opening or creating another project.
        Fixture f;
        const fs::path foo = f.folder.makeProject("Foo"), bar = f.folder.makeProject("Bar");
        f.open(foo);
        f.open(bar);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Bar]"));
        QVERIFY(f.window->close());
        QCOMPARE(f.dialogs.messages().size(), std::size_t(0));

        f.start();
        f.open(foo);
        f.window->record().Version = "2";
        f.window->RecordEdited();
        f.trigger("mnSave1");
        f.dialogs.shown.clear();
        bool wizardShown = false;
        WhenModal<gui::TNewProject>([&](gui::TNewProject* wizard) {
            wizardShown = true;
            wizard->reject();
        });
        f.trigger("mnNewProject1");
        QVERIFY(wizardShown);
        QCOMPARE(f.dialogs.messages().size(), std::size_t(0));
        QVERIFY(f.window->close());
        QCOMPARE(f.dialogs.messages().size(), std::size_t(0));
        QCOMPARE(f.dialogs.unscriptedCount, 0);
    }

    void anEditAfterASaveIsNotLost() {
        Fixture f;
        f.pages()->setCurrentIndex(2); // the preview page is built when first shown
        f.open(f.folder.makeProject("Foo"));
        f.trigger("mnSave1");
        QVERIFY(!f.window->record().SavePending);
        QTest::keyClicks(f.child<QLineEdit>("HorizLine2Edit"), QStringLiteral("~"));
        QVERIFY(f.window->record().SavePending);
        f.dialogs.answers.push_back(Answer::Cancel);
        QVERIFY(!f.window->close());
        QCOMPARE(f.dialogs.messages().back().text, kCloseQuestion);
    }

    void editsWithoutAProjectAskNothing() {
        Fixture f;
        f.pages()->setCurrentIndex(2); // the preview page is built when first shown
        QTest::keyClicks(f.child<QLineEdit>("HorizLine2Edit"), QStringLiteral("~"));
        QVERIFY(!f.window->record().SavePending);
        QVERIFY(f.window->close());
        QCOMPARE(f.dialogs.messages().size(), std::size_t(0));
    }

    void openingAnotherProjectAsksFirst_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("saved");
        QTest::newRow("yes saves, then opens") << Answer::Yes << false << true << true;
        QTest::newRow("no opens without saving") << Answer::No << false << true << false;
        QTest::newRow("cancel keeps the project") << Answer::Cancel << false << false << false;
        QTest::newRow("yes with a failing save keeps the project") << Answer::Yes << true << false << false;
    }
    void openingAnotherProjectAsksFirst() {
        QFETCH(Answer, answer);
        QFETCH(bool, saveFails);
        QFETCH(bool, opens);
        QFETCH(bool, saved);
        Fixture f;
        const fs::path other = f.folder.makeProject("Bar", [](ReadMeProject& p) { p.SoftName = "Bar"; });
        f.open(f.folder.makeProject("Foo"));
        f.window->record().SoftName = "Edited";
        f.window->RecordEdited();
        if (saveFails) fs::remove_all(f.folder.home() / "project" / "Foo");

        f.dialogs.answers.push_back(answer);
        if (saveFails) f.dialogs.answers.push_back(Answer::Yes); // to overwrite what is gone
        f.dialogs.files.push_back(Q(other));
        f.trigger("mnProjectOpen1");
        QCOMPARE(f.dialogs.messages().at(0).text, kCloseQuestion);
        QCOMPARE(f.dialogs.files.empty(), opens); // the open dialog ran only when going on
        QCOMPARE(f.window->windowTitle(),
                 opens ? QStringLiteral("Brindlewocket - [Bar]") : QStringLiteral("Brindlewocket - [Foo] *"));
        QCOMPARE(f.window->record().SoftName, std::string(opens ? "Bar" : "Edited"));
        if (!saveFails) {
            const IniLoad ini = LoadIniFile(f.folder.home() / "project" / "Foo" / "Foo.ini");
            QCOMPARE(ini.ini.ReadString("OneLine", "SoftName", "") == "Edited", saved);
        }
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
