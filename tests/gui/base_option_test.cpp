// The basic settings dialog: what it reads from the settings file, what OK writes, that a
// failed write is reported, and that the main window takes the values only at its next start.

#include "gui/app/BasicPage.h"
#include "gui/app/MAINForm.h"
#include "gui/controls/Cp932InputGuard.h"
#include "gui/shell/BaseOptionForm.h"
#include "main_window_fixture.h"
#include "shell/app_settings.h"
#include "text/ini.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>

using namespace bw;
namespace fs = std::filesystem;

namespace {

// Finds the dialog's five text boxes and its check box by object name, so these names must match
// the ones the dialog gives its widgets.
struct Fields {
    QLineEdit* producer;
    QLineEdit* copyRighter;
    QLineEdit* developLang;
    QLineEdit* homePage;
    QLineEdit* mainAddress;
    QCheckBox* createRead;

    explicit Fields(QWidget& d) {
        auto edit = [&](const char* name) { return d.findChild<QLineEdit*>(QLatin1String(name)); };
        producer = edit("ProducerEdit");
        copyRighter = edit("CopyRighterEdit");
        developLang = edit("DevelopLangEdit");
        homePage = edit("HomePageEdit");
        mainAddress = edit("MainAddressEdit");
        createRead = d.findChild<QCheckBox*>(QStringLiteral("CreateReadChkBox"));
    }
    // Returns the five texts in the order of the keys under BaseSetting, so one list comparison
    // checks all of them.
    QStringList texts() const {
        return {producer->text(), copyRighter->text(), developLang->text(), homePage->text(),
                mainAddress->text()};
    }
};

// Clicks the push button that has the given object name, so the dialog's own handler runs just as
// it would for a user.
void Click(QWidget& d, const char* button) {
    QTest::mouseClick(d.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
}

} // namespace

class BaseOptionTest : public QObject {
    Q_OBJECT
  private slots:
    // With no settings file, every text is empty except the home page default, and OK creates the
    // file.
    void withoutAFileItShowsDefaultsAndOkWritesAllSixKeys() {
        test::ProgramFolder folder;
        test::ScriptedDialogs dialogs;
        gui::Cp932InputGuard guard;
        const fs::path file = folder.settingsFile();
        gui::TBaseOption d(file, dialogs, guard);
        Fields f(d);
        QCOMPARE(f.texts(),
                 (QStringList{QString(), QString(), QString(), QStringLiteral("http://"), QString()}));
        QVERIFY(!f.createRead->isChecked());
        // The home page box takes no input-method text.
        QVERIFY(!f.homePage->testAttribute(Qt::WA_InputMethodEnabled));

        Click(d, "OKBtn");
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const std::string text = test::ReadBytes(file);
        // Every key, in the order of the file's first write.
        std::size_t at = 0;
        for (const char* line : {"[BaseSetting]", "Producer=", "CopyRighter=", "DevelopLang=",
                                 "HomePage=http://", "MainAddress=", "[CreateRead]", "Read=0"}) {
            const std::size_t found = text.find(line, at);
            QVERIFY2(found != std::string::npos, line);
            at = found + 1;
        }
        // A successful write shows no message box.
        QVERIFY(dialogs.shown.empty());
    }

    void okWritesTheTextsAsTypedAndKeepsOtherLines() {
        test::ProgramFolder folder;
        test::ScriptedDialogs dialogs;
        gui::Cp932InputGuard guard;
        const fs::path file = folder.settingsFile();
        // The file starts with a comment, a foreign section and CRLF line ends, so the case can
        // check that OK rewrites only the dialog's own keys.
        test::WriteBytes(file, Sjis("; my notes\r\n[BaseSetting]\r\nProducer=山田\r\nHomePage=http://a/\r\n"
                                    "[Other]\r\nKey=値\r\n[CreateRead]\r\nRead=1\r\n"));
        {
            gui::TBaseOption d(file, dialogs, guard);
            Fields f(d);
            QCOMPARE(f.texts(), (QStringList{QStringLiteral("山田"), QString(), QString(),
                                             QStringLiteral("http://a/"), QString()}));
            QVERIFY(f.createRead->isChecked());
            f.producer->setText(QStringLiteral("ＹＡＭＡＤＡ 太郎"));
            f.copyRighter->setText(QStringLiteral("(C) 山田"));
            f.developLang->setText(QStringLiteral("Ruby"));
            f.homePage->clear(); // an empty home page is stored empty
            f.mainAddress->setText(QStringLiteral("a@b.example"));
            f.createRead->setChecked(false);
            Click(d, "OKBtn");
        }
        // The file is read after the block, once the first dialog has been destroyed.
        const std::string text = test::ReadBytes(file);
        // The leading comment stays first, and the other section keeps its bytes.
        QVERIFY(text.starts_with("; my notes\r\n"));
        QVERIFY(text.find(Sjis("[Other]\r\nKey=値\r\n")) != std::string::npos);
        // Values are read back through the INI reader, where "?" would come back for a missing
        // key; an empty HomePage therefore proves the key is present with no value.
        const IniFile ini = LoadIniFile(file).ini;
        QCOMPARE(ini.ReadString("BaseSetting", "Producer", "?"), Sjis("ＹＡＭＡＤＡ 太郎"));
        QCOMPARE(ini.ReadString("BaseSetting", "CopyRighter", "?"), Sjis("(C) 山田"));
        QCOMPARE(ini.ReadString("BaseSetting", "HomePage", "?"), std::string());
        QCOMPARE(ini.ReadString("CreateRead", "Read", "?"), std::string("0"));

        // The values stay for the next opening, the empty home page too.
        gui::TBaseOption again(file, dialogs, guard);
        Fields f(again);
        QCOMPARE(f.texts(), (QStringList{QStringLiteral("ＹＡＭＡＤＡ 太郎"), QStringLiteral("(C) 山田"),
                                         QStringLiteral("Ruby"), QString(), QStringLiteral("a@b.example")}));
        QVERIFY(!f.createRead->isChecked());
    }

    // Pasting text that contains a line break into one box must not add a second key line to the
    // file.
    void aPastedLineBreakCannotAddAKey() {
        test::ProgramFolder folder;
        test::ScriptedDialogs dialogs;
        gui::Cp932InputGuard guard;
        const fs::path file = folder.settingsFile();
        {
            gui::TBaseOption d(file, dialogs, guard);
            Fields f(d);
            f.mainAddress->setText(QStringLiteral("me@example.jp"));
            // If the break survived, this clipboard text would add a MainAddress line.
            QApplication::clipboard()->setText(QStringLiteral("Name\nMainAddress=injected"));
            f.producer->paste();
            // The break is dropped on paste, and the two halves are joined into one value.
            QCOMPARE(f.producer->text(), QStringLiteral("NameMainAddress=injected"));
            Click(d, "OKBtn");
        }
        // MainAddress keeps the text typed into its own box, not the pasted one.
        const AppSettings s = ReadAppSettings(file, "");
        QCOMPARE(s.Producer, std::string("NameMainAddress=injected"));
        QCOMPARE(s.MainAddress, std::string("me@example.jp"));
    }

    void theClientAreaHasTheDesignSizeAndRoomForEveryField() {
        test::ProgramFolder folder;
        test::ScriptedDialogs dialogs;
        gui::Cp932InputGuard guard;
        gui::TBaseOption d(folder.settingsFile(), dialogs, guard);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The design size; because the minimum and maximum sizes are equal, the size is fixed.
        QCOMPARE(d.size(), QSize(414, 169));
        QCOMPARE(d.minimumSize(), d.maximumSize());
        // Every visible child must lie wholly inside the dialog, and the failure message names the
        // child that does not.
        for (QWidget* w : d.findChildren<QWidget*>())
            if (w->isVisibleTo(&d) && !w->isWindow())
                QVERIFY2(d.rect().contains(QRect(w->mapTo(&d, QPoint()), w->size())),
                         qPrintable(w->objectName()));
    }

    void cancelWritesNothing() {
        test::ProgramFolder folder;
        test::ScriptedDialogs dialogs;
        gui::Cp932InputGuard guard;
        gui::TBaseOption d(folder.settingsFile(), dialogs, guard);
        // A temporary Fields is enough here, since each one looks the widgets up again.
        Fields(d).producer->setText(QStringLiteral("someone"));
        Fields(d).createRead->setChecked(true);
        Click(d, "CancelBtn");
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // Cancel leaves no settings file behind, even though fields were changed.
        QVERIFY(!fs::exists(folder.settingsFile()));
    }

    void aFailedWriteIsReportedAndTheDialogCloses() {
        test::ProgramFolder folder;
        test::ScriptedDialogs dialogs;
        gui::Cp932InputGuard guard;
        // A folder where the settings file should be.
        const fs::path file = folder.settingsFile();
        // A directory at the settings path makes the write fail even though the path exists.
        fs::create_directories(file);
        gui::TBaseOption d(file, dialogs, guard);
        d.show();
        Fields(d).producer->setText(QStringLiteral("someone"));
        Click(d, "OKBtn");
        // The dialog still closes and reports Accepted despite the failed write.
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const auto messages = dialogs.messages();
        QCOMPARE(messages.size(), std::size_t(1));
        QCOMPARE(messages[0].caption, QStringLiteral("Brindlewocket"));
        // Exactly one message: the caption, then the path followed by the could-not-write text.
        QCOMPARE(messages[0].text, test::Q(file) + QStringLiteral(" に書き込めません"));
        // The directory in the way is left in place.
        QVERIFY(fs::is_directory(file));
    }

    // Confirms the dialog twice from the main window's menu, first with the switch on and then
    // off, and restarts the program after each confirmation.
    void theMainWindowTakesTheValuesAtItsNextStartOnly() {
        test::MainWindowFixture program;
        // Arms the modal callback that fills in the dialog and presses OK; createRead sets the
        // state of the check box.
        auto confirm = [](bool createRead) {
            test::WhenModal<gui::TBaseOption>([createRead](gui::TBaseOption* d) {
                Fields f(*d);
                f.producer->setText(QStringLiteral("作者さん"));
                f.homePage->setText(QStringLiteral("http://home.example/"));
                f.createRead->setChecked(createRead);
                Click(*d, "OKBtn");
            });
        };
        confirm(true);
        program.window->findChild<QAction*>(QStringLiteral("mnBaseOption1"))->trigger();
        QVERIFY(fs::exists(program.folder.settingsFile()));
        QVERIFY(program.window->record().Producer.empty());
        QCOMPARE(program.window->record().HomePage, std::string("http://"));
        QCOMPARE(program.window->basicPage()->findChild<QLineEdit*>(QStringLiteral("ProducerEdit"))->text(),
                 QString());
        program.start();
        // After the restart the record holds the dialog's values, and the main address stays empty
        // because the dialog left it blank.
        QCOMPARE(program.window->record().Producer, Sjis("作者さん"));
        QCOMPARE(program.window->record().HomePage, std::string("http://home.example/"));
        QVERIFY(program.window->record().Mailadrs.empty());
        QCOMPARE(program.window->basicPage()->findChild<QLineEdit*>(QStringLiteral("ProducerEdit"))->text(),
                 QStringLiteral("作者さん"));
        // With the switch off the values stay in the file only.
        confirm(false);
        program.window->findChild<QAction*>(QStringLiteral("mnBaseOption1"))->trigger();
        program.start();
        // With the switch off, the restart leaves the record at its start-up values.
        QVERIFY(program.window->record().Producer.empty());
        QCOMPARE(program.window->record().HomePage, std::string("http://"));
        // The file still holds the earlier producer, so only the switch kept it out of the record.
        QCOMPARE(ReadAppSettings(program.folder.settingsFile(), "").Producer, Sjis("作者さん"));
        // No dialog appeared that the test had not scripted.
        QCOMPARE(program.dialogs.unscriptedCount, 0);
    }
};

QTEST_MAIN(BaseOptionTest)
#include "base_option_test.moc"
