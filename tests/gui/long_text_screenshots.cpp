// Pictures of the long-text page (sections shown, the template popup) and of the history
// dialog, with the sample project open and the shipped templates in place:
// long_text_screenshots OUTPUT_FOLDER DATA_FOLDER (run under a real X server by
// scripts/screenshots.sh).

#include "gui/editing/InputHistoryForm.h"
#include "gui/editing/LongTextPage.h"
#include "gui/editing/SectionEditor.h"
#include "gui/editing/TemplateListBox.h"
#include "screenshot_support.h"

#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>

using namespace bw;

namespace {

void TakePictures(test::Screenshots& shots, char* argv[]) {
    const std::filesystem::path data = argv[2];
    shots.CopyIn(data / "sample" / "project", "project");
    shots.CopyIn(data / "template", "template");
    gui::TMAIN& window = shots.window;
    window.show();
    shots.OpenProject("Brindlewocket");
    window.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    gui::TLongTextPage* page = window.longTextPage();
    shots.Save(&window, QStringLiteral("long_text_none_shown.png"));

    const struct {
        Section section;
        const char* file;
    } sections[] = {{Section::install, "long_text_install.png"},
                    {Section::introduction, "long_text_introduction.png"},
                    {Section::operate, "long_text_operate.png"},
                    {Section::history, "long_text_history.png"},
                    {Section::other1, "long_text_other1.png"}};
    for (const auto& shot : sections) {
        page->SelectSection(shot.section);
        page->sectionList()->scrollToItem(page->sectionList()->currentItem());
        shots.Save(&window, QString::fromLatin1(shot.file));
    }

    // The template popup over the list, a file selected.
    page->SelectSection(Section::install);
    gui::TTemplateListBox* list = page->templateList();
    list->setCurrentRow(0);
    list->setFocus();
    list->LWTemplatePopupPopup();
    QMenu* popup = list->popup();
    popup->popup(list->mapToGlobal(list->visualItemRect(list->item(0)).center()));
    shots.SaveWithPopup(&window, popup, QStringLiteral("long_text_template_popup.png"));
    popup->hide();

    // The history dialog with an entry being written.
    page->SelectSection(Section::history);
    gui::TInputHistory* form = page->InputHistorySpdBtnClick();
    auto* grid = form->findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
    grid->setItem(
        0, 0, new QTableWidgetItem(QStringLiteral("テンプレートの一覧がセクションに付いて動くようにした")));
    grid->setItem(1, 0, new QTableWidgetItem(QStringLiteral("開発履歴の入力フォームを追加")));
    grid->setCurrentCell(2, 0);
    shots.Save(form, QStringLiteral("input_history.png"));
    form->close();
}

} // namespace

int main(int argc, char* argv[]) {
    return test::RunScreenshots(argc, argv, 2, "long_text_screenshots OUTPUT_FOLDER DATA_FOLDER",
                                TakePictures);
}
