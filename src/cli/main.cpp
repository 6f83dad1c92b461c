// brindlewocket-cli: the program's work without a window, one command a run (compose, check,
// import; each in its own file). "brindlewocket-cli --help" lists them.

#include "cli/check_command.h"
#include "cli/cli_support.h"
#include "cli/compose_command.h"
#include "cli/import_command.h"
#include "text/files.h"
#include "text/platform.h"

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

using bw::cli::kExitFailure;
using bw::cli::Say;
using bw::cli::Utf8;

namespace {

struct Command {
    std::string_view name;
    int (*run)(int argc, char** argv);
    const bw::cli::CommandHelp& help;
};
const Command kCommands[] = {
    {"compose", RunComposeCommand, kComposeHelp},
    {"check", RunCheckCommand, kCheckHelp},
    {"import", RunImportCommand, kImportHelp},
};

// The help without a command: compose's whole usage, then every other command in short.
std::string TopLevelUsage() {
    std::string usage = bw::cli::UsageText(kCommands[0].help);
    for (std::size_t i = 1; i < std::size(kCommands); ++i)
        usage += "\n" + bw::cli::ListedText(kCommands[i].help);
    return usage;
}

} // namespace

int main(int argc, char** systemArgv) {
    bw::os::PrepareConsoleProgram();
    // The arguments as UTF-8 on every system, in argv's form for the commands.
    std::vector<std::string> arguments = bw::os::Arguments(argc, systemArgv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    char** argv = pointers.data();
    if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(TopLevelUsage().c_str(), stdout);
        return 0;
    }
    // A signal must not leave the temporary name of a half-made output behind.
    bw::RemoveTemporaryFilesOnSignals();
    try {
        if (argc < 2) return bw::cli::UsageError("コマンドがありません", TopLevelUsage());
        for (const Command& command : kCommands)
            if (argv[1] == command.name) return command.run(argc, argv);
        return bw::cli::UsageError("不明なコマンド " + std::string(argv[1]), TopLevelUsage());
    } catch (const std::bad_alloc&) {
        // Unwinding has removed any temporary file; the old output is as it was.
        Say(Utf8(bw::OutOfMemoryMessage()));
        return kExitFailure;
    }
}
