/*
 * Lists the files of one template folder and acts on the selected file through a popup menu,
 * Ctrl+O and double-clicks. ShowFolder first checks that a folder can be listed and reports it
 * through DialogService if not; otherwise it stores a normalized path in folder_, and Relist fills
 * rows whose text is the display name and whose UserRole data keeps the file name's raw bytes,
 * which SelectedFile joins to folder_. FollowSection maps a section to a subfolder of root_, doing
 * nothing while locked_ is set or when that folder is already shown. LWTemplatePopupPopup is run
 * before the popup opens and before the Ctrl+O path, so the entries' enabling matches the current
 * selection.
 */
#include "gui/editing/TemplateListBox.h"

#include "editing/templates.h"
#include "gui/controls/DialogService.h"
#include "gui/controls/KeyboardReach.h"
#include "text/cp932.h"
#include "text/files.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>

namespace bw::gui {

namespace {

const QKeySequence kOpenShortcut(Qt::CTRL | Qt::Key_O);

// Tells a missing folder from one that exists but cannot be listed; with the error_code overload,
// is_directory does not throw, and an error counts as missing.
QString FolderMessage(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return QStringLiteral("テンプレートのフォルダ %1 が見つかりません。").arg(PathToQString(folder));
    return QStringLiteral("テンプレートのフォルダ %1 を読み込めません。").arg(PathToQString(folder));
}

} // namespace

TTemplateListBox::TTemplateListBox(const std::filesystem::path& root, DialogService& dialogs, QWidget* parent)
    : QListWidget(parent), root_(root), dialogs_(dialogs) {
    setObjectName(QStringLiteral("LWTemplateFLBox"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    SelectCurrentRow(this);

    LWTemplatePopup = new QMenu(this);
    LWTemplatePopup->setObjectName(QStringLiteral("LWTemplatePopup"));
    LWpopOpen1 = LWTemplatePopup->addAction(QStringLiteral("開く(&O)..."));
    LWpopOpen1->setObjectName(QStringLiteral("LWpopOpen1"));
    LWpopOpen1->setShortcut(kOpenShortcut);
    // Shown in the menu only; the list itself takes Ctrl+O while it has the focus.
    LWpopOpen1->setShortcutContext(Qt::WidgetShortcut);
    LWTemplatePopup->addSeparator();
    LWpopRename1 = LWTemplatePopup->addAction(QStringLiteral("ファイル名変更(&R)"));
    LWpopRename1->setObjectName(QStringLiteral("LWpopRename1"));
    LWpopEdit1 = LWTemplatePopup->addAction(QStringLiteral("ファイル編集(&E)..."));
    LWpopEdit1->setObjectName(QStringLiteral("LWpopEdit1"));
    LWTemplatePopup->addSeparator();
    LWpopFolder1 = LWTemplatePopup->addAction(QStringLiteral("フォルダ変更(&F)..."));
    LWpopFolder1->setObjectName(QStringLiteral("LWpopFolder1"));
    LWpopLock1 = LWTemplatePopup->addAction(QStringLiteral("フォルダを固定(&L)"));
    LWpopLock1->setObjectName(QStringLiteral("LWpopLock1"));
    LWpopLock1->setCheckable(true);

    connect(LWpopOpen1, &QAction::triggered, this, &TTemplateListBox::insertRequested);
    connect(LWpopRename1, &QAction::triggered, this, &TTemplateListBox::RenameTemplate);
    connect(LWpopEdit1, &QAction::triggered, this, &TTemplateListBox::EditTemplate);
    connect(LWpopFolder1, &QAction::triggered, this, &TTemplateListBox::ChangeTemplateFolder);
    // SetFolderLocked goes through setChecked, which emits toggled when the state changes, so
    // locked_ follows both the menu and callers.
    connect(LWpopLock1, &QAction::toggled, this, [this](bool on) { locked_ = on; });
    // Nothing is selected yet, so Open, Rename and Edit start disabled.
    LWTemplatePopupPopup();
}

std::optional<std::filesystem::path> TTemplateListBox::SelectedFile() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    // Before any folder is shown, no path is returned even if a row is selected.
    if (selected.isEmpty() || folder_.empty()) return std::nullopt;
    // The name's own bytes: a name unpacked from a Windows archive is CP932, not UTF-8.
    return folder_ / selected.front()->data(Qt::UserRole).toByteArray().toStdString();
}

void TTemplateListBox::SetFolderLocked(bool locked) {
    LWpopLock1->setChecked(locked);
}

bool TTemplateListBox::Relist() {
    // The rows are cleared even when listing fails, so a folder that can no longer be read shows
    // an empty list.
    const std::optional<std::vector<std::string>> names = ListOrdinaryFiles(folder_, NameOrder::Shown);
    clear();
    if (!names) return false;
    for (const std::string& name : *names) {
        auto* item = new QListWidgetItem(QString::fromStdString(FileNameForDisplay(name)), this);
        item->setData(Qt::UserRole, QByteArray::fromStdString(name));
    }
    // Leaves no file selected, so the popup's file entries stay disabled until the user picks a
    // row.
    setCurrentRow(-1);
    clearSelection();
    return true;
}

bool TTemplateListBox::ShowFolder(const std::filesystem::path& folder) {
    // This listing only tests the folder; Relist lists it again to fill the rows.
    if (!ListOrdinaryFiles(folder)) {
        dialogs_.message(window(), FolderMessage(folder), QStringLiteral("Brindlewocket"),
                         DialogService::Buttons::Ok, DialogService::Icon::Warning);
        return false;
    }
    // One spelling per folder, so that a section's own folder picked in the browser counts as
    // the folder already shown.
    folder_ = folder.lexically_normal();
    // For example, "a/b/" stays "a/b/" after lexically_normal, with an empty filename; taking the
    // parent gives "a/b", so both spellings compare equal later.
    if (folder_.filename().empty() && folder_.has_parent_path()) folder_ = folder_.parent_path();
    Relist();
    return true;
}

void TTemplateListBox::FollowSection(Section section) {
    if (locked_) return;
    const std::filesystem::path folder = (root_ / TemplateSubFolder(section)).lexically_normal();
    if (folder == folder_) return;
    // On failure folder_ keeps its old value, so the same folder is tried, and reported, again on
    // the next follow.
    ShowFolder(folder);
}

void TTemplateListBox::LWTemplatePopupPopup() {
    const bool selected = SelectedFile().has_value();
    LWpopOpen1->setEnabled(selected);
    LWpopRename1->setEnabled(selected);
    LWpopEdit1->setEnabled(selected);
    // Keeps the check mark in step with locked_.
    LWpopLock1->setChecked(locked_);
}

void TTemplateListBox::RenameTemplate() {
    const std::optional<std::filesystem::path> file = SelectedFile();
    if (!file) return;
    const std::optional<QString> name =
        dialogs_.prompt(window(), QStringLiteral("名前の変更"),
                        QString::fromStdString(FileNameForDisplay(TemplateStem(*file))) +
                            QStringLiteral("の名前を変更します"),
                        QString());
    if (!name) return;
    // A name that is empty or holds a folder separator is no file name of this folder: like a
    // name the file system refuses, it renames nothing.
    if (!name->isEmpty() && !name->contains(QLatin1Char('/')) && !name->contains(QLatin1Char('\\')))
        RenameWithoutReplacing(*file, RenamedTemplatePath(*file, name->toStdString()));
    // The list is read again after any answer, so it shows the folder's names as they now are.
    Relist();
}

void TTemplateListBox::EditTemplate() {
    const std::optional<std::filesystem::path> file = SelectedFile();
    if (!file) return;
    // Not waited for, and whatever the desktop answers is not reported.
    QDesktopServices::openUrl(QUrl::fromLocalFile(PathToQString(*file)));
}

void TTemplateListBox::ChangeTemplateFolder() {
    // The browser starts at folder_ within root_; an empty answer means the user cancelled.
    const QString picked = dialogs_.browseFolder(window(), QStringLiteral("フォルダの選択"),
                                                 PathToQString(root_), PathToQString(folder_));
    if (picked.isEmpty()) return;
    ShowFolder(QStringToPath(picked));
}

bool TTemplateListBox::event(QEvent* event) {
    // Ctrl+O is this list's "開く(&O)..." while it has the focus, not the File menu's.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->keyCombination() == kOpenShortcut[0]) {
        // Accepting the override makes Qt deliver Ctrl+O to keyPressEvent as a key press instead
        // of running a window shortcut.
        event->accept();
        return true;
    }
    return QListWidget::event(event);
}

void TTemplateListBox::keyPressEvent(QKeyEvent* event) {
    if (event->keyCombination() == kOpenShortcut[0]) {
        // Refreshes the enabling so that the action fires only with a file selected; trigger
        // reaches insertRequested through the connection made in the constructor.
        LWTemplatePopupPopup();
        if (LWpopOpen1->isEnabled()) LWpopOpen1->trigger();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TTemplateListBox::mousePressEvent(QMouseEvent* event) {
    // The right button opens the popup without changing the selected file.
    if (event->button() == Qt::RightButton) {
        // The press is swallowed, but contextMenuEvent still opens the popup.
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void TTemplateListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base handler runs first, so the clicked row is already selected when insertRequested is
    // emitted.
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit insertRequested();
}

void TTemplateListBox::contextMenuEvent(QContextMenuEvent* event) {
    LWTemplatePopupPopup();
    // popup does not block; the chosen entry acts through its triggered connection.
    LWTemplatePopup->popup(event->globalPos());
    event->accept();
}

} // namespace bw::gui
