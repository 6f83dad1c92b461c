// The preview page: the style list and its popup, user layouts, the refresh button and the
// option fields, and how an opened project's style is shown.

#include "composer/markdown.h"
#include "gui/app/MAINForm.h"
#include "gui/app/MarkdownLook.h"
#include "gui/app/PreviewPage.h"
#include "gui/controls/Beep.h"
#include "gui/controls/ReadMeView.h"
#include "gui/controls/WinSpinEdit.h"
#include "main_window_fixture.h"
#include "text/ini.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFontInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>

using namespace bw;
using namespace bw::test;
using bw::gui::TMAIN;

namespace {

// Wraps the main-window fixture with the preview page made current at construction. Every test
// therefore starts with the page's controls in place. The helpers look up those controls by object
// name on each call.
struct Fixture : MainWindowFixture {
    Fixture() {
        // The page is built when first shown, and refreshed after an open while it is shown.
        pages()->setCurrentIndex(2);
    }
    // Looks up the style list by its object name on every call, so a rebuilt list is still found.
    QComboBox* styles() const { return child<QComboBox>("FormatCmb"); }
    // A click on the refresh button is how these tests rebuild the preview text from the window's
    // record.
    void refresh() const { child<QPushButton>("RefreshBtn")->click(); }
    // Collects the item texts in list order, so a comparison checks both which styles are offered
    // and their order.
    QStringList styleNames() const {
        QStringList names;
        for (int i = 0; i < styles()->count(); ++i)
            names << styles()->itemText(i);
        return names;
    }
    /// What the composer makes of the window's record with this header, as the preview shows it.
    QString composed(const HeaderChoice& header) const {
        // Runs the composer into a fresh state, away from the widget, to give the text the preview
        // should show. A failed run returns a fixed marker string instead of partial text.
        ComposerState state;
        if (!RefreshPreview(state, window->record(), header, folder.home()).ok())
            return QStringLiteral("<failed>");
        // The lines are joined with "\n" before the conversion to a QString, so the result
        // compares directly with the preview text.
        std::string text = state.ReadMeLines->Joined("\n");
        // Drops the final character of the join. The empty check is needed because pop_back on an
        // empty std::string is undefined.
        if (!text.empty()) text.pop_back();
        // The composer works in CP932 bytes, so the text is converted before it is compared with
        // the widget text.
        return gui::FromCp932(text);
    }
};

// The built-in style names, in the order the list shows them. The data function indexes this list
// by position up to kBuiltinStyleCount, so the list must hold at least that many names.
const QStringList kBuiltinNames = {QStringLiteral("Tamaraskスタイル"), QStringLiteral("シンプル１"),
                                   QStringLiteral("シンプル２"), QStringLiteral("汎用（？）")};

// Fills in the fields the tests look for in the output. The software name appears in the preview,
// and together with the version it forms the Markdown title "ぶりんどる 1.2". The strings are stored in
// CP932, as a loaded project holds them.
void FillRecord(ReadMeProject& p) {
    p.SoftName = Sjis("ぶりんどる");
    p.Version = "1.2";
    p.Producer = Sjis("作者");
    p.SectionText[Section::introduction] = Sjis("はじめの文");
}

} // namespace

// A Qt Test class. Each private slot runs as one test, and a slot ending in _data supplies the
// rows for the slot of the same name.
class PreviewPageTest : public QObject {
    Q_OBJECT
  private slots:
    // One row per built-in style, named after the style so a failure names it, carrying the
    // style's list position.
    void eachBuiltinStyleBuildsItsHeader_data() {
        QTest::addColumn<int>("position");
        for (int k = 0; k < kBuiltinStyleCount; ++k)
            QTest::newRow(qPrintable(kBuiltinNames[k])) << k;
    }
    // Picking a built-in style and refreshing must give the composer's own output for that style.
    // The record must then store that style's name and leave the layout mode off.
    void eachBuiltinStyleBuildsItsHeader() {
        QFETCH(int, position);
        Fixture f;
        FillRecord(f.window->record());
        QCOMPARE(f.styleNames(), kBuiltinNames);
        // A fresh window offers the built-in styles with the first one chosen.
        QCOMPARE(f.styles()->currentIndex(), 0);
        // Changing the choice alone does not rebuild the preview; the refresh below does.
        f.styles()->setCurrentIndex(position);
        f.refresh();
        QCOMPARE(f.preview(), f.composed(HeaderChoice::BuiltinStyle(position)));
        QVERIFY(f.preview().contains(QStringLiteral("ぶりんどる")));
        QCOMPARE(f.window->record().Preview.Style, BuiltinStyleName(position));
        QVERIFY(!f.window->record().Preview.PopUserCheck);
    }

    // Two layouts are written, plus a dot-file and a subfolder. Only the two .txt files may be
    // listed, sorted with A before b whatever their letter case.
    void popupSwitchesBetweenBuiltinStylesAndLayouts() {
        Fixture f;
        FillRecord(f.window->record());
        f.folder.writeLayout("b.txt", "second");
        f.folder.writeLayout("A.txt", "[$HrzLine2]\n[%AppTitle] の説明書\n");
        f.folder.writeLayout(".hidden", "never listed");
        fs::create_directories(f.folder.home() / "template" / "UserLayout" / "folder");
        f.refresh();
        const QString builtin = f.preview();

        // Switching to user layouts rebuilds the list and selects its first entry. It checks one
        // mode action and unchecks the other.
        f.action("popStyleUser1")->trigger();
        QCOMPARE(f.styleNames(), (QStringList{QStringLiteral("A.txt"), QStringLiteral("b.txt")}));
        QCOMPARE(f.styles()->currentIndex(), 0);
        QVERIFY(f.action("popStyleUser1")->isChecked());
        QVERIFY(!f.action("popStyleOre1")->isChecked());
        QCOMPARE(f.preview(), builtin); // choosing a mode does not refresh
        // The switch writes the mode and the first layout's name into the record straight away.
        QVERIFY(f.window->record().Preview.PopUserCheck);
        QCOMPARE(f.window->record().Preview.Style, std::string("A.txt"));

        f.refresh();
        // A.txt expands "[$HrzLine2]" to a line of 80 '-' characters and "[%AppTitle]" to the
        // software name. So the preview must begin with the dashes, a newline, and then "ぶりんどる
        // の説明書".
        QVERIFY(f.preview().startsWith(QString(80, u'-') + QStringLiteral("\nぶりんどる の説明書\n")));
        QCOMPARE(f.preview(), f.composed(HeaderChoice::Layout("A.txt")));

        // Selecting a layout writes its name into the record at once, without a refresh.
        f.styles()->setCurrentIndex(1);
        QCOMPARE(f.window->record().Preview.Style, std::string("b.txt"));
        // Switching back restores the four built-in names, selects the first one and stores that
        // built-in style's name.
        f.action("popStyleOre1")->trigger();
        QCOMPARE(f.styleNames(), kBuiltinNames);
        QCOMPARE(f.styles()->currentIndex(), 0);
        QVERIFY(f.action("popStyleOre1")->isChecked());
        QVERIFY(!f.window->record().Preview.PopUserCheck);
        QCOMPARE(f.window->record().Preview.Style, BuiltinStyleName(0));
    }

    // With no layouts there is nothing to select, and the stored style name becomes empty. The
    // preview then starts straight at the introduction heading, and no message is shown.
    void anEmptyLayoutFolderBuildsNoHeader() {
        Fixture f;
        FillRecord(f.window->record());
        f.action("popStyleUser1")->trigger();
        QCOMPARE(f.styles()->count(), 0);
        QCOMPARE(f.styles()->currentIndex(), -1);
        QCOMPARE(f.window->record().Preview.Style, std::string()); // saved as an empty name
        f.refresh();
        QVERIFY(f.preview().startsWith(QStringLiteral("【　はじめに　】\n")));
        QCOMPARE(f.dialogs.messages().size(), std::size_t(0));
    }

    // Without the layout folder the switch shows one message that names the folder, and the list
    // stays empty. The layout mode stays checked all the same.
    void aMissingLayoutFolderIsReported() {
        Fixture f;
        fs::remove_all(f.folder.home() / "template" / "UserLayout");
        f.action("popStyleUser1")->trigger();
        QCOMPARE(f.dialogs.messages().size(), std::size_t(1));
        QCOMPARE(f.dialogs.messages()[0].caption, QStringLiteral("Brindlewocket"));
        QVERIFY(f.dialogs.messages()[0].text.contains(QStringLiteral("UserLayout")));
        QCOMPARE(f.styles()->count(), 0);
        QVERIFY(f.action("popStyleUser1")->isChecked());
    }

    // Here the layout was listed and used, then deleted before the next refresh.
    void aLayoutGoneSinceListingKeepsThePreview() {
        Fixture f;
        FillRecord(f.window->record());
        f.folder.writeLayout("mine.txt", "[%AppTitle]");
        f.action("popStyleUser1")->trigger();
        f.refresh();
        const QString before = f.preview();
        QVERIFY(before.startsWith(QStringLiteral("ぶりんどる\n")));

        // The introduction is changed after the deletion, so an unchanged preview proves the
        // failed refresh kept the old text rather than recomposing.
        fs::remove(f.folder.home() / "template" / "UserLayout" / "mine.txt");
        f.window->record().SectionText[Section::introduction] = Sjis("新しい文");
        f.refresh();
        // The failure is reported once, as "File not found" under the application's caption.
        QCOMPARE(f.dialogs.messages().size(), std::size_t(1));
        QCOMPARE(f.dialogs.messages()[0].text, QStringLiteral("File not found"));
        QCOMPARE(f.dialogs.messages()[0].caption, QStringLiteral("Brindlewocket"));
        QCOMPARE(f.preview(), before);
        QCOMPARE(f.styles()->currentText(), QStringLiteral("mine.txt")); // mode and selection stay
    }

    // Each row gives the stored style and mode of a project, plus the mode, list and selection the
    // window must show once the project is opened. An empty selection means nothing is chosen.
    void styleAtOpen_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("popUser");
        QTest::addColumn<bool>("userMode");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("selected");
        const QStringList layouts = {QStringLiteral("a.txt"), QStringLiteral("Mine.txt")};
        QTest::newRow("built-in name") << QStringLiteral("シンプル２") << false << false << kBuiltinNames
                                       << QStringLiteral("シンプル２");
        QTest::newRow("unknown built-in name selects nothing")
            << QStringLiteral("Fancy") << false << false << kBuiltinNames << QString();
        QTest::newRow("existing layout")
            << QStringLiteral("Mine.txt") << true << true << layouts << QStringLiteral("Mine.txt");
        QTest::newRow("missing layout falls back to built-in, nothing selected")
            << QStringLiteral("Gone.txt") << true << false << kBuiltinNames << QString();
        QTest::newRow("layout name in built-in mode selects nothing")
            << QStringLiteral("Mine.txt") << false << false << kBuiltinNames << QString();
    }
    void styleAtOpen() {
        QFETCH(QString, style);
        QFETCH(bool, popUser);
        QFETCH(bool, userMode);
        QFETCH(QStringList, names);
        QFETCH(QString, selected);
        Fixture f;
        f.folder.writeLayout("Mine.txt", "MINE");
        f.folder.writeLayout("a.txt", "A");
        // The style name is stored in the project as CP932 bytes, the form a saved project holds.
        const std::string stored = Sjis(style.toStdString());
        const fs::path bwk = f.folder.makeProject("Foo", [&](ReadMeProject& p) {
            FillRecord(p);
            p.Preview.Style = stored;
            p.Preview.PopUserCheck = popUser;
        });
        // Leave the window in the other mode first, so the list must be rebuilt.
        f.action(userMode ? "popStyleOre1" : "popStyleUser1")->trigger();
        // Opening the project while the preview page is shown refreshes the page from the stored
        // settings.
        f.open(bwk);

        QCOMPARE(f.action("popStyleUser1")->isChecked(), userMode);
        QCOMPARE(f.styleNames(), names);
        QCOMPARE(f.styles()->currentText(), selected);
        // The current index is negative exactly when the row expects no selection.
        QCOMPARE(f.styles()->currentIndex() < 0, selected.isEmpty());
        // With no style selected, no header is built and the preview begins at the introduction. A
        // layout shows its text "MINE". A built-in style must match the composer's output for the
        // style found under the stored name.
        if (selected.isEmpty())
            QVERIFY(f.preview().startsWith(QStringLiteral("【　はじめに　】")));
        else if (userMode)
            QVERIFY(f.preview().startsWith(QStringLiteral("MINE\n")));
        else
            QCOMPARE(f.preview(), f.composed(HeaderChoice::BuiltinStyle(FindBuiltinStyle(stored))));

        // A save writes the stored name back unchanged, whatever the list could show.
        f.action("mnSave1")->trigger();
        // Reads the project's ini file back from its project folder after the save.
        const IniLoad ini = LoadIniFile(f.folder.home() / "project" / "Foo" / "Foo.ini");
        // Names the list could not show, such as "Fancy" or "Gone.txt", must still be written back
        // byte for byte.
        QCOMPARE(ini.ini.ReadString("Preview", "Style", "?"), stored);
    }

    void aRefreshKeepsTheReadersPlaceAndTheSelectionOverUnchangedLines() {
        Fixture f;
        f.window->show();
        std::string text;
        for (int i = 0; i < 300; ++i)
            text += "line " + std::to_string(i) + "\r\n";
        f.window->record().SectionText[Section::howuse] = text;
        f.refresh();
        auto* view = f.child<gui::TReadMeView>("PreviewMemo");
        std::size_t line100 = 0;
        while (line100 < view->lineCount() && view->lineText(line100).trimmed() != QStringLiteral("line 100"))
            ++line100;
        QVERIFY(line100 < view->lineCount());
        struct Case {
            const char* name;
            std::string edit; // the section's new text
            bool kept;
        };
        // A selection survives a refresh only when its lines and the lines before them are
        // unchanged. An edit inside the selection, or a line inserted above it, clears the
        // selection.
        const Case cases[] = {
            {"nothing changed", text, true},
            {"a line added after the selection", text + "one more\r\n", true},
            {"a line of the selection changed", ReplaceAll(text, "line 101\r\n", "line 101!\r\n"), false},
            {"a line added before the selection", "first\r\n" + text, false},
        };
        for (const Case& c : cases) {
            // Each case first restores the original text and refreshes, so every edit is measured
            // against the same preview.
            f.window->record().SectionText[Section::howuse] = text;
            f.refresh();
            view->verticalScrollBar()->setValue(120);
            // From the middle of line 102 back to the middle of line 100: the caret before it.
            view->setSelection({line100 + 2, 8}, {line100, 8});
            // The scroll position is set again after selecting, so the value checked later is 120
            // whatever selecting did to it.
            view->verticalScrollBar()->setValue(120);
            const QString selected = view->selectedText();
            f.window->record().SectionText[Section::howuse] = c.edit;
            f.refresh();
            // The reader's scroll position is kept in every case, whether or not the selection
            // survives.
            QCOMPARE(view->verticalScrollBar()->value(), 120);
            if (c.kept) {
                QVERIFY2(view->selectedText() == selected, c.name);
                // The anchor stays after the caret, so a backward selection keeps its direction as
                // well as its text.
                QCOMPARE(view->anchorPosition(), (gui::TReadMeView::Position{line100 + 2, 8}));
                QCOMPARE(view->cursorPosition(), (gui::TReadMeView::Position{line100, 8}));
            } else {
                QVERIFY2(!view->hasSelection(), c.name);
            }
        }
        // What a screen reader calls the view.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
        // The view must expose a text interface to accessibility clients, and not only a name.
        QVERIFY(iface && iface->textInterface());
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("プレビュー"));
        // The accessible text, from offset 0 to the character count, must equal the whole text of
        // the view.
        QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()), view->text());
    }

    void enterInTheOptionFieldsRefreshes() {
        Fixture f;
        f.window->record().SectionText[Section::introduction] = "x";
        auto* left = f.child<QComboBox>("LeftBracketCmb");
        left->lineEdit()->selectAll();
        QTest::keyClicks(left->lineEdit(), QStringLiteral("<"));
        QTest::keyClick(left->lineEdit(), Qt::Key_Return);
        QVERIFY(f.preview().contains(QStringLiteral("<　はじめに　】")));
        // The bracket list still offers exactly four entries, so the typed "<" was not added.
        QCOMPARE(left->count(), 4); // Enter adds nothing to the offered brackets

        // Typing "ab" and pressing Enter refreshes with the new pattern. Forty repetitions fill
        // the 80 columns that the dashed line also takes.
        auto* line = f.child<QLineEdit>("HorizLine2Edit");
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("ab"));
        QTest::keyClick(line, Qt::Key_Enter);
        QVERIFY(f.preview().contains(QString(QStringLiteral("ab")).repeated(40)));

        // The indent field keeps Enter to itself.
        auto* indent = f.child<gui::TWinSpinEdit>("IndentSpin");
        // After setText, Return gives exactly one beep. The check that follows looks for "x"
        // behind six spaces, the field's starting value.
        indent->setText(QStringLiteral("2"));
        const int beeps = gui::BeepCount();
        QTest::keyClick(indent, Qt::Key_Return);
        QCOMPARE(gui::BeepCount(), beeps + 1);
        QVERIFY(f.preview().contains(QStringLiteral("\n      x\n")));
    }

    // The field keeps its value within 0 to 10. Typing "15" over a selection becomes "10", and a
    // letter is refused with a beep.
    void indentFieldStaysWithinRange() {
        Fixture f;
        auto* indent = f.child<gui::TWinSpinEdit>("IndentSpin");
        QCOMPARE(indent->text(), QStringLiteral("6"));
        indent->selectAll();
        QTest::keyClicks(indent, QStringLiteral("15"));
        QCOMPARE(indent->text(), QStringLiteral("10"));
        QCOMPARE(f.window->record().Preview.Indent, 10);
        const int beeps = gui::BeepCount();
        QTest::keyClick(indent, Qt::Key_X);
        QCOMPARE(gui::BeepCount(), beeps + 1);
        // From "10", the first backspace gives "1". The second empties the field, which then falls
        // back to the minimum "0".
        indent->end(false);
        QTest::keyClick(indent, Qt::Key_Backspace);
        QTest::keyClick(indent, Qt::Key_Backspace);
        QCOMPARE(indent->text(), QStringLiteral("0"));
        QCOMPARE(f.window->record().Preview.Indent, 0);
        // The up button steps the value and writes it into the record, here from 0 to 1.
        indent->upButton()->click();
        QCOMPARE(f.window->record().Preview.Indent, 1);
    }

    // Each row is typed after the field has been emptied to a selected "0". For example, "15"
    // first becomes "1" and then "15", which is clamped to 10.
    void anEmptiedIndentFieldTakesTheNextDigit_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("indent");
        QTest::newRow("5") << QStringLiteral("5") << QStringLiteral("5") << 5;
        QTest::newRow("15, past the range") << QStringLiteral("15") << QStringLiteral("10") << 10;
        QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("0") << 0;
    }
    void anEmptiedIndentFieldTakesTheNextDigit() {
        // Backspace to empty gives the minimum, selected, so the next digit replaces it.
        QFETCH(QString, typed);
        // Rows give the typed text, the text the field then shows, and the value expected in the
        // record.
        QFETCH(QString, text);
        QFETCH(int, indent);
        Fixture f;
        auto* field = f.child<gui::TWinSpinEdit>("IndentSpin");
        // The field needs focus so that the key events reach it.
        field->setFocus();
        field->end(false);
        QTest::keyClick(field, Qt::Key_Backspace);
        // Emptying the field with a backspace from the default "6" gives the minimum at once,
        // fully selected.
        QCOMPARE(field->text(), QStringLiteral("0"));
        QCOMPARE(field->selectedText(), QStringLiteral("0"));
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), text);
        QCOMPARE(f.window->record().Preview.Indent, indent);
    }

    // Three lines, "\tX", "12345678X" and "123\tX", with no indent. Each X must be drawn at
    // zero-based column 8, the first tab stop.
    void tabsStopEveryEightColumns() {
        Fixture f;
        ReadMeProject& p = f.window->record();
        p.Preview.Indent = 0;
        p.SectionText[Section::introduction] = "\tX\r\n12345678X\r\n123\tX";
        // Reloads the page from the record before the refresh, so the page reflects the zero
        // indent that was just set.
        f.window->previewPage()->LoadFromRecord();
        f.refresh();
        auto* memo = f.child<gui::TReadMeView>("PreviewMemo");
        // Where the last character of the first line holding text is drawn.
        auto xOf = [memo](const QString& text) {
            // Searches line by line and measures the x position of the text's last character at
            // the first line that contains it. It returns -1 if no line does.
            for (std::size_t i = 0; i < memo->lineCount(); ++i)
                if (const qsizetype at = memo->lineText(i).indexOf(text); at >= 0)
                    return memo->positionRect({i, static_cast<int>(at + text.size() - 1)}).x();
            return -1;
        };
        // The X of "12345678X" sits at column 8 with no tab involved, so its position is the
        // reference.
        const int eighthColumn = xOf(QStringLiteral("12345678X"));
        QVERIFY(eighthColumn > 0);
        QCOMPARE(xOf(QStringLiteral("\tX")), eighthColumn);
        QCOMPARE(xOf(QStringLiteral("123\tX")), eighthColumn);
    }

    // Every built-in name must fit inside the combo box's text area as the current style lays it
    // out. The option is marked non-editable to measure the field the list draws.
    void styleListShowsTheWholeName() {
        Fixture f;
        QComboBox* styles = f.styles();
        QStyleOptionComboBox option;
        option.initFrom(styles);
        option.editable = false;
        const QRect field = styles->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                            QStyle::SC_ComboBoxEditField, styles);
        for (const QString& name : kBuiltinNames)
            QVERIFY2(styles->fontMetrics().horizontalAdvance(name) <= field.width(), qPrintable(name));
    }

    // "【【" is two double-byte characters in CP932, four bytes against the three-byte limit. The
    // paste is refused whole: the text is unchanged, one beep sounds and the status bar explains.
    void aPasteTooLongForABracketBeepsAndSaysSo() {
        Fixture f;
        auto* left = f.child<QComboBox>("LeftBracketCmb");
        const QString before = left->currentText();
        QApplication::clipboard()->setText(QStringLiteral("【【"));
        const int beeps = gui::BeepCount();
        left->lineEdit()->selectAll();
        QTest::keyClick(left->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(left->currentText(), before);
        QCOMPARE(gui::BeepCount(), beeps + 1);
        QCOMPARE(f.window->statusBar()->currentMessage(),
                 QStringLiteral("この欄には3バイトまでしか入力できません"));
    }

    // The file name is written as raw CP932 bytes. It must sort after "b.txt" and "C.txt", which
    // are ordered by ignoring ASCII case.
    void aLayoutNamedInCp932OnDiskIsListedAndUsed() {
        // As a Windows archive unpacks it; listed among UTF-8 names ignoring ASCII case.
        Fixture f;
        FillRecord(f.window->record());
        WriteBytes(f.folder.home() / "template" / "UserLayout" / Sjis("箱.txt"), Sjis("箱[%AppTitle]"));
        f.folder.writeLayout("b.txt", "b");
        f.folder.writeLayout("C.txt", "c");
        f.action("popStyleUser1")->trigger();
        QCOMPARE(f.styleNames(),
                 (QStringList{QStringLiteral("b.txt"), QStringLiteral("C.txt"), QStringLiteral("箱.txt")}));
        f.styles()->setCurrentIndex(2);
        // The record stores the chosen layout's name in CP932, the form the file system gave it.
        QCOMPARE(f.window->record().Preview.Style, Sjis("箱.txt"));
        f.refresh();
        // The layout text "箱[%AppTitle]" expands to 箱 followed by the software name.
        QVERIFY(f.preview().startsWith(QStringLiteral("箱ぶりんどる\n")));
    }

    // "》" is sent as text on one key event, since it has no key of its own. It takes two CP932
    // bytes, so only one ">" more fits within three bytes and the second is refused.
    void bracketsTakeAtMostThreeBytes() {
        Fixture f;
        auto* right = f.child<QComboBox>("RightBracketCmb");
        right->lineEdit()->clear();
        QTest::sendKeyEvent(QTest::Click, right->lineEdit(), Qt::Key_unknown, QStringLiteral("》"),
                            Qt::NoModifier);
        QTest::keyClicks(right->lineEdit(), QStringLiteral(">>"));
        QCOMPARE(right->currentText(), QStringLiteral("》>"));
        QCOMPARE(f.window->record().Preview.RightBracket, Sjis("》>"));
    }

    // The introduction starts lines with Markdown syntax and contains HTML. The rendered README.md
    // must show these lines literally, with the software name and version as its level-1 title.
    void markdownSwitchShowsTheRenderedReadMeMd() {
        Fixture f;
        FillRecord(f.window->record());
        f.window->record().SectionText[Section::introduction] =
            Sjis("# 見出しではない\r\n* 箇条書きではない\r\n_x_ と <b>");
        f.action("mnPreview1")->trigger();
        auto* stack = f.child<QStackedWidget>("PreviewStack");
        auto* view = f.child<QTextBrowser>("MarkdownView");
        auto* markdown = f.child<QCheckBox>("MarkdownChkBox");
        // Before the switch, the stack shows the plain ReadMe view.
        QCOMPARE(stack->currentWidget(), f.child<gui::TReadMeView>("PreviewMemo"));

        markdown->click();
        QCOMPARE(stack->currentWidget(), view);
        // The document is built asynchronously, so the test waits until building has finished.
        QTRY_VERIFY(!f.window->previewPage()->markdownBuilding());
        const QTextDocument* doc = view->document();
        QCOMPARE(doc->firstBlock().text(), QStringLiteral("ぶりんどる 1.2"));
        QCOMPARE(doc->firstBlock().blockFormat().headingLevel(), 1);
        // The author's lines, each a line of its own (Qt makes a block of each), none read as markup.
        QTextBlock block = doc->firstBlock();
        // Skips the generated blocks up to the first line of the author's text, which starts with
        // '#'.
        while (block.isValid() && !block.text().startsWith(u'#'))
            block = block.next();
        for (const QString& line : {QStringLiteral("# 見出しではない"), QStringLiteral("* 箇条書きではない"),
                                    QStringLiteral("_x_ と <b>")}) {
            QCOMPARE(block.text(), line);
            QCOMPARE(block.blockFormat().headingLevel(), 0);
            QVERIFY(!block.textList());
            QVERIFY(!block.charFormat().fontUnderline() &&
                    !block.begin().fragment().charFormat().fontItalic());
            block = block.next();
        }

        // A refresh brings edits in; switching back shows the ReadMe text again.
        f.window->record().SectionText[Section::introduction] = Sjis("新しい文");
        // The refresh rebuilds the Markdown document asynchronously, so the new text is awaited
        // with a timeout.
        f.refresh();
        QTRY_VERIFY(view->document()->toPlainText().contains(QStringLiteral("新しい文")));
        markdown->click();
        QCOMPARE(stack->currentWidget(), f.child<gui::TReadMeView>("PreviewMemo"));
        QVERIFY(f.preview().contains(QStringLiteral("新しい文")));
    }

    // The section "はじめに" must be followed by its three lines set tightly, then 1em before each
    // later paragraph. Gaps are measured between laid-out blocks.
    void markdownViewSetsParagraphsApartAsABrowserDoes() {
        // A browser shows the sites' HTML of a section with the lines of a paragraph (<br>)
        // set close and 1em between paragraphs; Qt's import alone set them all alike.
        Fixture f;
        FillRecord(f.window->record());
        f.window->record().SectionText[Section::introduction] =
            Sjis("一行目\r\n二行目\r\n三行目\r\n\r\n次の段落\r\n\r\n最後の段落");
        f.action("mnPreview1")->trigger();
        QTextBrowser* view = f.window->previewPage()->markdownView();
        f.child<QCheckBox>("MarkdownChkBox")->click();
        QTRY_VERIFY(!f.window->previewPage()->markdownBuilding());

        const QTextDocument* doc = view->document();
        // 1em is the pixel size of the document's default font.
        const qreal em = QFontInfo(doc->defaultFont()).pixelSize();
        QTextBlock heading = doc->firstBlock();
        while (heading.isValid() && heading.text() != QStringLiteral("はじめに"))
            heading = heading.next();
        QCOMPARE(heading.blockFormat().headingLevel(), 2);
        // The heading's own margins: 0.83em of its 1.5em font.
        QCOMPARE(heading.blockFormat().topMargin(), 0.83 * 1.5 * em);
        QCOMPARE(heading.blockFormat().bottomMargin(), 0.83 * 1.5 * em);

        // Each block's text with the space above it as laid out.
        QAbstractTextDocumentLayout* layout = doc->documentLayout();
        QStringList texts;
        QList<qreal> gaps;
        // Each gap is a block's top minus the previous block's bottom. Collecting stops at the
        // first empty block or at the end.
        qreal bottom = layout->blockBoundingRect(heading).bottom();
        for (QTextBlock block = heading.next(); block.isValid() && !block.text().isEmpty();
             block = block.next()) {
            const QRectF rect = layout->blockBoundingRect(block);
            texts << block.text();
            gaps << rect.top() - bottom;
            bottom = rect.bottom();
        }
        QCOMPARE(texts,
                 (QStringList{QStringLiteral("一行目"), QStringLiteral("二行目"), QStringLiteral("三行目"),
                              QStringLiteral("次の段落"), QStringLiteral("最後の段落")}));
        // Below the heading its margin (the larger of the two), the lines of a paragraph
        // touching, 1em between paragraphs.
        const QList<qreal> expected{0.83 * 1.5 * em, 0, 0, em, em};
        QCOMPARE(gaps.size(), expected.size());
        // A tolerance of 0.05 px absorbs the layout's 1/64-pixel rounding. Each failure message
        // gives the block's text and both gaps.
        for (qsizetype i = 0; i < gaps.size(); ++i) // the layout counts in 1/64 pixel
            QVERIFY2(
                qAbs(gaps[i] - expected[i]) < 0.05,
                qPrintable(QStringLiteral("%1: %2 px, not %3").arg(texts[i]).arg(gaps[i]).arg(expected[i])));
    }

    // A separate browser with the same font, palette and size is filled through the same helper
    // from the same README.md. Its HTML and its pixels must match the view exactly.
    void markdownViewShowsWhatQtRendersOfTheReadMeMd() {
        // The document is built away from the view now; it must look as the view's own
        // rendering of the same README.md did.
        Fixture f;
        FillRecord(f.window->record());
        f.window->record().HomePage = "https://example.com/a_b";
        f.window->record().SectionText[Section::introduction] =
            Sjis("はじめの文\r\n  字下げした行\r\n\r\n・点の行\r\n1. 番号の行");
        f.action("mnPreview1")->trigger();
        QTextBrowser* view = f.window->previewPage()->markdownView();
        f.child<QCheckBox>("MarkdownChkBox")->click();
        QTRY_VERIFY(!f.window->previewPage()->markdownBuilding());

        const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QTextBrowser reference;
        reference.setFont(view->font());
        reference.setPalette(view->palette());
        reference.setFixedSize(view->size());
        // ComposeMarkdown's UTF-8 output is the README.md that the reference renders.
        gui::SetMarkdownLikeABrowser(*reference.document(), ComposeMarkdown(f.window->record()).utf8);
        // Requires a real document, so that two empty renderings cannot pass the comparisons.
        QVERIFY(reference.document()->blockCount() > 5);
        QCOMPARE(view->document()->toHtml(), reference.document()->toHtml());
        QCOMPARE(shown, reference.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    void markdownIsBuiltWhileTheWindowAnswers() {
        Fixture f;
        FillRecord(f.window->record());
        f.action("mnPreview1")->trigger();
        gui::TPreviewPage* page = f.window->previewPage();
        QTextBrowser* view = page->markdownView();
        QSignalSpy shown(page, &gui::TPreviewPage::markdownShown);
        f.child<QCheckBox>("MarkdownChkBox")->click();
        // The click returns before the document is there: the event loop brings it.
        QVERIFY(page->markdownBuilding());
        QVERIFY(view->document()->isEmpty());
        QCOMPARE(view->viewport()->cursor().shape(), Qt::BusyCursor);

        // Refreshes while one is being built: only the latest is shown, whichever ends first.
        for (const char* text : {"一回目", "二回目"}) {
            f.window->record().SectionText[Section::introduction] = Sjis(text);
            f.refresh();
        }
        QTRY_VERIFY(!page->markdownBuilding());
        QCOMPARE(shown.count(), 1);
        QVERIFY(view->document()->toPlainText().contains(QStringLiteral("二回目")));
        // The document it showed before is deleted (away from the UI thread).
        const QPointer<QTextDocument> before = view->document();
        f.refresh();
        QTRY_VERIFY(!page->markdownBuilding());
        QTRY_VERIFY(before.isNull());
        QVERIFY(!view->document()->toPlainText().contains(QStringLiteral("一回目")));
        // Once the build has finished, the busy cursor set on the viewport is taken away again.
        QVERIFY(!view->viewport()->testAttribute(Qt::WA_SetCursor));

        // Closing the window while a README.md is being built waits for it.
        f.refresh();
        // The fixture closes the window while this build is still running.
        QVERIFY(page->markdownBuilding());
    }

    // 12000 lines make a README.md over 256 KB. The scroll position must survive a refresh even
    // though the view is first filled with only the top part.
    void aLongReadMeMdKeepsTheReadersPlaceAcrossARefresh() {
        // Over 256 KB the view first takes the README.md's top, then the whole.
        Fixture f;
        FillRecord(f.window->record());
        std::string text;
        for (int i = 0; i < 12000; ++i)
            text += Sjis("行") + std::to_string(i) + " abcdefghijklmnopqrstu\r\n";
        f.window->record().SectionText[Section::introduction] = text;
        f.action("mnPreview1")->trigger();
        gui::TPreviewPage* page = f.window->previewPage();
        QTextBrowser* view = page->markdownView();
        f.child<QCheckBox>("MarkdownChkBox")->click();
        QTRY_VERIFY(!page->markdownBuilding());
        // The last line must be present, so the whole document was shown and not just its top.
        QVERIFY(view->document()->toPlainText().contains(QStringLiteral("行11999 ")));
        QScrollBar* bar = view->verticalScrollBar();
        // Half way down (the whole is about 577,000 pixels high).
        const int place = 300000;
        // The scroll range grows while the layout proceeds, so the test waits until the place can
        // be reached.
        QTRY_VERIFY(bar->maximum() > place);
        bar->setValue(place);
        f.refresh();
        QTRY_VERIFY(!page->markdownBuilding());
        // After the refresh, the value returns to the same place once the new layout reaches that
        // far.
        QTRY_COMPARE(bar->value(), place); // once the layout reaches it
    }
};

// Creates the application and runs each private slot of the test class in turn.
QTEST_MAIN(PreviewPageTest)
#include "preview_page_test.moc"
