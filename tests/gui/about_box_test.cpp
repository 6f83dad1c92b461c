// The version information dialog: the build's version, the link's look under the mouse,
// the address it opens, and the keys that close it.

#include "gui/app/MAINForm.h"
#include "gui/shell/AboutForm.h"
#include "main_window_fixture.h"

#include <QAction>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QUrl>

using namespace bw;

/// Takes the addresses the desktop is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // Each address handed to open, in the order the desktop service passed them; the link test
    // compares this whole list with the single address it expects.
    QList<QUrl> opened;
  public slots:
    // QDesktopServices calls this slot by its name string, so the name must stay "open" and the
    // parameter a const QUrl&; it records the address instead of launching a browser.
    void open(const QUrl& url) { opened << url; }
};

// Each private slot is one QtTest case, run by QTEST_MAIN at the end of the file.
class AboutBoxTest : public QObject {
    Q_OBJECT
  private slots:
    void showsNameVersionAndIcon() {
        gui::TAboutBox d;
        d.show();
        // Sizes and the pixmap are checked only after the window is exposed, so that they come
        // from the shown layout; the case fails if the window never appears.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("バージョン情報"));
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("ProductName"))->text(),
                 QStringLiteral("　Brindlewocket"));
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("Version"))->text(), QStringLiteral("Ver 1.0.0.0"));
        const QLabel* icon = d.findChild<QLabel*>(QStringLiteral("ProgramIcon"));
        QVERIFY(!icon->pixmap().isNull());
        QCOMPARE(icon->pixmap().size(), QSize(32, 32));
        // The design width, not the contents' narrower hint; the height fits what is shown.
        QCOMPARE(d.width(), 353);
        // Equal minimum and maximum sizes mean the box cannot be resized.
        QCOMPARE(d.minimumSize(), d.maximumSize());
        // At the fixed width of 353 the height must be at least what the layout asks for, so that
        // no wrapped line is cut off.
        QVERIFY(d.height() >= d.layout()->minimumHeightForWidth(353));
    }

    void theLinkLightsUpUnderTheMouseAndOpensTheSupportPage() {
        UrlCatcher catcher;
        // Sends https links to the catcher, so the click below records the address rather than
        // opening it; the handler is removed at the end of this case.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        gui::TAboutBox d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* link = d.findChild<QLabel*>(QStringLiteral("SupportURLLabel"));
        QCOMPARE(link->text(), gui::SupportPageAddress());
        QCOMPARE(link->toolTip(), QStringLiteral("一応サポートページ"));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        // Reads the two properties the hover look changes: the text colour and the underline.
        auto look = [link] {
            return std::pair(link->palette().color(QPalette::WindowText), link->font().underline());
        };
        QCOMPARE(look(), std::pair(QColor(Qt::blue), false));

        // A synthetic enter event stands in for the mouse moving onto the label; the three points
        // are the local, scene and global positions.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(link, &enter);
        QCOMPARE(look(), std::pair(QColor(Qt::red), true));
        // Leaving must bring back the resting look in full, blue and not underlined, and not just
        // drop the underline.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        QCOMPARE(look(), std::pair(QColor(Qt::blue), false));

        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(gui::SupportPageAddress())});
        // Unregisters the catcher so that later https requests in this process are handled in the
        // usual way again.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    // The scenario runs twice, first closed with Return and then with the OK button, and each
    // round opens the box from the main window's menu action.
    void escapeDoesNotCloseItButEnterAndOkDo() {
        test::MainWindowFixture f;
        int rounds = 0;
        for (const char* how : {"Return", "OK"}) {
            // The callback is registered before the trigger call that opens the box, so it is
            // ready when the box appears.
            test::WhenModal<gui::TAboutBox>([&rounds, how](gui::TAboutBox* d) {
                // Escape comes first, and the box must still be visible after it.
                QTest::keyClick(d, Qt::Key_Escape);
                QVERIFY(d->isVisible());
                if (std::string_view(how) == "Return")
                    QTest::keyClick(d, Qt::Key_Return);
                else
                    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
                // Counts the finished rounds; the comparison with 2 below proves the callback ran
                // for both ways of closing.
                ++rounds;
            });
            f.window->findChild<QAction*>(QStringLiteral("mnAbout1"))->trigger();
        }
        QCOMPARE(rounds, 2);
    }

    // First reads the files text from the box the menu opens, then builds a box directly from
    // FilesLocationText for an installed layout.
    void saysWhereTheFilesAre() {
        // The window's own folders: here a portable one.
        test::MainWindowFixture f;
        QString said;
        test::WhenModal<gui::TAboutBox>([&said](gui::TAboutBox* d) {
            said = d->findChild<QLabel*>(QStringLiteral("FilesLabel"))->text();
            d->accept();
        });
        f.window->findChild<QAction*>(QStringLiteral("mnAbout1"))->trigger();
        // The fixture's home folder as test::Q renders it; it fills each %1 in the expected text.
        const QString home = test::Q(f.folder.home());
        QCOMPARE(
            said,
            QStringLiteral(
                "プロジェクト: %1/project\nテンプレート: %1/template\n設定ファイル: %1/brindlewocket.ini")
                .arg(home));

        // An installed program's per-user folders, however long: the box widens to show them.
        const ProgramFolders installed{"/home/someone-with-a-long-name/.local/share/brindlewocket",
                                       "/usr/share/brindlewocket"};
        // The text is built from program folders and a settings path laid out as an installed
        // program has them; the long path checks that the box widens instead of cutting the line.
        gui::TAboutBox d(nullptr, gui::FilesLocationText(installed, "/home/someone-with-a-long-name/.config/"
                                                                    "brindlewocket/brindlewocket.ini"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* label = d.findChild<QLabel*>(QStringLiteral("FilesLabel"));
        QVERIFY(label->isVisible());
        QVERIFY(label->text().startsWith(QStringLiteral(
            "プロジェクト: /home/someone-with-a-long-name/.local/share/brindlewocket/project\n")));
        // The label is at least as wide as its size hint, so its longest line fits.
        QVERIFY(label->width() >= label->sizeHint().width());
        // Without the text (as before) the line is not there.
        gui::TAboutBox plain;
        // A box built without files text keeps the label hidden.
        QVERIFY(plain.findChild<QLabel*>(QStringLiteral("FilesLabel"))->isHidden());
    }
};

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
