#pragma once
// TOutputReadMe: writes the composed ReadMe to a file the user picks, optionally stamping
// the file's modification time with a chosen date and time.

#include "text/text_lines.h"

#include <QDateTime>
#include <QDialog>

#include <filesystem>
#include <memory>
#include <optional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QToolButton;

namespace bw::gui {

class DialogService;

class TOutputReadMe : public QDialog {
    Q_OBJECT
  public:
    /// lines: the composed ReadMe it writes, held while the dialog lives. opened: the moment
    /// the dialog opens (today's date and the time of day for the pickers).
    TOutputReadMe(std::shared_ptr<const TextLines> lines, DialogService& dialogs, QWidget* parent = nullptr,
                  const QDateTime& opened = QDateTime::currentDateTime());

    /// The stamp the pickers hold, as local date and time to the whole second.
    QDateTime ChosenStamp() const;

    /// The folder the save dialog starts in while no path has been chosen; it proposes
    /// "ReadMe.txt" there.
    void SetStartFolder(const std::filesystem::path& folder) { startFolder_ = folder; }
    /// The file "出力" wrote; nullopt when nothing was written.
    const std::optional<std::filesystem::path>& WrittenFile() const { return written_; }

  private slots:
    void Button1Click();
    void PathEditChange(const QString& text);
    void RadioClick();
    void OutputBtnClick();

  private:
    std::shared_ptr<const TextLines> lines_;
    DialogService& dialogs_;
    std::filesystem::path startFolder_;
    std::optional<std::filesystem::path> written_;
    QLineEdit* PathEdit;
    QToolButton* Button1;
    QRadioButton* NoStampRdoBtn;
    QRadioButton* StampRdoBtn;
    QDateEdit* DatePicker;
    QTimeEdit* TimePicker;
    QPushButton* OutputBtn;
    QPushButton* CancelBtn;
};

} // namespace bw::gui
