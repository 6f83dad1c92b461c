#include "gui/controls/DialogService.h"

#include "shell/app_settings.h"
#include "text/cp932.h"
#include "text/scan.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace bw::gui {

namespace {

QMessageBox::Icon ToBoxIcon(DialogService::Icon icon) {
    switch (icon) {
    case DialogService::Icon::Information:
        return QMessageBox::Information;
    case DialogService::Icon::Question:
        return QMessageBox::Question;
    case DialogService::Icon::Warning:
        return QMessageBox::Warning;
    case DialogService::Icon::Critical:
        return QMessageBox::Critical;
    case DialogService::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A folder tree rooted at one folder: the view never shows anything above it.
class FolderBrowser : public QDialog {
  public:
    FolderBrowser(QWidget* parent, const QString& caption, const QString& root, const QString& start)
        : QDialog(parent) {
        setWindowTitle(caption);
        model_.setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
        model_.setRootPath(root);
        view_.setModel(&model_);
        view_.setRootIndex(model_.index(root));
        for (int c = 1; c < model_.columnCount(); ++c)
            view_.hideColumn(c);
        view_.setHeaderHidden(true);
        const QModelIndex current = model_.index(start.isEmpty() ? root : start);
        if (current.isValid()) view_.setCurrentIndex(current);
        // The tree comes first and has the focus, so that the arrow keys walk it and Enter
        // takes the folder reached; the focus used to start on OK.
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(&view_);
        view_.setFocus();
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
        resize(320, 360);
        root_ = root;
    }
    QString chosen() const {
        const QModelIndex i = view_.currentIndex();
        return i.isValid() ? model_.filePath(i) : root_;
    }

  private:
    QFileSystemModel model_;
    QTreeView view_;
    QString root_;
};

// The columns of the file dialog's list, as QFileSystemModel numbers them.
enum FileColumn { kNameColumn, kSizeColumn, kTypeColumn, kDateColumn };

// Qt's file list writes sizes and dates in the system's locale, which on a machine set up
// without Japanese is English, and calls a folder "Folder" (Qt's Japanese translation has no
// word for it); the program's default locale is Japanese whatever the system's, and these
// columns follow it, a folder named as the MIME database names it for a file of that type.
class DefaultLocaleColumns : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files) {
            const QModelIndex source = mapToSource(index);
            const bool folder = files->isDir(source);
            if (index.column() == kDateColumn)
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            if (index.column() == kSizeColumn && !folder)
                return QLocale().formattedDataSize(files->size(source));
            if (index.column() == kTypeColumn && folder)
                return QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Widens the size, type and date columns to their longest usual Japanese texts (Qt sizes
// them for English ones, which cuts "47 バイト" and "平文テキストドキュメント"); the width of
// all the columns.
int FitFileColumns(QTreeView* view) {
    QHeaderView* header = view->header();
    const QFontMetrics metrics(view->font());
    const QLocale locale;
    const QMimeDatabase mime;
    const QStringList samples[] = {
        {locale.formattedDataSize(999), locale.formattedDataSize(1023 * 1024 + 1013)},
        {mime.mimeTypeForName(QStringLiteral("text/plain")).comment(),
         mime.mimeTypeForName(QStringLiteral("text/markdown")).comment()},
        {locale.toString(QDateTime(QDate(2026, 12, 31), QTime(23, 59)), QLocale::ShortFormat)},
    };
    // Room for the cell's margins and for the sort arrow of the header.
    const int padding = 3 * metrics.averageCharWidth();
    int width = header->sectionSize(kNameColumn);
    for (int column = kSizeColumn; column <= kDateColumn; ++column) {
        int wanted = header->sectionSizeHint(column);
        for (const QString& text : samples[column - kSizeColumn])
            wanted = std::max(wanted, metrics.horizontalAdvance(text) + padding);
        if (wanted > header->sectionSize(column)) header->resizeSection(column, wanted);
        width += std::max(wanted, header->sectionSize(column));
    }
    return width;
}

// Keeps the size a dialog appears at. Given a list and the width of its columns, it first
// widens the dialog until they fit: only once the dialog is laid out, just before it
// appears, is the list's width known.
class OpeningSize : public QObject {
  public:
    OpeningSize(QWidget& dialog, QTreeView* view, int columns) : view_(view), columns_(columns) {
        dialog.installEventFilter(this);
    }
    QSize size() const { return size_; }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !size_.isEmpty()) return false;
        auto* dialog = static_cast<QWidget*>(watched);
        if (view_) {
            const int missing = columns_ - view_->viewport()->width();
            if (missing > 0) dialog->resize(BoundedToScreen(dialog->size() + QSize(missing, 0)));
        }
        size_ = dialog->size();
        return false;
    }
    static QSize BoundedToScreen(QSize size) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? size.boundedTo(screen->availableSize()) : size;
    }

  private:
    QTreeView* view_;
    int columns_;
    QSize size_;
};

} // namespace

WidgetDialogService::WidgetDialogService(std::filesystem::path settingsFile)
    : settingsFile_(std::move(settingsFile)) {}

QString WidgetDialogService::RunFileDialog(QFileDialog& dialog) {
    // Qt's own dialog on every desktop: its columns and size are the program's to set.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new DefaultLocaleColumns(&dialog));
    QTreeView* view = dialog.findChild<QTreeView*>();
    const int columns = view ? FitFileColumns(view) : 0;
    const std::optional<WindowSize> remembered =
        settingsFile_.empty() ? std::nullopt : ReadFileDialogSize(settingsFile_);
    if (remembered) dialog.resize(OpeningSize::BoundedToScreen(QSize(remembered->width, remembered->height)));
    OpeningSize opening(dialog, remembered ? nullptr : view, columns);
    const int result = dialog.exec();
    // Only a size the user gave it is written; a failed write costs nothing but the size.
    if (!settingsFile_.empty() && dialog.size() != opening.size())
        (void)RememberFileDialogSize(settingsFile_, {dialog.width(), dialog.height()});
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

DialogService::Answer WidgetDialogService::message(QWidget* parent, const QString& text,
                                                   const QString& caption, Buttons buttons, Icon icon) {
    QMessageBox box(ToBoxIcon(icon), caption, text, QMessageBox::NoButton, parent);
    switch (buttons) {
    case Buttons::Ok: {
        QPushButton* ok = box.addButton(QMessageBox::Ok);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.exec();
        return Answer::Ok;
    }
    case Buttons::OkCancel: {
        QPushButton* ok = box.addButton(QMessageBox::Ok);
        QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(cancel);
        box.exec();
        return box.clickedButton() == ok ? Answer::Ok : Answer::Cancel;
    }
    case Buttons::YesNo: {
        QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? Answer::Yes : Answer::No;
    }
    case Buttons::YesNoCancel: {
        QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
        QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == yes) return Answer::Yes;
        if (box.clickedButton() == no) return Answer::No;
        return Answer::Cancel;
    }
    }
    return Answer::Cancel;
}

QString WidgetDialogService::openFile(QWidget* parent, const QString& caption, const QString& folder,
                                      const QString& filter) {
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return RunFileDialog(dialog);
}

QString WidgetDialogService::saveFile(QWidget* parent, const QString& caption, const QString& preset,
                                      const QStringList& filters, const QString& defaultSuffix) {
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!preset.isEmpty()) dialog.selectFile(preset);
    return RunFileDialog(dialog);
}

std::optional<QString> WidgetDialogService::prompt(QWidget* parent, const QString& caption,
                                                   const QString& label, const QString& initial) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    dialog.setCancelButtonText(QStringLiteral("キャンセル"));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

QString WidgetDialogService::browseFolder(QWidget* parent, const QString& caption, const QString& root,
                                          const QString& start) {
    FolderBrowser browser(parent, caption, root, start);
    if (browser.exec() != QDialog::Accepted) return {};
    return browser.chosen();
}

namespace {
void ShowErrorText(DialogService& dialogs, QWidget* parent, const QString& text) {
    dialogs.message(parent, text, QStringLiteral("Brindlewocket"), DialogService::Buttons::Ok,
                    DialogService::Icon::Critical);
}
} // namespace

void ShowError(DialogService& dialogs, QWidget* parent, const std::string& cp932Text) {
    ShowErrorText(dialogs, parent, FromCp932(cp932Text));
}

QString FailureText(const Failure& failure) {
    const std::optional<AroundPath> around = MessageAroundPath(failure);
    if (!around) return FromCp932(failure.message);
    return FromCp932(around->before) + PathToQString(failure.path) + FromCp932(around->after);
}

void ShowError(DialogService& dialogs, QWidget* parent, const Failure& failure) {
    ShowErrorText(dialogs, parent, FailureText(failure));
}

QString FromCp932(std::string_view bytes) {
    // Decoded straight into the string's own buffer: a section's text is megabytes long.
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    out.truncate(
        static_cast<qsizetype>(DisplayUtf16FromCp932(bytes, reinterpret_cast<char16_t*>(out.data()))));
    return out;
}

std::optional<std::string> ToCp932(const QString& text) {
    EncodeResult r = DisplayUtf8ToCp932(text.toStdString());
    if (!r.ok) return std::nullopt;
    return std::move(r.bytes);
}

QString PathToQString(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}
std::filesystem::path QStringToPath(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

} // namespace bw::gui
