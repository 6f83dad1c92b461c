#pragma once
// TReadMeCheck: the findings of the ReadMe check in a window of its own that stays open beside
// the main window. Double-clicking a finding, or Enter on it, asks for its place to be shown;
// "再チェック(&R)" checks again.

#include "composer/readme_check.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace bw::gui {

class DialogService;

class TReadMeCheck : public QDialog {
    Q_OBJECT
  public:
    /// check runs the check of the project as it stands when called.
    TReadMeCheck(std::function<CheckOutcome()> check, DialogService& dialogs, QWidget* parent = nullptr);

    const std::vector<CheckFinding>& findings() const { return findings_; }

    /// Where a window of size goes so that it hides as little as it can of owner (frame
    /// geometry) on screen (available geometry): right of it, else left, else below, else
    /// above; where none has room, on the side, within the screen, that covers least of owner.
    static QPoint BesidePosition(const QSize& size, const QRect& owner, const QRect& screen);
    /// Moves the window beside owner, so that the places it shows stay in sight.
    void PlaceBeside(const QWidget* owner);

  public slots:
    /// Checks again and shows the findings; a layout that cannot be read is reported and
    /// leaves the list empty.
    void RecheckBtnClick();

  signals:
    /// The user double-clicked a finding.
    void placeChosen(const bw::CheckPlace& where);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FindingListDblClick(QTreeWidgetItem* item);

    std::function<CheckOutcome()> check_;
    DialogService& dialogs_;
    std::vector<CheckFinding> findings_;
    QTreeWidget* FindingList;
    QLabel* StatusLabel;
    QPushButton* RecheckBtn;
    QPushButton* CloseBtn;
};

} // namespace bw::gui
