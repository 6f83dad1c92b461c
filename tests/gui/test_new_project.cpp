// The new-project wizard and the project management window (TNewProject), on their own and
// through the main window's File menu, in a temporary program folder.

#include "gui/app/MAINForm.h"
#include "gui/project/NewProjectForm.h"
#include "main_window_fixture.h"
#include "text/ini.h"

#include <QAction>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

using namespace bw;
using namespace bw::test;
using bw::gui::DialogService;
using bw::gui::TMAIN;
using bw::gui::TNewProject;
using Answer = DialogService::Answer;
using Buttons = DialogService::Buttons;

namespace {

// Extends the shared window fixture with the project folder path and a way to build the wizard or
// management window directly, without going through the File menu, so its controls can be
// inspected while it is shown non-modally.
struct Fixture : MainWindowFixture {
    fs::path projectFolder() const { return folder.folders().ProjectFolder(); }
    // Builds the dialog on the main window's page context with the window as parent and shows it.
    // The tests declare the returned pointer after their Fixture, so the dialog is destroyed
    // before the window that is its parent.
    std::unique_ptr<TNewProject> dialog(TNewProject::Mode mode) {
        auto d = std::make_unique<TNewProject>(mode, window->pageContext(), window.get());
        d->show();
        return d;
    }
};

/// The wizard's controls by name.
struct Wizard {
    // Not owned: the test that builds the Wizard keeps the dialog alive for as long as the Wizard
    // is used.
    TNewProject* d;
    // Every accessor goes through Child, so a renamed or missing control fails the run at the
    // lookup instead of crashing on a null pointer later.
    QTabWidget* pages() const { return Child<QTabWidget>(d, "PageControl1"); }
    int page() const { return pages()->currentIndex(); }
    QPushButton* back() const { return Child<QPushButton>(d, "BackBtn"); }
    QPushButton* go() const { return Child<QPushButton>(d, "GoBtn"); }
    QLineEdit* edit(const char* name) const { return Child<QLineEdit>(d, name); }
    QLineEdit* name() const { return edit("ProjectNameEdit"); }
    QTreeWidget* tree() const { return Child<QTreeWidget>(d, "FileTreeView"); }

    /// From page 1 to page 2 and the four inputs filled in (Japanese text goes in with
    /// setText: key clicks carry ASCII only).
    void fill(const QString& project, const QString& author, const QString& homePage,
              const QString& contact) {
        // Go is clicked only from page 0, so fill also works on a wizard that is already on the
        // input page and never skips past page 1.
        if (page() == 0) go()->click();
        // setText bypasses typing, so the field's byte limit does not apply here, and text such as
        // tabs, control characters or line breaks reaches the name checks as given.
        name()->setText(project);
        edit("ProducerEdit")->setText(author);
        edit("HomePageEdit")->setText(homePage);
        edit("MailAdrsEdit")->setText(contact);
    }
};

/// The management window's controls by name.
struct Manager {
    // Not owned, like Wizard::d; used both on dialogs built by Fixture::dialog and on the modal
    // one handed over by WhenModal.
    TNewProject* d;
    QListWidget* list() const { return Child<QListWidget>(d, "FileListBox"); }
    QPushButton* remove() const { return Child<QPushButton>(d, "DeleteBtn"); }
    // Reads the list fresh on each call, so after a deletion it shows what the window lists now,
    // not what it listed when the Manager was made.
    QStringList entries() const {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    void select(const QString& entry) const {
        const QList<QListWidgetItem*> found = list()->findItems(entry, Qt::MatchExactly);
        // An entry that is missing or listed twice stops the whole run at once, since a test
        // selecting the wrong row would check nothing useful.
        if (found.size() != 1) qFatal("no single list entry %s", qPrintable(entry));
        found.front()->setSelected(true);
    }
    // Combined with DeleteBtn's enabled state, this lets the deletion tests see whether a removal
    // left the row selected.
    bool hasSelection() const { return !list()->selectedItems().isEmpty(); }
};

/// The files below folder (relative, "/"-separated, folders marked by a trailing "/"), to
/// see that nothing else changed.
QStringList Tree(const fs::path& folder) {
    QStringList out;
    std::error_code ec;
    // The error_code overloads keep a missing folder or a failed step from throwing: the iterator
    // then becomes the end iterator and the list just stops, so a folder that does not exist
    // yields an empty list.
    for (fs::recursive_directory_iterator it(folder, ec), end; it != end; it.increment(ec)) {
        QString rel = QString::fromStdString(fs::relative(it->path(), folder).generic_string());
        if (it->is_directory()) rel += QLatin1Char('/');
        out << rel;
    }
    // Sorted so the result does not depend on the order the directory iterator yields; expected
    // lists are sorted too before comparing, as in the creation and deletion tests.
    out.sort();
    return out;
}

// The exact texts the wizard shows for each name check, compared in full against what the scripted
// dialogs recorded.
const QString kEnterName = QStringLiteral("プロジェクト名を入力して下さい");
const QString kBadCharacters =
    QStringLiteral("プロジェクト名に　 \\ / : * ? \" < > |  の文字は使用しないで下さい");
const QString kDotName = QStringLiteral("「.」や「..」はプロジェクト名として使用できません");
const QString kLeadsOut =
    QStringLiteral("この名前のフォルダかファイルはプロジェクトフォルダの外を指しているため使用できません");
const QString kExists = QStringLiteral("既に同名のプロジェクトが存在します。上書きして宜しいですか？");
const QString kCreateFailed = QStringLiteral("失敗しました。。。\r\n"
                                             "ここのエラーは予定外なので作者に連絡を取って下さい\r\n"
                                             "　　(予定外ならこんなダイアログ作るなよ...)");

/// The 14 section file names, "はじめに.dat" to "その他３.dat", as UTF-8 names on disk.
SectionArray<std::string> SectionFiles() {
    // Indexed by section id, so SectionFiles()[Section::howuse] gives that section's file name
    // regardless of the table's row order.
    SectionArray<std::string> out;
    for (const SectionInfo& row : kSectionTable)
        out[row.id] = *Cp932ToUtf8(SectionCaption(row.id) + ".dat");
    return out;
}

/// The files of a project "Foo" in the project folder, as Tree lists them.
QStringList ProjectFooFiles() {
    // Not sorted here: callers that compare it with Tree sort the full list first, as deletion
    // does with its left column.
    QStringList out{QStringLiteral("Foo.bwk"), QStringLiteral("Foo/"), QStringLiteral("Foo/Foo.ini")};
    for (const std::string& s : SectionFiles())
        out << QStringLiteral("Foo/") + QString::fromStdString(s);
    return out;
}

} // namespace

// Each private slot is one test; a slot ending in _data fills the rows for the slot of the same
// name, which reads them with QFETCH and runs once per row.
class NewProjectTest : public QObject {
    Q_OBJECT
  private slots:
    // ---- The wizard on its own ------------------------------------------------------------

    void wizardWindowAndFirstPage() {
        // A fresh Fixture per test gives a new temporary program folder, so no test sees files or
        // settings left by another.
        Fixture f;
        auto d = f.dialog(TNewProject::Mode::NewProject);
        Wizard w{d.get()};
        QCOMPARE(d->windowTitle(), QStringLiteral("新規プロジェクト"));
        // Equal minimum and maximum sizes mean the wizard cannot be resized.
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QVERIFY(!(d->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint |
                                      Qt::WindowContextHelpButtonHint)));
        // Three pages without tabs, and no management page.
        QCOMPARE(w.pages()->count(), 3);
        // With the tab bar hidden the pages can only be changed through Back and Go.
        QVERIFY(!w.pages()->tabBar()->isVisible());
        // The list of project files belongs to the management mode only, so none may exist in the
        // wizard.
        QVERIFY(!d->findChild<QListWidget*>());

        // The wizard opens on the introduction page, where Back has nowhere to go and is disabled.
        QCOMPARE(w.page(), 0);
        QVERIFY(!w.back()->isEnabled());
        QCOMPARE(w.go()->text(), QStringLiteral(">>"));
        auto* intro = Child<QPlainTextEdit>(d.get(), "IntroMemo");
        QVERIFY(intro->isReadOnly());
        // The text is compared line by line so a difference points at the line that changed.
        QCOMPARE(intro->toPlainText().split(QLatin1Char('\n')),
                 (QStringList{
                     QStringLiteral("はじめに"),
                     QStringLiteral("￣￣￣￣"),
                     QStringLiteral("このReadMeプロジェクトではReadMe.txtファイルを意味不明("),
                     QStringLiteral("？)な方法で管理します。"),
                     QStringLiteral("このプロジェクトファイルはアプリケーションのあるフォルダ直"),
                     QStringLiteral("下のprojectフォルダに保存されます。"),
                     QString(),
                     QStringLiteral("※ 注 意"),
                     QStringLiteral("￣￣￣￣"),
                     QStringLiteral("不毛な数のテキストファイルを生成します。"),
                     QStringLiteral("削除する際はプロジェクトファイル（*.bwk）と、プロジェクト名と"),
                     QStringLiteral("同名のフォルダを削除してください。違うファイルを削除した際"),
                     QStringLiteral("の動作は保障しません。"),
                 }));
    }

    void wizardInputPage() {
        Fixture f;
        // The wizard takes nothing from the record or the author's defaults.
        f.window->record().Producer = Sjis("既定の作者");
        f.window->record().HomePage = "http://default.example/";
        auto d = f.dialog(TNewProject::Mode::NewProject);
        Wizard w{d.get()};
        w.go()->click();
        QCOMPARE(w.page(), 1);
        QVERIFY(w.back()->isEnabled());
        // Going to the input page puts focus straight on the project name.
        QCOMPARE(d->focusWidget(), w.name());

        // One row per input field: its object name, the text of its buddy label, its tooltip and
        // its starting text.
        const struct {
            const char* edit;
            QString label, hint, initial;
        } inputs[] = {
            {"ProjectNameEdit",
             QStringLiteral("プロジェクト（ソフト）名(&P)"),
             QStringLiteral("ソフト名推奨"),
             {}},
            {"ProducerEdit",
             QStringLiteral("作者名(&D)"),
             QStringLiteral("ニックネームでいいんじゃない？"),
             {}},
            {"HomePageEdit", QStringLiteral("ホームページ(&H)"), QStringLiteral("なけりゃ配布サイトでも..."),
             QStringLiteral("http://")},
            {"MailAdrsEdit", QStringLiteral("連絡先(&M)"), QStringLiteral("メールアドレスが妥当かな"), {}},
        };
        for (const auto& in : inputs) {
            QLineEdit* edit = w.edit(in.edit);
            QCOMPARE(edit->text(), in.initial);
            QCOMPARE(edit->toolTip(), in.hint);
            QLabel* label = nullptr;
            // Labels are matched through their buddy, since only the fields are looked up by name;
            // the last label whose buddy is the field wins.
            for (QLabel* l : d->findChildren<QLabel*>())
                if (l->buddy() == edit) label = l;
            QVERIFY2(label, in.edit);
            QCOMPARE(label->text(), in.label);
        }
        auto* ext = Child<QLabel>(d.get(), "ExtLabel");
        QCOMPARE(ext->text(), QStringLiteral(".bwk"));
        QCOMPARE(ext->toolTip(), QStringLiteral("勝手な拡張子：Brindlewocketでbwk"));
        QCOMPARE(ext->cursor().shape(), Qt::WhatsThisCursor);

        // Entering the home page puts the caret behind "http://" with nothing selected.
        QLineEdit* home = w.edit("HomePageEdit");
        // The focus event is sent directly with the Tab reason instead of pressing Tab, so the
        // field sees exactly the kind of entry the check is about.
        QFocusEvent tabbedInto(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(home, &tabbedInto);
        QVERIFY(!home->hasSelectedText());
        QCOMPARE(home->cursorPosition(), 7);

        // The name holds at most 99 bytes.
        QTest::sendKeyEvent(QTest::Click, w.name(), Qt::Key_unknown, QString(49, QChar(u'ソ')),
                            Qt::NoModifier);
        // Worked limit: the 49 full-width characters sent above take 98 bytes, so "a" brings the
        // name to 99 and "b", which would make 100, is dropped.
        QTest::keyClicks(w.name(), QStringLiteral("ab"));
        QCOMPARE(w.name()->text(), QString(49, QChar(u'ソ')) + QStringLiteral("a"));
    }

    void wizardNavigationAndTree() {
        Fixture f;
        auto d = f.dialog(TNewProject::Mode::NewProject);
        Wizard w{d.get()};
        // The home page is left at its default and the contact empty; neither affects the tree on
        // the last page.
        w.fill(QStringLiteral("ソフト"), QStringLiteral("作者"), QStringLiteral("http://"), QString());
        w.go()->click();
        QCOMPARE(w.page(), 2);
        QCOMPARE(w.go()->text(), QStringLiteral("設定完了"));
        QVERIFY(w.back()->isEnabled());

        // The tree of what will be created, fully expanded, rooted at the project folder.
        QCOMPARE(w.tree()->topLevelItemCount(), 1);
        QTreeWidgetItem* root = w.tree()->topLevelItem(0);
        // The root names the project folder itself with a trailing "/", the tree's mark for
        // folders.
        QCOMPARE(root->text(0), Q(f.projectFolder()) + QStringLiteral("/"));
        QCOMPARE(root->childCount(), 2);
        QCOMPARE(root->child(0)->text(0), QStringLiteral("ソフト.bwk"));
        QTreeWidgetItem* folder = root->child(1);
        QCOMPARE(folder->text(0), QStringLiteral("ソフト/"));
        QStringList files;
        for (int i = 0; i < folder->childCount(); ++i)
            files << folder->child(i)->text(0);
        QStringList expected{QStringLiteral("ソフト.ini")};
        for (const std::string& s : SectionFiles())
            expected << QString::fromStdString(s);
        QCOMPARE(files, expected);
        // Fifteen is the INI file plus the 14 section files, with the last section file listed
        // last.
        QCOMPARE(expected.size(), 15);
        QCOMPARE(expected.back(), QStringLiteral("その他３.dat"));
        // Both nodes are expanded on arrival, so the whole plan is visible without clicking.
        QVERIFY(root->isExpanded() && folder->isExpanded());

        // Back turns Go's caption back; the tree follows a changed name.
        w.back()->click();
        QCOMPARE(w.page(), 1);
        QCOMPARE(w.go()->text(), QStringLiteral(">>"));
        // The name is changed on page 1 after the tree was built once, to show the tree is rebuilt
        // on each visit to page 2.
        w.name()->setText(QStringLiteral("Other"));
        w.go()->click();
        QCOMPARE(w.tree()->topLevelItem(0)->child(0)->text(0), QStringLiteral("Other.bwk"));
        // Still exactly two children after the rebuild: the old name's entries are replaced, not
        // added to.
        QCOMPARE(w.tree()->topLevelItem(0)->childCount(), 2);
        w.back()->click();
        w.back()->click();
        QCOMPARE(w.page(), 0);
        QVERIFY(!w.back()->isEnabled());

        // Looking creates nothing.
        QVERIFY(Tree(f.projectFolder()).isEmpty());
        // Moving between pages with a valid name shows no message at all.
        QVERIFY(f.dialogs.messages().empty());
    }

    void nameChecks_data() {
        // Columns per row: the text put in the name field, what exists on disk beforehand, the
        // answer to a question if one is asked, the page the wizard ends on, the message and
        // caption expected (empty for none), the name field afterwards, and the text then selected
        // in it.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("existing"); // "folder", "file" (project file only), "link out" or ""
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<QString>("selected");
        // Captions the rows expect: err for refused names, info for the overwrite question.
        const QString err = QStringLiteral("えら～");
        const QString info = QStringLiteral("じょーほー");
        const QString none;
        // Whitespace only counts as no name; the field is left empty afterwards, because the
        // trimmed text is put back.
        QTest::newRow("blank") << QStringLiteral(" \t  ") << none << Answer::Ok << 1 << kEnterName << err
                               << none << none;
        // The selection lands on ':' at index 3, not on the earlier '?' at index 1; nameChecks
        // compares the selection start with indexOf of the selected text.
        QTest::newRow("a?b:c? selects the colon")
            << QStringLiteral("a?b:c?") << none << Answer::Ok << 1 << kBadCharacters << err
            << QStringLiteral("a?b:c?") << QStringLiteral(":");
        // Positions are counted in the trimmed name: after trimming, '>' is at index 7.
        QTest::newRow("trimmed first, then checked")
            << QStringLiteral("  ソフト<ウェア>  ") << none << Answer::Ok << 1 << kBadCharacters << err
            << QStringLiteral("ソフト<ウェア>") << QStringLiteral(">");
        // A name that passes every check moves to page 2 with nothing shown and nothing selected.
        QTest::newRow("ソ's second byte is no backslash")
            << QStringLiteral("ソフト") << none << Answer::Ok << 2 << none << none << QStringLiteral("ソフト")
            << none;
        QTest::newRow("trim put back") << QStringLiteral("  Foo \t") << none << Answer::Ok << 2 << none
                                       << none << QStringLiteral("Foo") << none;
        // Unlike spaces and tabs, the leading ideographic space is kept by the trim and the name
        // is accepted.
        QTest::newRow("full-width space kept") << QStringLiteral("　Foo") << none << Answer::Ok << 2 << none
                                               << none << QStringLiteral("　Foo") << none;
        // The name holds both a tab at index 2 and a ':' at index 4; the tab is the one reported,
        // named by its code, and selected.
        QTest::newRow("a tab is refused by its code and selected")
            << QStringLiteral("ab\tc:d") << none << Answer::Ok << 1
            << QStringLiteral("制御文字（0x09）は使用できません") << err << QStringLiteral("ab\tc:d")
            << QStringLiteral("\t");
        // The literal is split in two because "\x1Fcd" would be read as one hex escape swallowing
        // "cd"; split, it stays the character 0x1F followed by "cd".
        QTest::newRow("a control character set by the program is refused and selected")
            << QStringLiteral("ab\x1F"
                              "cd")
            << none << Answer::Ok << 1 << QStringLiteral("制御文字（0x1F）は使用できません") << err
            << QStringLiteral("ab\x1F"
                              "cd")
            << QStringLiteral("\x1F");
        // The field drops the line break from the set text, leaving "abcd", which passes and moves
        // on.
        QTest::newRow("the field drops a line break") << QStringLiteral("ab\ncd") << none << Answer::Ok << 2
                                                      << none << none << QStringLiteral("abcd") << none;
        // Foo here is a symbolic link from the project folder to a folder outside it; the name is
        // refused and the field keeps "Foo".
        QTest::newRow("a folder linking out of the project folder")
            << QStringLiteral("Foo") << QStringLiteral("link out") << Answer::Ok << 1 << kLeadsOut << err
            << QStringLiteral("Foo") << none;
        QTest::newRow("dot") << QStringLiteral(".") << none << Answer::Ok << 1 << kDotName << err
                             << QStringLiteral(".") << none;
        // Surrounding spaces are trimmed first, so " .. " is checked as ".." and refused like ".".
        QTest::newRow("dot dot") << QStringLiteral(" .. ") << none << Answer::Ok << 1 << kDotName << err
                                 << QStringLiteral("..") << none;
        // After trimming, ".hidden" begins with a dot and gets its own message, separate from the
        // pure dot names.
        QTest::newRow("a name beginning with a dot") << QStringLiteral(" .hidden") << none << Answer::Ok << 1
                                                     << QStringLiteral("「.」で始まる名前は使用できません")
                                                     << err << QStringLiteral(".hidden") << none;
        QTest::newRow("a name too long for the file system")
            << QString(84, QChar(0xFF71)) << none << Answer::Ok << 1 << QStringLiteral("名前が長すぎます")
            << err << QString(84, QChar(0xFF71)) << none;
        // The overwrite question is asked with OK and Cancel; Cancel keeps the wizard on the input
        // page.
        QTest::newRow("existing folder, Cancel stays")
            << QStringLiteral("Foo") << QStringLiteral("folder") << Answer::Cancel << 1 << kExists << info
            << QStringLiteral("Foo") << none;
        QTest::newRow("existing folder, OK goes on")
            << QStringLiteral("Foo") << QStringLiteral("folder") << Answer::Ok << 2 << kExists << info
            << QStringLiteral("Foo") << none;
        // Only Foo.bwk exists, without a Foo folder; the name passes with no question asked.
        QTest::newRow("project file without its folder asks nothing")
            << QStringLiteral("Foo") << QStringLiteral("file") << Answer::Ok << 2 << none << none
            << QStringLiteral("Foo") << none;
    }

    void nameChecks() {
        QFETCH(QString, typed);
        QFETCH(QString, existing);
        QFETCH(Answer, answer);
        QFETCH(int, page);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(QString, nameAfter);
        QFETCH(QString, selected);
        Fixture f;
        // The disk is prepared before the dialog exists, so the wizard sees the state while
        // checking the name.
        if (existing == QStringLiteral("folder")) fs::create_directories(f.projectFolder() / "Foo");
        if (existing == QStringLiteral("link out")) {
            fs::create_directories(f.folder.home() / "outside");
            fs::create_directory_symlink(f.folder.home() / "outside", f.projectFolder() / "Foo");
        }
        if (existing == QStringLiteral("file"))
            WriteBytes(f.projectFolder() / "Foo.bwk", ProjectFileText("Foo"));
        // An answer is queued on every row; rows that ask nothing leave it unused.
        f.dialogs.answers.push_back(answer);
        auto d = f.dialog(TNewProject::Mode::NewProject);
        Wizard w{d.get()};
        // The home page is given its default so only the name decides whether the wizard moves on.
        w.fill(typed, QString(), QStringLiteral("http://"), QString());
        w.go()->click();

        QCOMPARE(w.page(), page);
        QCOMPARE(w.name()->text(), nameAfter);
        const auto shown = f.dialogs.messages();
        if (message.isEmpty()) {
            QVERIFY(shown.empty());
        } else {
            QCOMPARE(shown.size(), size_t(1));
            QCOMPARE(shown[0].text, message);
            QCOMPARE(shown[0].caption, caption);
            // OK and Cancel are offered only for the overwrite question; every refusal offers OK
            // alone.
            QCOMPARE(shown[0].buttons, message == kExists ? Buttons::OkCancel : Buttons::Ok);
        }
        // When the name is refused, focus returns to the name field so it can be corrected.
        if (page == 1) QCOMPARE(d->focusWidget(), w.name());
        QCOMPARE(w.name()->selectedText(), selected);
        // Ties the selection to its place in the name, not just to its text, for rows where
        // something is selected.
        if (!selected.isEmpty()) QCOMPARE(w.name()->selectionStart(), nameAfter.indexOf(selected));
        // Checking creates nothing.
        if (existing == QStringLiteral("link out")) {
            // The link's target must stay empty and the project folder must hold only the link,
            // showing nothing was created through it.
            QVERIFY(fs::is_empty(f.folder.home() / "outside"));
            QCOMPARE(std::distance(fs::directory_iterator(f.projectFolder()), fs::directory_iterator()), 1);
            return;
        }
        // Whatever existed beforehand must be all that exists afterwards: checking a name and
        // answering its question create nothing.
        const QStringList before = existing == QStringLiteral("folder") ? QStringList{QStringLiteral("Foo/")}
                                   : existing == QStringLiteral("file")
                                       ? QStringList{QStringLiteral("Foo.bwk")}
                                       : QStringList{};
        QCOMPARE(Tree(f.projectFolder()), before);
    }

    // ---- Creation, through the File menu ----------------------------------------------------

    void createdWithCtrlN() {
        Fixture f;
        ReadMeProject& r = f.window->record();
        // Values set on the record before creation, checked afterwards to show the wizard replaces
        // only the four facts it asks for.
        r.Version = "1.0";
        r.SectionText[Section::howuse] = Sjis("使い方\r\n");
        // The window must be active for the Ctrl+N shortcut to reach it.
        QVERIFY(f.activate());
        bool seen = false;
        // The callback runs once the wizard is shown modally; seen confirms the shortcut really
        // opened it.
        WhenModal<TNewProject>([&](TNewProject* d) {
            seen = true;
            Wizard w{d};
            w.fill(QStringLiteral("ソフト"), QStringLiteral("山田"), QStringLiteral("http://x.example/"),
                   QStringLiteral("a@b.example"));
            w.go()->click();
            // The first Go moves to the tree page, the second, on page 2, creates the project and
            // closes the wizard.
            w.go()->click();
        });
        QTest::keyClick(f.window.get(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(seen);
        QVERIFY(f.dialogs.messages().empty());

        // On disk: the folder (the name's ソ is one character, not a separator), 14 empty
        // section files, the project file and the INI file with the four keys.
        const fs::path folder = f.projectFolder() / "ソフト";
        // The window holds the new project's lock as it holds one it opened.
        QStringList expected{QStringLiteral("ソフト.bwk"), QStringLiteral("ソフト/"),
                             QStringLiteral("ソフト/ソフト.ini"), QStringLiteral(".ソフト.bwk.lock")};
        for (const std::string& s : SectionFiles()) {
            expected << QStringLiteral("ソフト/") + QString::fromStdString(s);
            // Each section file is created empty, even though the record already holds text for
            // one of them.
            QCOMPARE(fs::file_size(folder / s), std::uintmax_t(0));
        }
        // Sorted to match Tree's order, since the lock file would otherwise sit out of place.
        expected.sort();
        QCOMPARE(Tree(f.projectFolder()), expected);

        const std::string name = Sjis("ソフト");
        // The project file is written in the program's encoding with backslash separators: the
        // header line, a blank line, the INI path, a blank line, then one line per section file.
        std::string bwk = "ProjectFile : Brindlewocket;\r\n\r\n" + name + "\\" + name + ".ini\r\n\r\n";
        for (const SectionInfo& row : kSectionTable)
            bwk += name + "\\" + SectionCaption(row.id) + ".dat\r\n";
        QCOMPARE(ReadBytes(f.projectFolder() / "ソフト.bwk"), bwk);
        QCOMPARE(int(std::count(bwk.begin(), bwk.end(), '\n')), 18);

        const IniFile ini(ReadBytes(folder / "ソフト.ini"));
        QCOMPARE(ini.Value("OneLine", "SoftName"), std::optional(name));
        QCOMPARE(ini.Value("OneLine", "Producer"), std::optional(Sjis("山田")));
        QCOMPARE(ini.Value("OneLine", "HomePage"), std::optional(std::string("http://x.example/")));
        QCOMPARE(ini.Value("OneLine", "Mailadrs"), std::optional(std::string("a@b.example")));
        // The record's version "1.0" is not written into the new INI; only the four facts from the
        // wizard are.
        QVERIFY(!ini.Value("OneLine", "Version"));

        // The window names the project and shows the new facts; the record keeps the rest.
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [ソフト]"));
        QCOMPARE(Child<QLineEdit>(f.window.get(), "SoftTitleEdit")->text(), QStringLiteral("ソフト"));
        QCOMPARE(Child<QLineEdit>(f.window.get(), "ProducerEdit")->text(), QStringLiteral("山田"));
        QCOMPARE(Child<QLineEdit>(f.window.get(), "HomePageEdit")->text(),
                 QStringLiteral("http://x.example/"));
        QCOMPARE(Child<QLineEdit>(f.window.get(), "MailAdrsEdit")->text(), QStringLiteral("a@b.example"));
        // Creation leaves the record marked as unsaved, because its section texts are not yet in
        // the empty files.
        QVERIFY(r.SavePending);
        QCOMPARE(r.Version, std::string("1.0"));
        QCOMPARE(r.SectionText[Section::howuse], Sjis("使い方\r\n"));
        // The record's paths now point into the new project folder, which is why the save below
        // lands there.
        QCOMPARE(r.IniPath, folder / "ソフト.ini");
        QCOMPARE(r.SectionPath[Section::other3], folder / "その他３.dat");

        // A save now writes the open project where the wizard put it.
        f.action("mnSave1")->trigger();
        // The section text kept in the record reaches the new section file only through the save.
        QCOMPARE(ReadBytes(folder / SectionFiles()[Section::howuse]), Sjis("使い方\r\n"));
    }

    void createdOverAnExistingProject() {
        Fixture f;
        // An existing project Foo with its own version and introduction, to be created over.
        f.folder.makeProject("Foo", [](ReadMeProject& p) {
            p.Version = "2.0";
            p.SectionText[Section::introduction] = "old intro\r\n";
        });
        const fs::path ini = f.projectFolder() / "Foo" / "Foo.ini";
        // A section the program does not write itself is added to the INI; it must survive the
        // overwrite.
        WriteBytes(ini, ReadBytes(ini) + "[Mine]\r\nKey=kept\r\n");
        // The project file is replaced by a stale one, so its rewrite can be seen.
        WriteBytes(f.projectFolder() / "Foo.bwk", "ProjectFile : Brindlewocket;\r\nstale\r\n");
        f.window->record().SectionText[Section::introduction] = "shown\r\n";

        // Answers the overwrite question that the existing Foo folder raises.
        f.dialogs.answers.push_back(Answer::Ok);
        WhenModal<TNewProject>([](TNewProject* d) {
            Wizard w{d};
            w.fill(QStringLiteral("Foo"), QStringLiteral("new"), QStringLiteral("http://n.example/"),
                   QStringLiteral("n@n"));
            w.go()->click();
            w.go()->click();
        });
        f.action("mnNewProject1")->trigger();
        QCOMPARE(f.dialogs.messages().size(), size_t(1));
        QCOMPARE(f.dialogs.messages()[0].text, kExists);

        // Overwriting empties the existing section files instead of keeping their text.
        QCOMPARE(fs::file_size(f.projectFolder() / "Foo" / SectionFiles()[Section::introduction]),
                 std::uintmax_t(0));
        // The stale project file is rewritten in full to the standard text.
        QCOMPARE(ReadBytes(f.projectFolder() / "Foo.bwk"), ProjectFileText("Foo"));
        const IniFile after(ReadBytes(ini));
        QCOMPARE(after.Value("OneLine", "SoftName"), std::optional(std::string("Foo")));
        QCOMPARE(after.Value("OneLine", "Producer"), std::optional(std::string("new")));
        QCOMPARE(after.Value("OneLine", "HomePage"), std::optional(std::string("http://n.example/")));
        QCOMPARE(after.Value("OneLine", "Mailadrs"), std::optional(std::string("n@n")));
        // Keys the wizard does not ask for keep their old values: version, write order and preview
        // indent, as well as the added section.
        QCOMPARE(after.Value("OneLine", "Version"), std::optional(std::string("2.0")));
        QCOMPARE(after.Value("OneLine", "WriteOrder11"), std::optional(BasicItemCaption(BasicItem::mail)));
        QCOMPARE(after.Value("Preview", "Indent"), std::optional(std::string("6")));
        QCOMPARE(after.Value("Mine", "Key"), std::optional(std::string("kept")));
        // The window keeps its section texts until they are saved over the emptied files.
        QCOMPARE(f.window->record().SectionText[Section::introduction], std::string("shown\r\n"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo]"));
    }

    void failureWhenTheProjectFolderIsMissing() {
        Fixture f;
        WhenModal<TNewProject>([&](TNewProject* d) {
            Wizard w{d};
            w.fill(QStringLiteral("Foo"), QStringLiteral("me"), QStringLiteral("http://"), QString());
            w.go()->click();
            // The project folder is removed after the name passed its checks on page 1, so only
            // the creation itself can fail.
            fs::remove_all(f.projectFolder());
            w.go()->click();
        });
        f.action("mnNewProject1")->trigger();

        const auto shown = f.dialogs.messages();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].text, kCreateFailed);
        QCOMPARE(shown[0].caption, QStringLiteral("原因不明のエラ～"));
        QCOMPARE(shown[0].buttons, Buttons::Ok);
        // The failure does not recreate the project folder.
        QVERIFY(!fs::exists(f.projectFolder()));
        // No modal dialog is left open after the failure message is dismissed.
        QVERIFY(!QApplication::activeModalWidget());
        // Nothing was bound; the wizard still leaves unsaved work behind as it always does.
        const ReadMeProject& r = f.window->record();
        QVERIFY(r.ProjectName.empty() && r.IniPath.empty() && r.SectionPath[Section::introduction].empty());
        QVERIFY(r.SavePending);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket"));
        // A project that was not made is not offered among the recent ones.
        const fs::path settings = f.folder.settingsFile();
        // Either no settings file was written or it mentions no recent projects.
        QVERIFY(!fs::exists(settings) || ReadBytes(settings).find("RecentProjects") == std::string::npos);
    }

    void createdFromAnExistingReadMe() {
        Fixture f;
        ReadMeProject& r = f.window->record();
        // Values the import must discard, since the imported record replaces the open one whole.
        r.SectionText[Section::howuse] = Sjis("前のプロジェクトの使い方\r\n");
        r.Operate.W95 = true;
        // A hand-written ReadMe in UTF-8.
        const fs::path readme = f.folder.home() / "elsewhere" / "README.txt";
        // The ReadMe gives a software name, an author and a contact, an introduction, an install
        // section and a section under an unrecognised heading, but no home page.
        WriteBytes(readme, "■ソフト名：かんたんメモ\r\n■作者：佐藤花子\r\n■連絡先：hanako@example.jp\r\n\r\n"
                           "メモを貼るソフトです。\r\n\r\n＜インストール＞\r\n  展開するだけです。\r\n\r\n"
                           "＜謝辞＞\r\n  ありがとう。\r\n");
        // Queued as the answer to the open-file dialog the import button shows.
        f.dialogs.files.push_back(QString::fromStdString(readme.string()));
        WhenModal<TNewProject>([&](TNewProject* d) {
            Wizard w{d};
            // Go leads to the input page, where the import button sits.
            w.go()->click();
            Child<QPushButton>(d, "ImportReadMeBtn")->click();
            // Prefilled from the ReadMe; the user may still change them.
            QCOMPARE(w.name()->text(), QStringLiteral("かんたんメモ"));
            QCOMPARE(w.edit("ProducerEdit")->text(), QStringLiteral("佐藤花子"));
            // The ReadMe names no home page, so the field keeps its default.
            QCOMPARE(w.edit("HomePageEdit")->text(), QStringLiteral("http://"));
            QCOMPARE(w.edit("MailAdrsEdit")->text(), QStringLiteral("hanako@example.jp"));
            QVERIFY(Child<QLabel>(d, "ImportFileLabel")->text().contains(QStringLiteral("README.txt")));
            // Fields edited after the import replace the imported values; the software name is
            // still taken from the ReadMe, as the record checks below show.
            w.name()->setText(QStringLiteral("memo"));
            w.edit("MailAdrsEdit")->setText(QStringLiteral("memo@example.jp"));
            w.go()->click();
            w.go()->click();
        });
        f.action("mnNewProject1")->trigger();

        // The imported record replaced the open one, whole, and was saved at once.
        QCOMPARE(r.ProjectName, std::string("memo"));
        QCOMPARE(r.SoftName, Sjis("かんたんメモ"));
        QCOMPARE(r.Mailadrs, std::string("memo@example.jp"));
        // The old record's texts and flags are gone, not merged with the imported ones.
        QVERIFY(r.SectionText[Section::howuse].empty());
        QVERIFY(!r.Operate.W95);
        // The unrecognised heading became the title of the first extra section.
        QCOMPARE(r.Other1Title, Sjis("謝辞"));
        // The imported project is saved at creation, so nothing is left pending, unlike a
        // wizard-only creation.
        QVERIFY(!r.SavePending);
        const fs::path folder = f.projectFolder() / "memo";
        // Section bodies are written without the heading and indentation they had in the ReadMe.
        QCOMPARE(ReadBytes(folder / SectionFiles()[Section::install]), Sjis("展開するだけです。\r\n"));
        QCOMPARE(ReadBytes(folder / SectionFiles()[Section::introduction]),
                 Sjis("メモを貼るソフトです。\r\n"));
        const IniFile ini(ReadBytes(folder / "memo.ini"));
        QCOMPARE(ini.Value("OneLine", "SoftName"), std::optional(Sjis("かんたんメモ")));
        QCOMPARE(ini.Value("LongWord", "Other1Title"), std::optional(Sjis("謝辞")));
        QCOMPARE(Child<QLineEdit>(f.window.get(), "SoftTitleEdit")->text(), QStringLiteral("かんたんメモ"));

        // Then the summary; the open dialog started in the user's home folder.
        QCOMPARE(f.dialogs.shown[0].kind, QStringLiteral("open"));
        // The open dialog's starting folder is not inside the temporary program folder.
        QVERIFY(!f.dialogs.shown[0].text.startsWith(QString::fromStdString(f.folder.home().string())));
        const auto shown = f.dialogs.messages();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].caption, QStringLiteral("ReadMeの読み込み"));
        // The summary reports the encoding the ReadMe was read in and where each unrecognised
        // heading went.
        QVERIFY(shown[0].text.contains(QStringLiteral("文字コード: UTF-8")));
        QVERIFY(shown[0].text.contains(QStringLiteral("見出し「謝辞」 → その他１")));
    }

    void prefilledNameKeepsToTheInputsLimit() {
        Fixture f;
        // A software name of 50 full-width characters (100 bytes) gives the first 49.
        const fs::path readme = f.folder.home() / "long.txt";
        // The source literal is UTF-8, so each "あ" adds its UTF-8 bytes to the string; the ReadMe
        // file is written as UTF-8.
        std::string name;
        for (int i = 0; i < 50; ++i)
            name += "あ";
        WriteBytes(readme, "ソフト名: " + name + "\r\n");
        f.dialogs.files.push_back(QString::fromStdString(readme.string()));
        auto d = f.dialog(TNewProject::Mode::NewProject);
        Wizard w{d.get()};
        w.go()->click();
        Child<QPushButton>(d.get(), "ImportReadMeBtn")->click();
        // The prefilled name is cut to what the field takes, as typed input is.
        QCOMPARE(w.name()->text(), QString::fromStdString(name).left(49));
    }

    void unreadableReadMeChangesNothing() {
        Fixture f;
        const fs::path bad = f.folder.home() / "picture.txt";
        // The length is given so the string keeps the embedded NUL bytes, which a plain C string
        // would end at.
        WriteBytes(bad, std::string("PNG\0\0data", 9));
        f.dialogs.files.push_back(QString::fromStdString(bad.string()));
        // The second queued path names a file that does not exist.
        f.dialogs.files.push_back(QString::fromStdString((f.folder.home() / "missing.txt").string()));
        auto d = f.dialog(TNewProject::Mode::NewProject);
        Wizard w{d.get()};
        w.fill(QStringLiteral("Typed"), QStringLiteral("me"), QStringLiteral("http://"), QString());
        Child<QPushButton>(d.get(), "ImportReadMeBtn")->click();
        // Each click takes one queued path: the first gets the NUL-byte file, the second the
        // missing one.
        Child<QPushButton>(d.get(), "ImportReadMeBtn")->click();
        const auto shown = f.dialogs.messages();
        // One message per failed import, in that order.
        QCOMPARE(shown.size(), size_t(2));
        QCOMPARE(shown[0].caption, QStringLiteral("Brindlewocket"));
        QCOMPARE(shown[0].text, QStringLiteral("テキストファイルではありません（NUL バイトがあります）"));
        QVERIFY(shown[1].text.endsWith(QStringLiteral("missing.txt は開けません")));
        // Neither failure touches what was typed, the label naming an imported file, or the import
        // state.
        QCOMPARE(w.name()->text(), QStringLiteral("Typed"));
        QVERIFY(Child<QLabel>(d.get(), "ImportFileLabel")->text().isEmpty());
        QVERIFY(!d->Imported());
    }

    void unsavedWorkIsAskedAboutFirst_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("wizardOpens");
        QTest::newRow("キャンセル keeps the project") << Answer::Cancel << false;
        QTest::newRow("いいえ goes on") << Answer::No << true;
    }

    void unsavedWorkIsAskedAboutFirst() {
        QFETCH(Answer, answer);
        QFETCH(bool, wizardOpens);
        Fixture f;
        // Opens a project so the window has a lock and a title, then edits the record and reports
        // the edit so there is unsaved work.
        const fs::path bwk = f.folder.makeProject("Open");
        f.dialogs.files.push_back(Q(bwk));
        f.action("mnProjectOpen1")->trigger();
        f.window->record().Version = "edited";
        f.window->RecordEdited();
        // A copy of the record before the question, to show that neither answer changes it.
        const ReadMeProject before = f.window->record();
        // Opening may already have shown messages; only those added by New Project are counted.
        const std::size_t shownBefore = f.dialogs.messages().size();

        // Answers the question about unsaved work that comes before the wizard.
        f.dialogs.answers.push_back(answer);
        bool opened = false;
        // The wizard is closed with its close box: nothing is created, nothing changes.
        const QPointer<QTimer> wait = WhenModal<TNewProject>([&](TNewProject* d) {
            opened = true;
            // Closing the wizard with reject stands for its close box: nothing is created.
            d->reject();
        });
        f.action("mnNewProject1")->trigger();
        // The QPointer becomes null if the timer was already deleted, so it is checked before
        // deleting; after Cancel the wizard never opened and the timer is still waiting.
        if (wait && wait->isActive()) delete wait; // still waiting: no wizard came

        const auto shown = f.dialogs.messages();
        // Exactly one new message: the question about unsaved work.
        QCOMPARE(shown.size(), shownBefore + 1);
        QCOMPARE(shown.back().caption, QStringLiteral("確認"));
        QCOMPARE(opened, wizardOpens);
        QVERIFY(f.window->record() == before);
        // The trailing "*" shows the edit is still pending under either answer.
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Open] *"));
        // Worked count of 18: the project file, its folder, the INI file, 14 section files, and
        // the lock file of the open window.
        QCOMPARE(Tree(f.projectFolder()).size(), 18); // the project, and the lock of the open window
        QVERIFY(fs::exists(f.projectFolder() / ".Open.bwk.lock"));
    }

    // ---- The management window ------------------------------------------------------------

    void managementWindow() {
        Fixture f;
        // Beside the project go a plain file and a folder named like a project file; only plain
        // files may be listed.
        f.folder.makeProject("Foo");
        WriteBytes(f.projectFolder() / "memo.txt", "memo");
        fs::create_directories(f.projectFolder() / "Folder.bwk");
        WhenModal<TNewProject>([](TNewProject* d) {
            Manager m{d};
            QCOMPARE(d->windowTitle(), QStringLiteral("プロジェクトファイルの管理"));
            QCOMPARE(d->minimumSize(), d->maximumSize());
            QVERIFY(!d->findChild<QPushButton*>(QStringLiteral("BackBtn")));
            QVERIFY(!d->findChild<QPushButton*>(QStringLiteral("GoBtn")));
            auto* pages = Child<QTabWidget>(d, "PageControl1");
            QCOMPARE(pages->count(), 1);
            QCOMPARE(pages->tabText(0), QStringLiteral("削除"));
            QVERIFY(!pages->tabBar()->isVisible());
            // Plain files of the project folder only, sorted by name.
            QCOMPARE(m.entries(), (QStringList{QStringLiteral("Foo.bwk"), QStringLiteral("memo.txt")}));
            // Delete stays disabled until an entry is selected.
            QVERIFY(!m.remove()->isEnabled());
            m.select(QStringLiteral("memo.txt"));
            QVERIFY(m.remove()->isEnabled());
            // The Close button ends the modal window; afterwards no modal remains and no dialog
            // was shown.
            Child<QPushButton>(d, "CloseBtn")->click();
        });
        f.action("mnProjectManage1")->trigger();
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(f.dialogs.shown.empty());
    }

    void deletion_data() {
        // Columns per row: the entry to delete, extra set-up, the answer to the confirmation, what
        // stays on disk, what is listed afterwards, and whether the entry stays selected.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("left");   // what stays in the project folder
        QTest::addColumn<QStringList>("listed"); // the list afterwards
        QTest::addColumn<bool>("selectionStays");
        const QStringList project = ProjectFooFiles();
        // Yes removes the project file, its folder and everything the project file names, leaving
        // only memo.txt.
        QTest::newRow("はい deletes the project")
            << QStringLiteral("Foo.bwk") << QString() << Answer::Yes
            << QStringList{QStringLiteral("memo.txt")} << QStringList{QStringLiteral("memo.txt")} << false;
        // No leaves everything on disk and keeps the row selected with Delete enabled.
        QTest::newRow("いいえ deletes nothing")
            << QStringLiteral("Foo.bwk") << QString() << Answer::No
            << (project + QStringList{QStringLiteral("memo.txt")})
            << QStringList{QStringLiteral("Foo.bwk"), QStringLiteral("memo.txt")} << true;
        // With a file of its own in the project folder, the INI and section files go but the
        // folder, that file and the project file remain, and the project stays listed.
        QTest::newRow("a user file keeps the folder and the project file")
            << QStringLiteral("Foo.bwk") << QStringLiteral("userfile") << Answer::Yes
            << QStringList{QStringLiteral("Foo.bwk"), QStringLiteral("Foo/"), QStringLiteral("Foo/mine.txt"),
                           QStringLiteral("memo.txt")}
            << QStringList{QStringLiteral("Foo.bwk"), QStringLiteral("memo.txt")} << false;
        // memo.txt is still asked about, but deleting it removes nothing, and its row stays listed
        // without its selection.
        QTest::newRow("a file that is no project deletes nothing")
            << QStringLiteral("memo.txt") << QString() << Answer::Yes
            << (project + QStringList{QStringLiteral("memo.txt")})
            << QStringList{QStringLiteral("Foo.bwk"), QStringLiteral("memo.txt")} << false;
    }

    void deletion() {
        QFETCH(QString, entry);
        QFETCH(QString, setup);
        QFETCH(Answer, answer);
        QFETCH(QStringList, left);
        QFETCH(QStringList, listed);
        QFETCH(bool, selectionStays);
        Fixture f;
        f.folder.makeProject("Foo");
        // memo.txt's first line differs from a project file's by the missing ";", yet it names
        // Foo's INI; deleting it must not touch Foo.
        WriteBytes(f.projectFolder() / "memo.txt", "ProjectFile : Brindlewocket\r\n\r\nFoo\\Foo.ini\r\n");
        if (setup == QStringLiteral("userfile")) WriteBytes(f.projectFolder() / "Foo" / "mine.txt", "mine");
        // Sorted so the expected list can be compared with Tree's sorted output.
        left.sort();

        auto d = f.dialog(TNewProject::Mode::Manage);
        Manager m{d.get()};
        m.select(entry);
        f.dialogs.answers.push_back(answer);
        m.remove()->click();

        const auto shown = f.dialogs.messages();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].caption, QStringLiteral("確認"));
        // The confirmation offers Yes and No.
        QCOMPARE(shown[0].buttons, Buttons::YesNo);
        QCOMPARE(Tree(f.projectFolder()), left);
        QCOMPARE(m.entries(), listed);
        QCOMPARE(m.hasSelection(), selectionStays);
        // Delete is enabled exactly when an entry remains selected.
        QCOMPARE(m.remove()->isEnabled(), selectionStays);

        if (setup == QStringLiteral("userfile")) {
            // Deleting it again changes nothing more.
            m.select(entry);
            f.dialogs.answers.push_back(Answer::Yes);
            m.remove()->click();
            QCOMPARE(Tree(f.projectFolder()), left);
            QVERIFY(!m.hasSelection());
        }
    }

    void deletionConfirmationNamesTheProject() {
        Fixture f;
        f.folder.makeProject("Foo");
        auto d = f.dialog(TNewProject::Mode::Manage);
        Manager m{d.get()};
        m.select(QStringLiteral("Foo.bwk"));
        f.dialogs.answers.push_back(Answer::No);
        m.remove()->click();
        // The message names the project without its extension and warns the deletion cannot be
        // undone.
        QCOMPARE(f.dialogs.messages().at(0).text,
                 QStringLiteral("プロジェクト：Foo を削除します。\r\n一旦削除すると元には戻せません。\r\n\r\n"
                                "　よろしいですか？\r\n"));
    }

    void craftedPathLinesDeleteNothing() {
        Fixture f;
        f.folder.makeProject("Foo");
        // Right first line, but path lines reaching out of the project folder.
        WriteBytes(f.folder.home() / "victim.txt", "precious");
        // Evil.bwk has the project files' first line, but its first path line climbs out of the
        // project folder and its second names Foo's INI.
        WriteBytes(f.projectFolder() / "Evil.bwk",
                   "ProjectFile : Brindlewocket;\r\n\r\n..\\victim.txt\r\n\r\nFoo\\Foo.ini\r\n");
        // Taken after Evil.bwk was written, so the comparison shows that even Evil.bwk itself
        // survives.
        const QStringList before = Tree(f.folder.home());
        auto d = f.dialog(TNewProject::Mode::Manage);
        Manager m{d.get()};
        m.select(QStringLiteral("Evil.bwk"));
        f.dialogs.answers.push_back(Answer::Yes);
        m.remove()->click();
        QCOMPARE(Tree(f.folder.home()), before);
        // Only the confirmation is shown; the refusal adds no message, and the selection is
        // cleared.
        QCOMPARE(f.dialogs.messages().size(), size_t(1));
        QVERIFY(!m.hasSelection());
    }

    void fileGoneSinceListedIsReported() {
        Fixture f;
        f.folder.makeProject("Foo");
        auto d = f.dialog(TNewProject::Mode::Manage);
        Manager m{d.get()};
        m.select(QStringLiteral("Foo.bwk"));
        // The file is removed after it was listed and selected, so the deletion finds it gone.
        fs::remove(f.projectFolder() / "Foo.bwk");
        f.dialogs.answers.push_back(Answer::Yes);
        m.remove()->click();
        const auto shown = f.dialogs.messages();
        // The confirmation comes first, then the failure to open the project file.
        QCOMPARE(shown.size(), size_t(2));
        QCOMPARE(shown[1].caption, QStringLiteral("Brindlewocket"));
        QCOMPARE(shown[1].text, QStringLiteral("ファイル ") + Q(f.projectFolder() / "Foo.bwk") +
                                    QStringLiteral(" は開けません"));
        // The project's other files are untouched.
        QCOMPARE(Tree(f.projectFolder() / "Foo").size(), 15);
    }

    void deletingTheOpenProjectKeepsTheRecord() {
        Fixture f;
        // Opens Foo in the window, giving it a title and a lock file, before the manager deletes
        // it.
        const fs::path bwk = f.folder.makeProject("Foo");
        f.dialogs.files.push_back(Q(bwk));
        f.action("mnProjectOpen1")->trigger();
        const ReadMeProject before = f.window->record();
        f.dialogs.answers.push_back(Answer::Yes);
        // Runs in the manager that Ctrl+M opens below; after the deletion the list is empty, and
        // the window is closed with reject.
        WhenModal<TNewProject>([](TNewProject* d) {
            Manager m{d};
            m.select(QStringLiteral("Foo.bwk"));
            m.remove()->click();
            QVERIFY(m.entries().isEmpty());
            d->reject();
        });
        QVERIFY(f.activate());
        // Ctrl+M opens the management window; the window was activated so the shortcut reaches it.
        QTest::keyClick(f.window.get(), Qt::Key_M, Qt::ControlModifier);
        // Everything is gone, including the lock file the open window held.
        QVERIFY(Tree(f.projectFolder()).isEmpty());
        // The window keeps the deleted project's record and title unchanged, without the "*" of
        // unsaved work.
        QVERIFY(f.window->record() == before);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Brindlewocket - [Foo]"));
    }
};

// Creates the application the widgets need and runs every test slot of NewProjectTest.
QTEST_MAIN(NewProjectTest)
#include "test_new_project.moc"
