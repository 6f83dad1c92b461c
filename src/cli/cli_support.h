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

/// Says what, then the command's usage text on standard error; returns kExitUsage.
int UsageError(const std::string& what, const char* usage);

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

/// The program folder of --home (default: the executable's folder); nullopt with a usage error
/// text in error when it is not a folder.
std::optional<ProgramFolders> ProgramFoldersOf(const Arguments& args, std::string& error);

/// A project opened as the window opens it after start-up (start-up values, no settings file;
/// --date as the last update date when given).
struct OpenedProject {
    ReadMeProject record;
    int exitCode = 0; ///< 0 when the record is loaded; else what the command returns
};

/// Opens args.positional[0] below folders; says every missing section file (with what the
/// command does without it) and why an open failed.
OpenedProject OpenForCommand(const Arguments& args, const ProgramFolders& folders, const char* usage,
                             std::string_view missingTail);

} // namespace bw::cli
