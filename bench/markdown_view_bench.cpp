// The README.md view of a project whose sections total about 14 MB: how long from ticking
// "README.md表示" (and from pressing "更新" with the view on) until the view holds the
// document, and the longest stretch in that time in which the window could not answer (the
// longest gap between ticks of a 10 ms timer). Run by bench/gui_bench.sh.

#include "gui/app/MAINForm.h"
#include "gui/app/PreviewPage.h"
#include "gui/app/Startup.h"
#include "gui/controls/DialogService.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_window.h"

namespace {

struct Timing {
    double shownMs = 0;      // action to the view holding the new document (or its top)
    double wholeMs = 0;      // action to the view holding the whole document
    double longestGapMs = 0; // longest time the event loop did not turn until then
    double gapAfterMs = 0;   // the same in the 3 s after (the view laying the document out)
};

// Runs action, then turns the event loop until the view holds a new document (another
// document, or the same one changed), timing both.
template <class Action> Timing Measure(bw::gui::TPreviewPage* page, Action action) {
    QTextBrowser* view = page->markdownView();
    QTextDocument* before = view->document();
    bool changed = false;
    auto link = QObject::connect(before, &QTextDocument::contentsChanged, [&] { changed = true; });
    QElapsedTimer clock, gap;
    Timing timing;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        timing.longestGapMs = std::max(timing.longestGapMs, gap.nsecsElapsed() / 1e6);
        gap.start();
    });
    clock.start();
    gap.start();
    ticker.start();
    action();
    while (!changed && view->document() == before)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Let the view draw what it holds.
    QApplication::processEvents();
    timing.shownMs = clock.nsecsElapsed() / 1e6;
    while (page->markdownBuilding())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    timing.wholeMs = clock.nsecsElapsed() / 1e6;
    timing.longestGapMs = std::max(timing.longestGapMs, gap.nsecsElapsed() / 1e6);
    QObject::disconnect(link);
    const double until = timing.longestGapMs;
    timing.longestGapMs = 0;
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    timing.gapAfterMs = timing.longestGapMs;
    timing.longestGapMs = until;
    return timing;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTranslator translator;
    bw::gui::PrepareApplication(translator);
    bench::PreviewWindow shown(bench::NumberOption(argc, argv, "--size-mb", 14));
    const std::size_t total = shown.total;
    QApplication::processEvents();
    bw::gui::TPreviewPage* page = shown.window.previewPage();
    QTextBrowser* view = page->markdownView();

    const Timing first =
        Measure(page, [&] { page->findChild<QCheckBox*>(QStringLiteral("MarkdownChkBox"))->click(); });
    const Timing again = Measure(page, [&] { page->RefreshBtnClick(); });
    std::printf("sections: %.1f MB, README.md %d characters\n", total / 1048576.0,
                view->document()->characterCount());
    for (const auto& [name, t] : {std::pair{"tick README.md表示", first}, std::pair{"press 更新", again}})
        std::printf("%s: shown after %.1f ms, the whole after %.1f ms; window not answering for at most "
                    "%.1f ms until then, %.1f ms in the 3 s after\n",
                    name, t.shownMs, t.wholeMs, t.longestGapMs, t.gapAfterMs);
    return 0;
}
