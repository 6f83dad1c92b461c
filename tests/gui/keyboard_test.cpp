// Everything within reach of the keyboard: the flat buttons as tab stops with a key of their
// own that no other control of their page takes, the folder browser's first focus, the row a
// list shows when the focus comes in, and where an editor stands after a template.

#include "gui/app/MAINForm.h"
#include "gui/controls/DialogService.h"
#include "gui/editing/InputHistoryForm.h"
#include "gui/editing/LongTextPage.h"
#include "gui/editing/OrderListBox.h"
#include "gui/editing/SectionEditor.h"
#include "gui/editing/TemplateListBox.h"
#include "gui/editing/VersionInputForm.h"
#include "main_window_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

#include <map>

using namespace bw;
using namespace bw::test;
using bw::gui::TOrderListBox;

namespace {

struct Fixture : MainWindowFixture {
    Fixture()
        : MainWindowFixture([](const ProgramFolder& home) {
              for (const char* sub : {"introduction", "install", "operate", "history", "other"}) {
                  WriteBytes(home.home() / "template" / sub / "a.txt", Sjis("A"));
                  WriteBytes(home.home() / "template" / sub / "b.txt", Sjis("B"));
              }
          }) {}

    gui::TLongTextPage* longText() {
        pages()->setCurrentIndex(1);
        return window->longTextPage();
    }
    /// Gives w the focus as Tab would, the window active.
    static bool tabInto(QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        return QTest::qWaitFor([w] { return w->hasFocus(); });
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
};

/// Every key that acts on the page the window shows, with what takes it: the menu bar's
/// Alt+letters, the window's shortcuts, and the keys and mnemonics of the buttons, labels,
/// group boxes and shortcuts shown. (A shortcut kept to its own widget, as the template list
/// keeps Ctrl+O, is that widget's business.)
std::multimap<QString, QString> ReachableKeys(QMainWindow* window) {
    std::multimap<QString, QString> keys;
    auto add = [&](const QKeySequence& key, const QString& owner) {
        if (!key.isEmpty()) keys.emplace(key.toString(QKeySequence::PortableText), owner);
    };
    for (QAction* menu : window->menuBar()->actions())
        add(QKeySequence::mnemonic(menu->text()), menu->text());
    for (QAction* action : window->findChildren<QAction*>())
        if (action->shortcutContext() == Qt::WindowShortcut ||
            action->shortcutContext() == Qt::ApplicationShortcut)
            for (const QKeySequence& key : action->shortcuts())
                add(key, action->objectName());
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(window)) add(button->shortcut(), button->objectName() + button->text());
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() && label->isVisibleTo(window))
            add(QKeySequence::mnemonic(label->text()), label->text());
    for (QGroupBox* box : window->findChildren<QGroupBox*>())
        if (box->isVisibleTo(window)) add(QKeySequence::mnemonic(box->title()), box->title());
    for (QShortcut* shortcut : window->findChildren<QShortcut*>())
        if (auto* owner = qobject_cast<QWidget*>(shortcut->parent()); owner && owner->isVisibleTo(window))
            add(shortcut->key(), shortcut->objectName());
    return keys;
}

QString Collisions(const std::multimap<QString, QString>& keys) {
    QString out;
    for (auto it = keys.begin(); it != keys.end(); it = keys.upper_bound(it->first))
        if (keys.count(it->first) > 1) {
            out += it->first + QStringLiteral(":");
            for (auto [a, b] = keys.equal_range(it->first); a != b; ++a)
                out += QStringLiteral(" [") + a->second + QStringLiteral("]");
            out += QStringLiteral("\n");
        }
    return out;
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
  private slots:
    void flatButtonsAreTabStopsWithAKeyNoneElseOnTheirPageTakes_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("section"); // the long-text page's section shown, or -1
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("before"); // what Tab comes from
        QTest::newRow("version") << 0 << -1 << QStringLiteral("SpeedButton1")
                                 << QStringLiteral("疑惑の入力ﾌｫｰﾑ") << QStringLiteral("VersionEdit");
        QTest::newRow("operating phrase") << 1 << 4 << QStringLiteral("GetOperateSpdBtn")
                                          << QStringLiteral("Enter") << QStringLiteral("OprtOKWXPChkBox");
        QTest::newRow("history") << 1 << 10 << QStringLiteral("InputHistorySpdBtn")
                                 << QStringLiteral("開発履歴入力フォーム表示") << QStringLiteral("Button3");
    }
    void flatButtonsAreTabStopsWithAKeyNoneElseOnTheirPageTakes() {
        QFETCH(int, page);
        QFETCH(int, section);
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, before);
        Fixture f;
        f.pages()->setCurrentIndex(page);
        if (section >= 0) f.longText()->SelectSection(*SectionAtRow(section));
        auto* b = f.child<QToolButton>(button.toLatin1().constData());
        QCOMPARE(b->text(), caption);
        const QKeySequence key = b->shortcut();
        QVERIFY2(!key.isEmpty(), "the button has no key");
        QVERIFY2(b->toolTip().contains(key.toString(QKeySequence::NativeText)), qPrintable(b->toolTip()));
        const std::multimap<QString, QString> keys = ReachableKeys(f.window.get());
        QVERIFY2(Collisions(keys).isEmpty(), qPrintable(Collisions(keys)));

        // Tab reaches it, and so does its key.
        QVERIFY(f.activate());
        QVERIFY(Fixture::tabInto(f.child<QWidget>(before.toLatin1().constData())));
        Fixture::press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), b);
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        if (button == QStringLiteral("SpeedButton1"))
            WhenModal<gui::TVersionInput>([](gui::TVersionInput* d) { d->reject(); });
        f.child<QWidget>("PageControl1")->setFocus(); // from anywhere on the page
        QTest::keyClick(QApplication::focusWidget(), key[0].key(), key[0].keyboardModifiers());
        QTRY_COMPARE(clicked.count(), 1); // a button's key shows the press for a moment first
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<gui::TInputHistory*>(w)) w->close();
    }

    void theFolderBrowserStartsOnItsTree() {
        // Down then Enter walks the tree and picks the folder reached, not the template root.
        QTemporaryDir root;
        for (const char* sub : {"a", "b"})
            QDir(root.path()).mkpath(QLatin1String(sub));
        gui::WidgetDialogService dialogs;
        QString treeFocused = QStringLiteral("not shown");
        WhenModal<QDialog>([&](QDialog* d) {
            auto* tree = d->findChild<QTreeView*>();
            auto* model = qobject_cast<QFileSystemModel*>(tree->model());
            if (!QTest::qWaitFor([&] { return model->rowCount(tree->rootIndex()) == 2; }))
                qWarning("the folders were not listed");
            treeFocused = d->focusWidget() == tree ? QStringLiteral("tree") : QStringLiteral("elsewhere");
            QWidget* target = d->focusWidget() ? d->focusWidget() : d;
            QTest::keyClick(target, Qt::Key_Down);
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return);
            if (d->isVisible()) d->reject();
        });
        const QString picked = dialogs.browseFolder(nullptr, QStringLiteral("フォルダの選択"), root.path(),
                                                    root.path() + QStringLiteral("/a"));
        QCOMPARE(treeFocused, QStringLiteral("tree"));
        QCOMPARE(picked, root.path() + QStringLiteral("/b"));
    }

    void theRowShownIsTheRowSelectedFromTheFirstFocusOn() {
        Fixture f;
        gui::TLongTextPage* page = f.longText();
        QVERIFY(f.activate());

        // The section list: Tab in shows はじめに, highlighted; Down goes on to インストール.
        QListWidget* sections = page->sectionList();
        QVERIFY(Fixture::tabInto(sections));
        QCOMPARE(page->ShownSection(), std::optional<Section>(Section::introduction));
        QCOMPARE(sections->selectedItems().value(0), sections->item(0));
        Fixture::press(Qt::Key_Down);
        QCOMPARE(page->ShownSection(), std::optional<Section>(Section::install));
        QCOMPARE(sections->selectedItems().value(0), sections->item(1));

        // The template list of the section shown: the row that Ctrl+O opens is the one marked.
        QVERIFY(Fixture::tabInto(page->templateList()));
        QCOMPARE(page->templateList()->SelectedFile(), f.folder.home() / "template" / "install" / "a.txt");

        // Both order lists: the first row is selected at once, Down goes to the second.
        for (const char* name : {"St2ListBox", "St1ListBox"}) {
            f.pages()->setCurrentIndex(name == std::string("St2ListBox") ? 1 : 0);
            auto* order = f.child<TOrderListBox>(name);
            QVERIFY(Fixture::tabInto(order));
            QCOMPARE(order->selectedRow(), 0);
            Fixture::press(Qt::Key_Down);
            QCOMPARE(order->selectedRow(), 1);
        }
    }

    void aListWithTheFocusMarksItsRow() {
        Fixture f;
        gui::TLongTextPage* page = f.longText();
        QVERIFY(f.activate());
        for (const char* name : {"St2ListBox", "LongWordListBox"}) {
            auto* list = f.child<QListWidget>(name);
            list->setCurrentRow(2);
            const QRect row = list->visualItemRect(list->item(2));
            page->editor(Section::introduction)->setFocus();
            QTRY_VERIFY(!list->hasFocus());
            const QImage without = list->viewport()->grab(row).toImage();
            list->setFocus();
            QTRY_VERIFY(list->hasFocus());
            const QImage with = list->viewport()->grab(row).toImage();
            QVERIFY2(with != without, name);
        }
    }

    void anInsertedTemplateIsShownFromItsStart() {
        Fixture f;
        std::string text;
        for (int i = 1; i <= 200; ++i)
            text += "line " + std::to_string(i) + "\n";
        WriteBytes(f.folder.home() / "template" / "install" / "long.txt", text);
        gui::TLongTextPage* page = f.longText();
        QVERIFY(f.activate());
        page->SelectSection(Section::install);
        const auto found = page->templateList()->findItems(QStringLiteral("long.txt"), Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        page->templateList()->setCurrentItem(found.front());
        page->InsertTemplate();
        gui::TSectionEditor* editor = page->editor(Section::install);
        QCOMPARE(editor->document()->blockCount(), 200);
        QCOMPARE(editor->textCursor().position(), 0);
        QCOMPARE(editor->verticalScrollBar()->value(), 0);
        // Still one step for Ctrl+Z.
        editor->undo();
        QCOMPARE(f.window->record().SectionText[Section::install], std::string());
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
