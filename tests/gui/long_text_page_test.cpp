// The long-text page inside the main window: the section list and pages, the editors and
// their link to the record, the template list with its popup, the operating-environment
// phrase and the history dialog.

#include "editing/templates.h"
#include "gui/app/MAINForm.h"
#include "gui/controls/Beep.h"
#include "gui/controls/Cp932InputGuard.h"
#include "gui/controls/Fonts.h"
#include "gui/editing/InputHistoryForm.h"
#include "gui/editing/LongTextPage.h"
#include "gui/editing/SectionEditor.h"
#include "gui/editing/TemplateListBox.h"
#include "main_window_fixture.h"
#include "text/ini.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QUrl>

#include <random>

using namespace bw;
using namespace bw::test;
using bw::gui::TInputHistory;
using bw::gui::TLongTextPage;
using bw::gui::TMAIN;
using bw::gui::TSectionEditor;
using bw::gui::TTemplateListBox;

namespace {

/// Japanese (or any) text typed key by key into whatever has the focus, else into w.
void Type(QWidget* w, const QString& text) {
    // Focus is looked up again for each character, so the text follows the focus if an earlier key
    // moved it; w is used only when nothing in the application has the focus. Each character goes
    // out as a click with Qt::Key_unknown and the character as its text, so the receiver sees
    // typed text and no key code a shortcut could be bound to.
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Sends one Return click to the focus widget, or to w when nothing has the focus; the tests use it
// for line breaks in editors and for moving down the rows of the history grid.
void PressEnter(QWidget* w) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QTest::keyClick(target, Qt::Key_Return);
}

// Builds the main window over a program folder whose template tree holds a.txt and b.txt in each
// of twelve section folders, then switches the window's pages to index 1, where the long-text page
// is reached in the keyboard tests as well.
struct Fixture : MainWindowFixture {
    Fixture()
        : MainWindowFixture([](const ProgramFolder& home) {
              // Two templates for every section folder, one more in other/.
              for (const char* sub :
                   {"introduction", "install", "uninstall", "files", "operate", "development", "howuse",
                    "copyright", "reproduce", "ESCclause", "history", "other"}) {
                  // The contents name the folder, as in "A of install", so that a test can tell
                  // from the section text which template was inserted.
                  WriteTemplate(home, sub, "a.txt", "A of " + std::string(sub));
                  WriteTemplate(home, sub, "b.txt", "B of " + std::string(sub));
              }
          }) {
        // Every test in this class starts with the long-text page current, before it selects any
        // section.
        pages()->setCurrentIndex(1);
    }

    static void WriteTemplate(const ProgramFolder& folder, const std::string& sub, const std::string& name,
                              const std::string& utf8) {
        // The contents are written as Sjis-converted bytes; the file name is used as given.
        WriteBytes(folder.home() / "template" / sub / name, Sjis(utf8));
    }
    // Root of the template tree under the fixture's home; listing folders are compared against
    // paths built from it.
    fs::path templates() const { return folder.home() / "template"; }
    void writeTemplate(const std::string& sub, const std::string& name, const std::string& utf8) const {
        WriteTemplate(folder, sub, name, utf8);
    }

    // Each accessor asks the window afresh, so it stays valid after a project is opened or the
    // page is reloaded.
    TLongTextPage* page() const { return window->longTextPage(); }
    ReadMeProject& record() const { return window->record(); }
    TTemplateListBox* list() const { return page()->templateList(); }
    QListWidget* sections() const { return page()->sectionList(); }
    /// The editor of the section at row k of the section list.
    TSectionEditor* editor(int k) const { return page()->editor(*SectionAtRow(k)); }
    // Looks the popup entry up by object name among the template list's children; the result is
    // null if no such action exists.
    QAction* popupEntry(const char* name) const { return list()->findChild<QAction*>(QLatin1String(name)); }
    /// Chooses a popup entry the way the menu does: its enabling is worked out first.
    void popupRun(const char* name) const {
        // The popup handler runs before the entry is triggered, as the existing note asks, so
        // entries depend on the selection and lock state at this moment.
        list()->LWTemplatePopupPopup();
        popupEntry(name)->trigger();
    }

    // Only sets the current row of the section list; the tests expect the shown page, template
    // folder and list to follow from that alone.
    void select(int section) const { sections()->setCurrentRow(section); }
    QString shownPage() const { return child<QStackedWidget>("SectionPages")->currentWidget()->objectName(); }
    // Row texts of the template list in display order, which the sorting and re-listing checks
    // compare whole.
    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < list()->count(); ++i)
            names << list()->item(i)->text();
        return names;
    }
    // Makes the exactly matching row current. A failed QVERIFY2 here returns only from this
    // helper; QTest still marks the test as failed.
    void pickTemplate(const QString& name) const {
        const auto found = list()->findItems(name, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        list()->setCurrentItem(found.front());
    }
    // Decodes the record's field for row k from CP932 and keeps its CRLF breaks, which is why
    // expected texts here spell line breaks as "\r\n".
    QString section(int k) const { return gui::FromCp932(record().SectionText[*SectionAtRow(k)]); }

    /// Creates, saves and opens a project, so that IniPath is set.
    void openProject(const std::function<void(ReadMeProject&)>& edit = {}) {
        // The made project's path is queued as the answer to the next file dialog before the Open
        // action fires. Clearing the recorded dialogs afterwards lets later checks count from
        // zero.
        dialogs.files.push_back(Q(folder.makeProject("Foo", edit)));
        child<QAction>("mnProjectOpen1")->trigger();
        dialogs.shown.clear();
    }
};

/// What the editor's field would be if the whole document were encoded afresh.
std::string FullEncoding(const QPlainTextEdit* e) {
    // Joins the blocks with CRLF and adds no break after the last block. For blocks "一" and "二" it
    // encodes "一\r\n二", the form in which the record keeps a section.
    QString joined;
    for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
        if (b != e->document()->begin()) joined += QStringLiteral("\r\n");
        joined += b.text();
    }
    return gui::ToCp932(joined).value();
}

// Visual line count of the first block's layout after wrapping, or -1 while that block has not
// been laid out yet; callers process events first for this reason.
int LayoutLines(const QPlainTextEdit* e) {
    const QTextBlock b = e->document()->begin();
    return b.layout() ? b.layout()->lineCount() : -1;
}

// Receives file URLs through QDesktopServices::setUrlHandler, so a test can see what would have
// been opened without launching anything.
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> opened;
  public slots:
    void open(const QUrl& url) { opened << url; }
};

} // namespace

class LongTextPageTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs once before every test, so the font family checked in the wrapping test is in place.
    void initTestCase() { gui::InstallFontSubstitutions(); }

    // A fresh window has no selected section: the placeholder sheet is shown and the template list
    // is empty, unlocked and has no folder.
    void startsWithNothingShown() {
        Fixture f;
        QCOMPARE(f.sections()->count(), kSectionCount);
        // The last row is the third free section, "その他３".
        QCOMPARE(f.sections()->item(13)->text(), QStringLiteral("その他３"));
        QVERIFY(f.sections()->selectedItems().isEmpty());
        QCOMPARE(f.shownPage(), QStringLiteral("NoSectionSheet"));
        QCOMPARE(f.page()->ShownSection(), std::optional<Section>());
        QCOMPARE(f.list()->count(), 0);
        QVERIFY(f.list()->TemplateFolder().empty());
        QVERIFY(!f.list()->FolderLocked());
        // Fixed-pitch editors: 20 px on the introduction, 12 px elsewhere.
        QCOMPARE(f.editor(0)->font().pixelSize(), 20);
        // Skips the introduction, whose editor is the one at 20 px.
        for (const SectionInfo& row : kSectionTable) {
            if (row.id == Section::introduction) continue;
            QCOMPARE(f.page()->editor(row.id)->font().pixelSize(), 12);
        }
    }

    // Walks the table in its own order while pressing Down once per row, so the test expects the
    // list rows to follow table order exactly; each step checks the sheet name and the template
    // folder of that section.
    void arrowKeysStepThroughThePages() {
        Fixture f;
        f.select(0);
        for (const SectionInfo& row : kSectionTable) {
            QCOMPARE(f.page()->ShownSection(), row.id);
            QCOMPARE(f.shownPage(), QStringLiteral("SectionSheet%1").arg(RowOfSection(row.id)));
            QCOMPARE(f.list()->TemplateFolder(), f.templates() / TemplateSubFolder(row.id));
            QTest::keyClick(f.sections(), Qt::Key_Down);
        }
        // After the last row one more Down changes nothing.
        QCOMPARE(f.page()->ShownSection(), Section::other3); // the last row stays
        // Each free page carries its own title field.
        f.select(12);
        // The window need not be on screen here, so visibility relative to its sheet is accepted
        // as well.
        QVERIFY(f.child<QLineEdit>("Other2Edit")->isVisible() ||
                f.child<QLineEdit>("Other2Edit")->isVisibleTo(f.child<QWidget>("SectionSheet12")));
        QCOMPARE(f.child<QLineEdit>("Other2Edit")->parentWidget()->objectName(),
                 QStringLiteral("SectionSheet12"));
    }

    // Gives the focus to an editor and then reads pixels from the section list, to show that the
    // selection colour does not depend on the list having the focus.
    void selectedRowKeepsItsColoursWithoutFocus() {
        Fixture f;
        QVERIFY(f.activate());
        f.select(3);
        f.editor(3)->setFocus();
        QTRY_VERIFY(f.editor(3)->hasFocus());
        const QRect row = f.sections()->visualItemRect(f.sections()->item(3));
        // Pixel checks below rely on this row height of 14.
        QCOMPARE(row.height(), 14);
        const QImage image = f.sections()->viewport()->grab().toImage();
        // The first inner pixel of the selected row must be exactly this RGB colour.
        QCOMPARE(QColor(image.pixel(row.left() + 1, row.top() + 1)), QColor(100, 139, 203));
        // The name is drawn in white on that row, and no row without selection is blue.
        bool white = false;
        // Clipped to the grabbed image, so no pixel outside the image is read.
        const QRect inside = row.intersected(image.rect());
        for (int x = inside.left(); x <= inside.right(); ++x)
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                const QColor c(image.pixel(x, y));
                // A pixel counts as white when all three channels exceed 230, which lets an
                // anti-aliased glyph pass as long as some pixel is nearly white.
                white = white || (c.red() > 230 && c.green() > 230 && c.blue() > 230);
            }
        QVERIFY(white);
        const QRect other = f.sections()->visualItemRect(f.sections()->item(1));
        // Row 1 is not selected, so it must not carry the selection colour.
        QVERIFY(QColor(image.pixel(other.left() + 1, other.top() + 1)) != QColor(100, 139, 203));
    }

    // Rows 11, 12 and 13 are the free sections, which share the "other" template folder and one
    // listing.
    void freeSectionsShareOneListAndItsSelection() {
        Fixture f;
        f.writeTemplate("other", "c.txt", "C");
        f.select(11);
        f.pickTemplate(QStringLiteral("b.txt"));
        const QStringList before = f.listed();
        QCOMPARE(before,
                 (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
        // A file that appears meanwhile shows only at the next re-list.
        f.writeTemplate("other", "d.txt", "D");
        // Moving among the free rows changes the sheet but not the listing: d.txt, written after
        // the listing, stays absent and b.txt stays selected.
        for (int k : {12, 13, 11}) {
            f.select(k);
            QCOMPARE(f.shownPage(), QStringLiteral("SectionSheet%1").arg(k));
            QCOMPARE(f.listed(), before);
            QCOMPARE(f.list()->SelectedFile(), f.templates() / "other" / "b.txt");
        }
        // Row 0 lists the introduction folder afresh, so no file is selected there.
        f.select(0);
        QVERIFY(!f.list()->SelectedFile());

        // The same folder picked in the browser, spelt differently, is still the folder shown.
        f.dialogs.folders.push_back(Q(f.templates() / "introduction" / ".." / "other") + QStringLiteral("/"));
        f.popupRun("LWpopFolder1");
        f.pickTemplate(QStringLiteral("a.txt"));
        f.select(12);
        QCOMPARE(f.list()->SelectedFile(), f.templates() / "other" / "a.txt");
    }

    void aLockedFolderKeepsTheListWhilePagesChange() {
        Fixture f;
        f.select(7); // copyright
        f.pickTemplate(QStringLiteral("a.txt"));
        f.popupRun("LWpopLock1");
        QVERIFY(f.list()->FolderLocked());
        for (int k : {0, 4, 12}) {
            f.select(k);
            QCOMPARE(f.page()->ShownSection(), SectionAtRow(k));
            QCOMPARE(f.list()->TemplateFolder(), f.templates() / "copyright");
            QCOMPARE(f.list()->SelectedFile(), f.templates() / "copyright" / "a.txt");
        }
        // Opening fills the section shown, whatever folder the file lies in.
        f.popupRun("LWpopOpen1");
        QCOMPARE(f.section(12), QStringLiteral("A of copyright"));
        // The popup shows the lock; unlocking lets the list follow again.
        f.list()->LWTemplatePopupPopup();
        // The lock entry shows as checked while locked; running it again unlocks, and row 1 lists
        // install again.
        QVERIFY(f.popupEntry("LWpopLock1")->isChecked());
        f.popupRun("LWpopLock1");
        f.select(1);
        QCOMPARE(f.list()->TemplateFolder(), f.templates() / "install");
    }

    // Fills every record field the template refers to and inserts it by double-click, checking the
    // placeholder expansion and the line-break conversion.
    void insertingATemplateExpandsAndReplacesTheShownSection() {
        Fixture f;
        f.writeTemplate("install", "full.txt",
                        "[%AppTitle] を [%ArchName] から\n[%Producer]/[%xVersion]/[%WareKind]/[%apptitle]\n"
                        "[%AppTitle] [%AppTitle]\n");
        f.writeTemplate("install", "empty.txt", "");
        ReadMeProject& r = f.record();
        r.SoftName = Sjis("ソフト");
        r.Producer = Sjis("作者");
        r.Version = "1.0";
        r.ArcName = "tool";
        r.ArcExt = ".lzh";
        r.Kind = Sjis("シェアウェア");
        r.Value = "500";
        f.select(1);
        QSignalSpy edited(f.page(), &TLongTextPage::edited);
        f.pickTemplate(QStringLiteral("full.txt"));
        // A double-click in the centre of the current row inserts the template, as the Open entry
        // would.
        QTest::mouseDClick(f.list()->viewport(), Qt::LeftButton, {},
                           f.list()->visualItemRect(f.list()->currentItem()).center());
        // Worked expansion: [%AppTitle] becomes "ソフト", [%ArchName] becomes ArcName plus ArcExt
        // "tool.lzh", [%WareKind] becomes "シェアウェア"; the lower-case [%apptitle] stays as written.
        // LF becomes CRLF and the template's final line break does not appear in the field.
        QCOMPARE(r.SectionText[Section::install],
                 Sjis("ソフト を tool.lzh から\r\n作者/1.0/シェアウェア/[%apptitle]\r\nソフト ソフト"));
        QVERIFY(edited.count() > 0);
        // The editor shows the same text with LF where the field holds CRLF.
        QCOMPARE(f.editor(1)->toPlainText(),
                 f.section(1).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

        // An empty template empties the section; nothing else is touched.
        f.pickTemplate(QStringLiteral("empty.txt"));
        f.page()->InsertTemplate();
        QCOMPARE(r.SectionText[Section::install], std::string());
        QCOMPARE(r.SectionText[Section::introduction], std::string());
        // Emptying a section by template opens no dialog.
        QCOMPARE(f.dialogs.shown.size(), std::size_t(0));
    }

    void sectionEditorsRefuseControlCharactersWhereverTheyComeFrom() {
        // A NUL that got into a section was saved, and the next open cut the section there.
        // Pasted, dropped, committed or typed, text bringing a control character but tab, CR
        // and LF is refused whole with the beep and the message.
        Fixture f;
        f.openProject();
        f.select(0);
        TSectionEditor* e = f.editor(0);
        e->ReplaceAllText(Sjis("本文"));
        e->moveCursor(QTextCursor::End);
        QSignalSpy refused(&f.window->inputGuard(), &gui::Cp932InputGuard::controlRefused);
        const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        struct Case {
            const char* how;
            QString text;
            int code;
            const char* hex; // as the message shows it
        } cases[] = {
            {"paste", nul, 0x00, "00"},
            {"paste", QStringLiteral("red \x1B[31m"), 0x1B, "1B"},
            {"paste", QStringLiteral("\x7F"), 0x7F, "7F"},
            {"drop", nul, 0x00, "00"},
            {"drop", QStringLiteral("x\x0C"), 0x0C, "0C"},
            {"commit", QStringLiteral("\x01"), 0x01, "01"},
            {"type", QStringLiteral("a\x02"), 0x02, "02"},
        };
        // Each case is refused whole: the section keeps "本文", the beep count rises by exactly one,
        // the last controlRefused emission carries the control character, and the status bar names
        // its code in two hex digits.
        for (const Case& c : cases) {
            const int beeps = gui::BeepCount();
            const QString how = QLatin1String(c.how);
            if (how == QStringLiteral("paste")) {
                QApplication::clipboard()->setText(c.text);
                QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            } else if (how == QStringLiteral("drop")) {
                QMimeData mime;
                mime.setText(c.text);
                // The drag-enter event is delivered before the drop, as in a real drag, so the
                // editor's viewport sees the usual sequence.
                QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(e->viewport(), &enter);
                QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(e->viewport(), &drop);
            } else if (how == QStringLiteral("commit")) {
                QInputMethodEvent event;
                event.setCommitString(c.text);
                QApplication::sendEvent(e, &event);
            } else {
                // Typed text: a key click whose text holds the control character and whose key is
                // unknown.
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, c.text, Qt::NoModifier);
            }
            QCOMPARE(f.section(0), QStringLiteral("本文"));
            QCOMPARE(gui::BeepCount(), beeps + 1);
            QCOMPARE(refused.back().at(0).value<QChar>(), QChar(c.code));
            QCOMPARE(f.window->statusBar()->currentMessage(),
                     QStringLiteral("制御文字（0x%1）は入力できません").arg(QLatin1String(c.hex)));
        }
        // Keys whose text is a control character are commands, not text: no beep.
        const int beeps = gui::BeepCount();
        // Ctrl+A carries "\x01" as its text but acts as a command. Then Ctrl+End and Backspace
        // remove the last character, so "本文" becomes "本" with no beep.
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(gui::BeepCount(), beeps);
        QCOMPARE(f.section(0), QStringLiteral("本"));

        // Tab and line breaks go in; the save writes what the editor shows, no NUL.
        QApplication::clipboard()->setText(QStringLiteral("\tx\r\ny\nz"));
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        // CRLF and the lone LF each become one line break, stored as CRLF; the tab is kept.
        QCOMPARE(f.section(0), QStringLiteral("本\tx\r\ny\r\nz"));
        f.trigger("mnSave1");
        // The saved section file must hold exactly the bytes of the field.
        const std::string saved = ReadBytes(f.record().SectionPath[Section::introduction]);
        QCOMPARE(saved, Sjis("本\tx\r\ny\r\nz"));
    }

    void templatesAreDecodedByTheirBomAndRefusedWithAControlCharacter() {
        Fixture f;
        const fs::path folder = f.templates() / "install";
        // As a Windows editor saves "Unicode": UTF-16LE with a BOM. It used to fill the
        // section with NULs.
        std::string utf16 = "\xFF\xFE";
        // Builds UTF-16LE by hand: after the FF FE mark, each code unit is written low byte first,
        // then high byte.
        for (const char16_t c : std::u16string(u"[%AppTitle] の導入\r\n手順\r\n")) {
            utf16 += static_cast<char>(c & 0xFF);
            utf16 += static_cast<char>(c >> 8);
        }
        WriteBytes(folder / "unicode.txt", utf16);
        WriteBytes(folder / "utf8.txt", "\xEF\xBB\xBF" + std::string("[%AppTitle] の導入\n手順"));
        // The explicit length of 21 keeps the embedded NUL and what follows; built from the bare
        // literal the string would stop at the NUL.
        WriteBytes(folder / "nul.txt", std::string("first\r\nsecond\0third\r\n", 21));
        WriteBytes(folder / "escape.txt", Sjis("色\x1B[31m"));
        f.record().SoftName = "Tool";
        f.select(1);
        // A known text is put in first, so a refused template can be seen to leave it untouched.
        f.editor(1)->ReplaceAllText(Sjis("元の文"));
        for (const char* name : {"unicode.txt", "utf8.txt"}) {
            f.pickTemplate(QLatin1String(name));
            f.page()->InsertTemplate();
            // Both decode to the same text: the UTF-16 file's final CRLF is dropped and the UTF-8
            // file's LF becomes CRLF, with [%AppTitle] expanded to "Tool".
            QCOMPARE(f.section(1), QStringLiteral("Tool の導入\r\n手順"));
            f.editor(1)->ReplaceAllText(Sjis("元の文"));
        }
        QCOMPARE(f.dialogs.messages().size(), std::size_t(0));
        for (const char* name : {"nul.txt", "escape.txt"}) {
            f.dialogs.shown.clear();
            f.pickTemplate(QLatin1String(name));
            f.page()->InsertTemplate();
            // A NUL or an escape refuses the whole template: the section keeps its text and one
            // message names the file's full path.
            QCOMPARE(f.section(1), QStringLiteral("元の文"));
            QCOMPARE(f.dialogs.messages().size(), std::size_t(1));
            QCOMPARE(f.dialogs.messages()[0].text,
                     QStringLiteral("テンプレート %1 には入力できない文字があります").arg(Q(folder / name)));
        }
    }

    // Replaces the fixture's templates with the shipped template tree from BW_DATA_DIR and inserts
    // every file of every section folder.
    void everyShippedTemplateFillsItsSection() {
        Fixture f;
        fs::remove_all(f.templates());
        fs::copy(fs::path(BW_DATA_DIR) / "template", f.templates(), fs::copy_options::recursive);
        ReadMeProject& r = f.record();
        r.SoftName = "Tool";
        r.Producer = Sjis("作者");
        r.ArcName = "tool";
        r.ArcExt = ".zip";
        // Fields such as Version are left unset in this test, so each of these placeholders must
        // vanish on insertion whether or not the record has a value for it.
        const char* const placeholders[] = {"[%AppTitle]", "[%Producer]", "[%xVersion]", "[%LstUpDat]",
                                            "[%ArchName]", "[%WareKind]", "[%DvlpLang]", "[%Cpyright]",
                                            "[%nRuntime]", "[%HomePage]", "[%MailAdrs]"};
        for (const SectionInfo& row : kSectionTable) {
            const int k = RowOfSection(row.id);
            f.select(k);
            // Every section folder must list at least two templates.
            QVERIFY2(f.list()->count() >= 2, qPrintable(f.sections()->item(k)->text()));
            for (const QString& name : f.listed()) {
                f.pickTemplate(name);
                f.page()->InsertTemplate();
                const std::string& text = r.SectionText[*SectionAtRow(k)];
                QVERIFY2(!text.empty(), qPrintable(name));
                for (const char* placeholder : placeholders)
                    QVERIFY2(FindText(text, placeholder) == std::string::npos, qPrintable(name));
            }
        }
        // No dialog of any kind appears across all insertions.
        QCOMPARE(f.dialogs.shown.size(), std::size_t(0));
    }

    // Typing, inserting a template and undo in the "howuse" section at row 6.
    void undoTakesBackAReplacementInOneStep() {
        Fixture f;
        f.select(6);
        // The window is activated so the keys reach the editor through real focus handling.
        QVERIFY(f.activate());
        f.editor(6)->setFocus();
        Type(f.editor(6), QStringLiteral("手で書いた"));
        PressEnter(f.editor(6));
        Type(f.editor(6), QStringLiteral("二行"));
        const std::string typed = Sjis("手で書いた\r\n二行");
        QCOMPARE(f.record().SectionText[Section::howuse], typed);

        f.pickTemplate(QStringLiteral("a.txt"));
        f.page()->InsertTemplate();
        QCOMPARE(f.section(6), QStringLiteral("A of howuse"));
        // One Ctrl+Z restores the typed text, including its line break, and one Ctrl+Y brings the
        // template back.
        QTest::keyClick(f.editor(6), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.record().SectionText[Section::howuse], typed);
        QTest::keyClick(f.editor(6), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(f.section(6), QStringLiteral("A of howuse"));
    }

    // With no section selected, the folder entry still works but Open has nothing to fill.
    void noSectionShownMeansATemplateChangesNothing() {
        Fixture f;
        // A folder change before any section was selected fills the list ...
        f.dialogs.folders.push_back(Q(f.templates() / "history"));
        f.popupRun("LWpopFolder1");
        QCOMPARE(f.dialogs.shown.at(0).caption, QStringLiteral("フォルダの選択"));
        // The folder browser is offered the template root as its start.
        QCOMPARE(f.dialogs.shown.at(0).text, Q(f.templates())); // rooted at the template root
        QCOMPARE(f.list()->TemplateFolder(), f.templates() / "history");
        f.pickTemplate(QStringLiteral("a.txt"));
        // ... but opening a template has no section to fill.
        const ReadMeProject before = f.record();
        QSignalSpy edited(f.page(), &TLongTextPage::edited);
        f.popupRun("LWpopOpen1");
        // The record compares equal as a whole and no edited signal is emitted.
        QVERIFY(f.record() == before);
        QCOMPARE(edited.count(), 0);
        // A cancelled folder browser leaves the list.
        f.dialogs.folders.push_back(QString());
        f.popupRun("LWpopFolder1");
        QCOMPARE(f.list()->TemplateFolder(), f.templates() / "history");
    }

    // The install folder is removed before row 1 is selected, so listing it fails.
    void aMissingTemplateFolderIsReportedAndTheListStays() {
        Fixture f;
        fs::remove_all(f.templates() / "install");
        f.select(0);
        f.pickTemplate(QStringLiteral("b.txt"));
        f.select(1);
        // Listing fails, but the sheet of row 1 is shown anyway and exactly one message names the
        // missing folder.
        QCOMPARE(f.shownPage(), QStringLiteral("SectionSheet1")); // the page changed all the same
        QCOMPARE(f.dialogs.messages().size(), std::size_t(1));
        QVERIFY(f.dialogs.messages()[0].text.contains(Q(f.templates() / "install")));
        // The list keeps the introduction folder and its rows.
        QCOMPARE(f.list()->TemplateFolder(), f.templates() / "introduction");
        QCOMPARE(f.listed(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
        // The list still serves the section now shown.
        f.pickTemplate(QStringLiteral("b.txt"));
        f.page()->InsertTemplate();
        // The introduction's b.txt fills the install section, the one now shown.
        QCOMPARE(f.section(1), QStringLiteral("B of introduction"));

        // A picked folder that cannot be listed is reported the same way.
        f.dialogs.folders.push_back(Q(f.templates() / "gone"));
        f.popupRun("LWpopFolder1");
        // A second message is reported and the folder stays on introduction.
        QCOMPARE(f.dialogs.messages().size(), std::size_t(2));
        QCOMPARE(f.list()->TemplateFolder(), f.templates() / "introduction");
    }

    // The picked file is replaced by a folder of the same name before insertion, so reading it
    // fails.
    void anUnreadableTemplateIsReportedAndChangesNothing() {
        Fixture f;
        f.select(2);
        f.editor(2)->ReplaceAllText(Sjis("元の文"));
        f.pickTemplate(QStringLiteral("a.txt"));
        // The file became a folder after the listing.
        fs::remove(f.templates() / "uninstall" / "a.txt");
        fs::create_directory(f.templates() / "uninstall" / "a.txt");
        f.page()->InsertTemplate();
        // One message names a.txt and the section keeps its text.
        QCOMPARE(f.dialogs.messages().size(), std::size_t(1));
        QVERIFY(f.dialogs.messages()[0].text.contains(QStringLiteral("a.txt")));
        QCOMPARE(f.section(2), QStringLiteral("元の文"));
    }

    // The entered name gets the old extension, taken after the last dot. The label shows the old
    // name without that extension: "a.b.txt" with "はじめ" becomes "はじめ.txt" and is labelled "a.b".
    void renameKeepsTheExtension_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("label");
        QTest::newRow("name only") << "intro.txt"
                                   << "start"
                                   << "start.txt"
                                   << "introの名前を変更します";
        QTest::newRow("extension typed") << "intro.txt"
                                         << "start.txt"
                                         << "start.txt.txt"
                                         << "introの名前を変更します";
        QTest::newRow("no extension") << "readme"
                                      << "x"
                                      << "x"
                                      << "readmeの名前を変更します";
        QTest::newRow("last dot counts") << "a.b.txt"
                                         << "はじめ"
                                         << "はじめ.txt"
                                         << "a.bの名前を変更します";
    }
    // Renames through the popup's prompt and then checks the recorded prompt, the new listing and
    // the moved contents.
    void renameKeepsTheExtension() {
        QFETCH(QString, file);
        QFETCH(QString, entered);
        QFETCH(QString, result);
        QFETCH(QString, label);
        Fixture f;
        f.writeTemplate("other", file.toStdString(), "text");
        f.select(11);
        f.pickTemplate(file);
        f.dialogs.prompts.push_back(entered);
        f.popupRun("LWpopRename1");
        QCOMPARE(f.dialogs.shown.at(0).kind, QStringLiteral("prompt"));
        QCOMPARE(f.dialogs.shown.at(0).caption, QStringLiteral("名前の変更"));
        // The recorded prompt text is the label followed by "|" and nothing after it.
        QCOMPARE(f.dialogs.shown.at(0).text, label + QStringLiteral("|"));
        QVERIFY(f.listed().contains(result));
        QVERIFY(!f.listed().contains(file));
        QCOMPARE(ReadBytes(f.templates() / "other" / result.toStdString()), std::string("text"));
        // After a rename the folder is listed again, so no file stays selected.
        QVERIFY(!f.list()->SelectedFile()); // re-listed
    }

    // The four answers are a cancel, "b" (which would become b.txt, already taken), an empty name
    // and a relative path; a.txt is picked again on each round.
    void renameNeverReplacesAnotherTemplate() {
        Fixture f;
        f.select(11);
        // Cancel, a taken name, an empty name and a path all leave the files as they were.
        for (const std::optional<QString>& entry :
             {std::optional<QString>(), std::optional<QString>(QStringLiteral("b")),
              std::optional<QString>(QString()), std::optional<QString>(QStringLiteral("../a"))}) {
            f.pickTemplate(QStringLiteral("a.txt"));
            f.dialogs.prompts.push_back(entry);
            f.popupRun("LWpopRename1");
            QCOMPARE(f.listed(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
            QCOMPARE(ReadBytes(f.templates() / "other" / "a.txt"), std::string("A of other"));
            QCOMPARE(ReadBytes(f.templates() / "other" / "b.txt"), std::string("B of other"));
        }
        // The path answer would have landed at other/../a.txt; nothing must appear there.
        QVERIFY(!fs::exists(f.templates() / "a.txt"));
        QCOMPARE(f.dialogs.messages().size(), std::size_t(0)); // a failed rename is not reported
    }

    // With no file selected, the three file entries are disabled and the folder and lock entries
    // enabled.
    void popupEnablingAndTheRightButton() {
        Fixture f;
        const char* fileEntries[] = {"LWpopOpen1", "LWpopRename1", "LWpopEdit1"};
        f.list()->LWTemplatePopupPopup();
        for (const char* e : fileEntries)
            QVERIFY(!f.popupEntry(e)->isEnabled());
        QVERIFY(f.popupEntry("LWpopFolder1")->isEnabled());
        QVERIFY(f.popupEntry("LWpopLock1")->isEnabled());

        f.select(5);
        f.pickTemplate(QStringLiteral("a.txt"));
        // The right button leaves the selected file alone.
        QTest::mouseClick(f.list()->viewport(), Qt::RightButton, {},
                          f.list()->visualItemRect(f.list()->item(1)).center());
        QCOMPARE(f.list()->SelectedFile(), f.templates() / "development" / "a.txt");
        f.list()->LWTemplatePopupPopup();
        for (const char* e : fileEntries)
            QVERIFY(f.popupEntry(e)->isEnabled());

        QStringList texts;
        for (QAction* a : f.list()->popup()->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // The entries in menu order, a separator written as "-".
        QCOMPARE(texts,
                 (QStringList{QStringLiteral("開く(&O)..."), QStringLiteral("-"),
                              QStringLiteral("ファイル名変更(&R)"), QStringLiteral("ファイル編集(&E)..."),
                              QStringLiteral("-"), QStringLiteral("フォルダ変更(&F)..."),
                              QStringLiteral("フォルダを固定(&L)")}));
        // The Open entry carries Ctrl+O; which widget takes that key is checked in the focus test.
        QCOMPARE(f.popupEntry("LWpopOpen1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    }

    void templatesNamedInCp932OnDiskAreListedOpenedAndRenamed() {
        // As a Windows archive unpacks them: the names on disk are CP932 bytes, not UTF-8.
        Fixture f;
        // The file name on disk is made of Sjis bytes, not UTF-8.
        WriteBytes(f.templates() / "other" / Sjis("連絡先.txt"), Sjis("[%AppTitle]へ"));
        f.record().SoftName = Sjis("ぶりんどる");
        f.select(11);
        // The CP932 name is listed decoded, after the ASCII names.
        QCOMPARE(f.listed(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"),
                                          QStringLiteral("連絡先.txt")}));
        f.pickTemplate(QStringLiteral("連絡先.txt"));
        f.popupRun("LWpopOpen1");
        QCOMPARE(f.dialogs.messages().size(), std::size_t(0));
        QCOMPARE(f.section(11), QStringLiteral("ぶりんどるへ"));

        f.pickTemplate(QStringLiteral("連絡先.txt"));
        f.dialogs.prompts.push_back(QStringLiteral("問い合わせ"));
        f.popupRun("LWpopRename1");
        // The rename label shows the decoded name without its extension.
        QCOMPARE(f.dialogs.shown.back().text, QStringLiteral("連絡先の名前を変更します|"));
        QVERIFY(f.listed().contains(QStringLiteral("問い合わせ.txt")));
        QVERIFY(!fs::exists(f.templates() / "other" / Sjis("連絡先.txt")));
        // The new name is the one fs::path makes from this literal, and the old CP932 name is
        // gone; the contents are moved unchanged.
        QCOMPARE(ReadBytes(f.templates() / "other" / "問い合わせ.txt"), Sjis("[%AppTitle]へ"));
    }

    // Upper and lower case compare equal first and bytes break the tie, so "A.txt" (0x41) comes
    // before "a.txt" (0x61), and both before "B.txt".
    void templatesSortIgnoringAsciiCaseThenByBytes() {
        Fixture f;
        for (const char* name : {"B.txt", "c.txt", "A.txt", "C.txt"})
            f.writeTemplate("other", name, "x");
        f.select(11);
        QCOMPARE(f.listed(),
                 (QStringList{QStringLiteral("A.txt"), QStringLiteral("a.txt"), QStringLiteral("B.txt"),
                              QStringLiteral("b.txt"), QStringLiteral("C.txt"), QStringLiteral("c.txt")}));
    }

    // Line one is a tab and "X"; line two is "12345678X". Position 1 lies after the tab; position
    // 3+8 lies after "12345678", since the first line and its paragraph break take positions 0 to
    // 2.
    void editorsStopTabsEveryEightColumns() {
        Fixture f;
        for (int k : {0, 1}) {
            TSectionEditor* e = f.editor(k);
            f.select(k);
            e->setPlainText(QStringLiteral("\tX\n12345678X"));
            QTextCursor c(e->document());
            c.setPosition(1);
            const int tabbed = e->cursorRect(c).x();
            c.setPosition(3 + 8);
            // Equal x positions mean the tab stops at column 8 in both the 20 px and the 12 px
            // editors.
            QCOMPARE(tabbed, e->cursorRect(c).x());
        }
    }

    // Before any selection a label on the empty sheet mentions "長文項目"; selecting row 0 hides it.
    void theEmptyPageSaysWhatToDo() {
        Fixture f;
        auto* hint = f.child<QLabel>("NoSectionHint");
        QVERIFY(hint);
        QVERIFY(hint->isVisibleTo(f.window.get()));
        QVERIFY(hint->text().contains(QStringLiteral("長文項目")));
        f.select(0);
        QVERIFY(!hint->isVisibleTo(f.window.get()));
    }

    // Ctrl+O goes to the template list while that list has the focus, and to the project Open
    // action elsewhere.
    void ctrlOBelongsToTheListWhileItHasTheFocus() {
        Fixture f;
        QVERIFY(f.activate());
        f.select(8);
        f.pickTemplate(QStringLiteral("b.txt"));
        f.list()->setFocus();
        QTRY_VERIFY(f.list()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
        // b.txt from the reproduce folder fills row 8 and no project dialog is opened.
        QCOMPARE(f.section(8), QStringLiteral("B of reproduce"));
        QCOMPARE(f.dialogs.shown.size(), std::size_t(0)); // no project dialog

        // Without a selected file the entry is disabled and Ctrl+O does nothing there.
        f.select(9);
        // Row 9 is listed afresh with no file selected, so Ctrl+O on the list fills nothing and
        // opens nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(f.section(9), QString());
        QCOMPARE(f.dialogs.shown.size(), std::size_t(0));

        // Elsewhere it opens a project.
        f.editor(9)->setFocus();
        QTRY_VERIFY(f.editor(9)->hasFocus());
        // An empty answer is queued so the project file dialog returns as cancelled.
        f.dialogs.files.push_back(QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(f.dialogs.shown.at(0).kind, QStringLiteral("open"));
    }

    void editOpensTheFileWithTheDesktop() {
        Fixture f;
        UrlRecorder recorder;
        // Routes file URLs to the recorder; it is unset right after the edit entry runs, before
        // the checks.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        f.select(3);
        f.pickTemplate(QStringLiteral("b.txt"));
        f.popupRun("LWpopEdit1");
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(recorder.opened, (QList<QUrl>{QUrl::fromLocalFile(Q(f.templates() / "files" / "b.txt"))}));
        QCOMPARE(f.listed(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
        // Editing keeps the listing and the selection.
        QVERIFY(f.list()->SelectedFile()); // not re-listed
    }

    void editsReachTheRecordAtOnce() {
        Fixture f;
        // Opens a project whose files section holds two CRLF lines.
        f.openProject([](ReadMeProject& p) { p.SectionText[Section::files] = Sjis("一行目\r\n二行目"); });
        // Cleared here so the edit below must be what sets it again.
        f.record().SavePending = false;
        QVERIFY(f.activate());
        f.select(3);
        TSectionEditor* e = f.editor(3);
        // The editor shows the CRLF as LF.
        QCOMPARE(e->toPlainText(), QStringLiteral("一行目\n二行目"));
        e->setFocus();
        QTextCursor c = e->textCursor();
        c.movePosition(QTextCursor::End);
        e->setTextCursor(c);
        Type(e, QStringLiteral("ｶﾅ"));
        // Half-width katakana typed at the end reach the field at once.
        QCOMPARE(f.record().SectionText[Section::files], Sjis("一行目\r\n二行目ｶﾅ"));
        QVERIFY(f.record().SavePending);

        // Input-method commits arrive too; a character CP932 lacks is refused at the door.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("漢字"));
        // A committed "漢字" goes in; the emoji that follows has no CP932 form and is refused,
        // leaving the field as checked below.
        QApplication::sendEvent(e, &commit);
        QInputMethodEvent bad;
        bad.setCommitString(QStringLiteral("😀"));
        QApplication::sendEvent(e, &bad);
        QCOMPARE(f.record().SectionText[Section::files], Sjis("一行目\r\n二行目ｶﾅ漢字"));

        // Free-section titles.
        f.select(13);
        // Typing in the free-section title changes the record's Other3Title but not the caption of
        // its row.
        auto* title = f.child<QLineEdit>("Other3Edit");
        title->setFocus();
        Type(title, QStringLiteral("補足"));
        QCOMPARE(f.record().Other3Title, Sjis("補足"));
        QCOMPARE(f.sections()->item(13)->text(), QStringLiteral("その他３"));
    }

    // Loads a record straight into the page and checks that loading emits no edited signal and
    // leaves the field's raw bytes alone.
    void loadingShowsTheRecordWithoutEditing() {
        Fixture f;
        QSignalSpy edited(f.page(), &TLongTextPage::edited);
        ReadMeProject& p = f.record();
        // The literal is split after \xA0 so the hex escape ends there; "\xA0c" would otherwise be
        // read as a single escape.
        p.SectionText[Section::other2] = "a\nb\xA0"
                                         "c\r\n";
        p.Other2Title = Sjis("題");
        p.Operate.W98 = true;
        p.Operated.WXP = true;
        // With only the third free section in the order, St2ListBox shows a single row.
        p.SectionOrder = {SectionCaption(Section::other3)};
        f.page()->LoadFromRecord();
        QCOMPARE(edited.count(), 0);
        QCOMPARE(f.child<QLineEdit>("Other2Edit")->text(), QStringLiteral("題"));
        QVERIFY(f.child<QCheckBox>("OprtW98ChkBox")->isChecked());
        QVERIFY(!f.child<QCheckBox>("OprtW95ChkBox")->isChecked());
        QVERIFY(f.child<QCheckBox>("OprtOKWXPChkBox")->isChecked());
        auto* order = f.child<QListWidget>("St2ListBox");
        QCOMPARE(order->count(), 1);
        QCOMPARE(order->item(0)->text(), QStringLiteral("その他３"));
        // The field keeps its bytes (a lone LF) until it is edited; an undecodable byte
        // survives the edit.
        QCOMPARE(f.record().SectionText[Section::other2], std::string("a\nb\xA0"
                                                                      "c\r\n"));
        TSectionEditor* e = f.editor(12);
        QTextCursor c(e->document());
        // An insertion at the very start turns the lone LF into CRLF, while the undecodable 0xA0
        // byte stays in place.
        c.insertText(QStringLiteral("x"));
        QCOMPARE(f.record().SectionText[Section::other2], std::string("xa\r\nb\xA0"
                                                                      "c\r\n"));
        QCOMPARE(e->document()->isUndoAvailable(), true);
        // A load leaves no undo history behind.
        f.page()->LoadFromRecord();
        // Loading again clears the undo history the insertion left.
        QVERIFY(!e->document()->isUndoAvailable());
    }

    void untouchedLinesKeepTheirBytes() {
        // ED 40 is one of the characters CP932 holds twice; encoded afresh it would become FA 5C.
        Fixture f;
        // Loads the same byte pair on the first and last lines, with an ASCII line between them.
        f.record().SectionText[Section::copyright] = "\xED\x40\r\nab\r\n\xED\x40";
        f.page()->LoadFromRecord();
        QTextCursor c(f.editor(7)->document());
        c.movePosition(QTextCursor::Down);
        c.movePosition(QTextCursor::EndOfBlock);
        c.insertText(QStringLiteral("c"));
        // Only the edited middle line is encoded anew; the lines around it keep their bytes.
        QCOMPARE(f.record().SectionText[Section::copyright], std::string("\xED\x40\r\nabc\r\n\xED\x40"));
        c.insertText(QStringLiteral("\n"));
        // A line break after the middle line adds an empty line and the last line still keeps its
        // bytes.
        QCOMPARE(f.record().SectionText[Section::copyright], std::string("\xED\x40\r\nabc\r\n\r\n\xED\x40"));
    }

    // Compares the field with a fresh full encoding after typing, a line break, joining lines,
    // deleting across lines, pasting, replacing everything, undo and redo.
    void incrementalEncodingMatchesAFullOne() {
        Fixture f;
        QVERIFY(f.activate());
        f.select(5);
        TSectionEditor* e = f.editor(5);
        f.record().SectionText[Section::development] = Sjis("一\r\n二\r\n三\r\n四\r\n五");
        f.page()->LoadFromRecord();
        e->setFocus();
        const auto check = [&](const char* step) {
            // The step name is the failure message, so the failing edit is named.
            QVERIFY2(f.record().SectionText[Section::development] == FullEncoding(e), step);
        };
        QTextCursor c(e->document());
        c.movePosition(QTextCursor::Down);
        c.movePosition(QTextCursor::EndOfBlock);
        e->setTextCursor(c);
        Type(e, QStringLiteral("あa"));
        check("typing");
        PressEnter(e);
        Type(e, QStringLiteral("新"));
        check("a new line");
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClick(e, Qt::Key_Backspace);
        check("joining lines");
        c = e->textCursor();
        c.movePosition(QTextCursor::Up);
        // The selection runs from the line above down two lines, so Delete removes text across
        // line breaks.
        c.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
        e->setTextCursor(c);
        QTest::keyClick(e, Qt::Key_Delete);
        check("deleting across lines");
        // The clipboard mixes LF, CRLF and a final LF, so the paste brings several line breaks at
        // once.
        QApplication::clipboard()->setText(QStringLiteral("貼\n付\r\nけ\n"));
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        check("pasting lines");
        // The selection covers the whole document, so typing "全" replaces everything.
        c.select(QTextCursor::Document);
        c.movePosition(QTextCursor::Start);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        e->setTextCursor(c);
        Type(e, QStringLiteral("全"));
        check("replacing everything");
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
        check("undo");
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(e, Qt::Key_Y, Qt::ControlModifier);
        check("redo");
        // After "末尾\r\n" the editor has an empty last line; Ctrl+End reaches it, so "z" lands on
        // that line.
        e->ReplaceAllText(Sjis("末尾\r\n"));
        QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
        Type(e, QStringLiteral("z"));
        QCOMPARE(f.record().SectionText[Section::development], Sjis("末尾\r\nz"));

        // A field replaced behind the editor's back is taken afresh at the next edit.
        f.record().SectionText[Section::development] = "other";
        Type(e, QStringLiteral("!"));
        check("after an outside change");
    }

    // Runs 300 seeded random edits on a 40-line section and compares the field with a full
    // encoding after each one.
    void scatteredEditsKeepTheRecordInStep() {
        // Edits here and there, forwards and backwards through the text, adding, joining and
        // replacing lines, now and then after the field was changed behind the editor's back:
        // after each the field is the whole document encoded afresh.
        Fixture f;
        f.select(5);
        TSectionEditor* e = f.editor(5);
        std::string text;
        for (int i = 0; i < 40; ++i)
            text += Sjis(i % 3 ? "行ｶﾅ line " : "") + std::to_string(i) + "\r\n";
        f.record().SectionText[Section::development] = text;
        f.page()->LoadFromRecord();
        const QString pieces[] = {QStringLiteral("x"), QStringLiteral("漢字"), QStringLiteral("\n"),
                                  QStringLiteral("a\nｲ\n"), QString()};
        // A fixed seed of 7 makes every run repeat the same sequence of edits.
        std::mt19937 rng(7);
        for (int step = 0; step < 300; ++step) {
            // At steps 25, 75, 125 and so on the field is overwritten and an "x" is inserted at
            // the start, so the next comparison runs after an outside change.
            if (step % 50 == 25) {
                f.record().SectionText[Section::development] = "other";
                QTextCursor(e->document()).insertText(QStringLiteral("x"));
            }
            // The document's character count includes its final paragraph separator, so one is
            // subtracted to get the last cursor position.
            const int size = e->document()->characterCount() - 1;
            QTextCursor c(e->document());
            c.setPosition(std::uniform_int_distribution<int>(0, size)(rng));
            const int reach = std::uniform_int_distribution<int>(0, 12)(rng);
            // Reaches above 8 select reach*3 characters, clipped to the end; with reach 10 that is
            // 30. Smaller reaches leave no selection.
            c.setPosition(std::min(size, c.position() + (reach > 8 ? reach * 3 : 0)),
                          QTextCursor::KeepAnchor);
            const QString& piece =
                pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(rng)];
            // An empty piece without a selection deletes one character; otherwise the piece
            // replaces the selection or is inserted at the cursor.
            if (piece.isEmpty() && !c.hasSelection())
                c.deleteChar();
            else
                c.insertText(piece);
            QVERIFY2(f.record().SectionText[Section::development] == FullEncoding(e),
                     qPrintable(QString::number(step)));
        }
    }

    // The window is shown and exposed, because wrapping is measured from real layouts.
    void editorsWrapAtSeventyColumns() {
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.select(1);
        TSectionEditor* e = f.editor(1);
        QApplication::processEvents();
        // The family comes from the substitutions installed in initTestCase.
        QCOMPARE(QFontInfo(e->font()).family(), QStringLiteral("IPAGothic"));
        const struct {
            QString text;
            int lines;
        } cases[] = {{QString(70, u'x'), 1},
                     {QString(71, u'x'), 2},
                     {QString(35, u'あ'), 1},
                     {QString(36, u'あ'), 2},
                     {QString(140, u'x'), 2}};
        for (const auto& c : cases) {
            e->setPlainText(c.text);
            QApplication::processEvents();
            QCOMPARE(LayoutLines(e), c.lines);
        }
        // The introduction's 20 px font cannot show 70 columns on the page: it wraps at its width.
        f.select(0);
        f.editor(0)->setPlainText(QString(70, u'x'));
        QApplication::processEvents();
        // The same 70 "x" need more than one line in the introduction's editor.
        QVERIFY(LayoutLines(f.editor(0)) > 1);
    }

    // Ticks W98, WMe, W2k, WXP and the tested-on-XP box, then lets the button write the phrase
    // into the operate section at row 4.
    void operatingPhraseButton() {
        Fixture f;
        f.select(4);
        f.editor(4)->ReplaceAllText(Sjis("手書きの環境"));
        for (const char* box :
             {"OprtW98ChkBox", "OprtWMeChkBox", "OprtW2kChkBox", "OprtWXPChkBox", "OprtOKWXPChkBox"})
            QTest::mouseClick(f.child<QCheckBox>(box), Qt::LeftButton);
        QVERIFY(f.record().Operate.W98 && f.record().Operate.WXP && !f.record().Operate.W95);
        QVERIFY(f.record().Operated.WXP && !f.record().Operated.W98);
        // Ticking only sets the record's flags; the section text changes only when the button is
        // pressed.
        QCOMPARE(f.section(4), QStringLiteral("手書きの環境")); // ticking alone changes no text

        f.child<QToolButton>("GetOperateSpdBtn")->click();
        // The ticked systems are joined with "/" after "Windows", and the tested system follows on
        // a second CRLF line in parentheses.
        QCOMPARE(f.section(4), QStringLiteral("Windows 98/Me/2000/XP\r\n(Windows XPで動作確認済み)"));
        // A single undo restores the hand-written text.
        f.editor(4)->undo();
        QCOMPARE(f.section(4), QStringLiteral("手書きの環境"));

        // No box ticked: the section becomes empty.
        for (QCheckBox* box : f.page()->findChildren<QCheckBox*>())
            if (box->isChecked()) QTest::mouseClick(box, Qt::LeftButton);
        // With every box unticked, the button empties the section.
        f.child<QToolButton>("GetOperateSpdBtn")->click();
        QCOMPARE(f.section(4), QString());
    }

    // Row 1 (install) is moved to the top by Button1 and down two places by two clicks on Button3;
    // the record's order follows each move.
    void sectionOrderButtons() {
        Fixture f;
        QSignalSpy edited(f.page(), &TLongTextPage::edited);
        auto* order = f.child<QListWidget>("St2ListBox");
        QCOMPARE(order->count(), kSectionCount);
        order->setCurrentRow(1);
        f.child<QPushButton>("Button1")->click();
        QCOMPARE(f.record().SectionOrder.at(0), SectionCaption(Section::install));
        // The current row follows the moved entry.
        QCOMPARE(order->currentRow(), 0);
        f.child<QPushButton>("Button3")->click();
        f.child<QPushButton>("Button3")->click();
        QCOMPARE(f.record().SectionOrder.at(2), SectionCaption(Section::install));
        // Each of the three moves emits edited at least once.
        QVERIFY(edited.count() >= 3);
    }

    // Opens the history dialog from the button, types entries in its grid, and lets OK add a dated
    // block after the existing one.
    void historyDialogEndToEnd() {
        Fixture f;
        f.openProject([](ReadMeProject& p) {
            p.SectionText[Section::history] = Sjis("--- 2004/04/01  ver 1.0 ---\r\n　　　・最初\r\n");
        });
        f.record().LastUpDate = "2004/05/01";
        f.record().Version = "ver 1.1";
        QVERIFY(f.activate());
        f.select(10);
        f.child<QToolButton>("InputHistorySpdBtn")->click();
        auto* form = f.window->findChild<TInputHistory*>();
        QVERIFY(form);
        QVERIFY(form->isVisible());
        // The dialog stays non-modal and on top, so the main window can still be used.
        QVERIFY(!form->isModal());
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(form->windowTitle(), QStringLiteral("開発履歴入力フォーム"));
        QCOMPARE(form->findChild<QComboBox*>(QStringLiteral("UpDateCmbBox"))->currentText(),
                 QStringLiteral("2004/05/01"));
        QCOMPARE(form->findChild<QLineEdit*>(QStringLiteral("VerEdit"))->text(), QStringLiteral("ver 1.1"));
        // The project's INI file has no remembered choice yet, so Insert is ticked.
        QVERIFY(form->findChild<QRadioButton*>(QStringLiteral("InsertRdoBtn"))->isChecked()); // no key yet
        auto* grid = form->findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
        // The grid starts with seven rows.
        QCOMPARE(grid->rowCount(), 7);
        // Later changes in the main window do not reach an open dialog.
        f.record().Version = "ver 9";

        // The form is made active so the typed keys reach its grid.
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        Type(grid, QStringLiteral("落ちる不具合を修正"));
        PressEnter(grid);
        // The second Enter leaves row two empty; empty rows do not show up in the block.
        PressEnter(grid); // row two stays empty
        Type(grid, QStringLiteral("起動を速く"));
        for (int i = 0; i < 5; ++i)
            PressEnter(grid); // Enter in the seventh row adds an eighth
        QCOMPARE(grid->rowCount(), 8);
        QCOMPARE(grid->currentRow(), 7);
        QVERIFY(form->isVisible()); // Enter never pressed "OK(&O)"
        Type(grid, QStringLiteral("追加した行"));

        form->findChild<QRadioButton*>(QStringLiteral("AddRdoBtn"))->click();
        // A guarded pointer, so that the form's deletion after OK can be observed.
        const QPointer<TInputHistory> open(form);
        form->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        // With Add the new block follows the old one: a "--- date  version ---" header from the
        // values the dialog opened with, one line per non-empty row behind full-width spaces and
        // "・", and a closing empty line.
        QCOMPARE(f.section(10), QStringLiteral("--- 2004/04/01  ver 1.0 ---\r\n　　　・最初\r\n"
                                               "--- 2004/05/01  ver 1.1 ---\r\n"
                                               "　　　・落ちる不具合を修正\r\n　　　・起動を速く\r\n"
                                               "　　　・追加した行\r\n\r\n"));
        // The choice is written to the project's INI file as "Add" under InputHis/Select.
        QCOMPARE(LoadIniFile(f.record().IniPath).ini.Value("InputHis", "Select"),
                 std::optional<std::string>("Add"));
        QTRY_VERIFY(!open); // closed and discarded
        QVERIFY(f.record().SavePending);
        // One undo step takes the entry back.
        f.editor(10)->undo();
        // One undo removes the whole block.
        QCOMPARE(f.section(10), QStringLiteral("--- 2004/04/01  ver 1.0 ---\r\n　　　・最初\r\n"));

        // The next dialog starts from the remembered choice.
        TInputHistory* next = f.page()->InputHistorySpdBtnClick();
        QVERIFY(next->findChild<QRadioButton*>(QStringLiteral("AddRdoBtn"))->isChecked());
        QCOMPARE(next->findChild<QLineEdit*>(QStringLiteral("VerEdit"))->text(), QStringLiteral("ver 9"));
        next->close();
    }

    // Three dialogs are opened at once over an INI file whose remembered choice is "add" in lower
    // case.
    void severalHistoryDialogsAndCancel() {
        Fixture f;
        f.openProject();
        // The InputHis section is appended in lower case to the project's INI bytes.
        WriteBytes(f.record().IniPath, ReadBytes(f.record().IniPath) + "[InputHis]\r\nSelect=add\r\n");
        f.record().LastUpDate = "d";
        f.record().Version = "v";
        TInputHistory* first = f.page()->InputHistorySpdBtnClick();
        TInputHistory* second = f.page()->InputHistorySpdBtnClick();
        TInputHistory* third = f.page()->InputHistorySpdBtnClick();
        QVERIFY(first != second && first->isVisible() && second->isVisible());
        // Lower-case "add" is not "Ins": add last.
        QVERIFY(first->findChild<QRadioButton*>(QStringLiteral("AddRdoBtn"))->isChecked());

        // Cancel on the third dialog writes nothing into the section and nothing into the INI
        // file.
        third->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
        QCOMPARE(f.section(10), QString());
        QCOMPARE(LoadIniFile(f.record().IniPath).ini.Value("InputHis", "Select"),
                 std::optional<std::string>("add"));

        // Each dialog applies its own block when its OK is pressed; insert first into an empty
        // section ends with the block's empty line.
        second->findChild<QRadioButton*>(QStringLiteral("InsertRdoBtn"))->click();
        // The second dialog inserts into the empty section with version v2: its block is the
        // header and an empty line.
        second->findChild<QLineEdit*>(QStringLiteral("VerEdit"))->setText(QStringLiteral("v2"));
        second->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        QCOMPARE(f.section(10), QStringLiteral("--- d  v2 ---\r\n\r\n"));
        // Its OK stores the choice as "Ins".
        QCOMPARE(LoadIniFile(f.record().IniPath).ini.Value("InputHis", "Select"),
                 std::optional<std::string>("Ins"));
        first->findChild<QComboBox*>(QStringLiteral("UpDateCmbBox"))->setEditText(QString());
        first->findChild<QLineEdit*>(QStringLiteral("VerEdit"))->clear();
        first->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        // The first dialog adds with an empty date and version: "--- " plus "" plus two spaces
        // plus "" plus " ---" gives "---    ---", appended after the second dialog's block.
        QCOMPARE(f.section(10), QStringLiteral("--- d  v2 ---\r\n\r\n---    ---\r\n\r\n"));
        QCOMPARE(f.dialogs.messages().size(), std::size_t(0));
    }

    // Without a project nothing is remembered, yet the block still goes in; with an INI path that
    // is a folder, writing fails and is reported while the entry is kept.
    void historyWithoutProjectAndWithAnUnwritableIniFile() {
        Fixture f;
        // No project: nothing is remembered, the block still goes in.
        TInputHistory* form = f.page()->InputHistorySpdBtnClick();
        // Without a project Insert is the starting choice.
        QVERIFY(form->findChild<QRadioButton*>(QStringLiteral("InsertRdoBtn"))->isChecked());
        form->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        QVERIFY(f.section(10).startsWith(QStringLiteral("--- ")));
        QCOMPARE(f.dialogs.messages().size(), std::size_t(0));

        // An INI path that is a folder: the failure is reported, the entry is not lost.
        const fs::path folderIni = f.folder.home() / "project" / "dir.ini";
        // A folder takes the INI file's place, so the choice cannot be written there.
        fs::create_directories(folderIni);
        f.record().IniPath = folderIni;
        f.record().Version = "v3";
        form = f.page()->InputHistorySpdBtnClick();
        form->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        // One message names the INI path, the new block with v3 is in the section, and the folder
        // is left as it was.
        QCOMPARE(f.dialogs.messages().size(), std::size_t(1));
        QVERIFY(f.dialogs.messages()[0].text.contains(Q(folderIni)));
        QVERIFY(f.section(10).contains(QStringLiteral("v3")));
        QVERIFY(fs::is_directory(folderIni));
    }
};

QTEST_MAIN(LongTextPageTest)
#include "long_text_page_test.moc"
