#pragma once
// What the GUI benchmarks share: the generated section text, a dialog service that answers
// without a person, and the figures they print.

#include "gui/controls/DialogService.h"
#include "project/readme_project.h"
#include "text/cp932.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

// One section of about size bytes: CR LF lines of ASCII and Japanese, short and long, about a
// fifth of them wider than the wrap width.
inline std::string MakeSection(std::size_t size, std::mt19937& rng) {
    const std::string words[] = {
        "Brindlewocket",  "readme",  bw::Sjis("説明書"),           bw::Sjis("インストール"),
        bw::Sjis("ｶﾀｶﾅ"), "version", bw::Sjis("漢字かな交じり文"), "a"};
    std::string text;
    text.reserve(size + 200);
    while (text.size() < size) {
        const std::size_t width = rng() % 5 == 0 ? 80 + rng() % 120 : 10 + rng() % 60;
        std::size_t line = 0;
        while (line < width) {
            const std::string& w = words[rng() % std::size(words)];
            text += w;
            text += ' ';
            line += w.size() + 1;
        }
        text += "\r\n";
    }
    return text;
}

/// Fills the project's sections with about sizeMb of MakeSection's text in all, the same
/// text every run; the bytes written.
inline std::size_t FillSections(bw::ReadMeProject& p, double sizeMb) {
    std::mt19937 rng(4);
    std::size_t total = 0;
    for (std::string& section : p.SectionText) {
        section = MakeSection(static_cast<std::size_t>(sizeMb * 1024 * 1024 / bw::kSectionCount), rng);
        total += section.size();
    }
    return total;
}

/// Median, least and greatest of the figures.
struct Spread {
    double median, min, max;
};
inline Spread SpreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}
/// The q-quantile (0..1) of the figures.
inline double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

/// Resident memory now, and the most it has been, in MB.
inline double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}
inline double PeakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/// Answers every file-open dialog with one path and every message box with its first button,
/// printing the message so that a failure is seen.
class AnsweringDialogs : public bw::gui::DialogService {
  public:
    QString file;
    Answer message(QWidget*, const QString& text, const QString&, Buttons, Icon) override {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        return Answer::Ok;
    }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return file; }
    QString saveFile(QWidget*, const QString&, const QString&, const QStringList&, const QString&) override {
        return {};
    }
    std::optional<QString> prompt(QWidget*, const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QString browseFolder(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
};

} // namespace bench
