#pragma once
// What the subcommands of brindlewocket-cli share: messages on standard error, the argument
// parser, and opening a project as the window does right after start-up.

#include "project/project_store.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw::cli {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

/// Writes "brindlewocket-cli: " + utf8 and a line break to standard error.
void Say(const std::string& utf8);

/// A program message (CP932) for the terminal.
std::string Utf8(const std::string& cp932);
/// A failure's message for the terminal, the file it names as the file system names it.
std::string Utf8(const Failure& failure);

/// utf8 with every control byte (0x00-0x1F, 0x7F) written as "\xNN": text from a project must
/// not move the cursor, clear the screen or break a line on a terminal or in a pipe.
std::string EscapeControls(std::string_view utf8);

/// What a command says about itself; each command has one, and the help texts are made of it.
struct CommandHelp {
    std::string_view synopsis; ///< the command line after "brindlewocket-cli "
    std::string_view summary;  ///< what it does, in a line or two, for the list of commands
    std::string_view details;  ///< what it does in full and its arguments, for its own usage
    std::string_view exits;    ///< its exit codes, one line
};

/// The command's own usage text: "使い方: " and the synopsis, the details and the exit codes.
std::string UsageText(const CommandHelp& help);

/// The command as the top-level help lists it: the synopsis, the summary and the exit codes.
std::string ListedText(const CommandHelp& help);

/// Says what, then the usage text on standard error; returns kExitUsage.
int UsageError(const std::string& what, std::string_view usage);

/// True when argv[2] asks for the command's help ("--help" or "-h").
bool AsksForHelp(int argc, char** argv);

/// The arguments after the command word: options from `names` with a value ("--home DIR" or
/// "--home=DIR", each at most once) and the other arguments in order.
struct Arguments {
    std::map<std::string, std::string, std::less<>> values;
    std::vector<std::string> positional;
    std::optional<std::string> value(std::string_view name) const;
};

/// Parses argv[2...]; an error text for a usage error (unknown option, missing or repeated value).
std::optional<std::string> ParseArguments(int argc, char** argv, const std::vector<std::string_view>& names,
                                          Arguments& out);

/// A command's line once its help and the usage errors of its options are dealt with.
struct CommandLine {
    std::string usage; ///< the command's usage text (UsageText)
    Arguments args;
    std::optional<int> done; ///< the exit code when nothing is left to do (after the help, a usage error)
    /// Says what, then the usage on standard error; returns kExitUsage.
    int UsageError(const std::string& what) const;
};

/// Prints the command's usage on standard output when argv asks for its help; otherwise
/// parses argv[2...] with the options named, saying a usage error.
CommandLine ReadCommandLine(int argc, char** argv, const CommandHelp& help,
                            const std::vector<std::string_view>& options);

/// The usage error of a command that takes one project file when the other arguments are not
/// exactly one.
std::optional<std::string> OneProjectFileError(const Arguments& args);

/// The program folder of --home (default: the executable's folder); nullopt with a usage error
/// text in error when it is not a folder.
std::optional<ProgramFolders> ProgramFoldersOf(const Arguments& args, std::string& error);

/// A project opened as the window opens it after start-up (start-up values, no settings file;
/// --date as the last update date when given).
struct OpenedProject {
    ProgramFolders folders; ///< the program folder of --home
    ReadMeProject record;
    int exitCode = 0; ///< 0 when the record is loaded; else what the command returns
};

/// Opens line.args.positional[0] below the program folder of --home; a folder that is not there
/// and a --date that cannot be stored are usage errors. Says every missing section file (with
/// what the command does without it) and why an open failed.
OpenedProject OpenForCommand(const CommandLine& line, std::string_view missingTail);

} // namespace bw::cli
