// "ReadMe出力(&R)" and the output dialog: what is written, where, and with which time.

#include "gui/app/MAINForm.h"
#include "gui/shell/OutputReadMeForm.h"
#include "gui_test_support.h"
#include "text/files.h"
#include "text/ini.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace bw;
using namespace bw::test;
using bw::gui::TMAIN;
using bw::gui::TOutputReadMe;

namespace {

// Zero-initialised, and the return of ::stat is ignored. A missing file gives all-zero times,
// which then fail the time comparisons.
struct stat Stat(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st;
}

/// Chooses path with the "･･･" button and presses "出力".
void ChooseAndOutput(ScriptedDialogs& dialogs, TOutputReadMe* dialog, const fs::path& path) {
    // The scripted answer is queued before the click, because the "･･･" button opens the save
    // dialog at once and takes the next queued file.
    dialogs.files.push_back(Q(path));
    Child<QToolButton>(dialog, "Button1")->click();
    Child<QPushButton>(dialog, "OutputBtn")->click();
}

// The members are built in order, so the window gets a folder and dialogs that already exist. In
// reverse order it is destroyed before them.
struct Window {
    ProgramFolder folder;
    ScriptedDialogs dialogs;
    TMAIN window{folder.home(), folder.settingsFile(), dialogs};
    QAction* action(const char* name) { return window.findChild<QAction*>(QLatin1String(name)); }
    /// The preview page (and its style menu) is built when first shown.
    void showPreview() { window.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(2); }

    /// Runs "README.md出力(&E)..." and answers its save dialog with path; returns the file
    /// name the dialog proposed, or an empty text when no dialog was shown.
    QString outputMarkdown(const fs::path& path) {
        // Only dialogs shown by this trigger are searched. A save record's text is '|'-separated,
        // and its first field is the proposed file name.
        const std::size_t before = dialogs.shown.size();
        dialogs.files.push_back(Q(path));
        action("mnOutputReadMeMd1")->trigger();
        for (std::size_t i = before; i < dialogs.shown.size(); ++i)
            if (dialogs.shown[i].kind == QStringLiteral("save"))
                return dialogs.shown[i].text.section(u'|', 0, 0);
        // No save dialog was shown, so the queued answer is dropped. It cannot then answer a later
        // dialog.
        dialogs.files.clear();
        return {};
    }

    /// Runs "ReadMe出力(&R)" and writes to path through the dialog; false when no dialog opened.
    bool output(const fs::path& path) {
        bool opened = false;
        // The callback runs once the output dialog is up modally. The trigger returns only after
        // the dialog closes, and the timer is then deleted so it cannot act on a later dialog.
        // opened stays false when no dialog was shown.
        QTimer* waiting = WhenModal<TOutputReadMe>([&](TOutputReadMe* d) {
            opened = true;
            ChooseAndOutput(dialogs, d, path);
        });
        action("mnOutputReadMe1")->trigger();
        delete waiting;
        return opened;
    }
};

} // namespace

class ReadMeOutputTest : public QObject {
    Q_OBJECT
  private slots:
    void outputButtonWaitsForAPath() {
        ProgramFolder folder;
        ScriptedDialogs dialogs;
        TextLines lines{"a"};
        TOutputReadMe dialog(std::make_shared<const TextLines>(lines), dialogs);
        auto* output = Child<QPushButton>(&dialog, "OutputBtn");
        auto* path = Child<QLineEdit>(&dialog, "PathEdit");
        QCOMPARE(dialog.windowTitle(), QStringLiteral("ReadMe出力"));
        // The output button starts disabled, and the path can only be set through the save dialog.
        QVERIFY(!output->isEnabled());
        QVERIFY(path->isReadOnly());
        dialog.show();
        // Return goes to the disabled default button and does nothing, so the dialog stays open.
        QTest::keyClick(&dialog, Qt::Key_Return); // the disabled default button does nothing
        QVERIFY(dialog.isVisible());

        const fs::path target = folder.home() / "out.txt";
        dialogs.files.push_back(Q(target));
        Child<QToolButton>(&dialog, "Button1")->click();
        QCOMPARE(path->text(), Q(target));
        QVERIFY(output->isEnabled());
        const auto& shown = dialogs.shown.back();
        QCOMPARE(shown.kind, QStringLiteral("save"));
        // Three fields: an empty preset name, the filters, and the default suffix "txt".
        QCOMPARE(shown.text, QStringLiteral("|テキストファイル (*.txt);;Allファイル (*.*)|txt"));

        // An empty answer means a cancelled save dialog. The second dialog opens preset to the
        // current path, and the path and button keep their state.
        dialogs.files.push_back(QString()); // cancelled: nothing changes
        Child<QToolButton>(&dialog, "Button1")->click();
        QVERIFY(dialogs.shown.back().text.startsWith(Q(target) + QStringLiteral("|"))); // preset to the path
        QCOMPARE(path->text(), Q(target));
        QVERIFY(output->isEnabled());

        Child<QPushButton>(&dialog, "CancelBtn")->click();
        // Cancel closes the dialog without writing anything.
        QVERIFY(!fs::exists(target));
    }

    void writesTheLinesReplacingAnOldFile_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        // Each line is written with CRLF, the empty second line included. An empty TextLines gives
        // a 0-byte file.
        QTest::newRow("two lines over a longer file") << QStringList{QStringLiteral("ソフト"), QString()}
                                                      << QByteArray("\x83\x5c\x83\x74\x83\x67\r\n\r\n");
        QTest::newRow("empty text gives 0 bytes") << QStringList{} << QByteArray();
    }
    void writesTheLinesReplacingAnOldFile() {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        ProgramFolder folder;
        ScriptedDialogs dialogs;
        TextLines text;
        for (const QString& l : lines)
            text.push_back(Sjis(l.toStdString()));
        const fs::path target = folder.home() / "ReadMe.txt";
        // A 1000-byte old file proves the output replaces it whole, with no old bytes left after
        // the new ones.
        WriteBytes(target, std::string(1000, 'x'));
        TOutputReadMe dialog(std::make_shared<const TextLines>(text), dialogs);
        ChooseAndOutput(dialogs, &dialog, target);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(QByteArray::fromStdString(ReadBytes(target)), bytes);
        QCOMPARE(dialogs.messages().size(), std::size_t(0));
    }

    void stampSetsTheModificationTimeOnly() {
        ProgramFolder folder;
        ScriptedDialogs dialogs;
        TextLines text{"x"};
        // Passed as the dialog's opening moment, which presets the pickers. The 750 ms cannot
        // survive, because the stamp is set to whole seconds.
        const QDateTime opened(QDate(2004, 7, 28), QTime(1, 19, 8, 750));
        const fs::path target = folder.home() / "stamped.txt";
        TOutputReadMe dialog(std::make_shared<const TextLines>(text), dialogs, nullptr, opened);
        auto* date = Child<QDateEdit>(&dialog, "DatePicker");
        auto* time = Child<QTimeEdit>(&dialog, "TimePicker");
        // The pickers stay disabled until the stamp option is chosen.
        QVERIFY(!date->isEnabled() && !time->isEnabled());
        Child<QRadioButton>(&dialog, "StampRdoBtn")->click();
        QVERIFY(date->isEnabled() && time->isEnabled());
        ChooseAndOutput(dialogs, &dialog, target); // untouched pickers: the opening moment
        const struct stat st = Stat(target);
        QCOMPARE(qint64(st.st_mtim.tv_sec),
                 QDateTime(QDate(2004, 7, 28), QTime(1, 19, 8)).toSecsSinceEpoch());
        QCOMPARE(qint64(st.st_mtim.tv_nsec), qint64(0));
        // The access time is the write time, now, which is well over an hour after the 2004 stamp.
        QVERIFY(st.st_atim.tv_sec > st.st_mtim.tv_sec + 3600); // the access time is left as it was
    }

    void chosenDateAndTimeAreLocalTime() {
        ProgramFolder folder;
        ScriptedDialogs dialogs;
        TextLines text{"x"};
        const fs::path target = folder.home() / "stamped.txt";
        TOutputReadMe dialog(std::make_shared<const TextLines>(text), dialogs);
        Child<QRadioButton>(&dialog, "StampRdoBtn")->click();
        Child<QDateEdit>(&dialog, "DatePicker")->setDate(QDate(2010, 1, 2));
        Child<QTimeEdit>(&dialog, "TimePicker")->setTime(QTime(23, 4, 5));
        ChooseAndOutput(dialogs, &dialog, target);
        // TZ=Asia/Tokyo (set by the test run): 23:04:05 local is 14:04:05 UTC.
        QCOMPARE(qint64(Stat(target).st_mtim.tv_sec),
                 QDateTime(QDate(2010, 1, 2), QTime(14, 4, 5), Qt::UTC).toSecsSinceEpoch());
    }

    void stampSwitchedOffAgainSetsNoTime() {
        ProgramFolder folder;
        ScriptedDialogs dialogs;
        TextLines text{"x"};
        const fs::path target = folder.home() / "plain.txt";
        // The preset 2004 moment must not be used once the stamp is switched off again. The write
        // time, after 2020, shows it was not.
        TOutputReadMe dialog(std::make_shared<const TextLines>(text), dialogs, nullptr,
                             QDateTime(QDate(2004, 7, 28), QTime(1, 0)));
        Child<QRadioButton>(&dialog, "StampRdoBtn")->click();
        Child<QRadioButton>(&dialog, "NoStampRdoBtn")->click();
        QVERIFY(!Child<QDateEdit>(&dialog, "DatePicker")->isEnabled());
        ChooseAndOutput(dialogs, &dialog, target);
        QVERIFY(Stat(target).st_mtim.tv_sec > QDateTime(QDate(2020, 1, 1), QTime(0, 0)).toSecsSinceEpoch());
    }

    void aFileThatCannotBeCreatedIsReported() {
        ProgramFolder folder;
        ScriptedDialogs dialogs;
        TextLines text{"x"};
        const fs::path target = folder.home() / "no such folder" / "ReadMe.txt";
        TOutputReadMe dialog(std::make_shared<const TextLines>(text), dialogs);
        // The stamp is chosen too: with a missing folder, the write fails before any time is set.
        Child<QRadioButton>(&dialog, "StampRdoBtn")->click();
        ChooseAndOutput(dialogs, &dialog, target);
        QCOMPARE(dialogs.messages().size(), std::size_t(1));
        QCOMPARE(dialogs.messages()[0].caption, QStringLiteral("Brindlewocket"));
        QCOMPARE(dialogs.messages()[0].text, QStringLiteral("ファイル %1 を作成できません").arg(Q(target)));
        // The dialog is accepted even though the write failed, and only the message reports it.
        QCOMPARE(dialog.result(), int(QDialog::Accepted)); // the dialog closes all the same
        QVERIFY(!fs::exists(target));
    }

    void onlyARegularFileOrALinkToOneIsReplaced() {
        ProgramFolder folder;
        ScriptedDialogs dialogs;
        TextLines text{"new"};
        const fs::path fifo = folder.home() / "fifo.txt";
        // A FIFO is not a regular file. It must stay a FIFO and cause the "cannot create" message.
        QCOMPARE(::mkfifo(fifo.c_str(), 0644), 0);
        {
            // Scoped so each dialog is destroyed before the next step reads its results.
            TOutputReadMe dialog(std::make_shared<const TextLines>(text), dialogs);
            ChooseAndOutput(dialogs, &dialog, fifo);
        }
        QCOMPARE(dialogs.messages().size(), std::size_t(1));
        QCOMPARE(dialogs.messages()[0].text, QStringLiteral("ファイル %1 を作成できません").arg(Q(fifo)));
        QVERIFY(fs::is_fifo(fifo));

        const fs::path real = folder.home() / "real.txt", link = folder.home() / "link.txt";
        QVERIFY(WriteFileAtomic(real, "old"));
        fs::create_symlink(real, link);
        {
            TOutputReadMe dialog(std::make_shared<const TextLines>(text), dialogs);
            ChooseAndOutput(dialogs, &dialog, link);
        }
        // The count is still 1, so writing through the link caused no message. The link is kept
        // and its target gets the new text with CRLF.
        QCOMPARE(dialogs.messages().size(), std::size_t(1));
        QVERIFY(fs::is_symlink(link));
        QCOMPARE(ReadWholeFile(real).bytes, std::string("new\r\n"));
    }

    void aWriteFailingHalfWayLeavesTheOldFile() {
        ProgramFolder folder;
        ScriptedDialogs dialogs;
        const fs::path target = folder.home() / "ReadMe.txt";
        QVERIFY(WriteFileAtomic(target, "the old ReadMe"));
        TextLines text;
        // 1000 lines of 70 characters, about 72000 bytes with CRLF, well past the 4096-byte limit
        // set below.
        for (int i = 0; i < 1000; ++i)
            text.push_back(std::string(70, 'x'));
        TOutputReadMe dialog(std::make_shared<const TextLines>(text), dialogs);
        {
            // As on a full disk: no file may grow past 4 KB, so the write stops half-way.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit limited = old;
            limited.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &limited);
            ChooseAndOutput(dialogs, &dialog, target);
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        }
        QCOMPARE(dialogs.messages().size(), std::size_t(1));
        QCOMPARE(dialogs.messages()[0].text, QStringLiteral("ファイル %1 を作成できません").arg(Q(target)));
        QCOMPARE(ReadWholeFile(target).bytes, std::string("the old ReadMe"));
        // Besides keeping the old contents, the failed write leaves only ReadMe.txt in the folder.
        QCOMPARE(ListOrdinaryFiles(folder.home()).value(),
                 std::vector<std::string>{"ReadMe.txt"}); // no temporary file left
    }

    void outputWritesWhatAFreshRefreshShows() {
        Window w;
        ReadMeProject& p = w.window.record();
        p.SoftName = "Soft";
        p.Version = "1.0";
        p.SectionText[Section::introduction] = Sjis("はじめ");
        // No refresh has run in this session yet: the file still gets its header.
        const fs::path first = w.folder.home() / "first.txt";
        // The dialog composes for itself. Even before any refresh, the file starts with 80 '*' and
        // CRLF and contains the version.
        QVERIFY(w.output(first));
        const QString text = gui::FromCp932(ReadBytes(first));
        QVERIFY(text.startsWith(QString(80, u'*') + QStringLiteral("\r\n")));
        QVERIFY(text.contains(QStringLiteral("1.0")));

        // An edit after the last refresh reaches the file too.
        p.Version = "2.0";
        const fs::path second = w.folder.home() / "second.txt";
        // The version edited after the last output is in the second file, and the old one is gone.
        QVERIFY(w.output(second));
        const QString again = gui::FromCp932(ReadBytes(second));
        QVERIFY(again.contains(QStringLiteral("2.0")));
        QVERIFY(!again.contains(QStringLiteral("1.0")));
    }

    void markdownEntryWritesWhatTheCommandLineWrites() {
        Window w;
        const fs::path sample = fs::path(BW_DATA_DIR) / "sample";
        // The sample project is copied so the open and the command line read the same files.
        fs::copy(sample / "project", w.folder.home() / "project", fs::copy_options::recursive);
        const fs::path bwk = w.folder.home() / "project" / "Brindlewocket.bwk";
        // Set before the open, which keeps this date, so that both outputs use 2026/12/11.
        w.window.record().LastUpDate = "2026/12/11"; // kept by the open, as the command line's --date
        w.dialogs.files.push_back(Q(bwk));
        w.action("mnProjectOpen1")->trigger();

        // No ReadMe written yet: the user's home folder is proposed, never the program folder.
        const fs::path target = w.folder.home() / "out" / "README.md";
        fs::create_directories(target.parent_path());
        // The first save dialog proposes README.md in QDir::homePath().
        QCOMPARE(w.outputMarkdown(target), Q(fs::path(QDir::homePath().toStdString()) / "README.md"));

        const fs::path cli = w.folder.home() / "cli.md";
        // QProcess::execute returns the tool's exit code. 0, plus a non-empty file, means the
        // command line wrote its output.
        QCOMPARE(QProcess::execute(QStringLiteral(BW_CLI),
                                   {QStringLiteral("compose"), Q(bwk), QStringLiteral("--home"),
                                    Q(w.folder.home()), QStringLiteral("--date"),
                                    QStringLiteral("2026/12/11"), QStringLiteral("--format"),
                                    QStringLiteral("markdown"), QStringLiteral("--output"), Q(cli)}),
                 0);
        QVERIFY(!ReadBytes(cli).empty());
        // Byte-for-byte equal to the menu's output, with no message shown.
        QCOMPARE(ReadBytes(target), ReadBytes(cli));
        QCOMPARE(w.dialogs.messages().size(), std::size_t(0));

        // After a ReadMe output, README.md is proposed beside it.
        const fs::path readme = w.folder.home() / "dist" / "ReadMe.txt";
        fs::create_directories(readme.parent_path());
        QVERIFY(w.output(readme));
        // Once a ReadMe has been written, the proposal follows that ReadMe's folder.
        QCOMPARE(w.outputMarkdown(target), Q(readme.parent_path() / "README.md"));
    }

    void markdownEntryReportsWhatWentWrong() {
        Window w;
        ReadMeProject& p = w.window.record();
        p.SoftName = "Soft";
        // 0x80 at the end of the install section's second line does not decode.
        p.SectionText[Section::install] = "ok\r\nbad\x80";
        // Bytes that do not decode: written as U+FFFD, and the place is named.
        const fs::path target = w.folder.home() / "README.md";
        QVERIFY(!w.outputMarkdown(target).isEmpty());
        // Written as EF BF BD, the UTF-8 of U+FFFD, and the line ends in a bare LF.
        QVERIFY(ReadBytes(target).find("bad\xEF\xBF\xBD\n") != std::string::npos);
        QCOMPARE(w.dialogs.messages().size(), std::size_t(1));
        QCOMPARE(w.dialogs.messages()[0].icon, gui::DialogService::Icon::Warning);
        // The warning ends by naming the place, counting lines from 1.
        QVERIFY(w.dialogs.messages()[0].text.endsWith(QStringLiteral("\nインストール 2 行目")));

        // A file that cannot be created: the ReadMe output's message, and nothing written.
        const fs::path missing = w.folder.home() / "no such folder" / "README.md";
        QVERIFY(!w.outputMarkdown(missing).isEmpty());
        QCOMPARE(w.dialogs.messages().back().text,
                 QStringLiteral("ファイル %1 を作成できません").arg(Q(missing)));
        // Not even the missing folder is created.
        QVERIFY(!fs::exists(missing.parent_path()));

        // A failed refresh stops it before the save dialog.
        w.folder.writeLayout("mine.txt", "HEADER");
        w.showPreview();
        w.action("popStyleUser1")->trigger();
        fs::remove(w.folder.home() / "template" / "UserLayout" / "mine.txt");
        // With the layout gone, the refresh fails. No save dialog is shown, so the result is empty
        // and "never.md" is not written.
        QCOMPARE(w.outputMarkdown(w.folder.home() / "never.md"), QString());
        QCOMPARE(w.dialogs.messages().back().text, QStringLiteral("File not found"));
        QVERIFY(!fs::exists(w.folder.home() / "never.md"));
    }

    void altPOnlyMovesTheFocusToTheButton() {
        // A user pressing Space next must find the save dialog, not a blank in a file name.
        ScriptedDialogs dialogs;
        TextLines text{"x"};
        TOutputReadMe dialog(std::make_shared<const TextLines>(text), dialogs);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Alt+P only moves focus: no dialog is recorded until Space presses the focused button.
        QTest::keyClick(&dialog, Qt::Key_P, Qt::AltModifier);
        QCOMPARE(dialogs.shown.size(), std::size_t(0));
        QTRY_VERIFY(Child<QToolButton>(&dialog, "Button1")->hasFocus());
        // Queued empty, so the save dialog that Space opens is cancelled.
        dialogs.files.push_back(QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(dialogs.shown.size(), std::size_t(1));
        QCOMPARE(dialogs.shown[0].kind, QStringLiteral("save"));
        // The fixed size, 344 x 131, must hold every visible child. The pickers must be at least
        // their size hint wide.
        QCOMPARE(dialog.size(), QSize(344, 131));
        for (QWidget* w : dialog.findChildren<QWidget*>())
            if (w->isVisibleTo(&dialog) && !w->isWindow())
                QVERIFY2(dialog.rect().contains(QRect(w->mapTo(&dialog, QPoint()), w->size())),
                         qPrintable(w->objectName()));
        for (const char* picker : {"DatePicker", "TimePicker"}) {
            const QWidget* w = Child<QWidget>(&dialog, picker);
            QVERIFY2(w->width() >= w->sizeHint().width(), picker); // the date and time are not cut
        }
    }

    void saveDialogStartsInTheLastOutputFolderNeverTheProgramFolder() {
        Window w;
        QTemporaryDir userHome;
        const QByteArray oldHome = qgetenv("HOME");
        // HOME is redirected to a temporary folder so the proposed folder is predictable. The old
        // value is put back at the end.
        qputenv("HOME", userHome.path().toUtf8());
        const fs::path home = userHome.path().toStdString();
        const fs::path ini = w.folder.home() / "project" / "Foo" / "Foo.ini";
        w.dialogs.files.push_back(Q(w.folder.makeProject("Foo")));
        w.action("mnProjectOpen1")->trigger();
        const QString filters = QStringLiteral("|テキストファイル (*.txt);;Allファイル (*.*)|txt");

        // First output: the user's home folder, proposing "ReadMe.txt"; the status bar names
        // the written file and the project remembers its folder.
        const fs::path out = home / "dist" / "ReadMe.txt";
        fs::create_directories(out.parent_path());
        QVERIFY(w.output(out));
        // The dialog text is the proposed path followed by the filters. The written file's folder
        // is saved in the project's INI under [ReadMeOutput] Folder.
        QCOMPARE(w.dialogs.shown.back().text, Q(home / "ReadMe.txt") + filters);
        QCOMPARE(w.window.statusBar()->currentMessage(),
                 QStringLiteral("ReadMeを %1 に出力しました").arg(Q(out)));
        QCOMPARE(LoadIniFile(ini).ini.ReadString("ReadMeOutput", "Folder", ""), out.parent_path().string());

        // The next output starts there.
        QVERIFY(w.output(home / "again.txt"));
        QCOMPARE(w.dialogs.shown.back().text, Q(out.parent_path() / "ReadMe.txt") + filters);

        // Output into the program folder is allowed, but the dialog never starts there.
        QVERIFY(w.output(w.folder.home() / "mine.txt"));
        QVERIFY(w.output(home / "x.txt"));
        QCOMPARE(w.dialogs.shown.back().text, Q(home / "ReadMe.txt") + filters);
        // Every dialog shown had a scripted answer.
        QCOMPARE(w.dialogs.unscriptedCount, 0);
        qputenv("HOME", oldHome);
    }

    void messagesNameFilesAsTheFileSystemDoes_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // Names CP932 has no code for: their message once showed a "?" for each character.
        const QString cannotCreate = QStringLiteral("ファイル %1 を作成できません");
        // Each name has characters CP932 cannot encode. The message must carry the path exactly as
        // the file system names it.
        QTest::newRow("ReadMe, accented folder")
            << "readme" << QStringLiteral("café/ReadMe.txt") << cannotCreate;
        QTest::newRow("ReadMe, Korean folder")
            << "readme" << QStringLiteral("한글/ReadMe.txt") << cannotCreate;
        QTest::newRow("README.md, emoji folder")
            << "markdown" << QStringLiteral("😀/README.md") << cannotCreate;
        QTest::newRow("project file")
            << "open" << QStringLiteral("project/café.bwk") << QStringLiteral("ファイル %1 は開けません");
    }
    void messagesNameFilesAsTheFileSystemDoes() {
        QFETCH(QString, how);
        QFETCH(QString, name);
        QFETCH(QString, message);
        Window w;
        // The first path component does not exist, so no output can be created and the project
        // cannot be opened.
        const fs::path path = w.folder.home() / name.toStdString(); // none of them exists
        if (how == QStringLiteral("readme")) {
            QVERIFY(w.output(path));
        } else if (how == QStringLiteral("markdown")) {
            QVERIFY(!w.outputMarkdown(path).isEmpty());
        } else {
            w.dialogs.files.push_back(Q(path));
            w.action("mnProjectOpen1")->trigger();
        }
        QCOMPARE(w.dialogs.messages().size(), std::size_t(1));
        // Exactly one message, with the path unchanged.
        QCOMPARE(w.dialogs.messages()[0].text, message.arg(Q(path)));
    }

    void anOutputIntoAProjectDeletedMeanwhileSaysNothingMore_data() {
        QTest::addColumn<bool>("folderStays");
        // Either the project's folder and .bwk are removed, or only its INI file.
        QTest::newRow("the project deleted") << false;
        QTest::newRow("its INI file deleted") << true;
    }
    void anOutputIntoAProjectDeletedMeanwhileSaysNothingMore() {
        QFETCH(bool, folderStays);
        Window w;
        w.dialogs.files.push_back(Q(w.folder.makeProject("Foo")));
        w.action("mnProjectOpen1")->trigger();
        const fs::path projects = w.folder.home() / "project";
        if (folderStays) {
            fs::remove(projects / "Foo" / "Foo.ini");
        } else {
            fs::remove_all(projects / "Foo");
            fs::remove(projects / "Foo.bwk");
        }
        const fs::path out = w.folder.home() / "ReadMe.txt";
        // The output itself succeeds, with its usual status message and no error dialog.
        QVERIFY(w.output(out));
        QVERIFY(fs::exists(out));
        QCOMPARE(w.window.statusBar()->currentMessage(),
                 QStringLiteral("ReadMeを %1 に出力しました").arg(Q(out)));
        QCOMPARE(w.dialogs.messages().size(), std::size_t(0));
        // Nothing of the deleted project is made again.
        QVERIFY(!fs::exists(projects / "Foo" / "Foo.ini"));
        QCOMPARE(fs::exists(projects / "Foo"), folderStays);
    }

    void aFailedRefreshStopsTheOutput() {
        Window w;
        // The same failed-refresh setup as above: a user layout selected on the built preview
        // page, then removed.
        w.folder.writeLayout("mine.txt", "HEADER");
        w.showPreview();
        w.action("popStyleUser1")->trigger();
        fs::remove(w.folder.home() / "template" / "UserLayout" / "mine.txt");
        const fs::path target = w.folder.home() / "never.txt";
        // false: the refresh failed before the output dialog opened. Its one message is "File not
        // found", and no file is written.
        QVERIFY(!w.output(target));
        QCOMPARE(w.dialogs.messages().size(), std::size_t(1));
        QCOMPARE(w.dialogs.messages()[0].text, QStringLiteral("File not found"));
        QVERIFY(!fs::exists(target));
    }
};

// QTEST_MAIN creates the application and runs the slots. The .moc include is needed for the
// Q_OBJECT class defined here.
QTEST_MAIN(ReadMeOutputTest)
#include "readme_output_test.moc"
