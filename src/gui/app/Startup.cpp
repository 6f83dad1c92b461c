#include "gui/app/Startup.h"

#include "gui/controls/Fonts.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QTranslator>

namespace bw::gui {

namespace {

// Reads the icon's image the first time a size of it is drawn; QIcon reads a file at once.
class LazyIconEngine : public QIconEngine {
  public:
    explicit LazyIconEngine(QString file, QSize size) : file_(std::move(file)), size_(size) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return loaded().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        return size_.scaled(size, Qt::KeepAspectRatio).boundedTo(size_);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {size_}; }
    QIconEngine* clone() const override { return new LazyIconEngine(file_, size_); }
    bool isNull() override { return false; }

  private:
    QIcon& loaded() {
        if (icon_.isNull()) icon_ = QIcon(file_);
        return icon_;
    }
    QString file_;
    QSize size_;
    QIcon icon_;
};

} // namespace

QIcon ProgramIcon() {
    return QIcon(new LazyIconEngine(QStringLiteral(":/brindlewocket.png"), QSize(256, 256)));
}

void PrepareApplication(QTranslator& translator) {
    QApplication::setApplicationName(QStringLiteral("Brindlewocket"));
    QApplication::setDesktopFileName(QStringLiteral("brindlewocket"));
    // The window icon is given once the main window has painted (TMAIN).
    // Dates, numbers and sizes in Qt's dialogs and widgets are Japanese like the rest of the
    // window, whatever the system's locale (a fresh machine has only C). The texts the
    // program reads and writes are CP932 whatever the locale says.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // Qt's own texts (standard buttons, file dialogs, context menus) in Japanese.
    if (translator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&translator);
    InstallFontSubstitutions();
    QApplication::setFont(WindowFont());
}

} // namespace bw::gui
