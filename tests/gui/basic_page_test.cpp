// The basic-items page: its inputs edit the record in place, load from it without counting
// as an edit, the price box follows the kind, and the order group reorders BasicOrder.

#include "gui/app/BasicPage.h"
#include "gui/controls/Cp932InputGuard.h"
#include "gui/controls/FieldWidgets.h"
#include "gui/editing/OrderListBox.h"
#include "gui/editing/VersionInputForm.h"
#include "gui_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace bw;

namespace {

/// A page on its own record, in a temporary program folder.
struct PageFixture {
    // A temporary program folder; its folders go into the page context below.
    test::ProgramFolder folder;
    ProgramFolders folders = folder.folders();
    test::ScriptedDialogs dialogs;
    ReadMeProject record = StartupDefaults();
    gui::Cp932InputGuard guard;
    gui::FieldWidgets fields;
    // Members are built in declaration order, ctx is built from the members above it and page from
    // ctx, so these declarations must keep this order.
    gui::PageContext ctx{record, folders, dialogs, guard, fields};
    gui::TBasicPage page{ctx};
    // Counts the page's edited signals; the cases compare counts taken before and after an action.
    QSignalSpy edited{&page, &gui::TBasicPage::edited};

    template <typename T> T* find(const char* name) { return test::Child<T>(&page, name); }
    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
    QComboBox* combo(const char* name) { return find<QComboBox>(name); }
    // The price box is the line edit named ShareLabelEdit.
    QLineEdit* price() { return edit("ShareLabelEdit"); }

    /// Shows the page as an active window (focus tests); false when the platform cannot.
    bool showActive() {
        // Returns false where no window can become active, so focus cases skip instead of failing.
        page.show();
        page.activateWindow();
        return QTest::qWaitForWindowActive(&page);
    }
};

/// Types text at the end of a field, as a keyboard would (any characters).
void Type(QWidget* w, const QString& text) {
    // One key event per character, with an unknown key code and the character as its text, so
    // characters no key maps to reach the widget as typed input too.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// For a combo box this is its line edit, where typing goes; a line edit is returned as it is, and
// any other widget gives null.
QLineEdit* EditorOf(QWidget* w) {
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

QStringList ComboItems(QComboBox* combo) {
    QStringList items;
    for (int k = 0; k < combo->count(); ++k)
        items << combo->itemText(k);
    return items;
}

} // namespace

class BasicPageTest : public QObject {
    Q_OBJECT
  private slots:
    // Labels are sorted from top to bottom, and only those that begin with an ideographic space
    // are kept; each one is checked against its expected text and boldness.
    void labelsStandInTheWindowOrder() {
        PageFixture f;
        f.page.resize(634, 410);
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        QList<QLabel*> labels = f.find<QWidget>("BasicItemPanel")->findChildren<QLabel*>();
        std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
        // Drops every label that does not begin with an ideographic space, which leaves only the
        // field captions.
        labels.removeIf([](QLabel* l) { return !l->text().startsWith(QStringLiteral("　")); });
        const std::pair<const char16_t*, bool> expected[] = {
            {u"　ソフト名", true},     {u"　作者名", true},        {u"　バージョン", true},
            {u"　最終更新日", false},  {u"　アーカイブ名", false}, {u"　種別", true},
            {u"　開発言語", false},    {u"　著作権者名", true},    {u"　必要ランタイム", false},
            {u"　ホームページ", true}, {u"　連絡先", true}};
        QCOMPARE(labels.size(), qsizetype(std::size(expected)));
        for (std::size_t k = 0; k < std::size(expected); ++k) {
            QCOMPARE(labels[k]->text(), QString::fromUtf16(expected[k].first));
            QVERIFY2(labels[k]->font().bold() == expected[k].second, qPrintable(labels[k]->text()));
        }
    }

    void offeredValuesAndStartupTexts() {
        PageFixture f;
        QCOMPARE(ComboItems(f.combo("ArcExtCmbBox")),
                 (QStringList{QStringLiteral(".zip"), QStringLiteral(".lzh"), QStringLiteral(".exe"),
                              QStringLiteral(".cab"), QStringLiteral(".yz1"), QStringLiteral(".tar"),
                              QStringLiteral(".jak"), QStringLiteral(".bga"), QStringLiteral(".gca"),
                              QStringLiteral(".7z")}));
        QCOMPARE(ComboItems(f.combo("kindCmbBox")),
                 (QStringList{QStringLiteral("フリーウェア"), QStringLiteral("カンパウェア"),
                              QStringLiteral("メールウェア"), QStringLiteral("シェアウェア")}));
        const QStringList languages = ComboItems(f.combo("DevLangCmbBox"));
        // 19 development languages are offered; only the first, the last and one in between are
        // spelled out here.
        QCOMPARE(languages.size(), 19);
        QCOMPARE(languages.first(), QStringLiteral("Visual C++ .NET"));
        QVERIFY(languages.contains(QStringLiteral("HSP (Hot Soup Prosessor)")));
        QCOMPARE(languages.last(), QStringLiteral("WideStudio"));
        QCOMPARE(ComboItems(f.combo("RunTimeCmbBox")), QStringList{QStringLiteral("なし")});

        // Start-up record: "なし", "http://", the price box off; the date entries.
        QCOMPARE(f.combo("RunTimeCmbBox")->currentText(), QStringLiteral("なし"));
        QCOMPARE(f.edit("HomePageEdit")->text(), QStringLiteral("http://"));
        QVERIFY(!f.price()->isEnabled());
        // Setting the date entries selects the first one and writes it into LastUpDate without any
        // edited signal, as the count of 0 below shows.
        f.page.SetLastUpdateEntries({QStringLiteral("2004/07/28"), QStringLiteral("2004年07月28日")});
        QCOMPARE(f.combo("UpDateCmbBox")->currentText(), QStringLiteral("2004/07/28"));
        QCOMPARE(f.combo("UpDateCmbBox")->itemText(1), QStringLiteral("2004年07月28日"));
        QCOMPARE(f.record.LastUpDate, std::string("2004/07/28"));
        QCOMPARE(f.edited.count(), 0);
    }

    // Each field is cleared and then typed into; the record member must then hold the typed text
    // as CP932, and edited must have fired.
    void typingEditsEachFieldOfTheRecord() {
        PageFixture f;
        f.record.RunTime.clear();
        f.record.HomePage.clear();
        f.page.LoadFromRecord();
        struct Case {
            const char* widget;
            // The record member that the widget writes to.
            std::string ReadMeProject::*field;
            const char16_t* typed;
        };
        const Case cases[] = {
            {"SoftTitleEdit", &ReadMeProject::SoftName, u"ぶりんどる"},
            {"ProducerEdit", &ReadMeProject::Producer, u"山田 太郎"},
            {"VersionEdit", &ReadMeProject::Version, u"ver 1.0"},
            {"UpDateCmbBox", &ReadMeProject::LastUpDate, u"２００４年"},
            {"ArcNameEdit", &ReadMeProject::ArcName, u"bw"},
            {"ArcExtCmbBox", &ReadMeProject::ArcExt, u".lzh"},
            {"kindCmbBox", &ReadMeProject::Kind, u"ドネーションウェア"},
            {"DevLangCmbBox", &ReadMeProject::DevLang, u"C++Builder"},
            {"CopyRightEdit", &ReadMeProject::CopyRight, u"ｶﾌﾞｼｷｶﾞｲｼｬ"},
            {"RunTimeCmbBox", &ReadMeProject::RunTime, u".NET Framework"},
            {"HomePageEdit", &ReadMeProject::HomePage, u"http://x/"},
            {"MailAdrsEdit", &ReadMeProject::Mailadrs, u"a@b"},
        };
        for (const Case& c : cases) {
            QLineEdit* editor = EditorOf(f.find<QWidget>(c.widget));
            editor->clear();
            const int before = f.edited.count();
            Type(editor, QString::fromUtf16(c.typed));
            // Compares against the CP932 bytes of the typed text.
            QVERIFY2(f.record.*c.field == Sjis(QString::fromUtf16(c.typed).toStdString()), c.widget);
            QVERIFY2(f.edited.count() > before, c.widget);
        }
        // A picked entry edits as well.
        f.combo("ArcExtCmbBox")->setCurrentIndex(9);
        QCOMPARE(f.record.ArcExt, std::string(".7z"));
    }

    // Characters with no CP932 code are refused, and the text, the record and the edit count all
    // stay as they were.
    void charactersWithoutACp932CodeAreRefused() {
        PageFixture f;
        QSignalSpy refused(&f.guard, &gui::Cp932InputGuard::refused);
        Type(f.edit("SoftTitleEdit"), QStringLiteral("ab"));
        const int before = f.edited.count();
        // One refused character in a line edit and one in the kind box's editor give the two
        // refused signals counted below.
        Type(f.edit("SoftTitleEdit"), QStringLiteral("한"));
        Type(EditorOf(f.combo("kindCmbBox")), QStringLiteral("€"));
        QCOMPARE(f.edit("SoftTitleEdit")->text(), QStringLiteral("ab"));
        QCOMPARE(f.record.SoftName, std::string("ab"));
        QVERIFY(f.record.Kind.empty());
        QCOMPARE(f.edited.count(), before);
        QCOMPARE(refused.count(), 2);
    }

    // LoadFromRecord fills each widget from the record without emitting edited and without
    // changing the record.
    void loadingShowsTheRecordWithoutEditingIt() {
        PageFixture f;
        ReadMeProject& r = f.record;
        r.SoftName = Sjis("ソフト");
        r.Producer = Sjis("作者");
        r.Version = "1.0";
        r.LastUpDate = Sjis("2004年07月28日");
        r.ArcName = "soft";
        r.ArcExt = ".cab";
        r.Kind = Sjis("シェアウェア");
        r.Value = "500";
        r.DevLang = "Ruby";
        r.CopyRight = "A\xFF"; // a byte that does not decode survives
        r.RunTime = Sjis("なし");
        r.HomePage = "";
        r.Mailadrs = "m@x";
        r.BasicOrder = {Sjis("連絡先"), Sjis("ソフト名")};
        // A copy to compare against after loading.
        const ReadMeProject loaded = r;

        f.page.LoadFromRecord();
        QCOMPARE(f.edited.count(), 0);
        QVERIFY(f.record == loaded);
        QCOMPARE(f.edit("SoftTitleEdit")->text(), QStringLiteral("ソフト"));
        QCOMPARE(f.combo("UpDateCmbBox")->currentText(), QStringLiteral("2004年07月28日"));
        QCOMPARE(f.combo("kindCmbBox")->currentText(), QStringLiteral("シェアウェア"));
        QCOMPARE(f.price()->text(), QStringLiteral("500"));
        QVERIFY(f.price()->isEnabled()); // the price box matches the kind loaded
        QCOMPARE(f.edit("HomePageEdit")->text(), QString());
        // The two BasicOrder entries show as two rows.
        QCOMPARE(f.find<gui::TOrderListBox>("St1ListBox")->count(), 2);

        // Editing one field re-encodes that field only; the odd byte stays where it was.
        Type(f.edit("SoftTitleEdit"), QStringLiteral("X"));
        // Typing appends to the field, so SoftName becomes its old bytes followed by X.
        QCOMPARE(f.record.SoftName, Sjis("ソフトX"));
        QCOMPARE(f.record.CopyRight, std::string("A\xFF"));
        Type(f.edit("CopyRightEdit"), QStringLiteral("B"));
        QCOMPARE(f.record.CopyRight, std::string("A\xFF"
                                                 "B"));

        // Another project with another kind turns the price box off; its price is shown.
        r.Kind = Sjis("フリーウェア");
        // A second load with another kind and price replaces both in the widgets.
        r.Value = "900";
        f.page.LoadFromRecord();
        QVERIFY(!f.price()->isEnabled());
        QCOMPARE(f.price()->text(), QStringLiteral("900"));
    }

    // The price box is disabled for each prefix of シェアウェア, enabled once the last character is
    // typed, disabled again by a trailing blank, and enabled again after Backspace removes the
    // blank.
    void thePriceBoxFollowsTheKind() {
        PageFixture f;
        QLineEdit* kind = EditorOf(f.combo("kindCmbBox"));
        const QString shareware = QStringLiteral("シェアウェア");
        for (qsizetype k = 0; k < shareware.size(); ++k) {
            QVERIFY(!f.price()->isEnabled());
            Type(kind, shareware.mid(k, 1));
        }
        QVERIFY(f.price()->isEnabled());
        Type(kind, QStringLiteral(" "));
        QVERIFY(!f.price()->isEnabled());
        QTest::keyClick(kind, Qt::Key_Backspace);
        QVERIFY(f.price()->isEnabled());

        // A price typed while the box is enabled stays in the box and in the record after the kind
        // is switched away.
        Type(f.price(), QStringLiteral("1200"));
        f.combo("kindCmbBox")->setCurrentIndex(0); // フリーウェア picked
        QVERIFY(!f.price()->isEnabled());
        QCOMPARE(f.price()->text(), QStringLiteral("1200"));
        QCOMPARE(f.record.Value, std::string("1200"));
        // While disabled, the box takes the active button colour as its base colour.
        QCOMPARE(f.price()->palette().color(QPalette::Disabled, QPalette::Base),
                 f.price()->palette().color(QPalette::Active, QPalette::Button));
        f.combo("kindCmbBox")->setCurrentIndex(3); // シェアウェア
        QVERIFY(f.price()->isEnabled());
        QCOMPARE(f.price()->text(), QStringLiteral("1200"));
    }

    // Only ASCII digits typed as keys are accepted; a letter, signs, a full-width 5, a blank and
    // the yen sign are all dropped.
    void thePriceBoxTakesTypedDigitsOnly() {
        PageFixture f;
        f.combo("kindCmbBox")->setCurrentIndex(3);
        QLineEdit* price = f.price();
        Type(price, QStringLiteral("12"));
        for (const QString& refused : {QStringLiteral("a"), QStringLiteral("-"), QStringLiteral("."),
                                       QStringLiteral("５"), QStringLiteral(" "), QStringLiteral("¥")})
            Type(price, refused);
        QCOMPARE(price->text(), QStringLiteral("12"));
        QTest::keyClick(price, Qt::Key_Backspace);
        QCOMPARE(price->text(), QStringLiteral("1"));
        QCOMPARE(f.record.Value, std::string("1"));
        // Text that is not typed is not filtered.
        price->setText(QStringLiteral("1,000"));
        // Set from code, 1,000 reaches the record unfiltered.
        QCOMPARE(f.record.Value, std::string("1,000"));
    }

    // With the kind on シェアウェア, focus leaving the kind box goes to the price box even when another
    // field is clicked; on フリーウェア, focus goes where it was sent.
    void leavingTheKindBoxOnSharewareGoesToThePrice() {
        PageFixture f;
        if (!f.showActive()) QSKIP("the platform gives no active window");
        QComboBox* kind = f.combo("kindCmbBox");
        QLineEdit* soft = f.edit("SoftTitleEdit");

        kind->setFocus(Qt::TabFocusReason);
        kind->setCurrentIndex(3);
        soft->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), f.price());

        kind->setFocus(Qt::TabFocusReason);
        kind->setCurrentIndex(0);
        soft->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), soft);
    }

    void enteringTheHomePagePutsTheCaretBehindTheText() {
        PageFixture f;
        if (!f.showActive()) QSKIP("the platform gives no active window");
        QLineEdit* home = f.edit("HomePageEdit");
        QVERIFY(!home->testAttribute(Qt::WA_InputMethodEnabled));
        f.edit("CopyRightEdit")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // the runtime box
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), home);
        QCOMPARE(home->cursorPosition(), 7);
        QVERIFY(!home->hasSelectedText());
        Type(home, QStringLiteral("x.example/"));
        QCOMPARE(f.record.HomePage, std::string("http://x.example/"));
    }

    // Up and down move the selected row of the list and BasicOrder together, and each real move
    // emits edited once.
    void theOrderButtonsMoveTheSelectedItem() {
        PageFixture f;
        f.page.resize(634, 410);
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        auto* list = f.find<gui::TOrderListBox>("St1ListBox");
        auto* up = f.find<QPushButton>("St1ListUpBtn");
        auto* down = f.find<QPushButton>("St1ListDownBtn");
        const std::vector<std::string> defaults = DefaultBasicOrder();

        // No selection: nothing moves.
        QTest::mouseClick(up, Qt::LeftButton);
        QTest::mouseClick(down, Qt::LeftButton);
        QVERIFY(f.record.BasicOrder == defaults);
        QCOMPARE(f.edited.count(), 0);

        // "種別" (row 4) up twice, then down once.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4)).center());
        QTest::mouseClick(up, Qt::LeftButton);
        QTest::mouseClick(up, Qt::LeftButton);
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(f.record.BasicOrder[3], Sjis("種別"));
        QCOMPARE(f.record.BasicOrder[2], Sjis("アーカイブ名"));
        QCOMPARE(f.record.BasicOrder[4], Sjis("最終更新日"));
        QCOMPARE(list->selectedRow(), 3);
        QCOMPARE(list->item(3)->text(), QStringLiteral("種別"));
        // Three moves give three edited signals.
        QCOMPARE(f.edited.count(), 3);

        // The ends: the selection stays, nothing moves.
        list->setSelectedRow(0);
        // Up does nothing at row 0 and down does nothing at row 10, the last row; neither counts
        // as an edit.
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(list->selectedRow(), 0);
        list->setSelectedRow(10);
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(list->selectedRow(), 10);
        QCOMPARE(f.record.BasicOrder[10], Sjis("連絡先"));
        QCOMPARE(f.edited.count(), 3);

        // "デフォルトに戻す": the default order, no selection, the section order untouched.
        f.record.SectionOrder = {Sjis("免責")};
        // The default button restores the default BasicOrder, clears the selection and counts as
        // one edit, and it leaves the SectionOrder set just above.
        QTest::mouseClick(f.find<QPushButton>("St1DefaultBtn"), Qt::LeftButton);
        QVERIFY(f.record.BasicOrder == defaults);
        QCOMPARE(list->selectedRow(), -1);
        QCOMPARE(list->item(3)->text(), QStringLiteral("最終更新日"));
        QCOMPARE(f.edited.count(), 4);
        QCOMPARE(f.record.SectionOrder, std::vector<std::string>{Sjis("免責")});
    }

    // The tool button opens the version dialog; OK writes the composed text to the record and the
    // box with one edit, and Cancel changes nothing.
    void theVersionButtonComposesTheVersion() {
        PageFixture f;
        f.record.Version = "old";
        f.page.LoadFromRecord();
        test::WhenModal<gui::TVersionInput>([](gui::TVersionInput* d) {
            // The prefix ver and the first number 2 compose to ver 2.0.0.0.
            d->findChild<QComboBox*>(QStringLiteral("VerCmbBox"))->setEditText(QStringLiteral("ver"));
            d->findChild<QLineEdit*>(QStringLiteral("VerEdit1"))->setText(QStringLiteral("2"));
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
        });
        // The callback armed just above runs on the dialog this click opens.
        QTest::mouseClick(f.find<QToolButton>("SpeedButton1"), Qt::LeftButton);
        QCOMPARE(f.record.Version, std::string("ver 2.0.0.0"));
        QCOMPARE(f.edit("VersionEdit")->text(), QStringLiteral("ver 2.0.0.0"));
        QCOMPARE(f.edited.count(), 1);

        // "キャンセル" leaves the version as it is.
        test::WhenModal<gui::TVersionInput>([](gui::TVersionInput* d) {
            d->findChild<QLineEdit*>(QStringLiteral("VerEdit1"))->setText(QStringLiteral("9"));
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("CancelBtn")), Qt::LeftButton);
        });
        QTest::mouseClick(f.find<QToolButton>("SpeedButton1"), Qt::LeftButton);
        QCOMPARE(f.record.Version, std::string("ver 2.0.0.0"));
        // The count is still one, because cancelling emitted nothing.
        QCOMPARE(f.edited.count(), 1);
    }
};

QTEST_MAIN(BasicPageTest)
#include "basic_page_test.moc"
