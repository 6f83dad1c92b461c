// The preview's own read-only view: selecting and copying (Japanese, a tab, an undecodable
// byte, the last line) by the accessors, the keyboard and the mouse; scrolling and its ranges;
// the check window's line selection; the context menu; an empty view. The document it reads:
// lines and offsets, and lines that stay whole after their composer and document are gone.

#include "composer/composer.h"
#include "gui/app/Startup.h"
#include "gui/controls/DialogService.h"
#include "gui/controls/Fonts.h"
#include "gui/controls/ReadMeDocument.h"
#include "gui/controls/ReadMeView.h"
#include "text/cp932.h"
#include "text/text_lines.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTranslator>
#include <QWheelEvent>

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

void Click(TReadMeView& view, Pos p, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, At(view, p));
}

QString Clipboard() {
    return QGuiApplication::clipboard()->text();
}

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
        struct Case {
            const char* name;
            QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys;
            QString selected;
        };
        const Qt::KeyboardModifiers shift = Qt::ShiftModifier,
                                    shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
        const Case cases[] = {
            {"right twice", {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}}, QStringLiteral("語の")},
            {"left", {{Qt::Key_Left, shift}}, QStringLiteral("本")},
            {"right then left back", {{Qt::Key_Right, shift}, {Qt::Key_Left, shift}}, QString()},
            {"end of the line", {{Qt::Key_End, shift}}, QStringLiteral("語の行です")},
            {"start of the line", {{Qt::Key_Home, shift}}, QStringLiteral("日本")},
            {"down keeps the x (28 px: after the a, before the tab)",
             {{Qt::Key_Down, shift}},
             QStringLiteral("語の行です\na")},
            {"up from the first line goes to its start",
             {{Qt::Key_Up, shift}, {Qt::Key_Up, shift}},
             QStringLiteral("ascii line\n日本")},
            {"a page down ends in the last line at the same x",
             {{Qt::Key_PageDown, shift}},
             QStringLiteral("語の行です\n") + kLastThree},
            {"end of the text", {{Qt::Key_End, shiftCtrl}}, QStringLiteral("語の行です\n") + kLastThree},
            {"start of the text", {{Qt::Key_Home, shiftCtrl}}, QStringLiteral("ascii line\n日本")},
            {"past the end of a line into the next",
             {{Qt::Key_End, shift}, {Qt::Key_Right, shift}, {Qt::Key_Right, shift}},
             QStringLiteral("語の行です\na")},
            {"plain keys scroll and leave the selection",
             {{Qt::Key_Right, shift}, {Qt::Key_Down, {}}, {Qt::Key_End, {}}, {Qt::Key_Left, {}}},
             QStringLiteral("語")},
        };
        const auto document = DocumentOf(kLines);
        auto view = ShownView(document.get());
        for (const Case& c : cases) {
            Click(*view, {1, 2});
            QVERIFY2(!view->hasSelection(), c.name);
            QCOMPARE(view->cursorPosition(), (Pos{1, 2}));
            for (const auto& [key, modifiers] : c.keys)
                QTest::keyClick(view.get(), key, modifiers);
            QVERIFY2(view->selectedText() == c.selected,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), view->selectedText())));
        }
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
};

QTEST_MAIN(ReadMeViewTest)
#include "readme_view_test.moc"
