#pragma once
// The page "長文項目": the section list, the templates, the section order and the fourteen
// section editors.

#include "gui/controls/PageContext.h"
#include "project/readme_project.h"

#include <QWidget>

#include <array>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace bw::gui {

class TInputHistory;
class TOrderListBox;
class TSectionEditor;
class TTemplateListBox;

class TLongTextPage : public QWidget {
    Q_OBJECT
  public:
    explicit TLongTextPage(PageContext& context, QWidget* parent = nullptr);

    /// The section whose page is shown (none since start-up).
    std::optional<Section> ShownSection() const { return shownSection_; }
    /// Section's editor, its document read from the record.
    TSectionEditor* editor(Section section) const;
    /// Selects the section in the section list, which shows its page.
    void SelectSection(Section section);
    TTemplateListBox* templateList() const { return LWTemplateFLBox; }
    QListWidget* sectionList() const { return LongWordListBox; }

  public slots:
    /// Shows the record's sections, titles, order and flags (after an open or a new project).
    void LoadFromRecord();

    /// Shows the page of the section at row of the section list and lets the template list
    /// follow it; any other row does nothing.
    void ShowSection(int row);
    /// Replaces the shown section's text by the selected template, expanded.
    void InsertTemplate();
    /// "Enter": the operating-environment section becomes the phrase of the ticked boxes.
    void GetOperateSpdBtnClick();
    /// "開発履歴入力フォーム表示": a new, modeless history dialog.
    TInputHistory* InputHistorySpdBtnClick();
    /// A history dialog's "OK(&O)": remembers the position and puts the block in place.
    void InputHistoryAccepted(const std::vector<std::string>& block, bool insertFirst);

  signals:
    /// The user changed a field of the record.
    void edited();

  private:
    QWidget* BuildSectionPage(Section section);
    QWidget* BuildOperateBar();
    void OperateBoxClicked();

    PageContext& ctx_;
    std::optional<Section> shownSection_;

    QListWidget* LongWordListBox;
    TTemplateListBox* LWTemplateFLBox;
    TOrderListBox* St2ListBox;
    QPushButton* Button1;
    QPushButton* Button3;
    QStackedWidget* SectionPages;
    SectionArray<TSectionEditor*> editors_;
    SectionArray<QLineEdit*> titleEdits_;       // Other1Edit .. Other3Edit, for the free sections
    std::array<QCheckBox*, 6> operateBoxes_{};  // OprtW95ChkBox .. OprtWXPChkBox
    std::array<QCheckBox*, 6> operatedBoxes_{}; // OprtOKW95ChkBox .. OprtOKWXPChkBox
    QToolButton* GetOperateSpdBtn = nullptr;
    QToolButton* InputHistorySpdBtn = nullptr;
};

} // namespace bw::gui
