// Opening a project of about 14 MB in the window program, and the memory it holds once every
// section and the preview have been shown. Run by bench/gui_bench.sh:
//   open_bench --make HOME [--size-mb N]   creates HOME/project/Bench.bwk (a separate run, so
//                                          that generating the text is no part of the peak)
//   open_bench --open HOME                 opens it and prints one line of figures

#include "gui/app/MAINForm.h"
#include "gui/app/Startup.h"
#include "gui/editing/LongTextPage.h"
#include "project/project_store.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTranslator>

#include <cstring>
#include <filesystem>

#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

int Make(const fs::path& home, double sizeMb) {
    const bw::ProgramFolders folders{home};
    fs::create_directories(folders.ProjectFolder());
    // The template folders the long-text page lists, so that showing it reports nothing.
    for (const bw::SectionInfo& row : bw::kSectionTable)
        fs::create_directories(home / "template" / row.templateFolder);
    bw::ReadMeProject p = bw::StartupDefaults();
    if (!bw::CreateProject(p, folders, "Bench", bw::Sjis("作者"), "http://", "").ok()) return 1;
    bench::FillSections(p, sizeMb);
    return bw::SaveProject(p, folders) ? 0 : 1;
}

void Settle() {
    QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc >= 3 && !std::strcmp(argv[1], "--make"))
        return Make(argv[2], argc == 5 && !std::strcmp(argv[3], "--size-mb") ? std::atof(argv[4]) : 14);
    if (argc != 3 || std::strcmp(argv[1], "--open")) {
        std::fprintf(stderr, "usage: open_bench --make HOME [--size-mb N] | --open HOME\n");
        return 2;
    }
    const fs::path home = argv[2];
    std::uintmax_t projectBytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home / "project"))
        if (entry.is_regular_file()) projectBytes += entry.file_size();

    QApplication app(argc, argv);
    QTranslator translator;
    bw::gui::PrepareApplication(translator);
    bench::AnsweringDialogs dialogs;
    dialogs.file = QString::fromStdString((home / "project" / "Bench.bwk").string());
    bw::gui::TMAIN window(home, home / "open_bench.ini", dialogs);
    window.show();
    Settle();
    const double empty = bench::ResidentMb();

    // The open as the user starts it, until the window has drawn the result.
    QElapsedTimer t;
    t.start();
    window.findChild<QAction*>(QStringLiteral("mnProjectOpen1"))->trigger();
    Settle();
    const double openMs = t.nsecsElapsed() / 1e6;
    const double afterOpen = bench::PeakResidentMb();

    window.findChild<QAction*>(QStringLiteral("mnLongText1"))->trigger();
    for (const bw::SectionInfo& row : bw::kSectionTable) {
        window.longTextPage()->SelectSection(row.id);
        Settle();
    }
    const double afterSections = bench::ResidentMb();
    window.findChild<QAction*>(QStringLiteral("mnPreview1"))->trigger();
    Settle();
    const double peak = bench::PeakResidentMb();
    const double afterPreview = bench::ResidentMb();
    const double project = static_cast<double>(projectBytes) / 1048576.0;
    // One line: project MB, open ms, resident MB (empty window, peak after open, after every
    // section, after the preview, peak), peak / project.
    std::printf("%.1f %.0f %.0f %.0f %.0f %.0f %.0f %.1f\n", project, openMs, empty, afterOpen, afterSections,
                afterPreview, peak, peak / project);
    return 0;
}
