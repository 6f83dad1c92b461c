// The preview's own read-only view: selecting and copying (Japanese, a tab, an undecodable
// byte, the last line) by the accessors, the keyboard and the mouse, words by script; the
// caret; scrolling and its ranges; the check window's line selection; the context menu; an
// empty view; what a screen reader reads and is told. The document it reads: lines and
// offsets, and lines that stay whole after their composer and document are gone.

#include "composer/composer.h"
#include "gui/app/Startup.h"
#include "gui/controls/DialogService.h"
#include "gui/controls/Fonts.h"
#include "gui/controls/ReadMeDocument.h"
#include "gui/controls/ReadMeView.h"
#include "text/cp932.h"
#include "text/text_lines.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTranslator>
#include <QWheelEvent>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <memory>
#include <vector>

using bw::Sjis;
using bw::TextLines;
using bw::gui::ReadMeDocument;
using bw::gui::TReadMeView;
using Pos = TReadMeView::Position;

namespace {

// 日(0)本(1)語(2)の(3)行(4)で(5)す(6); 0x80 decodes to nothing and is shown as U+F780.
const TextLines kLines{"ascii line", Sjis("日本語の行です"), "a\tb", "x\x80y", "last"};
const QString kLastThree = QStringLiteral("a\tb\nx\uF780y\nlast");

// A document holding its own copy of lines.
std::unique_ptr<ReadMeDocument> DocumentOf(const TextLines& lines) {
    auto document = std::make_unique<ReadMeDocument>();
    document->setLines(std::make_shared<const TextLines>(lines));
    return document;
}

std::unique_ptr<TReadMeView> ShownView(const ReadMeDocument* document, QSize size = {400, 220}) {
    auto view = std::make_unique<TReadMeView>();
    view->setFont(bw::gui::FixedPitchFont(14));
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->resize(size);
    view->show();
    view->setDocument(document);
    return view;
}

// The middle of the row at a place: a click there puts the cursor on it.
QPoint At(const TReadMeView& view, Pos p) {
    return view.positionRect(p).center();
}

// The middle of the character after a place: what the pointer is over.
QPoint OnCharacter(const TReadMeView& view, Pos p) {
    const QRect before = view.positionRect(p);
    return {(before.x() + view.positionRect({p.line, p.column + 1}).x()) / 2, before.center().y()};
}

void Click(TReadMeView& view, Pos p, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, At(view, p));
}

QString Clipboard() {
    return QGuiApplication::clipboard()->text();
}

// What a screen reader coming and going does to the program: Qt's accessibility switched on
// and off (the platform's own switch: QAccessible::setActive only tells observers).
void ScreenReaderListens(bool on) {
    QPlatformAccessibility* accessibility = QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(accessibility);
    accessibility->setActive(on);
    QCOMPARE(QAccessible::isActive(), on);
}

// Qt's own reading of a plain text by offset: the default implementation of the text
// interface, which reads the whole text each time.
class WholeText : public QAccessibleTextInterface {
  public:
    explicit WholeText(QString text) : text_(std::move(text)) {}
    QString text(int start, int end) const override { return text_.mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(text_.size()); }
    void selection(int, int*, int*) const override {}
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int*, int*) const override { return {}; }

  private:
    QString text_;
};

} // namespace

class ReadMeViewTest : public QObject {
    Q_OBJECT
    QTranslator translator_;

  private slots:
    void initTestCase() { bw::gui::PrepareApplication(translator_); }

    void selectionGivesTheShownTextWithNewlines() {
        struct Case {
            const char* name;
            Pos anchor, cursor;
            QString selected;
        };
        const Case cases[] = {
            {"inside an ASCII line", {0, 2}, {0, 5}, QStringLiteral("cii")},
            {"Japanese characters", {1, 1}, {1, 3}, QStringLiteral("本語")},
            {"backwards", {1, 3}, {1, 1}, QStringLiteral("本語")},
            {"across a tab and an undecodable byte", {2, 1}, {3, 2}, QStringLiteral("\tb\nx\uF780")},
            {"to the end of the last line", {2, 0}, {4, 4}, kLastThree},
            {"past the end is fitted into the text", {4, 1}, {99, 99}, QStringLiteral("ast")},
            {"a whole line with its break", {1, 0}, {2, 0}, QStringLiteral("日本語の行です\n")},
        };
        const auto document = DocumentOf(kLines);
        auto view = ShownView(document.get());
        QCOMPARE(view->lineCount(), std::size_t(5));
        QCOMPARE(view->text(), QStringLiteral("ascii line\n日本語の行です\n") + kLastThree);
        for (const Case& c : cases) {
            view->setSelection(c.anchor, c.cursor);
            QVERIFY2(view->hasSelection(), c.name);
            QCOMPARE(view->selectedText(), c.selected);
            QGuiApplication::clipboard()->setText(QStringLiteral("<before>"));
            QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(Clipboard(), c.selected);
        }
        // Nothing selected: Ctrl+C leaves the clipboard alone.
        view->setSelection({1, 2}, {1, 2});
        QVERIFY(!view->hasSelection());
        QCOMPARE(view->selectedText(), QString());
        QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Clipboard(), QStringLiteral("日本語の行です\n"));

        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(view->selectedText(), view->text());
    }

    void shiftWithAKeyExtendsTheSelectionFromTheClick() {
        // The keys are the platform's own for each way of extending or scrolling.
        using K = QKeySequence;
        struct Case {
            const char* name;
            QList<K::StandardKey> keys;
            QString selected;
        };
        const Case cases[] = {
            {"right twice", {K::SelectNextChar, K::SelectNextChar}, QStringLiteral("語の")},
            {"left", {K::SelectPreviousChar}, QStringLiteral("本")},
            {"right then left back", {K::SelectNextChar, K::SelectPreviousChar}, QString()},
            {"end of the line", {K::SelectEndOfLine}, QStringLiteral("語の行です")},
            {"start of the line", {K::SelectStartOfLine}, QStringLiteral("日本")},
            {"down keeps the x (28 px: after the a, before the tab)",
             {K::SelectNextLine},
             QStringLiteral("語の行です\na")},
            {"up from the first line goes to its start",
             {K::SelectPreviousLine, K::SelectPreviousLine},
             QStringLiteral("ascii line\n日本")},
            {"a page down ends in the last line at the same x",
             {K::SelectNextPage},
             QStringLiteral("語の行です\n") + kLastThree},
            {"a page up ends in the first line at the same x",
             {K::SelectPreviousPage},
             QStringLiteral("i line\n日本")},
            {"end of the text", {K::SelectEndOfDocument}, QStringLiteral("語の行です\n") + kLastThree},
            {"start of the text", {K::SelectStartOfDocument}, QStringLiteral("ascii line\n日本")},
            {"past the end of a line into the next",
             {K::SelectEndOfLine, K::SelectNextChar, K::SelectNextChar},
             QStringLiteral("語の行です\na")},
            {"a word back", {K::SelectPreviousWord}, QStringLiteral("日本")},
            {"plain keys scroll and leave the selection",
             {K::SelectNextChar, K::MoveToNextLine, K::MoveToEndOfLine, K::MoveToPreviousChar},
             QStringLiteral("語")},
        };
        const auto document = DocumentOf(kLines);
        auto view = ShownView(document.get());
        for (const Case& c : cases) {
            Click(*view, {1, 2});
            QVERIFY2(!view->hasSelection(), c.name);
            QCOMPARE(view->cursorPosition(), (Pos{1, 2}));
            for (const K::StandardKey key : c.keys) {
                const QKeyCombination press = K::keyBindings(key).constFirst()[0];
                QTest::keyClick(view.get(), press.key(), press.keyboardModifiers());
            }
            QVERIFY2(view->selectedText() == c.selected,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), view->selectedText())));
        }
    }

    void theCaretBlinksWhereShiftExtendsFromWhileTheViewHasTheFocus() {
        const auto document = DocumentOf(kLines);
        auto view = ShownView(document.get());
        QStyleHints* hints = QGuiApplication::styleHints();
        const int flash = hints->cursorFlashTime();
        hints->setCursorFlashTime(200);
        const QColor text = view->palette().color(QPalette::Text);
        // The caret is the text's colour a pixel wide, just left of the character it precedes.
        const auto caretAt = [&](Pos p) {
            const QRect r = view->positionRect(p);
            return view->viewport()->grab().toImage().pixelColor(r.x(), r.center().y()) == text;
        };
        Click(*view, {1, 2});
        QVERIFY(!caretAt({1, 2})); // no focus, no caret
        view->activateWindow();
        view->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QTRY_VERIFY(caretAt({1, 2}));
        QTRY_VERIFY(!caretAt({1, 2})); // off
        QTRY_VERIFY(caretAt({1, 2}));  // and on again
        // It goes where a click or Shift with a key puts the end of the selection.
        Click(*view, {3, 1});
        QTRY_VERIFY(caretAt({3, 1}));
        QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
        QTRY_VERIFY(caretAt({3, 2}));
        // A flash time of 0 means a steady caret.
        hints->setCursorFlashTime(0);
        Click(*view, {0, 3});
        QVERIFY(caretAt({0, 3}));
        QTest::qWait(300);
        QVERIFY(caretAt({0, 3}));
        view->clearFocus();
        QTRY_VERIFY(!caretAt({0, 3}));
        hints->setCursorFlashTime(flash);
    }

    void mouseSelectsByDragShiftClickAndWords() {
        const auto document = DocumentOf(kLines);
        auto view = ShownView(document.get());
        QWidget* viewport = view->viewport();

        QTest::mousePress(viewport, Qt::LeftButton, {}, At(*view, {0, 1}));
        QTest::mouseMove(viewport, At(*view, {1, 5}));
        QTest::mouseMove(viewport, At(*view, {2, 1}));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, At(*view, {2, 1}));
        QCOMPARE(view->selectedText(), QStringLiteral("scii line\n日本語の行です\na"));
        QCOMPARE(view->anchorPosition(), (Pos{0, 1}));

        // Shift+click moves the end, keeping where the selection began.
        Click(*view, {1, 1});
        Click(*view, {1, 4}, Qt::ShiftModifier);
        QCOMPARE(view->selectedText(), QStringLiteral("本語の"));
        Click(*view, {0, 3}, Qt::ShiftModifier);
        QCOMPARE(view->selectedText(), QStringLiteral("ii line\n日"));

        // A double-click takes the word; a third click the whole line.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, At(*view, {0, 7}));
        QCOMPARE(view->selectedText(), QStringLiteral("line"));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, At(*view, {0, 7}));
        QCOMPARE(view->selectedText(), QStringLiteral("ascii line"));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, At(*view, {4, 2}));
        QCOMPARE(view->selectedText(), QStringLiteral("last"));
        // Beyond the end of a line the click means its last word.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, At(*view, {4, 4}) + QPoint(60, 0));
        QCOMPARE(view->selectedText(), QStringLiteral("last"));

        // A click below the last line means the end of the text.
        Click(*view, {3, 1});
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, viewport->height() - 2));
        QCOMPARE(view->selectedText(), QStringLiteral("\uF780y\nlast"));
    }

    void scrollRangesFollowTheTallestAndWidestText() {
        TextLines lines;
        for (int i = 0; i < 1000; ++i)
            lines.push_back("line " + std::to_string(i));
        // 200 bytes and columns; 31 bytes but 241 columns with its tabs expanded: the widest.
        std::string japanese;
        for (int i = 0; i < 100; ++i)
            japanese += Sjis("あ");
        lines.push_back(japanese);
        const std::size_t tabbed = lines.size();
        lines.push_back(std::string(30, '\t') + "z");
        const auto document = DocumentOf(lines);
        auto view = ShownView(document.get());
        QScrollBar* v = view->verticalScrollBar();
        QScrollBar* h = view->horizontalScrollBar();
        QWidget* viewport = view->viewport();
        const int page = v->pageStep();
        QVERIFY(page > 3);
        QCOMPARE(v->maximum(), static_cast<int>(lines.size()) - page);

        QTest::keyClick(view.get(), Qt::Key_Down);
        QCOMPARE(v->value(), 1);
        QTest::keyClick(view.get(), Qt::Key_PageDown);
        QCOMPARE(v->value(), 1 + page);
        QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120),
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QCOMPARE(v->value(), 1 + page + QApplication::wheelScrollLines());

        // The ends: the last line, and the end of the widest line, are just inside the view.
        QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(v->value(), v->maximum());
        QVERIFY(view->positionRect({lines.size() - 1, 0}).bottom() < viewport->height());
        QTest::keyClick(view.get(), Qt::Key_End);
        QCOMPARE(h->value(), h->maximum());
        const QRect end = view->positionRect({tabbed, 31});
        QVERIFY2(end.x() < viewport->width() && end.x() > viewport->width() - 16,
                 qPrintable(QString::number(end.x())));
        QTest::keyClick(view.get(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(v->value(), 0);
        QCOMPARE(h->value(), 0);

        // Dragging below the view scrolls it along.
        QTest::mousePress(viewport, Qt::LeftButton, {}, At(*view, {0, 1}));
        QTest::mouseMove(viewport, QPoint(20, viewport->height() + 20));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(20, viewport->height() + 20));
        QVERIFY(v->value() > 0);
        QVERIFY(view->selectedText().startsWith(QStringLiteral("ine 0\nline 1\n")));

        // The check window's line: selected whole and centred.
        QVERIFY(view->selectLine(500));
        QCOMPARE(view->selectedText(), QStringLiteral("line 500"));
        QCOMPARE(v->value(), 500 - page / 2);
        QVERIFY(!view->selectLine(lines.size()));
        QCOMPARE(view->selectedText(), QStringLiteral("line 500"));
        // A line wider than the view is shown from its start.
        QTest::keyClick(view.get(), Qt::Key_End);
        QVERIFY(h->value() > 0);
        QVERIFY(view->selectLine(tabbed));
        QCOMPARE(h->value(), 0);

        // Undecodable bytes are drawn as boxes wider than a column: once such a line has been
        // drawn, the range reaches its end.
        document->setLines(std::make_shared<const TextLines>(TextLines{std::string(60, '\x80')}));
        QApplication::processEvents(); // drawn
        QApplication::processEvents(); // the range follows
        QTest::keyClick(view.get(), Qt::Key_End);
        QVERIFY2(view->positionRect({0, 60}).x() < viewport->width(),
                 qPrintable(QStringLiteral("%1 %2").arg(view->positionRect({0, 60}).x()).arg(h->maximum())));

        // New lines (a refresh) start at the top with nothing selected.
        view->selectLine(0);
        document->setLines(std::make_shared<const TextLines>(lines));
        QCOMPARE(v->value(), 0);
        QVERIFY(!view->hasSelection());
    }

    void selectedRowsJoinUp() {
        const auto document = DocumentOf(kLines);
        auto view = ShownView(document.get());
        view->setSelection({0, 0}, {1, 3});
        const QImage shot = view->viewport()->grab().toImage();
        const QColor highlight = view->palette().color(QPalette::Highlight);
        // The selected line break after "ascii line", down to the row's last pixel.
        const QRect breakAt = view->positionRect({0, 10});
        QCOMPARE(shot.pixelColor(breakAt.x() + 3, breakAt.center().y()), highlight);
        QCOMPARE(shot.pixelColor(breakAt.x() + 3, breakAt.bottom()), highlight);
        // Not selected: past the end of the last line.
        const QRect last = view->positionRect({4, 4});
        QCOMPARE(shot.pixelColor(last.x() + 20, last.center().y()), view->palette().color(QPalette::Base));
    }

    void contextMenuIsTheReadOnlyFieldsOwn() {
        QPlainTextEdit field;
        field.setReadOnly(true);
        field.setPlainText(QStringLiteral("x"));
        std::unique_ptr<QMenu> theirs(field.createStandardContextMenu());
        const auto document = DocumentOf(kLines);
        auto view = ShownView(document.get());
        std::unique_ptr<QMenu> ours(view->createContextMenu());
        auto texts = [](const QMenu& menu) {
            QStringList out;
            for (const QAction* a : menu.actions())
                out << (a->isSeparator() ? QStringLiteral("--") : a->text());
            return out;
        };
        QCOMPARE(texts(*ours), texts(*theirs));
        QVERIFY(texts(*ours).first().startsWith(QStringLiteral("コピー(&C)")));

        auto* copy = ours->findChild<QAction*>(QStringLiteral("edit-copy"));
        auto* all = ours->findChild<QAction*>(QStringLiteral("select-all"));
        QVERIFY(copy && all);
        QVERIFY(!copy->isEnabled()); // nothing selected
        QVERIFY(all->isEnabled());
        all->trigger();
        std::unique_ptr<QMenu> again(view->createContextMenu());
        again->findChild<QAction*>(QStringLiteral("edit-copy"))->trigger();
        QCOMPARE(Clipboard(), view->text());
    }

    void linesStayWholeAfterTheirComposerIsGone() {
        // The view once pointed into the composer's lines: with the composer gone it read freed
        // memory. The document holds the lines themselves.
        auto composer = std::make_unique<bw::ComposerState>();
        bw::ReadMeProject p = bw::StartupDefaults();
        p.SectionText[bw::Section::introduction] = std::string(200000, 'x');
        QVERIFY(bw::RefreshPreview(*composer, p, bw::HeaderChoice::BuiltinStyle(0), {}).ok());
        ReadMeDocument document;
        document.setLines(composer->ReadMeLines);
        auto view = ShownView(&document);
        const QString shown = view->text();
        QVERIFY(shown.contains(QStringLiteral("\n      ") + QString(70, u'x') + u'\n'));
        composer.reset();
        QCOMPARE(view->text(), shown);
        QVERIFY(!view->viewport()->grab().isNull()); // drawing reads them too

        // A later refresh replaces them: the view shows the new lines from the top, and whoever
        // still holds the earlier ones (an output dialog) reads them whole.
        const std::shared_ptr<const TextLines> earlier = document.lines();
        view->verticalScrollBar()->setValue(100);
        view->selectAll();
        composer = std::make_unique<bw::ComposerState>();
        p.SectionText[bw::Section::introduction] = "short";
        QVERIFY(bw::RefreshPreview(*composer, p, bw::HeaderChoice::BuiltinStyle(0), {}).ok());
        document.setLines(composer->ReadMeLines);
        composer.reset();
        QVERIFY(!view->hasSelection());
        QCOMPARE(view->verticalScrollBar()->value(), 0);
        QCOMPARE(view->text() + u'\n', bw::gui::FromCp932(document.lines()->Joined("\n")));
        QVERIFY(view->text().contains(QStringLiteral("\n      short\n")));
        QCOMPARE(bw::gui::FromCp932(earlier->Joined("\n")), shown + u'\n');
    }

    void theDocumentReadsByLineAndByOffset() {
        const auto document = DocumentOf(kLines);
        const QString whole = QStringLiteral("ascii line\n日本語の行です\n") + kLastThree;
        QCOMPARE(document->lineCount(), std::size_t(5));
        QVERIFY(document->line(1) == Sjis("日本語の行です"));
        QVERIFY(document->line(5).empty());
        QCOMPARE(document->lineText(3), QStringLiteral("x\uF780y"));
        QCOMPARE(document->lineText(5), QString());
        QCOMPARE(document->characterCount(), whole.size());
        // Every offset is a place and back, and the text up to it is the whole text's start.
        for (qsizetype offset = 0; offset <= whole.size(); ++offset) {
            const Pos at = document->positionAt(offset);
            QCOMPARE(document->offsetOf(at), offset);
            QCOMPARE(document->text({}, at), whole.left(offset));
        }
        struct Case {
            const char* name;
            Pos at;
            qsizetype offset;
        };
        const Case cases[] = {
            {"the end of a line is before its break", {0, 10}, 10},
            {"the next line starts after it", {1, 0}, 11},
            {"a double-byte character is one", {1, 2}, 13},
            {"an undecodable byte is one", {3, 2}, 25},
            {"past the end of a line: its end", {1, 99}, 18},
            {"past the last line: the last line", {99, 1}, 28},
        };
        for (const Case& c : cases)
            QVERIFY2(document->offsetOf(c.at) == c.offset, c.name);
        QCOMPARE(document->positionAt(-5), (Pos{0, 0}));
        QCOMPARE(document->positionAt(999), (Pos{4, 4}));
        QCOMPARE(document->text({4, 2}, {2, 1}), QStringLiteral("\tb\nx\uF780y\nla")); // either way round

        // New lines are counted afresh; no lines at all are an empty text.
        document->setLines(std::make_shared<const TextLines>(TextLines{"ab", ""}));
        QCOMPARE(document->characterCount(), qsizetype(3));
        QCOMPARE(document->positionAt(3), (Pos{1, 0}));
        document->setLines(nullptr);
        QCOMPARE(document->lineCount(), std::size_t(0));
        QCOMPARE(document->characterCount(), qsizetype(0));
        QCOMPARE(document->positionAt(3), (Pos{0, 0}));
        QCOMPARE(document->offsetOf({2, 2}), qsizetype(0));
        QCOMPARE(document->text({}, {9, 9}), QString());
    }

    void anEmptyViewTakesEveryAction() {
        // No document, an empty one, and one destroyed while the view showed its lines.
        const auto none = DocumentOf({});
        auto gone = DocumentOf(kLines);
        std::vector<std::unique_ptr<TReadMeView>> views;
        views.push_back(ShownView(nullptr));
        views.push_back(ShownView(none.get()));
        views.push_back(ShownView(gone.get()));
        views.back()->selectAll();
        gone.reset();
        for (const auto& view : views) {
            QCOMPARE(view->text(), QString());
            QVERIFY(!view->viewport()->grab().isNull());
            view->selectAll();
            QVERIFY(!view->hasSelection());
            QVERIFY(!view->selectLine(0));
            for (Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_Right, Qt::Key_PageDown})
                QTest::keyClick(view.get(), key, Qt::ShiftModifier);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
            QVERIFY(!view->hasSelection());
            std::unique_ptr<QMenu> menu(view->createContextMenu());
            QVERIFY(!menu->findChild<QAction*>(QStringLiteral("select-all"))->isEnabled());
        }
    }

    void doubleClickSelectsARunOfOneScriptAndADragGrowsByWords() {
        // ファ(0)イ(2)ル(3)を(4)添(5)付(6)す(7)る(8)、(9)ReadMe_2(10-17) (18)で(19)す(20)
        const TextLines lines{Sjis("ファイルを添付する、ReadMe_2 です"), Sjis("人々の〆切は三ヶ月後"),
                              Sjis("ﾃﾞｰﾀとデーター")};
        const auto document = DocumentOf(lines);
        auto view = ShownView(document.get(), {640, 220});
        QWidget* viewport = view->viewport();
        struct Case {
            const char* name;
            Pos at;
            QString word;
        };
        const Case cases[] = {
            {"kanji, from the second character", {0, 6}, QStringLiteral("添付")},
            {"kanji, from the first", {0, 5}, QStringLiteral("添付")},
            {"katakana", {0, 2}, QStringLiteral("ファイル")},
            {"hiragana after kanji", {0, 8}, QStringLiteral("する")},
            {"a particle between two scripts, alone", {0, 4}, QStringLiteral("を")},
            {"punctuation alone", {0, 9}, QStringLiteral("、")},
            {"ASCII letters, digits and _", {0, 12}, QStringLiteral("ReadMe_2")},
            {"a blank alone", {0, 18}, QStringLiteral(" ")},
            {"々 in a kanji run", {1, 1}, QStringLiteral("人々")},
            {"〆 in a kanji run", {1, 3}, QStringLiteral("〆切")},
            {"ヶ in a kanji run", {1, 7}, QStringLiteral("三ヶ月後")},
            {"half-width katakana with ﾞ and ｰ", {2, 2}, QStringLiteral("ﾃﾞｰﾀ")},
            {"katakana with ー", {2, 8}, QStringLiteral("データー")},
        };
        for (const Case& c : cases) {
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, OnCharacter(*view, c.at));
            QVERIFY2(view->selectedText() == c.word,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), view->selectedText())));
        }

        // Held down after the double-click, the pointer takes whole words, keeping the first.
        const QPoint start = OnCharacter(*view, {0, 6});
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, start);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QMouseEvent second(QEvent::MouseButtonDblClick, start, viewport->mapToGlobal(start), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &second);
        QCOMPARE(view->selectedText(), QStringLiteral("添付"));
        QTest::mouseMove(viewport, OnCharacter(*view, {0, 7}));
        QCOMPARE(view->selectedText(), QStringLiteral("添付する"));
        QTest::mouseMove(viewport, OnCharacter(*view, {1, 4}));
        QCOMPARE(view->selectedText(), QStringLiteral("添付する、ReadMe_2 です\n人々の〆切"));
        QTest::mouseMove(viewport, OnCharacter(*view, {0, 2}));
        QCOMPARE(view->selectedText(), QStringLiteral("ファイルを添付"));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, OnCharacter(*view, {0, 2}));
        // Released, the pointer selects nothing more.
        QTest::mouseMove(viewport, OnCharacter(*view, {0, 12}));
        QCOMPARE(view->selectedText(), QStringLiteral("ファイルを添付"));
    }

    void aScreenReaderReadsItAsAReadOnlyPlainTextEdit() {
        // The role and states of a read-only QPlainTextEdit; the text, and the text by character
        // and by line at every offset, as Qt's own reading of the same plain text gives them.
        const auto document = DocumentOf(kLines);
        auto view = ShownView(document.get());
        QPlainTextEdit field;
        field.setReadOnly(true);
        QAccessibleInterface* ours = QAccessible::queryAccessibleInterface(view.get());
        QAccessibleInterface* theirs = QAccessible::queryAccessibleInterface(&field);
        QVERIFY(ours && theirs);
        QVERIFY2(ours->textInterface(), "the view has no text interface");
        QCOMPARE(ours->role(), QAccessible::EditableText);
        QCOMPARE(ours->role(), theirs->role());
        for (const QAccessible::State& s : {ours->state(), theirs->state()}) {
            QVERIFY(s.readOnly);
            QVERIFY(!s.editable);
            QVERIFY(s.multiLine);
            QVERIFY(s.focusable);
        }
        view->setAccessibleName(QStringLiteral("プレビュー"));
        QCOMPARE(ours->text(QAccessible::Name), QStringLiteral("プレビュー"));

        QAccessibleTextInterface* a = ours->textInterface();
        const WholeText b(view->text());
        const int count = b.characterCount();
        QCOMPARE(a->characterCount(), count);
        QCOMPARE(a->text(0, count), b.text(0, count));
        QCOMPARE(a->text(3, 14), QStringLiteral("ii line\n日本語"));
        QCOMPARE(a->text(20, -1), kLastThree.mid(1)); // -1: the end
        using Read =
            QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;
        const std::pair<const char*, Read> reads[] = {{"at", &QAccessibleTextInterface::textAtOffset},
                                                      {"before", &QAccessibleTextInterface::textBeforeOffset},
                                                      {"after", &QAccessibleTextInterface::textAfterOffset}};
        for (const QAccessible::TextBoundaryType type :
             {QAccessible::CharBoundary, QAccessible::LineBoundary}) {
            for (int offset = 0; offset <= count + 1; ++offset) {
                for (const auto& [name, read] : reads) {
                    int start1 = -9, end1 = -9, start2 = -9, end2 = -9;
                    const QString mine = (a->*read)(offset, type, &start1, &end1);
                    const QString qts = (b.*read)(offset, type, &start2, &end2);
                    QVERIFY2(mine == qts && start1 == start2 && end1 == end2,
                             qPrintable(QStringLiteral("%1 %2 %3: \"%4\" %5-%6, not \"%7\" %8-%9")
                                            .arg(QLatin1String(name))
                                            .arg(type)
                                            .arg(offset)
                                            .arg(mine)
                                            .arg(start1)
                                            .arg(end1)
                                            .arg(qts)
                                            .arg(start2)
                                            .arg(end2)));
                }
            }
        }
    }

    void aScreenReaderReadsWordsCaretAndSelectionAndIsToldOfChanges() {
        TextLines lines{Sjis("ファイルを添付する"), "abc def", "end"};
        const auto document = DocumentOf(lines);
        auto view = ShownView(document.get());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view.get());
        QVERIFY(iface && iface->textInterface());
        QAccessibleTextInterface* text = iface->textInterface();
        int start = -9, end = -9;
        // Words are the runs a double-click selects; a line break is one of its own.
        struct Case {
            int offset;
            QString at, after;
        };
        const Case words[] = {{6, QStringLiteral("添付"), QStringLiteral("する")},
                              {0, QStringLiteral("ファイル"), QStringLiteral("を")},
                              {9, QStringLiteral("\n"), QStringLiteral("abc")},
                              {13, QStringLiteral(" "), QStringLiteral("def")}};
        for (const Case& c : words) {
            QCOMPARE(text->textAtOffset(c.offset, QAccessible::WordBoundary, &start, &end), c.at);
            QCOMPARE(text->textAfterOffset(c.offset, QAccessible::WordBoundary, &start, &end), c.after);
        }
        QCOMPARE(text->textBeforeOffset(6, QAccessible::WordBoundary, &start, &end), QStringLiteral("を"));
        QCOMPARE(std::pair(start, end), std::pair(4, 5));

        // The caret and the selection, read and put; -2 means the caret and -1 the end.
        Click(*view, {1, 5});
        QCOMPARE(text->cursorPosition(), 15);
        QCOMPARE(text->textAtOffset(-2, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("abc def\n"));
        QCOMPARE(text->textBeforeOffset(-1, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("abc def\n"));
        QCOMPARE(text->selectionCount(), 0);
        QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(15, 16));
        text->setSelection(0, 5, 7);
        QCOMPARE(view->selectedText(), QStringLiteral("添付"));
        text->setCursorPosition(11);
        QVERIFY(!view->hasSelection());
        QCOMPARE(view->cursorPosition(), (Pos{1, 1}));
        // Where a character is drawn, on the screen, and back.
        const QRect box = text->characterRect(11);
        QCOMPARE(box.topLeft(), view->viewport()->mapToGlobal(view->positionRect({1, 1}).topLeft()));
        QVERIFY(box.width() > 2);
        QCOMPARE(text->offsetAtPoint(box.topLeft() + QPoint(1, 2)), 11);

        // Told of every move of the caret and the selection, and of new lines: while a screen
        // reader listens, and only then (offsets into a long text cost a pass over it).
        static QStringList events;
        QAccessible::installUpdateHandler([](QAccessibleEvent* e) {
            if (e->type() == QAccessible::TextCaretMoved)
                events << QStringLiteral("caret %1")
                              .arg(static_cast<QAccessibleTextCursorEvent*>(e)->cursorPosition());
            else if (e->type() == QAccessible::TextSelectionChanged) {
                auto* s = static_cast<QAccessibleTextSelectionEvent*>(e);
                events << QStringLiteral("selection %1-%2").arg(s->selectionStart()).arg(s->selectionEnd());
            } else if (e->type() == QAccessible::TextUpdated) {
                auto* u = static_cast<QAccessibleTextUpdateEvent*>(e);
                events << QStringLiteral("update %1 -\"%2\" +\"%3\"")
                              .arg(u->changePosition())
                              .arg(u->textRemoved(), u->textInserted());
            }
        });
        Click(*view, {2, 1});
        QTest::keyClick(view.get(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(events, QStringList()); // nobody listening
        ScreenReaderListens(true);
        Click(*view, {2, 1});
        QTest::keyClick(view.get(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(view.get(), Qt::Key_Left, Qt::ShiftModifier);
        view->selectAll();
        Click(*view, {0, 2});
        // The selection left from before is told gone as an empty one at the caret.
        QCOMPARE(events, (QStringList{QStringLiteral("selection 19-19"), QStringLiteral("caret 19"),
                                      QStringLiteral("selection 18-19"), QStringLiteral("caret 18"),
                                      QStringLiteral("selection 17-19"), QStringLiteral("caret 17"),
                                      QStringLiteral("selection 0-21"), QStringLiteral("caret 21"),
                                      QStringLiteral("selection 2-2"), QStringLiteral("caret 2")}));
        struct Change {
            const char* name;
            TextLines lines;
            QStringList told;
        };
        const Change changes[] = {
            {"the same lines: nothing", lines, {}},
            {"a line changed between two kept",
             {Sjis("ファイルを添付する"), "abc", "end"},
             {QStringLiteral("update 10 -\"abc def\n\" +\"abc\n\"")}},
            {"a line added at the end",
             {Sjis("ファイルを添付する"), "abc", "end", "more"},
             {QStringLiteral("update 17 -\"\" +\"\nmore\"")}},
            {"lines taken from the end",
             {Sjis("ファイルを添付する")},
             {QStringLiteral("update 9 -\"\nabc\nend\nmore\" +\"\"")}},
            {"all gone", {}, {QStringLiteral("update 0 -\"ファイルを添付する\" +\"\"")}},
        };
        for (const Change& c : changes) {
            Click(*view, {0, 2});
            events.clear();
            document->setLines(std::make_shared<const TextLines>(c.lines));
            // The caret goes to the top with the new lines.
            QVERIFY2(events == c.told + QStringList{QStringLiteral("caret 0")},
                     qPrintable(QLatin1String(c.name) + u' ' + events.join(u'|')));
        }
        ScreenReaderListens(false);
        QAccessible::installUpdateHandler(nullptr);
    }
};

QTEST_MAIN(ReadMeViewTest)
#include "readme_view_test.moc"
