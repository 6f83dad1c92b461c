/*
 * Shared plumbing for the brindlewocket-cli commands: prefixed messages on stderr, CP932 text
 * converted for them, usage text built from a command's help, option parsing, and opening the
 * project a command names. A command calls ReadCommandLine first and returns done when it is set,
 * then calls OpenForCommand. That call resolves the program folders, applies --date and opens the
 * project into a record seeded with the start-up defaults. Problems become the exit code in its
 * result: a usage error for a missing folder or a bad date, kExitFailure when the open fails.
 */
#include "cli/cli_support.h"

#include "text/cp932.h"
#include "text/files.h"
#include "text/numbers.h"

#include <cstdio>

namespace bw::cli {

namespace fs = std::filesystem;

void Say(const std::string& utf8) {
    std::fputs(("brindlewocket-cli: " + utf8 + "\n").c_str(), stderr);
}

std::string Utf8(const std::string& cp932) {
    return Cp932ToDisplayUtf8(cp932);
}

// When the message has text around a path, the path's own bytes are kept and only the pieces
// before and after it are converted from CP932; otherwise the whole message is converted.
std::string Utf8(const Failure& failure) {
    const std::optional<AroundPath> around = MessageAroundPath(failure);
    if (!around) return Utf8(failure.message);
    return Cp932ToDisplayUtf8(around->before) + failure.path.string() + Cp932ToDisplayUtf8(around->after);
}

// Bytes below 0x20 and DEL become \xHH in upper-case hex (a tab gives \x09), so a message stays on
// one line. Bytes 0x80 and up pass through untouched, which leaves UTF-8 sequences whole.
std::string EscapeControls(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            out += "\\x" + UpperHex(byte, 2);
        else
            out += c;
    }
    return out;
}

std::string UsageText(const CommandHelp& help) {
    return "使い方: brindlewocket-cli " + std::string(help.synopsis) + "\n\n" + std::string(help.details) +
           "\n" + std::string(help.exits);
}

std::string ListedText(const CommandHelp& help) {
    return "       brindlewocket-cli " + std::string(help.synopsis) + "\n\n" + std::string(help.summary) +
           std::string(help.exits);
}

int UsageError(const std::string& what, std::string_view usage) {
    Say(what);
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    return kExitUsage;
}

// Help counts only as the first argument after the command name.
bool AsksForHelp(int argc, char** argv) {
    return argc >= 3 && (std::string_view(argv[2]) == "--help" || std::string_view(argv[2]) == "-h");
}

std::optional<std::string> Arguments::value(std::string_view name) const {
    const auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
}

// Reading starts at argv[2]. "-" and anything not starting with "-" are positional. "--name=value"
// splits at the first "=", a single-dash option is matched whole, and otherwise the next argument
// is taken as the value even if it starts with "-". The first error is returned as a message, and
// out may already be partly filled by then.
std::optional<std::string> ParseArguments(int argc, char** argv, const std::vector<std::string_view>& names,
                                          Arguments& out) {
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!arg.starts_with("-") || arg == "-") {
            out.positional.emplace_back(arg);
            continue;
        }
        const std::size_t eq = arg.find('=');
        const std::string_view name = arg.starts_with("--") ? arg.substr(0, eq) : arg;
        bool known = false;
        for (const std::string_view n : names)
            known = known || n == name;
        if (!known) return "不明なオプション " + std::string(arg);
        if (out.values.contains(name)) return std::string(name) + " が二度指定されています";
        std::string value;
        if (eq != std::string_view::npos)
            value = std::string(arg.substr(eq + 1));
        else if (i + 1 < argc)
            value = argv[++i];
        else
            return std::string(name) + " に値がありません";
        out.values.emplace(std::string(name), std::move(value));
    }
    return std::nullopt;
}

int CommandLine::UsageError(const std::string& what) const {
    return cli::UsageError(what, usage);
}

CommandLine ReadCommandLine(int argc, char** argv, const CommandHelp& help,
                            const std::vector<std::string_view>& options) {
    // done is set only when the command should stop: 0 after help is printed to stdout, or the
    // usage exit code after a parse error.
    CommandLine line{UsageText(help), {}, std::nullopt};
    if (AsksForHelp(argc, argv)) {
        std::fputs(line.usage.c_str(), stdout);
        line.done = 0;
    } else if (const std::optional<std::string> error = ParseArguments(argc, argv, options, line.args)) {
        line.done = line.UsageError(*error);
    }
    return line;
}

std::optional<std::string> OneProjectFileError(const Arguments& args) {
    if (args.positional.empty()) return "プロジェクトファイルが指定されていません";
    if (args.positional.size() > 1)
        return "プロジェクトファイルは一つだけ指定してください: " + args.positional[1];
    return std::nullopt;
}

std::optional<ProgramFolders> ProgramFoldersOf(const Arguments& args, std::string& error) {
    const std::optional<std::string> home = args.value("--home");
    ProgramFolders folders;
    if (home) {
        folders.home = *home;
    } else {
        // The window program's folders: beside a portable copy (which has project/ or the
        // window's settings file there), else the user's own, made on the first use.
        const ProgramPlaces places =
            ChooseProgramPlaces(FolderSituationOf(ExecutableFolder() / "brindlewocket.ini"));
        // A failure to prepare the user folders is only reported; the directory check below
        // decides whether the command goes on.
        if (const Outcome<> prepared = PrepareUserFolders(places); !prepared) Say(Utf8(prepared.failure()));
        folders = places.folders;
    }
    std::error_code ec;
    // An error from the check counts the same as a missing folder.
    if (!fs::is_directory(folders.home, ec)) {
        error = "プログラムフォルダがありません: " + folders.home.string();
        return std::nullopt;
    }
    return folders;
}

OpenedProject OpenForCommand(const CommandLine& line, std::string_view missingTail) {
    const Arguments& args = line.args;
    // An exit code of 0 means success; the record starts from the start-up defaults, so the open
    // and --date build on them.
    OpenedProject out{{}, StartupDefaults(), 0};
    std::string error;
    const std::optional<ProgramFolders> folders = ProgramFoldersOf(args, error);
    if (!folders) {
        out.exitCode = line.UsageError(error);
        return out;
    }
    out.folders = *folders;
    // The date must convert to CP932 with no character refused and no control byte in it, or the
    // command stops with a usage error.
    if (const std::optional<std::string> date = args.value("--date")) {
        EncodeResult bytes = DisplayUtf8ToCp932(*date);
        if (!bytes.ok) {
            out.exitCode =
                line.UsageError("--date の文字 " + bytes.badCharacter + " は Shift_JIS で表せません");
            return out;
        }
        // A line break would add a line to the ReadMe, any other control byte a raw byte.
        if (const std::size_t at = FindControlByte(bytes.bytes); at != std::string::npos) {
            out.exitCode = line.UsageError("--date に制御文字（0x" +
                                           UpperHex(static_cast<unsigned char>(bytes.bytes[at]), 2) +
                                           "）は使用できません");
            return out;
        }
        out.record.LastUpDate = std::move(bytes.bytes);
    }
    // at(0) assumes the caller has already checked OneProjectFileError; with no positional
    // argument it throws.
    const fs::path project = args.positional.at(0);
    const OpenOutcome open = OpenProject(out.record, out.folders, project);
    // Missing section files only bring a warning each; they do not fail the open.
    for (const Section k : MissingSections(open))
        Say("警告: " + Utf8(SectionCaption(k)) + " のファイルが存在しません。" + std::string(missingTail) +
            " (" + out.record.SectionPath[k].string() + ")");
    if (!open) {
        // A refused file is named, since its message does not name it.
        Say((open.failure().rejected ? project.string() + ": " : std::string()) + Utf8(open.failure()));
        out.exitCode = kExitFailure;
    }
    return out;
}

} // namespace bw::cli
