// Pictures of the main window's pages, its menus, the style popup and the ReadMe output
// dialog, with the sample project open: main_screenshots OUTPUT_FOLDER SAMPLE_FOLDER (run
// under a real X server by scripts/screenshots.sh).

#include "gui/app/BasicPage.h"
#include "gui/app/PreviewPage.h"
#include "gui/editing/LongTextPage.h"
#include "gui/shell/OutputReadMeForm.h"
#include "gui/shell/ReadMeCheckForm.h"
#include "screenshot_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace bw;

namespace {

// The window with one of its menus dropped down, as the user sees it.
void SaveWithMenu(const test::Screenshots& shots, QWidget* window, QMenu* menu, const QString& name) {
    // Marking the menu's title active in the bar makes the picture show it highlighted as when
    // opened by the user; it is cleared after the menu hides so the next menu starts from a bar
    // with no active action.
    QMenuBar* bar = window->findChild<QMenuBar*>();
    bar->setActiveAction(menu->menuAction());
    shots.SaveWithPopup(window, menu, name);
    menu->hide();
    bar->setActiveAction(nullptr);
}

void TakePictures(test::Screenshots& shots, char* argv[]) {
    // Set before the first picture, so this wait holds for every picture taken in this run.
    shots.waitMs = 200;
    shots.CopyIn(std::filesystem::path(argv[2]) / "project", "project");
    // Both user layouts are written before the project opens, so the style popup and the
    // user-layout picture later find them.
    shots.folder.writeLayout("シンプル枠.txt", "[$HrzLine1]\n  [%AppTitle]  [%xVersion]\n[$HrzLine2]\n");
    shots.folder.writeLayout("作者入り.txt", "[%AppTitle] / [%Producer]\n");
    gui::TMAIN& window = shots.window;
    window.show();
    shots.Save(&window, QStringLiteral("main_start.png"));

    shots.OpenProject("Brindlewocket");
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    pages->setCurrentIndex(0);
    shots.Save(&window, QStringLiteral("main_basic_page.png"));
    pages->setCurrentIndex(1);
    shots.Save(&window, QStringLiteral("main_long_text_page.png"));
    pages->setCurrentIndex(2);
    shots.Save(&window, QStringLiteral("main_preview_page.png"));
    // The same page showing the README.md as rendered Markdown.
    auto* markdown = window.findChild<QCheckBox*>(QStringLiteral("MarkdownChkBox"));
    // The Markdown view is waited on for up to 60 seconds; qFatal ends the whole run rather than
    // saving a half-built picture.
    markdown->click();
    if (!QTest::qWaitFor([&] { return !window.previewPage()->markdownBuilding(); }, 60000))
        qFatal("the README.md view was not built");
    shots.Save(&window, QStringLiteral("preview_markdown.png"));
    // The second click turns Markdown off again, so the later preview pictures show the plain
    // text.
    markdown->click();

    const char* menus[] = {"mnFile", "mnShow", "mnSetting", "mnHelp"};
    for (const char* name : menus) {
        auto* menu = window.findChild<QMenu*>(QLatin1String(name));
        // Each file is named after its menu, for example menu_mnFile.png.
        SaveWithMenu(shots, &window, menu, QStringLiteral("menu_%1.png").arg(QLatin1String(name)));
    }

    // The style popup beside the style list, then the user layouts in the list.
    window.findChild<QToolButton*>(QStringLiteral("StyleSpdBtn"))->click();
    auto* popup = window.findChild<QMenu*>(QStringLiteral("StylePopup"));
    shots.SaveWithPopup(&window, popup, QStringLiteral("preview_style_popup.png"));
    popup->hide();
    // The user style is chosen, the preview page shown and refreshed, so the picture shows one of
    // the layouts written above.
    window.findChild<QAction*>(QStringLiteral("popStyleUser1"))->trigger();
    window.findChild<QAction*>(QStringLiteral("mnPreview1"))->trigger();
    window.previewPage()->Refresh();
    shots.Save(&window, QStringLiteral("preview_user_layout.png"));

    // The option bar is hidden for this one picture and shown again by the second trigger.
    window.findChild<QAction*>(QStringLiteral("mnPreviewSetting1"))->trigger();
    shots.Save(&window, QStringLiteral("preview_without_options.png"));
    window.findChild<QAction*>(QStringLiteral("mnPreviewSetting1"))->trigger();

    // The handler is set up before the trigger below because the dialog is modal and the trigger
    // does not return while it is open; reject closes it without writing any file.
    test::WhenModal<gui::TOutputReadMe>([&](gui::TOutputReadMe* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("PathEdit"))
            ->setText(QStringLiteral("/home/taro/ReadMe.txt"));
        dialog->findChild<QRadioButton*>(QStringLiteral("StampRdoBtn"))->click();
        shots.Save(dialog, QStringLiteral("output_dialog.png"));
        dialog->reject();
    });
    window.findChild<QAction*>(QStringLiteral("mnOutputReadMe1"))->trigger();

    // Line breaking: two long paragraphs wrapped as always, then with "禁則処理".
    ReadMeProject& p = window.record();
    window.findChild<QAction*>(QStringLiteral("popStyleOre1"))->trigger();
    p.SectionText[Section::introduction] =
        Sjis("Brindlewocket は、ソフトウェアに添える ReadMe を書くためのツールです。基本項目と長文項目を"
             "入力して、プレビューで出来上がりを確かめてから、ファイルに書き出します。\r\n"
             "長い行は 70 バイトで折り返されるので、行の頭に「。」や「ー」が来ることがあります。"
             "「禁則処理」をオンにすると、そうならない位置で折り返します。\r\n");
    // The record was changed directly, not through the page, so the preview is rebuilt by hand
    // before each picture.
    window.previewPage()->Refresh();
    shots.Save(&window, QStringLiteral("preview_kinsoku_off.png"));
    // Only the line-breaking switch differs between the two pictures; the text stays the same.
    window.findChild<QCheckBox*>(QStringLiteral("KinsokuChkBox"))->click();
    window.previewPage()->Refresh();
    shots.Save(&window, QStringLiteral("preview_kinsoku_on.png"));

    // The ReadMe check with a few findings, and the place of one of them.
    p.Version = "1.0.1";
    p.HomePage = "http://";
    p.SectionText[Section::introduction] =
        Sjis("①ダブルクリックで起動します。\r\n") + p.SectionText[Section::introduction];
    // This line ends with a blank, which the loop below looks for as a trailing-blank finding.
    p.SectionText[Section::install] += Sjis("\r\n\t\t\t\t\t\t\t\t\t(C) ㈱ブリンドル 製作所 ");
    p.SectionText[Section::other1].clear(); // the placeholder list, which the check reports on purpose
    // The direct record edits are pushed into both pages' controls, so the check and the pictures
    // see the same values.
    window.basicPage()->LoadFromRecord();
    window.longTextPage()->LoadFromRecord();
    window.findChild<QAction*>(QStringLiteral("mnCheckReadMe1"))->trigger();
    gui::TReadMeCheck* check = window.checkWindow();
    // Offset from the main window's top-left corner so the picture shows both windows.
    check->move(window.geometry().topLeft() + QPoint(60, 120));
    shots.Save(check, QStringLiteral("readme_check.png"));
    auto* findings = check->findChild<QTreeWidget*>(QStringLiteral("FindingList"));
    // Every top-level finding whose third column reads trailing-blank gets a double-click, so the
    // next picture shows the main window at that place.
    for (int i = 0; i < findings->topLevelItemCount(); ++i)
        if (findings->topLevelItem(i)->text(2) == QStringLiteral("trailing-blank"))
            emit findings->itemDoubleClicked(findings->topLevelItem(i), 0);
    shots.Save(&window, QStringLiteral("readme_check_place.png"));
    check->close();

    // The queued No answers the unsaved-work question at close, so the edited sample project is
    // left unwritten.
    shots.dialogs.answers.push_back(gui::DialogService::Answer::No);
    window.close();
}

} // namespace

int main(int argc, char* argv[]) {
    return test::RunScreenshots(argc, argv, 2, "main_screenshots OUTPUT_FOLDER SAMPLE_FOLDER", TakePictures);
}
