// The file dialogs as the program runs them: dates and sizes in Japanese whatever the
// system's locale, columns wide enough for their texts, and the size the user gives them
// kept in the settings file.

#include "gui/app/Startup.h"
#include "gui/controls/DialogService.h"
#include "gui_test_support.h"
#include "shell/app_settings.h"

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

using namespace bw;
using namespace bw::test;

namespace {

const QString kTextFilter = QStringLiteral("テキストファイル (*.txt)");

// The cells of the row named name in the dialog's detailed list, once the list has it.
QStringList RowOf(QFileDialog* dialog, const QString& name) {
    auto* view = dialog->findChild<QTreeView*>();
    if (!view) return {};
    QStringList cells;
    (void)QTest::qWaitFor([&] {
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            const QModelIndex index = view->model()->index(row, 0, root);
            if (index.data().toString() != name) continue;
            for (int column = 0; column < view->model()->columnCount(root); ++column)
                cells << index.siblingAtColumn(column).data().toString();
            return true;
        }
        return false;
    });
    return cells;
}

// Closes the next file dialog once it is shown, after act; opened gets the size it opened at.
void CloseNextFileDialog(QSize& opened, const std::function<void(QFileDialog*)>& act = {}) {
    WhenModal<QFileDialog>([&opened, act](QFileDialog* dialog) {
        opened = dialog->size();
        if (act) act(dialog);
        dialog->reject();
    });
}

} // namespace

class FileDialogTest : public QObject {
    Q_OBJECT
    QTranslator translator_;

  private slots:
    void initTestCase() { gui::PrepareApplication(translator_); }

    void theListShowsJapaneseDatesAndSizesInColumnsThatFitThem() {
        // ctest runs this under C.UTF-8, a fresh machine's locale.
        QVERIFY(QLocale::system().language() != QLocale::Japanese);
        ProgramFolder folder;
        WriteBytes(folder.home() / "ReadMe.txt", std::string(47, 'x'));
        QFile file(Q(folder.home() / "ReadMe.txt"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(2, 51, 44)),
                                 QFileDevice::FileModificationTime));
        file.close();

        gui::WidgetDialogService dialogs(folder.settingsFile());
        QStringList cells, folderCells;
        QList<int> spare; // a column's width less its text's, for size, type and date
        int overflow = 0; // how far the columns reach past the list's right edge
        WhenModal<QFileDialog>([&](QFileDialog* dialog) {
            cells = RowOf(dialog, QStringLiteral("ReadMe.txt"));
            folderCells = RowOf(dialog, QStringLiteral("project"));
            auto* view = dialog->findChild<QTreeView*>();
            for (int column = 1; column < cells.size(); ++column)
                spare << view->header()->sectionSize(column) -
                             view->fontMetrics().horizontalAdvance(cells.at(column));
            overflow = view->header()->length() - view->viewport()->width();
            dialog->reject();
        });
        dialogs.openFile(nullptr, QString(), Q(folder.home()), kTextFilter);

        QCOMPARE(cells.size(), 4);
        QCOMPARE(cells.at(1), QStringLiteral("47 バイト"));
        QCOMPARE(cells.at(2), QStringLiteral("平文テキストドキュメント"));
        QCOMPARE(cells.at(3), QStringLiteral("2026/12/13 2:51"));
        QCOMPARE(folderCells.size(), 4);
        QCOMPARE(folderCells.at(1), QString());
        QCOMPARE(folderCells.at(2), QStringLiteral("フォルダー"));
        for (int room : spare)
            QVERIFY2(room > 8, qPrintable(QStringLiteral("%1 px to spare").arg(room)));
        QVERIFY2(overflow <= 0, qPrintable(QStringLiteral("%1 px past the edge").arg(overflow)));
    }

    void theSizeTheUserGivesIsKeptInTheSettingsFile() {
        ProgramFolder folder;
        const fs::path settings = folder.settingsFile();
        const std::string older = "[BaseSetting]\r\nProducer=me\r\n";
        WriteBytes(settings, older);
        gui::WidgetDialogService dialogs(settings);

        // Left as it opened, nothing is written.
        QSize opened, reopened, fallback;
        CloseNextFileDialog(opened);
        dialogs.openFile(nullptr, QString(), Q(folder.home()), kTextFilter);
        QVERIFY(opened.isValid());
        QCOMPARE(ReadBytes(settings), older);

        // Resized, the size is kept beside the other keys, and both dialogs open at it.
        const QSize given = opened + QSize(-60, 40);
        CloseNextFileDialog(reopened, [&](QFileDialog* dialog) { dialog->resize(given); });
        dialogs.openFile(nullptr, QString(), Q(folder.home()), kTextFilter);
        QCOMPARE(ReadFileDialogSize(settings), (WindowSize{given.width(), given.height()}));
        QCOMPARE(ReadAppSettings(settings, "").Producer, "me");
        CloseNextFileDialog(reopened);
        dialogs.saveFile(nullptr, QString(), QString(), {kTextFilter}, QStringLiteral("txt"));
        QCOMPARE(reopened, given);

        // A size that is no size is ignored: the dialog opens as it did at first.
        WriteBytes(settings, older + "[FileDialog]\r\nWidth=wide\r\nHeight=600\r\n");
        CloseNextFileDialog(fallback);
        dialogs.openFile(nullptr, QString(), Q(folder.home()), kTextFilter);
        QCOMPARE(fallback, opened);
    }
};

QTEST_MAIN(FileDialogTest)
#include "file_dialog_test.moc"
