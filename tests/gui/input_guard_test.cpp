// Characters CP932 cannot hold are refused wherever they arrive; bytes of a loaded file that
// do not decode survive showing and editing.

#include "gui/app/MAINForm.h"
#include "gui/app/PreviewPage.h"
#include "gui/controls/Beep.h"
#include "gui/controls/Cp932InputGuard.h"
#include "gui/controls/ReadMeView.h"
#include "main_window_fixture.h"
#include "text/cp932.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>

using namespace bw;
using namespace bw::test;
using bw::gui::Cp932InputGuard;

namespace {

/// The long-text and preview pages are built when first shown.
void ShowEveryPage(gui::TMAIN& window) {
    // Walks the tabs from last to first so every page gets built, ending back on the first tab;
    // fields on pages not yet built cannot be found by name.
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    for (int i = pages->count() - 1; i >= 0; --i)
        pages->setCurrentIndex(i);
}

// Sends the whole text as one key press with Key_unknown, so a surrogate pair such as kEmoji
// arrives as one typed event.
void Type(QWidget* w, const QString& text) {
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text, Qt::NoModifier);
}

// Delivers text as an input method commit, a way in separate from key events and pasting that the
// guard has to cover too.
void Commit(QWidget* w, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(w, &event);
}

// Lies outside the Basic Multilingual Plane, so QString holds it as two UTF-16 units, and CP932
// has no code for it.
const QString kEmoji = QStringLiteral("\U0001F600");

} // namespace

class InputGuardTest : public QObject {
    Q_OBJECT
  private slots:
    // Each row pairs a text with the character FirstUnencodable must report, or an empty QString
    // when every character encodes; the private code point row must count as encodable.
    void firstUnencodable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bad");
        QTest::newRow("kana and kanji") << QStringLiteral("ｱあ漢①～") << QString();
        QTest::newRow("undecodable byte shown as private code point")
            << QStringLiteral("a\uF780b") << QString();
        QTest::newRow("emoji") << (QStringLiteral("ok") + kEmoji) << kEmoji;
        QTest::newRow("euro sign") << QStringLiteral("5€") << QStringLiteral("€");
        QTest::newRow("hangul") << QStringLiteral("あ한") << QStringLiteral("한");
    }
    void firstUnencodable() {
        QFETCH(QString, text);
        QFETCH(QString, bad);
        QCOMPARE(Cp932InputGuard::FirstUnencodable(text), bad);
    }

    // Per field: "あ" is kept while the emoji key, the Korean commit and the "x€y" paste are each
    // refused whole, giving three signals and three beeps, the first signal carrying the emoji
    // itself.
    void lineEditsAndComboBoxesRefuseTypingAndPasting() {
        Cp932InputGuard guard;
        QSignalSpy refused(&guard, &Cp932InputGuard::refused);
        QLineEdit edit;
        QComboBox combo;
        combo.setEditable(true);
        guard.attach(&edit);
        guard.attach(&combo);
        // The same checks run on a plain line edit and on the editable combo's inner line edit;
        // the spy is cleared per field because it collects across both.
        for (QLineEdit* field : {&edit, combo.lineEdit()}) {
            refused.clear();
            const int beeps = gui::BeepCount();
            Type(field, QStringLiteral("あ"));
            Type(field, kEmoji);
            Commit(field, QStringLiteral("한국"));
            QApplication::clipboard()->setText(QStringLiteral("x€y"));
            field->paste();
            QCOMPARE(field->text(), QStringLiteral("あ"));
            QCOMPARE(refused.count(), 3);
            QCOMPARE(refused.at(0).at(0).toString(), kEmoji);
            QCOMPARE(gui::BeepCount(), beeps + 3);
            // An all-encodable paste after the refusals is inserted at the cursor, so a refusal
            // does not lock the field.
            QApplication::clipboard()->setText(QStringLiteral("漢字"));
            field->paste();
            QCOMPARE(field->text(), QStringLiteral("あ漢字"));
        }
    }

    // Line breaks are dropped silently with no controlRefused signal, while any other control
    // character except tab refuses the whole insertion with a beep.
    void singleLineFieldsDropLineBreaksAndRefuseControlCharacters() {
        Cp932InputGuard guard;
        QSignalSpy refused(&guard, &Cp932InputGuard::controlRefused);
        QLineEdit edit;
        QComboBox combo;
        combo.setEditable(true);
        guard.attach(&edit);
        // 40 is a byte limit, as in aByteLimitCountsCp932Bytes; every text pasted here stays under
        // it.
        guard.attach(&combo, 40);
        for (QLineEdit* field : {&edit, combo.lineEdit()}) {
            refused.clear();
            field->clear();
            // Line breaks go from pasted, committed and dropped text, wherever they stand.
            QApplication::clipboard()->setText(QStringLiteral("v1\n[Preview]\r\nStyle=evil\r"));
            field->paste();
            QCOMPARE(field->text(), QStringLiteral("v1[Preview]Style=evil"));
            QCOMPARE(field->cursorPosition(), field->text().size());
            // Committing "\na\n" at position 2 inserts only "a", so the cursor lands at 3, just
            // after the kept character.
            field->setCursorPosition(2);
            Commit(field, QStringLiteral("\na\n"));
            QCOMPARE(field->text(), QStringLiteral("v1a[Preview]Style=evil"));
            QCOMPARE(field->cursorPosition(), 3);
            QMimeData mime;
            mime.setText(QStringLiteral("\r\nz"));
            QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field, &enter);
            QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field, &drop);
            QVERIFY(field->text().contains(u'z'));
            QVERIFY(!field->text().contains(u'\n') && !field->text().contains(u'\r'));
            QCOMPARE(refused.count(), 0);

            // Other control characters are refused whole, tab is taken.
            field->setText(QStringLiteral("ok"));
            const int beeps = gui::BeepCount();
            // Four pastes plus the backspace commit give five refusals while the text stays "ok";
            // each signal carries the first control character of its text, so "x\x01y" reports
            // 0x01 and "\x1B[31m" reports 0x1B.
            for (const QString& bad : {QStringLiteral("x\x01y"), QStringLiteral("\x1B[31m"),
                                       QStringLiteral("\x7F"), QStringLiteral("nul") + QChar(0)}) {
                QApplication::clipboard()->setText(bad);
                field->paste();
            }
            Commit(field, QStringLiteral("\x08"));
            QCOMPARE(field->text(), QStringLiteral("ok"));
            QCOMPARE(refused.count(), 5);
            QCOMPARE(refused.at(0).at(0).value<QChar>(), QChar(0x01));
            QCOMPARE(refused.at(1).at(0).value<QChar>(), QChar(0x1B));
            QCOMPARE(refused.at(3).at(0).value<QChar>(), QChar(0x00)); // a NUL passed unseen
            QCOMPARE(gui::BeepCount(), beeps + 5);
            // Tab is the one control character let through.
            QApplication::clipboard()->setText(QStringLiteral("\tb"));
            field->paste();
            QCOMPARE(field->text(), QStringLiteral("ok\tb"));

            // A value set by the program keeps its control characters, and editing around
            // them goes on.
            field->setText(QStringLiteral("a\x01"
                                          "b"));
            // Trace: "a\x01b", then End and "c" gives "a\x01bc", then Home and Delete removes "a";
            // the count stays at five, so editing beside a control character already there is
            // never refused.
            field->end(false);
            QTest::keyClicks(field, QStringLiteral("c"));
            QTest::keyClick(field, Qt::Key_Home);
            QTest::keyClick(field, Qt::Key_Delete);
            QCOMPARE(field->text(), QStringLiteral("\x01"
                                                   "bc"));
            QCOMPARE(refused.count(), 5);
        }
        // The code is shown as two uppercase hex digits after "0x".
        QCOMPARE(Cp932InputGuard::ControlRefusalMessage(QChar(0x1B)),
                 QStringLiteral("制御文字（0x1B）は入力できません"));
    }

    // The limit counts CP932 bytes: the first "【" takes 2 of 3, the second would make 4 and is
    // refused, "a" makes 3 and "b" is refused.
    void aByteLimitCountsCp932Bytes() {
        Cp932InputGuard guard;
        QLineEdit edit;
        guard.attach(&edit, 3);
        Type(&edit, QStringLiteral("【"));
        Type(&edit, QStringLiteral("【"));
        QTest::keyClicks(&edit, QStringLiteral("ab"));
        QCOMPARE(edit.text(), QStringLiteral("【a"));
    }

    // Ctrl+V is sent as a key rather than calling paste(), so the shortcut path of
    // TGuardedTextEdit is what gets checked.
    void plainTextEditorsRefuseEveryWayIn() {
        Cp932InputGuard guard;
        QSignalSpy refused(&guard, &Cp932InputGuard::refused);
        gui::TGuardedTextEdit edit;
        guard.attach(&edit);
        Type(&edit, QStringLiteral("あ"));
        Type(&edit, kEmoji);
        Commit(&edit, QStringLiteral("€"));
        QApplication::clipboard()->setText(QStringLiteral("한"));
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.toPlainText(), QStringLiteral("あ"));
        QCOMPARE(refused.count(), 3);

        // The context menu's paste is guarded as well.
        edit.show();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    edit.viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(edit.viewport(), &menuEvent);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // The menu's paste is found by its object name and triggered directly; its refusal is the
        // fourth.
        QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
        QVERIFY(paste);
        paste->trigger();
        menu->close();
        QCOMPARE(edit.toPlainText(), QStringLiteral("あ"));
        QCOMPARE(refused.count(), 4);

        // Encodable text through the shortcut and the commit is still taken after the refusals.
        QApplication::clipboard()->setText(QStringLiteral("い"));
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        Commit(&edit, QStringLiteral("う"));
        QCOMPARE(edit.toPlainText(), QStringLiteral("あいう"));
    }

    // A refusal in a main window field leaves the record unchanged ("*" is its starting value) and
    // puts exactly RefusalMessage of the character in the status bar.
    void theMainWindowReportsRefusalsInItsStatusBar() {
        MainWindowFixture f;
        gui::TMAIN& window = *f.window;
        ShowEveryPage(window);
        auto* line = window.findChild<QLineEdit*>(QStringLiteral("HorizLine1Edit"));
        Type(line, kEmoji);
        QCOMPARE(window.record().Preview.HorizLine1, std::string("*"));
        QVERIFY(window.statusBar()->currentMessage().contains(kEmoji));
        QCOMPARE(window.statusBar()->currentMessage(), Cp932InputGuard::RefusalMessage(kEmoji));
    }

    // Every named field, line edit or editable combo on every page, must drop the break from
    // "a\nb" and refuse the 0x02 paste; 19 names give 19 signals, and the last status message
    // names 0x02.
    void everySingleLineFieldOfTheMainWindowDropsLineBreaks() {
        MainWindowFixture f;
        gui::TMAIN& window = *f.window;
        ShowEveryPage(window);
        QSignalSpy refused(&window.inputGuard(), &Cp932InputGuard::controlRefused);
        for (const char* name :
             {"SoftTitleEdit", "ProducerEdit", "VersionEdit", "ArcNameEdit", "CopyRightEdit", "HomePageEdit",
              "MailAdrsEdit", "UpDateCmbBox", "ArcExtCmbBox", "kindCmbBox", "DevLangCmbBox", "RunTimeCmbBox",
              "Other1Edit", "Other2Edit", "Other3Edit", "LeftBracketCmb", "RightBracketCmb", "HorizLine1Edit",
              "HorizLine2Edit"}) {
            QWidget* w = window.findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(w, name);
            auto* combo = qobject_cast<QComboBox*>(w);
            QLineEdit* field = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(w);
            QVERIFY2(field, name);
            field->clear();
            QApplication::clipboard()->setText(QStringLiteral("a\nb"));
            field->paste();
            QCOMPARE(field->text(), QStringLiteral("ab"));
            QApplication::clipboard()->setText(QStringLiteral("\x02"));
            field->paste();
            QCOMPARE(field->text(), QStringLiteral("ab"));
        }
        QCOMPARE(refused.count(), 19);
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("制御文字（0x02）は入力できません"));
    }

    void singleLineValuesComeBackAsTypedThroughSaveAndReopen() {
        // Pasted into the fields of an open project, saved, and opened in a new window: what
        // a field took comes back as typed (the INI reader trims blanks, drops enclosing
        // quotes and keeps 2047 bytes); what would go beyond a field's limit is refused whole
        // with the beep and the message, never cut.
        MainWindowFixture f;
        const fs::path project = f.folder.makeProject("Foo", [](ReadMeProject& p) {
            p.Preview.LeftBracket = Sjis("【【【"); // longer than the picker takes
        });
        ShowEveryPage(*f.window);
        f.open(project);
        const QString kanji = QStringLiteral("表");
        // Each case pastes over a selected field. Worked bytes: 2047 'a' and 2045 'h' plus 表 (2
        // bytes) both make 2047 and are taken; 2048 'r' and 2046 'k' plus 表 make 2048, and 】】
        // makes 4 against 3, so those are refused.
        struct Case {
            const char* field;
            QString typed;
            int limit = 0; // the message's limit when refused, 0 when taken
        } cases[] = {
            {"SoftTitleEdit", QStringLiteral("  blanks at both ends  ")},
            {"ProducerEdit", QStringLiteral("\"Quoted Tool\"")},
            {"VersionEdit", QStringLiteral("'1.0'")},
            {"CopyRightEdit", QStringLiteral("\"")},
            {"MailAdrsEdit", QStringLiteral("\tme@example.com ")},
            {"ArcNameEdit", QString(2047, u'a')},
            {"HomePageEdit", QString(2045, u'h') + kanji},
            {"DevLangCmbBox", QStringLiteral("'C++'  ")},
            {"Other1Edit", QStringLiteral(" ' ")},
            {"HorizLine1Edit", QStringLiteral(" -")},
            {"RunTimeCmbBox", QString(2048, u'r'), 2047},
            {"kindCmbBox", QString(2046, u'k') + kanji, 2047},
            {"Other2Edit", QString(100000, u'o'), 2047}, // was cut to 32,767 characters
            {"RightBracketCmb", QStringLiteral("】】"), 3},
        };
        const auto lineOf = [&](const char* name) {
            QWidget* w = f.child<QWidget>(name);
            auto* combo = qobject_cast<QComboBox*>(w);
            return combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(w);
        };
        // Refused cases must leave the field as before, beep once and show the field's limit in
        // the status bar; taken cases must read exactly as pasted without a beep.
        QSignalSpy tooLong(&f.window->inputGuard(), &Cp932InputGuard::tooLong);
        for (const Case& c : cases) {
            QLineEdit* field = lineOf(c.field);
            field->selectAll();
            const QString before = field->text();
            const int beeps = gui::BeepCount();
            QApplication::clipboard()->setText(c.typed);
            field->paste();
            if (c.limit == 0) {
                QCOMPARE(field->text(), c.typed);
                QCOMPARE(gui::BeepCount(), beeps);
            } else {
                QCOMPARE(field->text(), before);
                QCOMPARE(gui::BeepCount(), beeps + 1);
                QCOMPARE(f.window->statusBar()->currentMessage(),
                         QStringLiteral("この欄には%1バイトまでしか入力できません").arg(c.limit));
            }
        }
        // One tooLong signal for each of the four refused cases.
        QCOMPARE(tooLong.count(), 4);
        // Typing at the limit is refused; a loaded value over it may still be shortened.
        QTest::keyClicks(lineOf("ArcNameEdit"), QStringLiteral("z"));
        QCOMPARE(lineOf("ArcNameEdit")->text(), QString(2047, u'a'));
        QLineEdit* left = lineOf("LeftBracketCmb");
        QCOMPARE(left->text(), QStringLiteral("【【【"));
        left->end(false);
        QTest::keyClick(left, Qt::Key_Backspace);
        QCOMPARE(left->text(), QStringLiteral("【【"));
        QCOMPARE(tooLong.count(), 5);

        // Clearing the recorded dialogs first lets the count check only what saving showed.
        f.dialogs.shown.clear();
        f.trigger("mnSave1");
        QCOMPARE(f.dialogs.messages().size(), std::size_t(1)); // "保存しました"
        f.start();
        ShowEveryPage(*f.window);
        f.open(project);
        // After reopening, every taken value reads back as pasted, blanks and quotes included, and
        // the shortened bracket comes back as "【【".
        for (const Case& c : cases)
            if (c.limit == 0) QCOMPARE(lineOf(c.field)->text(), c.typed);
        QCOMPARE(lineOf("LeftBracketCmb")->text(), QStringLiteral("【【"));
        const ReadMeProject& r = f.window->record();
        QCOMPARE(r.SoftName, std::string("  blanks at both ends  "));
        QCOMPARE(r.Producer, std::string("\"Quoted Tool\""));
        QCOMPARE(r.HomePage, std::string(2045, 'h') + Sjis("表"));
        QCOMPARE(r.Preview.HorizLine1, std::string(" -"));
    }

    void displayDecodingAgreesWithTheCore() {
        // Every single byte, every two-byte sequence (alone and followed by a letter) and a
        // lead byte cut off at the end decode exactly as the core's lossless display decoding,
        // in short texts and in long ones (which are decoded by table).
        auto core = [](const std::string& bytes) {
            return QString::fromStdString(Cp932ToDisplayUtf8(bytes));
        };
        // Each of the 65,536 byte pairs is followed by "A", so a pair whose second byte does not
        // complete a character is checked for where decoding picks up again; the whole text is
        // 196,608 bytes.
        std::string all;
        for (int b = 0; b < 256; ++b) {
            const std::string one(1, static_cast<char>(b));
            QCOMPARE(gui::FromCp932(one), core(one));
            for (int c = 0; c < 256; ++c)
                all += one + static_cast<char>(c) + "A";
        }
        QCOMPARE(gui::FromCp932(all), core(all));
        // 0x82 at the very end is a lead byte with no trail byte; it is checked alone and after
        // the long text.
        const std::string cut = "ok\x82";
        QCOMPARE(gui::FromCp932(cut), core(cut));
        const std::string longCut = all + cut;
        QCOMPARE(gui::FromCp932(longCut), core(longCut));
    }

    void undecodableBytesSurviveShowingAndEditing() {
        MainWindowFixture f;
        gui::TMAIN& window = *f.window;
        // 0x80 and 0xFD decode to nothing in CP932; 0x82 0xA0 is a lead byte with no character.
        const std::string raw = "\x80-\xFD-\x82\xA0";
        // The raw bytes go straight into the record and the page is reloaded from it; typing "x"
        // at the end must write back exactly raw plus "x", so the bytes survive display and
        // editing.
        window.record().Preview.HorizLine1 = raw;
        window.record().SectionText[Section::introduction] = raw;
        window.previewPage()->LoadFromRecord();
        auto* line = window.findChild<QLineEdit*>(QStringLiteral("HorizLine1Edit"));
        line->end(false);
        QTest::keyClicks(line, QStringLiteral("x"));
        QCOMPARE(window.record().Preview.HorizLine1, raw + "x");

        window.previewPage()->Refresh();
        const QString shown = window.findChild<gui::TReadMeView*>(QStringLiteral("PreviewMemo"))->text();
        QVERIFY(shown.contains(gui::FromCp932(raw)));
        // The preview's first line, encoded back, must equal the composer's first ReadMe line byte
        // for byte, and encoding it must succeed.
        QCOMPARE(gui::ToCp932(shown.section(u'\n', 0, 0)),
                 std::optional<std::string>((*window.composer().ReadMeLines)[0]));
    }
};

QTEST_MAIN(InputGuardTest)
#include "input_guard_test.moc"
