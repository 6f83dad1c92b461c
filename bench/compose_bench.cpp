// Times `brindlewocket-cli compose` on generated projects of about 50 MB (a mixed one and a
// wrap-heavy one) against a user-space copy of the same section files in 1 MB blocks, `cat`
// and `sed 's/^/      /'`, interleaved, and reports the composer's peak memory. See
// bench/README.md. Also its own yardstick: compose_bench --copy [--flush OUT] FILE...

#include "project/project_store.h"
#include "text/cp932.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The result of one child run: wall seconds, the peak resident size that wait4 reports for that
// child alone (ru_maxrss, in KiB on Linux), and an exit code in which death by signal N becomes
// 128 + N.
struct Measure {
    double seconds = 0;
    long peakKiB = 0;
    int exitCode = 0;
};

// Runs argv with stdout sent to outFile; wall time and the child's peak resident size.
Measure RunOnce(const std::vector<std::string>& args, const fs::path& outFile,
                const std::vector<std::string>& env = {}) {
    // The clock starts before fork, so the time includes fork, exec, the whole run and the wait,
    // the same overhead for the composer and every yardstick.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    // In the child, standard output is replaced by outFile, truncated each time, so every run
    // writes a fresh file and the files do not grow across runs.
    if (pid == 0) {
        const int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDOUT_FILENO);
        // The entries, such as "LC_ALL=C", change only the child's environment; the parent's stays
        // as it was for the commands run after.
        for (const auto& e : env)
            ::putenv(const_cast<char*>(e.c_str()));
        // execvp needs a null-terminated char* array, and it searches PATH for args[0], so "cat"
        // and "sed" need no full path.
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    // The rusage filled by wait4 belongs to the waited child, so peakKiB never includes this
    // benchmark's own memory.
    Measure m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakKiB = usage.ru_maxrss;
    // A child killed by SIGKILL (9) gives 137 here, and Runs::add treats it like any other failing
    // exit code.
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m;
}

// Every run of one command: wall times and the largest peak memory.
struct Runs {
    // One wall time per run, in the order of the runs; peakKiB keeps the largest child peak seen.
    std::vector<double> seconds;
    long peakKiB = 0;
    // Any non-zero exit code ends the whole benchmark at once, so a failing command never
    // contributes figures to a row.
    void add(const Measure& m, const std::string& name) {
        if (m.exitCode != 0) {
            std::fprintf(stderr, "%s failed with exit code %d\n", name.c_str(), m.exitCode);
            std::exit(1);
        }
        seconds.push_back(m.seconds);
        peakKiB = std::max(peakKiB, m.peakKiB);
    }
    // Sorts a copy and takes the element at size / 2: with 15 runs the 8th smallest, and with 4
    // runs the upper of the two middle values.
    double median() const {
        std::vector<double> v = seconds;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double min() const { return *std::min_element(seconds.begin(), seconds.end()); }
    double max() const { return *std::max_element(seconds.begin(), seconds.end()); }
};

// The yardstick: reads the files in 1 MB blocks and writes them to standard output, or to
// out followed by the flushes --output does (the file, then its folder).
int Copy(const std::vector<std::string>& files, const char* out) {
    // With no out, the copy writes to standard output, which RunOnce has already redirected into
    // its file.
    const int to = out ? ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644) : STDOUT_FILENO;
    if (to < 0) return 1;
    // 1 << 20 is 1,048,576 bytes, the block size the printed row calls 1 MB.
    std::vector<char> block(1 << 20);
    for (const std::string& file : files) {
        const int from = ::open(file.c_str(), O_RDONLY);
        if (from < 0) return 1;
        // Reads until read returns 0 at end of file; the inner loop repeats write until the whole
        // block is out, since write may take fewer bytes than asked.
        for (ssize_t n; (n = ::read(from, block.data(), block.size())) > 0;)
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = ::write(to, block.data() + done, static_cast<std::size_t>(n - done));
                if (w <= 0) return 1;
                done += w;
            }
        ::close(from);
    }
    // The file is flushed first and its folder after, so both the data and the folder entry reach
    // the disk, the same pair of flushes the composer's --output is compared with.
    if (out) {
        if (::fsync(to) != 0) return 1;
        ::close(to);
        const int folder = ::open(fs::path(out).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
        if (folder < 0 || ::fsync(folder) != 0) return 1;
        ::close(folder);
    }
    return 0;
}

// Deterministic text: short and long ASCII lines with words, short and long Japanese lines,
// empty lines; about a fifth of the lines are longer than 70 bytes.
class TextMaker {
  public:
    explicit TextMaker(bool wrapHeavy) : wrapHeavy_(wrapHeavy) {}
    // Out of ten draws: one empty line, three word lines of 20 to 64 bytes, one of 75 to 194
    // bytes, three Japanese lines of 10 to 33 characters, one of 36 to 75 characters, and one list
    // item.
    std::string Line() {
        if (wrapHeavy_) return WrapHeavyLine();
        switch (Next() % 10) {
        case 0:
            return "";
        case 1:
        case 2:
        case 3:
            return Words(20 + Next() % 45);
        case 4:
            return Words(75 + Next() % 120);
        case 5:
        case 6:
        case 7:
            return Japanese(10 + Next() % 24);
        case 8:
            return Japanese(36 + Next() % 40);
        default:
            // A list item is "  - ", then 10 to 39 bytes of words, then a single Japanese
            // character.
            return "  - " + Words(10 + Next() % 30) + japanese_[Next() % japanese_.size()];
        }
    }

  private:
    // Half the lines Japanese and wider than the wrap width, some ASCII lines with words longer
    // than a line, some half-width katakana.
    std::string WrapHeavyLine() {
        // Out of ten draws: five Japanese lines of 40 to 119 characters, one line around a single
        // long word, one line of 30 to 149 characters from the Kana table, one empty line and two
        // word lines of 20 to 119 bytes.
        switch (Next() % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            return Japanese(40 + Next() % 80);
        case 5:
            return Words(20 + Next() % 40) + " " + LongWord(80 + Next() % 100) + " " +
                   Words(10 + Next() % 30);
        case 6:
            return Kana(30 + Next() % 120);
        case 7:
            return "";
        default:
            return Words(20 + Next() % 100);
        }
    }
    // Appends one letter at a time until s reaches bytes; callers ask for at least 80 bytes, so
    // the result is always exactly bytes long.
    std::string LongWord(std::size_t bytes) {
        std::string s = "http://example.jp/";
        while (s.size() < bytes)
            s += static_cast<char>('a' + Next() % 26);
        return s;
    }
    // Each character is one single-byte entry from the table, so chars is also the byte count; one
    // entry is a space, which gives the line places to break.
    std::string Kana(std::size_t chars) {
        static const char* const kana[] = {"\xB1", "\xB2", "\xB3", "\xB6", "\xB7",
                                           "\xBB", "\xC0", "\xC5", "\xDD", " "};
        std::string s;
        for (std::size_t i = 0; i < chars; ++i)
            s += kana[Next() % 10];
        return s;
    }

    bool wrapHeavy_;
    // A linear congruential generator with a fixed seed, so every run produces the same text; the
    // low 8 bits are dropped because their period is short in this kind of generator.
    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // Appends whole words until s holds at least bytes, so the result can overshoot by most of a
    // word: asked for 20 bytes, it can return 28.
    std::string Words(std::size_t bytes) {
        static const char* const words[] = {"the",
                                            "readme",
                                            "install",
                                            "folder",
                                            "version",
                                            "setup.exe",
                                            "C:\\Program Files\\Demo",
                                            "http://example.jp/",
                                            "option",
                                            "a"};
        std::string s;
        while (s.size() < bytes) {
            if (!s.empty()) s += ' ';
            s += words[Next() % 10];
        }
        return s;
    }
    // Counts characters, not bytes; each entry is already converted by bw::Sjis, so a line's byte
    // length depends on the entries drawn.
    std::string Japanese(std::size_t chars) {
        std::string s;
        for (std::size_t i = 0; i < chars; ++i)
            s += japanese_[Next() % japanese_.size()];
        return s;
    }

    std::uint32_t state_ = 12345;
    // The list is built once for each TextMaker by the lambda, which is called right where it is
    // defined.
    std::vector<std::string> japanese_ = [] {
        std::vector<std::string> v;
        for (const char* c :
             {"あ", "の", "ソ", "表", "能", "ー", "、", "。", "ﾃ", "ｽ", "ﾄ", "漢", "字", "予", "十"})
            v.push_back(bw::Sjis(c));
        return v;
    }();
};

// Writes project Bench below home with sections totalling about totalBytes; returns the
// section files.
std::vector<fs::path> MakeProject(const fs::path& home, std::size_t totalBytes, bool wrapHeavy) {
    // Layout: home/project/Bench.bwk is the project file, and the folder home/project/Bench holds
    // Bench.ini and one file per section.
    const fs::path projects = home / "project", folder = projects / "Bench";
    fs::create_directories(folder);
    // Both files are opened in binary mode, so the CR LF line ends are written exactly as given.
    std::ofstream(projects / "Bench.bwk", std::ios::binary) << bw::ProjectFileText("Bench");
    std::ofstream(folder / "Bench.ini", std::ios::binary)
        << "[OneLine]\r\nSoftName=Bench\r\nVersion=1.0\r\nProducer=bench\r\n"
        << "[LongWord]\r\nOther1Title=One\r\nOther2Title=Two\r\nOther3Title=Three\r\n";
    TextMaker maker(wrapHeavy);
    std::vector<fs::path> files;
    for (const bw::SectionInfo& row : bw::kSectionTable) {
        // SectionFileName gives a CP932 name, which is converted to UTF-8 for the file system
        // path.
        const fs::path path = folder / *bw::Cp932ToUtf8(bw::SectionFileName(row.id));
        std::string text;
        text.reserve(totalBytes / bw::kSectionCount + 256);
        // Each section gets whole lines until it reaches totalBytes / kSectionCount, so it can go
        // past that by one line and its CR LF, and the total is slightly above totalBytes.
        while (text.size() < totalBytes / bw::kSectionCount)
            text += maker.Line() + "\r\n";
        std::ofstream(path, std::ios::binary) << text;
        files.push_back(path);
    }
    return files;
}

// Times every command of one data set, interleaved, and prints the rows.
// Another build of the composer timed in the same runs (--compare NAME PATH), e.g. the last
// release or a build with other options, so that the two are compared side by side.
struct OtherCli {
    // The display name printed in the row, and the path executed in place of the --cli program.
    std::string name, path;
};

// Builds the data set in dir, then times every command of it, interleaved, and prints the rows.
void Bench(const std::string& cli, const std::optional<OtherCli>& other, const fs::path& dir,
           std::size_t megabytes, int runs, bool wrapHeavy) {
    const fs::path home = dir / "home", out = dir / "out.txt";
    // Megabytes are decimal here (1000 * 1000), matching the mb divisor of 1e6 used when printing.
    const std::vector<fs::path> sections = MakeProject(home, megabytes * 1000 * 1000, wrapHeavy);
    std::uintmax_t projectBytes = 0;
    // The project size counts every regular file under home, including Bench.bwk and Bench.ini,
    // and is the denominator of the memory ratio.
    for (const auto& e : fs::recursive_directory_iterator(home))
        if (e.is_regular_file()) projectBytes += e.file_size();

    // The copy runs as this same binary in --copy mode, a separate process like cat and sed, so it
    // carries the same fork and exec cost.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // Every yardstick receives the section files in table order, after its fixed arguments.
    std::vector<std::string> copyArgs{self, "--copy"}, catArgs{"cat"}, sedArgs{"sed", "s/^/      /"};
    std::vector<std::string> copyFlushArgs{self, "--copy", "--flush", (dir / "Copy.txt").string()};
    for (const auto& s : sections)
        for (auto* args : {&copyArgs, &catArgs, &sedArgs, &copyFlushArgs})
            args->push_back(s.string());
    // Like the copy, cat and sed, the composer writes to its standard output, redirected into
    // the file; --output FILE (atomic replacement, flushed) is timed against the copy followed
    // by the same flushes.
    const std::vector<std::string> composeArgs{
        cli,      "compose",   (home / "project" / "Bench.bwk").string(), "--home", home.string(),
        "--date", "2024/01/01"};
    // The --output runs have their standard output sent to stdout.txt, and the composed text goes
    // to ReadMe.txt in dir.
    std::vector<std::string> composeToFileArgs = composeArgs;
    composeToFileArgs.insert(composeToFileArgs.end(), {"--output", (dir / "ReadMe.txt").string()});

    std::vector<std::string> otherArgs = composeArgs;
    // The other build gets exactly the same arguments; only the program differs.
    if (other) otherArgs[0] = other->path;

    // This run is not timed; it only fills the page cache so that the first timed run does not
    // read from disk.
    RunOnce(catArgs, out); // bring the files into the page cache
    Runs copy, cat, sed, compose, composeToFile, copyFlush, composeNoFlush, otherCompose;
    std::uintmax_t readmeBytes = 0;
    // Each run executes every command once, in turn, so a slow moment of the machine falls on all
    // of them rather than on one.
    for (int r = 0; r < runs; ++r) {
        copy.add(RunOnce(copyArgs, out), "copy");
        cat.add(RunOnce(catArgs, out), "cat");
        // In the C locale sed works on bytes and does not decode the CP932 text as a multibyte
        // locale.
        sed.add(RunOnce(sedArgs, out, {"LC_ALL=C"}), "sed");
        compose.add(RunOnce(composeArgs, out), "compose");
        // The ReadMe size printed is taken from the composer's standard output; every run writes
        // the same text, so the last run's size stands for all.
        readmeBytes = fs::file_size(out);
        if (other) otherCompose.add(RunOnce(otherArgs, out), other->name.c_str());
        composeToFile.add(RunOnce(composeToFileArgs, dir / "stdout.txt"), "compose --output");
        copyFlush.add(RunOnce(copyFlushArgs, dir / "stdout.txt"), "copy and flush");
        // BW_NO_FLUSH must expand to a string literal, because it is joined to "LD_PRELOAD=" at
        // compile time.
        composeNoFlush.add(RunOnce(composeToFileArgs, dir / "stdout.txt", {"LD_PRELOAD=" BW_NO_FLUSH}),
                           "compose --output without fsync");
    }

    // Decimal megabytes, the same unit used to size the generated project.
    const double mb = 1e6;
    std::printf(
        "%s project: %.1f MB in 14 sections; ReadMe: %.1f MB; median (min-max) of %d interleaved runs\n",
        wrapHeavy ? "wrap-heavy" : "mixed", projectBytes / mb, readmeBytes / mb, runs);
    auto row = [](const char* name, const Runs& r, const char* note) {
        std::printf("  %-26s %6.3f s (%.3f-%.3f)  %s\n", name, r.median(), r.min(), r.max(), note);
    };
    row("copy, 1 MB blocks", copy, "(read and write in user space, as dd bs=1M does)");
    row("cat > file", cat, "(GNU cat copies file to file inside the kernel: copy_file_range)");
    row("sed 's/^/      /'", sed, "(LC_ALL=C)");
    row("brindlewocket-cli", compose, "");
    if (other) row(other->name.c_str(), otherCompose, other->path.c_str());
    row("copy + flush", copyFlush, "(the copy into a file, then fsync of the file and its folder)");
    row("... --output FILE", composeToFile, "(flushed to disk, then renamed over the previous ReadMe)");
    row("... without fsync", composeNoFlush, "");
    // peakKiB * 1024 gives bytes: 60,000 KiB prints as 61.4 MB.
    std::printf("  composer's peak memory %.1f MB\n", compose.peakKiB * 1024 / mb);
    // vsCopy above 1 means the composer is slower than the plain copy; sedFactor is how many times
    // longer sed takes than the composer.
    const double vsCopy = compose.median() / copy.median(), sedFactor = sed.median() / compose.median();
    // Peak bytes over project bytes: a 75 MB peak on a 50 MB project gives 1.50, which misses the
    // target of less than 1.5.
    const double memory = compose.peakKiB * 1024.0 / static_cast<double>(projectBytes);
    const double outputVsCopy = composeToFile.median() / copyFlush.median();
    std::printf("  compose / copy            = %5.2f  (target <= 1.2)  %s\n", vsCopy,
                vsCopy <= 1.2 ? "met" : "MISSED");
    std::printf("  sed / compose             = %5.2f  (target >= 2)    %s\n", sedFactor,
                sedFactor >= 2 ? "met" : "MISSED");
    std::printf("  memory / project          = %5.2f  (target < 1.5)   %s\n", memory,
                memory < 1.5 ? "met" : "MISSED");
    std::printf("  --output / (copy + flush) = %5.2f\n", outputVsCopy);
    // A ratio below 1 means this build is faster than the other one.
    if (other)
        std::printf("  compose / %-15s = %5.2f  (peak memory %.1f MB)\n", other->name.c_str(),
                    compose.median() / otherCompose.median(), otherCompose.peakKiB * 1024 / mb);
}

} // namespace

int main(int argc, char** argv) {
    // The benchmark runs itself in this mode as the copy yardstick: --copy [--flush OUT] FILE...
    if (argc >= 2 && !std::strcmp(argv[1], "--copy")) {
        // With --flush, argv[3] is the output file and the files start at argv[4]; without it they
        // start at argv[2].
        const bool flush = argc >= 4 && !std::strcmp(argv[2], "--flush");
        return Copy(std::vector<std::string>(argv + (flush ? 4 : 2), argv + argc), flush ? argv[3] : nullptr);
    }
    std::string cli;
    std::size_t megabytes = 50;
    int runs = 15;
    bool keep = false;
    std::optional<OtherCli> other;
    // --keep takes no value; any other name that comes last stops the parsing; an unrecognised
    // name is skipped alone, so its value is then read as a name.
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--keep")
            keep = true;
        else if (i + 1 >= argc)
            break;
        else if (name == "--compare" && i + 2 < argc) {
            other = OtherCli{argv[i + 1], argv[i + 2]};
            i += 2;
        } else if (name == "--cli")
            cli = argv[++i];
        else if (name == "--size-mb")
            megabytes = std::stoul(argv[++i]);
        else if (name == "--runs")
            runs = std::stoi(argv[++i]);
    }
    if (cli.empty()) {
        std::fprintf(
            stderr,
            "usage: compose_bench --cli PATH [--size-mb 50] [--runs 15] [--keep] [--compare NAME PATH]\n");
        return 2;
    }
    // mkdtemp replaces the XXXXXX suffix in place and creates a folder that is new and unique,
    // which is why tmpl has to be a writable array.
    char tmpl[] = "/tmp/bwbenchXXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const fs::path dir = tmpl;
    // The two data sets use the same options, in separate subfolders, so their files never mix.
    Bench(cli, other, dir / "mixed", megabytes, runs, false);
    Bench(cli, other, dir / "wrap-heavy", megabytes, runs, true);
    // With --keep the generated projects and outputs stay on disk for inspection; otherwise
    // everything under dir is removed.
    if (keep)
        std::printf("projects kept in %s\n", dir.c_str());
    else
        fs::remove_all(dir);
    return 0;
}
