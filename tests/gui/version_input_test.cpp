// The version dialog: what it composes, what it remembers in the project INI file (and
// nothing without a project), its arrows and key filter.

#include "gui/controls/Beep.h"
#include "gui/controls/Cp932InputGuard.h"
#include "gui/editing/VersionInputForm.h"
#include "gui_test_support.h"
#include "text/ini.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace bw;
namespace fs = std::filesystem;

namespace {

// Per-test state: a program folder, scripted dialogs that record what would be shown, the CP932
// guard the dialog reports to, and a record from StartupDefaults. Only bindProject sets the
// record's IniPath to a real project file; tests that skip it run the dialog without a project.
struct DialogFixture {
    test::ProgramFolder folder;
    test::ScriptedDialogs dialogs;
    gui::Cp932InputGuard guard;
    ReadMeProject record = StartupDefaults();

    /// Binds the record to a project INI file holding other sections already.
    fs::path bindProject() {
        // Lies under the program folder's home, so the tests that scan that folder also see this
        // file.
        record.IniPath = folder.home() / "project" / "Soft" / "Soft.ini";
        // Writes two unrelated sections as Shift-JIS bytes with CRLF line ends. The remembering
        // test later checks that these exact bytes still open the file.
        test::WriteBytes(record.IniPath, Sjis("[OneLine]\r\nSoftName=ソフト\r\n[Preview]\r\nIndent=6\r\n"));
        return record.IniPath;
    }
};

/// The six controls of a dialog, in the order of the version text.
struct Controls {
    QComboBox* prefix;
    QLineEdit* numbers[4];
    QComboBox* extra;

    // Looks each control up by its object name. findChild returns null when no child matches, so a
    // renamed control makes the later dereferences crash rather than fail a comparison.
    explicit Controls(gui::TVersionInput& d) {
        prefix = d.findChild<QComboBox*>(QStringLiteral("VerCmbBox"));
        for (int k = 0; k < 4; ++k)
            numbers[k] = d.findChild<QLineEdit*>(QStringLiteral("VerEdit%1").arg(k + 1));
        extra = d.findChild<QComboBox*>(QStringLiteral("ExtraCmbBox"));
    }
    // Fills all six controls. n needs at least four entries. The combo boxes take the text through
    // setEditText, so it need not be one of their list entries.
    void set(const QString& p, const QStringList& n, const QString& e) {
        prefix->setEditText(p);
        for (int k = 0; k < 4; ++k)
            numbers[k]->setText(n[k]);
        extra->setEditText(e);
    }
    // Gives the texts in the same order set takes them, which lets a test compare all six at once
    // against one list.
    QStringList texts() const {
        return {prefix->currentText(), numbers[0]->text(), numbers[1]->text(),
                numbers[2]->text(),    numbers[3]->text(), extra->currentText()};
    }
};

// Clicks the OK button as a user would, so the dialog's own accept path runs, including the length
// check and the INI write.
void ClickOk(gui::TVersionInput& d) {
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
}

// Sends each character with Key_unknown and the character as its text. A filter therefore has to
// judge by the text, which also covers characters with no key code, such as the full-width digit.
void Type(QWidget* w, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

/// Shows the dialog as the active window with the focus in the extra box; the box, or null
/// when the platform gives no active window.
QComboBox* FocusExtraBox(gui::TVersionInput& d) {
    d.show();
    d.activateWindow();
    // qWaitForWindowActive gives false when the window does not become active within its timeout.
    // Callers then skip the test instead of failing it.
    if (!QTest::qWaitForWindowActive(&d)) return nullptr;
    QComboBox* extra = Controls(d).extra;
    extra->setFocus();
    return extra;
}

/// A key where the window system sends it: to the open list, else to the active window.
void TypeKey(Qt::Key key) {
    // While the extra box's list is open, it is the active popup. Keys must go to it, as the
    // window system would send them.
    QWidget* target =
        QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeWindow();
    // Clicking on the QWindow rather than a widget lets Qt's own focus and popup routing pick the
    // receiving control.
    QTest::keyClick(target->windowHandle(), key);
}

// field counts from 1 to 4, as in the spinner's name "Ver<field>UpDown". which is the tool
// button's object name, "UpButton" or "DownButton".
QToolButton* Arrow(gui::TVersionInput& d, int field, const char* which) {
    return d.findChild<QWidget*>(QStringLiteral("Ver%1UpDown").arg(field))
        ->findChild<QToolButton*>(QLatin1String(which));
}

} // namespace

class VersionInputTest : public QObject {
    Q_OBJECT
  private slots:
    void composesTheVersionFromTheControls() {
        struct Case {
            const char16_t* prefix;
            QStringList numbers;
            const char16_t* extra;
            const char16_t* version;
        };
        // The rule the cases show: the prefix and a space come first whenever the prefix is
        // non-empty, and the numbers are joined by dots. Empty numbers before a filled one are
        // kept, while trailing empty ones are dropped: "ver" with "", "3", "", "" gives "ver .3".
        // The extra follows after one space only when it is present.
        const Case cases[] = {
            {u"ver",
             {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("5")},
             u"β",
             u"ver 1.2.0.5 β"},
            {u"",
             {QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")},
             u"",
             u"2.0.0.0"},
            {u"ver", {QString(), QStringLiteral("3"), QString(), QString()}, u"", u"ver .3"},
            {u"ver", {QString(), QString(), QString(), QString()}, u"", u"ver "},
            {u"バージョン",
             {QStringLiteral("1"), QString(), QString(), QString()},
             u"＋",
             u"バージョン 1 ＋"},
            {u"", {QString(), QString(), QString(), QString()}, u"", u""}, // replaces the old text
        };
        // Each case gets a fresh fixture, so no case reads what an earlier one stored.
        for (const Case& c : cases) {
            DialogFixture f;
            f.record.Version = "old";
            gui::TVersionInput d(f.folder.folders(), f.record.IniPath, f.dialogs, f.guard);
            Controls(d).set(QString::fromUtf16(c.prefix), c.numbers, QString::fromUtf16(c.extra));
            ClickOk(d);
            QCOMPARE(d.result(), int(QDialog::Accepted));
            // Version() returns bytes, so the expected text goes through Sjis. A non-ASCII prefix
            // or extra is then compared in its CP932 form.
            QCOMPARE(d.Version(), Sjis(QString::fromUtf16(c.version).toStdString()));
        }
    }

    // First try: "ver " (4) + 1500 + "." (1) + 1500 makes 3005 bytes, which is over 2047. OK
    // refuses, the dialog stays open, and the guard emits tooLong once with the limit and beeps
    // once. Second try: 4 + 1000 + 1 + 1000 + 1 + 41 makes exactly 2047, which is accepted.
    void aVersionLongerThanTheFieldTakesIsRefused() {
        // Each box takes 2047 bytes, the version they make no more than the field does.
        DialogFixture f;
        f.record.Version = "old";
        gui::TVersionInput d(f.folder.folders(), f.record.IniPath, f.dialogs, f.guard);
        QSignalSpy tooLong(&f.guard, &gui::Cp932InputGuard::tooLong);
        // Reads the beep count before the click, so the check counts only the beep that this
        // refusal causes.
        const int beeps = gui::BeepCount();
        Controls(d).set(QStringLiteral("ver"),
                        {QString(1500, u'1'), QString(1500, u'2'), QString(), QString()}, QString());
        ClickOk(d);
        QCOMPARE(d.result(), int(QDialog::Rejected)); // still open
        QCOMPARE(tooLong.count(), 1);
        QCOMPARE(tooLong.at(0).at(0).toInt(), 2047);
        QCOMPARE(gui::BeepCount(), beeps + 1);
        Controls(d).set(QStringLiteral("ver"),
                        {QString(1000, u'1'), QString(1000, u'2'), QString(), QString()},
                        QString(41, u'x')); // "ver " 1000 "." 1000 " " 41: 2047 bytes
        ClickOk(d);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.Version().size(), std::size_t(2047));
    }

    void withoutAProjectItStartsEmptyAndWritesNothing() {
        DialogFixture f;
        gui::TVersionInput d(f.folder.folders(), f.record.IniPath, f.dialogs, f.guard);
        Controls controls(d);
        // Without a project, the prefix and extra start empty and each number starts at "0".
        QCOMPARE(controls.texts(), (QStringList{QString(), QStringLiteral("0"), QStringLiteral("0"),
                                                QStringLiteral("0"), QStringLiteral("0"), QString()}));
        controls.set(QStringLiteral("ver"), {QStringLiteral("3"), QStringLiteral("1"), QString(), QString()},
                     QStringLiteral("α"));
        ClickOk(d);
        QCOMPARE(d.Version(), Sjis("ver 3.1 α"));
        // Nothing was written anywhere in the program folder.
        for (const auto& entry : fs::recursive_directory_iterator(f.folder.home()))
            QVERIFY2(entry.is_directory(), entry.path().c_str());
        // Skipping the write is silent: no message box was requested.
        QVERIFY(f.dialogs.shown.empty());
    }

    void remembersTheLastInputInTheProjectIniFile() {
        DialogFixture f;
        const fs::path ini = f.bindProject();
        const std::string before = test::ReadBytes(ini);
        {
            gui::TVersionInput d(f.folder.folders(), f.record.IniPath, f.dialogs, f.guard);
            // "0" is the default the dialog shows while the project file has no [VerInput] section
            // yet.
            QCOMPARE(Controls(d).texts()[1], QStringLiteral("0")); // no key yet
            Controls(d).set(
                QStringLiteral("バージョン"),
                {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("5")},
                QStringLiteral("β"));
            ClickOk(d);
        }
        // All six values live in the [VerInput] section under VerCmb, VerEd1 to VerEd4 and +alpha.
        // The "?" default makes a missing key fail the comparison.
        const IniFile stored = LoadIniFile(ini).ini;
        QCOMPARE(stored.ReadString("VerInput", "VerCmb", "?"), Sjis("バージョン"));
        QCOMPARE(stored.ReadString("VerInput", "VerEd1", "?"), std::string("1"));
        QCOMPARE(stored.ReadString("VerInput", "VerEd2", "?"), std::string("2"));
        QCOMPARE(stored.ReadString("VerInput", "VerEd3", "?"), std::string("0"));
        QCOMPARE(stored.ReadString("VerInput", "VerEd4", "?"), std::string("5"));
        QCOMPARE(stored.ReadString("VerInput", "+alpha", "?"), Sjis("β"));
        // The project's own sections stay byte for byte.
        QVERIFY(test::ReadBytes(ini).starts_with(before));

        // "キャンセル" changes nothing; the next opening shows what the last OK stored.
        f.record.Version = "kept";
        // Snapshot of the file after OK. Comparing against it proves that Cancel writes nothing at
        // all.
        const std::string afterOk = test::ReadBytes(ini);
        {
            gui::TVersionInput d(f.folder.folders(), f.record.IniPath, f.dialogs, f.guard);
            Controls(d).set(
                QStringLiteral("x"),
                {QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("9")},
                QStringLiteral("y"));
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("CancelBtn")), Qt::LeftButton);
            QCOMPARE(d.result(), int(QDialog::Rejected));
        }
        // Cancel leaves the record's version as it was.
        QCOMPARE(f.record.Version, std::string("kept"));
        QCOMPARE(test::ReadBytes(ini), afterOk);
        // A third dialog restores all six controls from the values the first OK stored.
        gui::TVersionInput again(f.folder.folders(), f.record.IniPath, f.dialogs, f.guard);
        QCOMPARE(Controls(again).texts(),
                 (QStringList{QStringLiteral("バージョン"), QStringLiteral("1"), QStringLiteral("2"),
                              QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("β")}));
    }

    // The "Gone" folder is never created. The write fails, yet OK still accepts and the version is
    // set.
    void aFailedWriteIsReportedAndTheVersionStillSet() {
        DialogFixture f;
        // The project folder is gone: the INI file cannot be written.
        f.record.IniPath = f.folder.home() / "project" / "Gone" / "Gone.ini";
        gui::TVersionInput d(f.folder.folders(), f.record.IniPath, f.dialogs, f.guard);
        Controls(d).set(QStringLiteral("ver"), {QStringLiteral("1"), QString(), QString(), QString()},
                        QString());
        ClickOk(d);
        QCOMPARE(d.Version(), std::string("ver 1"));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const auto messages = f.dialogs.messages();
        QCOMPARE(messages.size(), std::size_t(1));
        QCOMPARE(messages[0].caption, QStringLiteral("Brindlewocket"));
        // One message goes to the user: the program caption and the INI path followed by the
        // Japanese "cannot write" text.
        QCOMPARE(messages[0].text, test::Q(f.record.IniPath) + QStringLiteral(" に書き込めません"));
        // The failed write does not create the missing project folder.
        QVERIFY(!fs::exists(f.record.IniPath.parent_path()));
    }

    // Only field 1 filters keys. It drops "a", "-", "." and the full-width "５" and keeps "12".
    // Field 2 takes "1a" as typed. Backspace passes the filter. Fields 3 and 4 were cleared and
    // the prefix is empty, so the version is "1.1a".
    void onlyTheMajorNumberFiltersItsKeys() {
        DialogFixture f;
        gui::TVersionInput d(f.folder.folders(), f.record.IniPath, f.dialogs, f.guard);
        Controls controls(d);
        for (QLineEdit* e : controls.numbers)
            e->clear();
        Type(controls.numbers[0], QStringLiteral("1a-.５2"));
        Type(controls.numbers[1], QStringLiteral("1a"));
        QCOMPARE(controls.numbers[0]->text(), QStringLiteral("12"));
        QCOMPARE(controls.numbers[1]->text(), QStringLiteral("1a"));
        QTest::keyClick(controls.numbers[0], Qt::Key_Backspace);
        QCOMPARE(controls.numbers[0]->text(), QStringLiteral("1"));
        ClickOk(d);
        QCOMPARE(d.Version(), std::string("1.1a"));
    }

    void typingInTheExtraBoxOpensItsListAndGoesOnInTheBox() {
        DialogFixture f;
        gui::TVersionInput d(f.folder.folders(), f.record.IniPath, f.dialogs, f.guard);
        QComboBox* extra = FocusExtraBox(d);
        if (!extra) QSKIP("the platform gives no active window");
        // Keys go where the window system sends them: to the list once it is open.
        TypeKey(Qt::Key_A);
        QVERIFY(extra->view()->isVisible());
        TypeKey(Qt::Key_B);
        TypeKey(Qt::Key_C);
        TypeKey(Qt::Key_Backspace);
        QCOMPARE(extra->currentText(), QStringLiteral("ab"));
        TypeKey(Qt::Key_Escape);
        // QTRY_VERIFY polls, because the list may hide after the key event returns.
        QTRY_VERIFY(!extra->view()->isVisible());
        QCOMPARE(extra->currentText(), QStringLiteral("ab"));
        ClickOk(d);
        QCOMPARE(d.Version(), std::string("0.0.0.0 ab"));
    }

    void enterKeepsTheTypedExtraUnlessTheUserMovedInTheList() {
        struct Case {
            const char* name;
            QList<Qt::Key> keys; ///< typed after "+" opened the list
            QString text;        ///< the box's text after the last key
        };
        // "+" opens the list with "+" in the box. Return keeps the typed text unless the last keys
        // before it were moves in the list. Two Downs with nothing typed after them pick the entry
        // they reach, "β".
        const Case cases[] = {
            {"typed text wins", {Qt::Key_B, Qt::Key_Return}, QStringLiteral("+b")},
            {"a moved-to entry is picked", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, QStringLiteral("β")},
            {"typing after moving wins again",
             {Qt::Key_Down, Qt::Key_B, Qt::Key_Return},
             QStringLiteral("+b")},
        };
        for (const Case& c : cases) {
            DialogFixture f;
            gui::TVersionInput d(f.folder.folders(), f.record.IniPath, f.dialogs, f.guard);
            QComboBox* extra = FocusExtraBox(d);
            if (!extra) QSKIP("the platform gives no active window");
            TypeKey(Qt::Key_Plus);
            QVERIFY2(extra->view()->isVisible(), c.name);
            for (Qt::Key key : c.keys)
                TypeKey(key);
            QTRY_VERIFY2(!extra->view()->isVisible(), c.name);
            // Return is consumed by the open list, so the dialog stays visible.
            QVERIFY2(d.isVisible(), c.name); // Enter closed the list, not the dialog
            QCOMPARE(extra->currentText(), c.text);
        }
    }

    void theArrowsStepWithinZeroToHundred() {
        DialogFixture f;
        gui::TVersionInput d(f.folder.folders(), f.record.IniPath, f.dialogs, f.guard);
        Controls controls(d);
        QLineEdit* minor = controls.numbers[1];
        struct Case {
            const char* start;
            const char* arrow; // "UpButton", "DownButton", or a key: "Up", "Down"
            const char* after;
        };
        // Values stay within 0 to 100. Up on 100 and Down on 0 leave the value unchanged. An
        // out-of-range "250" is clamped to 100 before stepping, so Down gives 99. The Up and Down
        // keys in the field step like the buttons do.
        const Case cases[] = {
            {"5", "UpButton", "6"},      {"5", "DownButton", "4"}, {"100", "UpButton", "100"},
            {"0", "DownButton", "0"},    {"7", "Up", "8"},         {"0", "Down", "0"},
            {"250", "DownButton", "99"},
        };
        for (const Case& c : cases) {
            // Each case sets its start text, so the result depends only on that text and the
            // arrow.
            minor->setText(QLatin1String(c.start));
            if (std::string_view(c.arrow) == "Up")
                QTest::keyClick(minor, Qt::Key_Up);
            else if (std::string_view(c.arrow) == "Down")
                QTest::keyClick(minor, Qt::Key_Down);
            else
                QTest::mouseClick(Arrow(d, 2, c.arrow), Qt::LeftButton);
            QVERIFY2(minor->text() == QLatin1String(c.after), c.start);
        }
        // A field that holds no number steps from the last number it showed.
        minor->setText(QStringLiteral("3"));
        QTest::mouseClick(Arrow(d, 2, "UpButton"), Qt::LeftButton);
        minor->setText(QStringLiteral("beta"));
        QTest::mouseClick(Arrow(d, 2, "UpButton"), Qt::LeftButton);
        QCOMPARE(minor->text(), QStringLiteral("5"));
        // Each field has its own arrows.
        QCOMPARE(controls.numbers[0]->text(), QStringLiteral("0"));
        // Field 4's Up changes only numbers[3], from 0 to 1. The check before it shows that field
        // 1 was untouched by the clicks on field 2.
        QTest::mouseClick(Arrow(d, 4, "UpButton"), Qt::LeftButton);
        QCOMPARE(controls.numbers[3]->text(), QStringLiteral("1"));
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a separate test.
QTEST_MAIN(VersionInputTest)
#include "version_input_test.moc"
