#pragma once
// The main window on a temporary program folder with scripted dialogs: what the window tests
// share. Children and actions are found by name and fail the run clearly when missing.

#include "gui/app/MAINForm.h"
#include "gui/controls/ReadMeView.h"
#include "gui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace bw::test {

struct MainWindowFixture {
    ProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<gui::TMAIN> window;

    /// prepare fills the program folder before the window starts (templates, layouts).
    explicit MainWindowFixture(const std::function<void(const ProgramFolder&)>& prepare = {}) {
        if (prepare) prepare(folder);
        start();
    }
    /// A new window on the same program folder, the old one gone first (as when the program
    /// starts again).
    void start() {
        window.reset();
        window = std::make_unique<gui::TMAIN>(folder.home(), folder.settingsFile(), dialogs);
    }

    template <typename T> T* child(const char* name) const { return Child<T>(window.get(), name); }
    QAction* action(const char* name) const { return child<QAction>(name); }
    QMenu* menu(const char* name) const { return child<QMenu>(name); }
    /// Triggers the window's action name, which must exist and be enabled.
    void trigger(const char* name) const { TriggerAction(window.get(), name); }
    QTabWidget* pages() const { return child<QTabWidget>("PageControl1"); }
    QString preview() const { return child<gui::TReadMeView>("PreviewMemo")->text(); }

    /// Shows the window and makes it active, so that window shortcuts reach it.
    bool activate() {
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        return QTest::qWaitForWindowActive(window.get());
    }
    /// Opens the project file at path through the File menu.
    void open(const fs::path& path) {
        dialogs.files.push_back(Q(path));
        trigger("mnProjectOpen1");
    }
};

} // namespace bw::test

// Answers as columns of data-driven window tests.
Q_DECLARE_METATYPE(bw::gui::DialogService::Answer)
