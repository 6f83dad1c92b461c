#pragma once
// Every message box, file dialog, input prompt and folder browser of the program goes through
// DialogService, so that tests can answer them with a script instead of a person.

#include <QString>
#include <QStringList>

#include "text/files.h"

#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>

class QFileDialog;
class QWidget;

namespace bw::gui {

class DialogService {
  public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };
    enum class Icon { None, Information, Question, Warning, Critical };

    virtual ~DialogService() = default;

    /// A message box; Esc and the close box answer Cancel (Ok for a box with only OK, No for
    /// a Yes/No box).
    virtual Answer message(QWidget* parent, const QString& text, const QString& caption, Buttons buttons,
                           Icon icon = Icon::None) = 0;
    /// A file-open dialog; empty when cancelled. filter is in Qt's form ("Name (*.ext)").
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& folder,
                             const QString& filter) = 0;
    /// A file-save dialog that asks nothing about existing files; empty when cancelled.
    /// defaultSuffix (without the dot) is added to a typed name that has no extension.
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& preset,
                             const QStringList& filters, const QString& defaultSuffix) = 0;
    /// A one-line input prompt; nullopt when cancelled.
    virtual std::optional<QString> prompt(QWidget* parent, const QString& caption, const QString& label,
                                          const QString& initial) = 0;
    /// A folder browser whose root the user cannot leave; empty when cancelled.
    virtual QString browseFolder(QWidget* parent, const QString& caption, const QString& root,
                                 const QString& start) = 0;
};

/// The production implementation with the toolkit's dialogs (Japanese button texts).
class WidgetDialogService : public DialogService {
  public:
    /// settingsFile keeps the size the user gives the file dialogs (none kept when empty).
    explicit WidgetDialogService(std::filesystem::path settingsFile = {});
    Answer message(QWidget* parent, const QString& text, const QString& caption, Buttons buttons,
                   Icon icon) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& preset,
                     const QStringList& filters, const QString& defaultSuffix) override;
    std::optional<QString> prompt(QWidget* parent, const QString& caption, const QString& label,
                                  const QString& initial) override;
    QString browseFolder(QWidget* parent, const QString& caption, const QString& root,
                         const QString& start) override;

  private:
    /// Runs a file dialog at its remembered size (or one its columns fit); the size the user
    /// gives it is kept. The file chosen, empty when cancelled.
    QString RunFileDialog(QFileDialog& dialog);

    std::filesystem::path settingsFile_;
};

/// The general error report: a box captioned "Brindlewocket" with the error's text (CP932).
void ShowError(DialogService& dialogs, QWidget* parent, const std::string& cp932Text);

/// The text of a failure's message, the file it names shown as the file system names it, not
/// as the CP932 message had to put it.
QString FailureText(const Failure& failure);

/// The error report of a failure, with FailureText.
void ShowError(DialogService& dialogs, QWidget* parent, const Failure& failure);

/// Shows the error report for a failed outcome; nothing for a successful one.
template <typename T, typename E>
void ShowError(DialogService& dialogs, QWidget* parent, const Outcome<T, E>& outcome) {
    if (!outcome) ShowError(dialogs, parent, static_cast<const Failure&>(outcome.failure()));
}

/// Runs op, an operation a window handler starts (open, refresh, template, save, output). An
/// allocation failure inside it ends the operation with the error report, since exceptions
/// must not cross Qt's event loop; the program goes on. False when it ended so.
template <typename Op> bool RunReportingOutOfMemory(DialogService& dialogs, QWidget* parent, Op&& op) {
    try {
        op();
        return true;
    } catch (const std::bad_alloc&) {
        ShowError(dialogs, parent, OutOfMemoryMessage());
        return false;
    }
}

/// CP932 bytes as display text (undecodable bytes kept as private code points).
QString FromCp932(std::string_view bytes);
/// Display text back to CP932; nullopt when a character has no CP932 code.
std::optional<std::string> ToCp932(const QString& text);
/// A file-system path (UTF-8 on disk) as display text, and back.
QString PathToQString(const std::filesystem::path& path);
std::filesystem::path QStringToPath(const QString& path);

} // namespace bw::gui
