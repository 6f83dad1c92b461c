// Start-up to the first painted main window, against a minimal Qt window program: each is
// started many times in turn (interleaved, so that a busy moment of the machine hits both) and
// the median wall times from spawn to exit are compared, with their spread.
// Usage: startup_bench PROGRAM MINIMAL [--runs N]   (run by bench/gui_bench.sh)

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

double RunMs(const char* program) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    char* argv[] = {const_cast<char*>(program), nullptr};
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        std::perror(program);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", program);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Spread {
    double median, min, max;
};
Spread SpreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_bench PROGRAM MINIMAL [--runs N]\n");
        return 2;
    }
    int runs = 15;
    if (argc == 5 && !std::strcmp(argv[3], "--runs")) runs = std::max(1, std::atoi(argv[4]));
    RunMs(argv[1]); // warm the file cache for both
    RunMs(argv[2]);
    std::vector<double> program, minimal;
    for (int r = 0; r < runs; ++r) {
        program.push_back(RunMs(argv[1]));
        minimal.push_back(RunMs(argv[2]));
    }
    const Spread a = SpreadOf(program), b = SpreadOf(minimal);
    std::vector<double> ratios;
    for (int r = 0; r < runs; ++r)
        ratios.push_back(program[r] / minimal[r]);
    const Spread q = SpreadOf(ratios);
    std::printf("start-up to the first painted main window: %7.1f ms (%.1f-%.1f), median of %d\n", a.median,
                a.min, a.max, runs);
    std::printf("minimal Qt window program:                 %7.1f ms (%.1f-%.1f)\n", b.median, b.min, b.max);
    std::printf(
        "ratio of the medians %.2f; ratio of each run with the minimal run after it %.2f (%.2f-%.2f)\n",
        a.median / b.median, q.median, q.min, q.max);
    return 0;
}
