#pragma once
// What the desktop program's benchmarks share beside bench_support.h: their options and a
// main window of a program folder of its own whose sections total the size asked for.

#include "gui/app/MAINForm.h"
#include "gui/controls/DialogService.h"

#include <QAction>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

#include "bench_support.h"

namespace bench {

/// The number after "name" among the arguments ("--size-mb 14"), or fallback.
inline double NumberOption(int argc, char* argv[], const char* name, double fallback) {
    for (int i = 1; i + 1 < argc; i += 2)
        if (!std::strcmp(argv[i], name)) return std::atof(argv[i + 1]);
    return fallback;
}

/// The main window, its sections filled to about sizeMb, shown on its preview page.
struct PreviewWindow {
    QTemporaryDir home;
    bw::gui::WidgetDialogService dialogs;
    bw::gui::TMAIN window{home.path().toStdString(), (home.path() + QStringLiteral("/bw.ini")).toStdString(),
                          dialogs};
    std::size_t total;

    explicit PreviewWindow(double sizeMb) : total(FillSections(window.record(), sizeMb)) {
        window.show();
        window.findChild<QAction*>(QStringLiteral("mnPreview1"))->trigger();
    }
};

} // namespace bench
