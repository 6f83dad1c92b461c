// Refreshing the preview of a project whose sections total about 14 MB, against a bare
// QPlainTextEdit::setPlainText of the same text. Run by bench/gui_bench.sh.

#include "gui/app/MAINForm.h"
#include "gui/app/PreviewPage.h"
#include "gui/app/Startup.h"
#include "gui/controls/DialogService.h"
#include "gui/controls/Fonts.h"
#include "gui/controls/ReadMeView.h"
#include "text/cp932.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_window.h"

namespace {

// Takes the element at size / 2 after sorting; v has at least one element, since runs is never
// below 1.
double MedianMs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTranslator translator;
    bw::gui::PrepareApplication(translator);
    // Values go through atof and then are truncated, so "--runs 2.7" gives 2, and 0 or a negative
    // number gives 1.
    const int runs = std::max(1, static_cast<int>(bench::NumberOption(argc, argv, "--runs", 5)));
    // The user looks at the preview page and presses "更新".
    bench::PreviewWindow shown(bench::NumberOption(argc, argv, "--size-mb", 14));
    const std::size_t total = shown.total;
    bw::gui::TMAIN& window = shown.window;
    bw::gui::TReadMeView* preview = window.previewPage()->previewText();
    // The baseline editor gets the preview's size, no wrapping and a fixed-pitch font at 14, so it
    // lays out the same text under similar conditions.
    QPlainTextEdit bare;
    bare.setReadOnly(true);
    bare.setLineWrapMode(QPlainTextEdit::NoWrap);
    bare.setFont(bw::gui::FixedPitchFont(14));
    bare.resize(preview->size());
    bare.show();

    // Both editors start out holding the text, so each run replaces 14 MB with 14 MB.
    window.previewPage()->Refresh();
    const QString text = preview->text();
    bare.setPlainText(text);
    QApplication::processEvents();

    std::vector<double> refresh, baseline, compose;
    QElapsedTimer t;
    for (int r = 0; r < runs; ++r) {
        t.start();
        window.previewPage()->Refresh();
        // Processing events before the time is read includes the layout and painting that the
        // refresh queued, not just the call itself.
        QApplication::processEvents();
        refresh.push_back(t.nsecsElapsed() / 1e6);

        t.start();
        bare.setPlainText(text);
        QApplication::processEvents();
        baseline.push_back(t.nsecsElapsed() / 1e6);

        // Composing is timed by itself, into a fresh ComposerState with the window's record and
        // current header, so this figure contains no display work.
        bw::ComposerState state;
        t.start();
        if (!bw::RefreshPreview(state, window.record(), window.previewPage()->CurrentHeader(),
                                shown.home.path().toStdString())
                 .ok())
            return 1;
        compose.push_back(t.nsecsElapsed() / 1e6);
    }
    const double a = MedianMs(refresh), b = MedianMs(baseline);
    std::printf("sections: %.1f MB in %d lines shown\n", total / 1048576.0,
                static_cast<int>(preview->lineCount()));
    std::printf("preview refresh (compose, show):          %8.1f ms (median of %d)\n", a, runs);
    std::printf("  of which composing (RefreshPreview):    %8.1f ms\n", MedianMs(compose));
    std::printf("bare QPlainTextEdit::setPlainText:         %8.1f ms\n", b);
    // A refresh of 300 ms against a baseline of 250 ms gives a ratio of 1.20, which is within the
    // target of 1.5.
    std::printf("ratio %.2f (target <= 1.5)\n", a / b);
    return 0;
}
