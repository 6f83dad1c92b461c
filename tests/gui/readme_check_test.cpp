// "ReadMeのチェック(&K)": the list of findings, checking again, and showing a finding's place;
// the preview page's "禁則処理" box.

#include "gui/app/BasicPage.h"
#include "gui/app/MAINForm.h"
#include "gui/app/PreviewPage.h"
#include "gui/controls/DialogService.h"
#include "gui/controls/FieldWidgets.h"
#include "gui/controls/ReadMeView.h"
#include "gui/editing/LongTextPage.h"
#include "gui/editing/SectionEditor.h"
#include "gui/shell/ReadMeCheckForm.h"
#include "main_window_fixture.h"
#include "text/ini.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBlock>
#include <QTreeWidget>
#include <QWindow>

using namespace bw;
using namespace bw::test;
using bw::gui::TMAIN;
using bw::gui::TReadMeCheck;

namespace {

struct Fixture : MainWindowFixture {
    Fixture() {
        ReadMeProject& p = window->record();
        p.SoftName = "Tool";
        p.Version = "1.00";
        p.Producer = Sjis("作者");
        p.HomePage = "http://example.jp/";
        p.SectionText[Section::introduction] = Sjis("紹介文\r\n二行目\r\n三行目");
        p.SectionText[Section::history] = "2024/01/02 Ver1.00";
        window->basicPage()->LoadFromRecord();
        window->longTextPage()->LoadFromRecord();
    }
    // Triggers the menu entry and returns the window the main window keeps for it. A window that
    // is never exposed only logs a warning, so each test still gets the pointer, possibly null,
    // and verifies it itself.
    TReadMeCheck* check() {
        action("mnCheckReadMe1")->trigger();
        TReadMeCheck* form = window->checkWindow();
        if (form && !QTest::qWaitForWindowExposed(form)) qWarning("the check window was not exposed");
        return form;
    }
    // Looks the finding list up by object name on each call. The row helpers below dereference the
    // result unchecked, so a form without "FindingList" crashes them rather than failing a
    // comparison.
    static QTreeWidget* list(TReadMeCheck* form) {
        return form->findChild<QTreeWidget*>(QStringLiteral("FindingList"));
    }
    // Joins column 0, the place, and column 2, the code, of each top-level item, for example "ソフト名
    // | platform-char". Column 1, the message, is left out so the expected lists stay short; tests
    // read it directly where it matters.
    static QStringList rows(TReadMeCheck* form) {
        QStringList out;
        for (int i = 0; i < list(form)->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list(form)->topLevelItem(i);
            out << item->text(0) + QStringLiteral(" | ") + item->text(2);
        }
        return out;
    }
    static QString status(TReadMeCheck* form) {
        return form->findChild<QLabel*>(QStringLiteral("StatusLabel"))->text();
    }
    // Emits the list's own signal instead of simulating mouse clicks, so it works whatever the
    // row's position on screen and whether or not the window is shown. Row must be a valid index,
    // or a null item is passed.
    static void doubleClick(TReadMeCheck* form, int row) {
        QTreeWidget* l = list(form);
        emit l->itemDoubleClicked(l->topLevelItem(row), 0);
    }
};

// The line the cursor of editor is on, and whether it is selected whole.
QString SelectedLine(const QPlainTextEdit* editor) {
    // A partial selection, or none, gives the marker text, so comparing with the expected line
    // fails and shows why. A selection inside one block contains no paragraph separator, so it can
    // equal the block's text.
    const QTextCursor c = editor->textCursor();
    return c.selectedText() == c.block().text() ? c.block().text() : QStringLiteral("<not the whole line>");
}

QString SelectedLine(const gui::TReadMeView* view) {
    // Same rule for the preview view: the cursor's line is fetched by its 0-based index and
    // compared with the whole selection.
    const QString line = view->lineText(view->cursorPosition().line);
    return view->selectedText() == line ? line : QStringLiteral("<not the whole line>");
}

} // namespace

// Each slot builds its own fixture or window, so no findings, pages or check window carry over
// from one test to the next.
class ReadMeCheckTest : public QObject {
    Q_OBJECT
  private slots:
    void theEntrySitsUnderTheOutputEntriesWithCtrlK() {
        Fixture f;
        // The entry must sit directly after the two output entries of the file menu, with its
        // mnemonic text and Ctrl+K.
        const QList<QAction*> entries = f.child<QMenu>("mnFile")->actions();
        // The output entries: the ReadMe, then the README.md.
        const qsizetype output = entries.indexOf(f.action("mnOutputReadMe1"));
        // indexOf gives -1 for a missing action, and value() gives null past either end, so a
        // misplaced entry fails the comparisons without indexing out of range.
        QVERIFY(output >= 0);
        QCOMPARE(entries.value(output + 1), f.action("mnOutputReadMeMd1"));
        QCOMPARE(entries.value(output + 2), f.action("mnCheckReadMe1"));
        QCOMPARE(f.action("mnCheckReadMe1")->text(), QStringLiteral("ReadMeのチェック(&K)"));
        QCOMPARE(f.action("mnCheckReadMe1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));

        // The shortcut fires only for an active window, so the main window is shown, activated and
        // awaited before the key press.
        f.window->show();
        QApplication::setActiveWindow(f.window.get());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTest::keyClick(f.window.get(), Qt::Key_K, Qt::ControlModifier);
        QVERIFY(f.window->checkWindow());
        QVERIFY(f.window->checkWindow()->isVisible());
        QVERIFY(!f.window->checkWindow()->isModal());
    }

    void theListShowsTheFindingsAndIsCheckedAgainOnDemand() {
        Fixture f;
        TReadMeCheck* form = f.check();
        QVERIFY(form);
        // The fixture's values raise no finding, so the list starts empty.
        QCOMPARE(Fixture::rows(form), QStringList{});
        QCOMPARE(Fixture::status(form), QStringLiteral("指摘はありません"));

        ReadMeProject& p = f.window->record();
        p.SoftName = Sjis("①Tool");
        p.HomePage = "http://";
        p.SectionText[Section::install] = Sjis("○○を開きます ");
        // Editing the record does not re-run the check: the rows stay as they were until
        // "RecheckBtn" is clicked.
        QCOMPARE(Fixture::rows(form), QStringList{}); // nothing changes by itself
        form->findChild<QPushButton*>(QStringLiteral("RecheckBtn"))->click();
        // The four rows come from three edits: the platform character in the soft name, the home
        // page, and the install line, which gives two codes for one place.
        QCOMPARE(Fixture::rows(form), (QStringList{QStringLiteral("ソフト名 | platform-char"),
                                                   QStringLiteral("ホームページ | home-page"),
                                                   QStringLiteral("インストール 1行目 | fill-mark"),
                                                   QStringLiteral("インストール 1行目 | trailing-blank")}));
        // Column 1 holds the full message, naming the character and what to put in its place.
        QCOMPARE(Fixture::list(form)->topLevelItem(0)->text(1),
                 QStringLiteral("機種依存文字「①」（NEC特殊文字 0x8740）は他の環境で正しく表示されません。"
                                "「(1)」に置き換えてください"));
        QCOMPARE(Fixture::status(form),
                 QStringLiteral("指摘が 4 件あります（ダブルクリックでその場所を表示）"));

        // Choosing the entry again brings the same window back, checked afresh.
        p.SoftName = "Tool";
        // A second trigger returns the same window and checks again. With the soft name back to
        // "Tool", the platform-char row goes, leaving 3.
        QCOMPARE(f.check(), form);
        QCOMPARE(Fixture::rows(form).size(), 3);
    }

    void aWiderWindowWidensTheMessages() {
        Fixture f;
        TReadMeCheck* form = f.check();
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QTreeWidget* list = Fixture::list(form);
        // Widening by 300 pixels must go entirely to the message column, column 1; the code column
        // keeps its width.
        const int message = list->columnWidth(1), code = list->columnWidth(2);
        form->resize(form->width() + 300, form->height());
        // Lets the resize reach the form's layout and the list's column widths before they are
        // read.
        QApplication::processEvents();
        QCOMPARE(list->columnWidth(1), message + 300);
        QCOMPARE(list->columnWidth(2), code);
    }

    void doubleClickShowsThePlace() {
        // Sets up one finding for each kind of place: an empty basic field, a long-text title, a
        // preview option field, a section line, and a line of the composed ReadMe.
        Fixture f;
        ReadMeProject& p = f.window->record();
        p.SoftName.clear();
        p.Other2Title = Sjis("㈱");
        p.SectionText[Section::other2] = "x";
        p.SectionText[Section::install] = Sjis("一行目\r\n二行目\r\n①の行\r\n");
        p.Preview.HorizLine2 = Sjis("Ⅱ");
        p.Mailadrs = std::string(70, 'm'); // a header line past column 80
        // Loads the long-text and preview pages so they are built and show the record's values
        // before the check runs.
        f.window->longTextPage()->LoadFromRecord();
        f.window->previewPage()->LoadFromRecord();
        // Hiding the option panel first lets row 2 prove that showing the place makes the panel
        // visible again.
        f.window->previewPage()->optionPanel()->hide();
        f.window->show();
        TReadMeCheck* form = f.check();
        QCOMPARE(Fixture::rows(form), (QStringList{QStringLiteral("ソフト名 | empty-item"),
                                                   QStringLiteral("その他２の項目名 | platform-char"),
                                                   QStringLiteral("横線２ | platform-char"),
                                                   QStringLiteral("インストール 3行目 | platform-char"),
                                                   QStringLiteral("ReadMe 7行目 | wide-line")}));

        // Row 0, the empty soft name: the basic page, page 0, comes up with its edit focused.
        Fixture::doubleClick(form, 0);
        QCOMPARE(f.pages()->currentIndex(), 0);
        QCOMPARE(f.window->focusWidget(), f.child<QWidget>("SoftTitleEdit"));

        // Row 1: the long-text page shows section other2, and its title edit is focused with just
        // the flagged character selected.
        Fixture::doubleClick(form, 1);
        QCOMPARE(f.pages()->currentIndex(), 1);
        QCOMPARE(f.window->longTextPage()->ShownSection(), Section::other2);
        QCOMPARE(f.window->focusWidget(), f.child<QWidget>("Other2Edit"));
        QCOMPARE(f.child<QLineEdit>("Other2Edit")->selectedText(), QStringLiteral("㈱"));

        Fixture::doubleClick(form, 2);
        QCOMPARE(f.pages()->currentIndex(), 2);
        QVERIFY(f.window->previewPage()->optionPanel()->isVisibleTo(f.window->previewPage()));
        QCOMPARE(f.window->focusWidget(), f.child<QWidget>("HorizLine2Edit"));

        // Row 3: the install editor is focused with its third line, the one named in the row,
        // selected whole.
        Fixture::doubleClick(form, 3);
        QCOMPARE(f.pages()->currentIndex(), 1);
        QCOMPARE(f.window->longTextPage()->ShownSection(), Section::install);
        QCOMPARE(f.window->focusWidget(), f.window->longTextPage()->editor(Section::install));
        QCOMPARE(SelectedLine(f.window->longTextPage()->editor(Section::install)), QStringLiteral("①の行"));

        // A ReadMe line: the preview is refreshed and shows the line the check counted.
        Fixture::doubleClick(form, 4);
        QCOMPARE(f.pages()->currentIndex(), 2);
        auto* preview = f.child<gui::TReadMeView>("PreviewMemo");
        QCOMPARE(SelectedLine(preview), QStringLiteral("【   連絡先   】　") + QString(70, u'm'));
        // "ReadMe 7行目" counts lines from 1, so the cursor stands on index 6.
        QCOMPARE(preview->cursorPosition().line, std::size_t(6));
        // Already on the preview page: a double-click refreshes it too.
        p.Mailadrs = std::string(71, 'm');
        // The finding was recorded with 70 characters. The check is not run again, yet the
        // refreshed preview shows the 71-character line.
        Fixture::doubleClick(form, 4);
        QCOMPARE(SelectedLine(preview), QStringLiteral("【   連絡先   】　") + QString(71, u'm'));
        // With the README.md shown, the ReadMe text comes back to show the line.
        f.child<QCheckBox>("MarkdownChkBox")->click();
        QVERIFY(preview->isHidden());
        Fixture::doubleClick(form, 4);
        QVERIFY(!preview->isHidden());
        QVERIFY(!f.child<QCheckBox>("MarkdownChkBox")->isChecked());
        QCOMPARE(SelectedLine(preview), QStringLiteral("【   連絡先   】　") + QString(71, u'm'));
    }

    void aFieldOnAPageNotYetBuiltIsShownToo() {
        // The long-text page is built when first needed; the check itself builds only the preview.
        MainWindowFixture bare;
        bare.window->record().Other3Title = Sjis("①");
        bare.window->show();
        bare.action("mnCheckReadMe1")->trigger();
        TReadMeCheck* form = bare.window->checkWindow();
        QVERIFY(form);
        QVERIFY(Fixture::rows(form).contains(QStringLiteral("その他３の項目名 | platform-char")));
        // A null result proves the check found the title without building the long-text page.
        QVERIFY(!bare.window->findChild<gui::TLongTextPage*>());

        // indexOf returns qsizetype, hence the cast. The contains check above ensures the index is
        // not -1.
        Fixture::doubleClick(form, static_cast<int>(Fixture::rows(form).indexOf(
                                       QStringLiteral("その他３の項目名 | platform-char"))));
        QCOMPARE(bare.pages()->currentIndex(), 1);
        QCOMPARE(bare.window->longTextPage()->ShownSection(), Section::other3);
        auto* title = bare.child<QLineEdit>("Other3Edit");
        QCOMPARE(bare.window->focusWidget(), title);
        QCOMPARE(title->selectedText(), QStringLiteral("①"));
    }

    // The check shows a field through the control its page registered for it: every typed field
    // has one, under its established name.
    void everyTypedFieldHasItsControl() {
        Fixture f;
        // Builds the preview page so the option controls it registers exist before they are looked
        // up.
        f.window->previewPage();
        const std::pair<ProjectField, const char*> controls[] = {
            {ProjectField::SoftName, "SoftTitleEdit"},
            {ProjectField::Producer, "ProducerEdit"},
            {ProjectField::Version, "VersionEdit"},
            {ProjectField::LastUpDate, "UpDateCmbBox"},
            {ProjectField::ArcName, "ArcNameEdit"},
            {ProjectField::ArcExt, "ArcExtCmbBox"},
            {ProjectField::Kind, "kindCmbBox"},
            {ProjectField::Value, "ShareLabelEdit"},
            {ProjectField::DevLang, "DevLangCmbBox"},
            {ProjectField::CopyRight, "CopyRightEdit"},
            {ProjectField::RunTime, "RunTimeCmbBox"},
            {ProjectField::HomePage, "HomePageEdit"},
            {ProjectField::Mailadrs, "MailAdrsEdit"},
            {ProjectField::Other1Title, "Other1Edit"},
            {ProjectField::Other2Title, "Other2Edit"},
            {ProjectField::Other3Title, "Other3Edit"},
            {ProjectField::LeftBracket, "LeftBracketCmb"},
            {ProjectField::RightBracket, "RightBracketCmb"},
            {ProjectField::HorizLine1, "HorizLine1Edit"},
            {ProjectField::HorizLine2, "HorizLine2Edit"},
        };
        const gui::FieldWidgets& fields = f.window->pageContext().fields;
        for (const auto& [field, name] : controls)
            QVERIFY2(fields.control(field) == f.child<QWidget>(name), name);
        // Counting the typed fields in kProjectFields and comparing with the table's size makes a
        // typed field added without a row here fail the test.
        std::size_t typed = 0;
        for (const FieldInfo& row : kProjectFields)
            typed += IsTypedField(row.id) ? 1 : 0;
        QCOMPARE(typed, std::size(controls));
    }

    void theCheckedLinesAreThePreviews() {
        // The check composes afresh into the lines the preview shows: the ReadMe line it names
        // is the preview's line, with no second copy of the text.
        Fixture f;
        // With the preview page current and shown, the preview holds lines composed with 70
        // characters. Their pointer is kept in before.
        f.window->record().Mailadrs = std::string(70, 'm');
        f.window->show();
        f.pages()->setCurrentIndex(2);
        const std::shared_ptr<const TextLines> before = f.window->readMe().lines();
        // Changed after that refresh, so the check must compose again to see 71 characters.
        f.window->record().Mailadrs = std::string(71, 'm');
        TReadMeCheck* form = f.check();
        QCOMPARE(form->findings().size(), std::size_t(1));
        const CheckPlace where = form->findings()[0].where;
        QCOMPARE(where.kind, CheckPlace::ReadMe);
        // A new lines object replaces the old one, and the preview's lines are the composer's
        // shared pointer itself, compared as pointers, not a second copy.
        QVERIFY(f.window->readMe().lines() != before);
        QCOMPARE(f.window->readMe().lines(), f.window->composer().ReadMeLines);
        // where.line counts from 1, and lineText takes a 0-based index.
        QCOMPARE(f.child<gui::TReadMeView>("PreviewMemo")->lineText(where.line - 1),
                 QStringLiteral("【   連絡先   】　") + QString(71, u'm'));
        // The lines the preview showed before are left as they were to whoever holds them.
        QVERIFY(gui::FromCp932(before->Joined("\n")).contains(QString(70, u'm') + u'\n'));
    }

    void aHugeNumberOfFindingsFillsTheListWithTheFirstOnes() {
        // Each "x " line ends in a blank, so the install section gives 10005 findings. findings()
        // keeps them all, the list shows the first 10000, and the status gives both numbers.
        Fixture f;
        std::string text;
        for (int i = 0; i < 10005; ++i)
            text += "x \r\n";
        f.window->record().SectionText[Section::install] = text;
        TReadMeCheck* form = f.check();
        QCOMPARE(form->findings().size(), std::size_t(10005));
        QCOMPARE(Fixture::list(form)->topLevelItemCount(), 10000);
        QCOMPARE(Fixture::status(form), QStringLiteral("指摘が 10005 件あります（最初の 10000 件を表示）"));
    }

    void theListOpensBesideTheMainWindow() {
        // A 600 x 300 list beside main windows of 640 x 480 on screens of several sizes.
        const QSize size(600, 300);
        const struct {
            const char* where;
            QRect owner, screen;
            QPoint at;
        } cases[] = {
            {"right", QRect(400, 200, 640, 480), QRect(0, 0, 1920, 1080), QPoint(1043, 200)},
            {"left", QRect(1200, 200, 640, 480), QRect(0, 0, 1920, 1080), QPoint(596, 200)},
            {"below", QRect(400, 200, 640, 480), QRect(0, 0, 1100, 1080), QPoint(400, 683)},
            {"above", QRect(300, 500, 640, 480), QRect(0, 0, 1100, 1000), QPoint(300, 196)},
            // Where no side has room, the side that covers least of the main window, within
            // the screen (the corner of the screen used to cover 540 x 281 pixels of it) ...
            {"no room: least covered", QRect(400, 200, 640, 480), QRect(0, 0, 1100, 700), QPoint(0, 200)},
            // ... as with the main window centred on 1024 x 768 under a panel: 159 of its rows
            // covered below rather than 410 columns on a side.
            {"1024 x 768", QRect(190, 114, 644, 512), QRect(0, 24, 1024, 744), QPoint(190, 467)},
            {"narrow and tall: beside", QRect(100, 100, 640, 900), QRect(0, 0, 1000, 1000), QPoint(399, 100)},
        };
        // QCOMPARE inside the loop stops at the first case that differs.
        for (const auto& c : cases)
            QCOMPARE(TReadMeCheck::BesidePosition(size, c.owner, c.screen), c.at);
    }

    void theListIsAWindowOfItsOwnThatTheMainWindowCanCover() {
        // A window kept above its owner would hide the very fields it shows.
        Fixture f;
        f.window->show();
        // The window is an independent top-level window: no transient parent and not modal, so the
        // main window can be raised over it.
        TReadMeCheck* form = f.check();
        QVERIFY(form);
        QCOMPARE(form->windowType(), Qt::Window);
        QVERIFY(form->windowHandle());
        QCOMPARE(form->windowHandle()->transientParent(), nullptr);
        QVERIFY(!form->isModal());
        // Still the main window's: Ctrl+K brings the same one back, and it goes with the main window.
        f.action("mnCheckReadMe1")->trigger();
        QCOMPARE(f.window->checkWindow(), form);
        // QPointer turns null when the form is deleted. This shows that closing the main window
        // hides the form, and destroying it deletes the form.
        QPointer<TReadMeCheck> watched = form;
        QVERIFY(f.window->close());
        // QTRY_ polls while processing events, since hiding and deletion may happen through queued
        // events.
        QTRY_VERIFY(!watched || !watched->isVisible());
        f.window.reset();
        QTRY_VERIFY(!watched);
    }

    void enterOpensAFindingAsADoubleClickDoes() {
        Fixture f;
        f.window->record().SoftName.clear();
        f.window->record().HomePage = "http://";
        f.window->show();
        TReadMeCheck* form = f.check();
        QCOMPARE(Fixture::rows(form).size(), 2);
        // Two spies: placeChosen carries the finding's place, and a click on "RecheckBtn" would
        // show that Enter reached the default button instead.
        QSignalSpy chosen(form, &TReadMeCheck::placeChosen);
        QSignalSpy rechecked(form->findChild<QPushButton*>(QStringLiteral("RecheckBtn")),
                             &QPushButton::clicked);
        QTreeWidget* list = Fixture::list(form);
        list->setCurrentItem(list->topLevelItem(1));
        list->setFocus();
        // Return and Enter each emit once more, and each time with the place of the current item,
        // row 1.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(list, key);
            QCOMPARE(chosen.count(), key == Qt::Key_Return ? 1 : 2);
            QCOMPARE(chosen.last().at(0).value<CheckPlace>(), form->findings().at(1).where);
        }
        QCOMPARE(rechecked.count(), 0); // Enter is the finding's, not the default button's
        QVERIFY(form->isVisible());
    }

    void aLayoutThatCannotBeReadIsReported() {
        Fixture f;
        // Writes a user layout, builds the preview page so its style menu exists, selects that
        // style, then deletes the file so the check's compose cannot read the layout.
        f.folder.writeLayout("mine.txt", "[%AppTitle]");
        f.child<QTabWidget>("PageControl1")->setCurrentIndex(2); // builds the preview page
        f.action("popStyleUser1")->trigger();
        fs::remove(f.folder.home() / "template" / "UserLayout" / "mine.txt");
        TReadMeCheck* form = f.check();
        // The read error is shown once through the dialog service. The list stays empty, and the
        // status says the check could not run.
        QCOMPARE(f.dialogs.messages().size(), std::size_t(1));
        QCOMPARE(f.dialogs.messages()[0].text, QStringLiteral("File not found"));
        QCOMPARE(Fixture::rows(form), QStringList{});
        QCOMPARE(Fixture::status(form),
                 QStringLiteral("レイアウトを読み込めないため、チェックできませんでした"));
    }

    void anOpenedProjectsFindingsReplaceThePreviousOnes() {
        Fixture f;
        TReadMeCheck* form = f.check();
        QCOMPARE(Fixture::rows(form), QStringList{});
        const fs::path bwk = f.folder.makeProject("Bar", [](ReadMeProject& p) {
            p.SoftName.clear();
            p.SectionText[Section::introduction] = Sjis("①");
        });
        // Opening the project re-runs the check in the open window without a recheck click. On
        // failure the message lists the rows actually shown.
        f.open(bwk);
        const QStringList rows = Fixture::rows(form);
        QVERIFY2(rows.contains(QStringLiteral("ソフト名 | empty-item")),
                 qPrintable(rows.join(QStringLiteral("; "))));
        QVERIFY2(rows.contains(QStringLiteral("はじめに 1行目 | platform-char")),
                 qPrintable(rows.join(QStringLiteral("; "))));
    }

    void kinsokuBoxEditsTheOptionAndTheNextRefreshUsesIt() {
        // 35 "あ" followed by "。" in the introduction, so where the preview wraps, the "。" can land
        // at the start of a line.
        ProgramFolder folder;
        const fs::path bwk = folder.makeProject("Foo", [](ReadMeProject& p) {
            for (int i = 0; i < 35; ++i)
                p.SectionText[Section::introduction] += Sjis("あ");
            p.SectionText[Section::introduction] += Sjis("。");
        });
        ScriptedDialogs dialogs;
        // Built without the fixture so the folder, scripted dialogs and window can be set up in
        // the order this test needs.
        TMAIN window(folder.home(), folder.settingsFile(), dialogs);
        // The preview page is built when first shown, and refreshed by an open while shown.
        window.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
        dialogs.files.push_back(Q(bwk));
        window.findChild<QAction*>(QStringLiteral("mnProjectOpen1"))->trigger();

        auto* box = window.findChild<QCheckBox*>(QStringLiteral("KinsokuChkBox"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("禁則処理"));
        QVERIFY(!box->isChecked());
        auto* preview = window.findChild<gui::TReadMeView*>(QStringLiteral("PreviewMemo"));
        // Without the option, the "。" stands alone on an indented line.
        QVERIFY(preview->text().contains(QStringLiteral("\n      。\n")));

        box->click();
        QVERIFY(window.record().Preview.Kinsoku);
        QVERIFY(window.record().SavePending);
        // Clicking the box sets the option and marks the project unsaved, but the preview keeps
        // its old text until "RefreshBtn" is clicked.
        QVERIFY(preview->text().contains(QStringLiteral("\n      。\n"))); // no refresh by itself
        window.findChild<QPushButton*>(QStringLiteral("RefreshBtn"))->click();
        // With 禁則処理 the "。" may not start a line, so the "あ" before it moves down with it.
        QVERIFY(preview->text().contains(QStringLiteral("\n      あ。\n")));

        window.findChild<QAction*>(QStringLiteral("mnSave1"))->trigger();
        const IniLoad ini = LoadIniFile(folder.home() / "project" / "Foo" / "Foo.ini");
        // The "?" default makes a missing key fail, rather than pass as an empty value.
        QCOMPARE(ini.ini.ReadString("Preview", "Kinsoku", "?"), std::string("1"));

        // An opened project shows its option.
        window.record().Preview.Kinsoku = false;
        dialogs.files.push_back(Q(bwk));
        window.findChild<QAction*>(QStringLiteral("mnProjectOpen1"))->trigger();
        QVERIFY(box->isChecked());
    }
};

// QTEST_MAIN creates the application and runs the slots. Because a Q_OBJECT class is defined in
// this .cpp, the generated .moc must be included after it.
QTEST_MAIN(ReadMeCheckTest)
#include "readme_check_test.moc"
