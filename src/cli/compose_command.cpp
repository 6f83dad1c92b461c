// brindlewocket-cli compose: composes the ReadMe of a project as the preview shows it after
// opening the project, and writes it as CP932 with CR LF line ends (or UTF-8, LF), or its
// README.md.
//
// Exit codes: 0 composed (missing section files are warned about), 1 the project, its
// layout or the output could not be read or written, 2 usage error.

#include "cli/compose_command.h"

#include "cli/cli_support.h"
#include "composer/composer.h"
#include "composer/markdown.h"
#include "project/project_store.h"
#include "project/user_layouts.h"
#include "shell/readme_output.h"
#include "text/cp932.h"
#include "text/files.h"
#include "text/platform.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

using bw::cli::kExitFailure;
using bw::cli::Say;
using bw::cli::Utf8;

const bw::cli::CommandHelp kComposeHelp = {
    "compose PROJECT.bwk [--home DIR] [--date TEXT] [--output FILE]\n"
    "                         [--format text|markdown] [--encoding cp932|utf-8] [--eol crlf|lf]",
    {}, // the top-level help shows this command's whole usage
    "プロジェクトの ReadMe を、プロジェクトを開いた直後のプレビューと同じ内容で作り、\n"
    "Shift_JIS (CP932)、改行 CR LF で標準出力か FILE に書き出します。\n"
    "\n"
    "  PROJECT.bwk    プロジェクトファイル\n"
    "  --home DIR     project/ と template/ のあるプログラムフォルダ\n"
    "                 (既定: この実行ファイルのフォルダ、インストール版は $XDG_DATA_HOME/brindlewocket)\n"
    "  --date TEXT    最終更新日 (既定: 今日の yyyy/mm/dd)\n"
    "  --output FILE  出力先のファイル (既定、または - のとき: 標準出力)\n"
    "  --format       text: ReadMe (既定)、markdown: README.md (UTF-8、改行 LF)\n"
    "  --encoding     text の文字コード: cp932 (既定) か utf-8\n"
    "  --eol          text の改行: crlf (既定) か lf\n",
    "終了コード: 0 完了 (存在しないセクションファイルは警告)、1 読み書きの失敗、2 使い方の誤り\n",
};

namespace {

// What --format, --encoding and --eol ask for.
struct OutputForm {
    bool markdown = false;
    bool utf8 = false;
    std::string_view eol = "\r\n";
};

// Checks the values of --format, --encoding and --eol; returns an error text for a usage error.
std::optional<std::string> ParseOutputForm(const bw::cli::Arguments& args, OutputForm& form) {
    auto choose = [](const std::optional<std::string>& value, std::string_view name, std::string_view first,
                     std::string_view second, bool& isSecond) -> std::optional<std::string> {
        if (!value || *value == first) return std::nullopt;
        if (*value == second) {
            isSecond = true;
            return std::nullopt;
        }
        return std::string(name) + " は " + std::string(first) + " か " + std::string(second) +
               " です: " + *value;
    };
    bool lf = false;
    const std::optional<std::string> encoding = args.value("--encoding"), eol = args.value("--eol");
    if (auto e = choose(args.value("--format"), "--format", "text", "markdown", form.markdown)) return e;
    if (auto e = choose(encoding, "--encoding", "cp932", "utf-8", form.utf8)) return e;
    if (auto e = choose(eol, "--eol", "crlf", "lf", lf)) return e;
    if (form.markdown && (encoding || eol))
        return std::string(
            "README.md は UTF-8、改行 LF です: --encoding と --eol は text 形式だけに使えます");
    if (lf) form.eol = "\n";
    return std::nullopt;
}

// Writes the ReadMe lines in the text form asked for; UTF-8 lines are decoded one by one and
// bytes that do not decode are written as U+FFFD and reported.
void WriteReadMeText(const bw::ComposerState& state, const bw::ReadMeProject& p, const OutputForm& form,
                     bw::ReadMeWriter& out) {
    if (!form.utf8) {
        bw::ForEachReadMeLine(state, p,
                              [&](std::string_view head, std::string_view tail) { out.Line(head, tail); });
        return;
    }
    std::size_t lineNo = 0, bad = 0, firstBadLine = 0;
    std::string line;
    bw::ForEachReadMeLine(state, p, [&](std::string_view head, std::string_view tail) {
        ++lineNo;
        line.assign(head).append(tail);
        const std::size_t before = bad;
        out.Line(bw::Cp932ToUtf8Replacing(line, bad), {});
        if (bad != before && firstBadLine == 0) firstBadLine = lineNo;
    });
    if (bad > 0)
        Say("警告: Shift_JIS として読めないバイトが " + std::to_string(bad) +
            " 個あり、U+FFFD で書きました (最初は " + std::to_string(firstBadLine) + " 行目)");
}

// Writes the README.md; the places of bytes that do not decode are reported.
void WriteMarkdown(const bw::ReadMeProject& p, bw::ReadMeWriter& out) {
    const bw::MarkdownText md = bw::ComposeMarkdown(p);
    out.Bytes(md.utf8);
    for (const bw::UndecodablePlace& place : md.undecodable)
        Say("警告: " + Utf8(place.caption) +
            (place.line > 0 ? " " + std::to_string(place.line) + " 行目" : "") +
            ": Shift_JIS として読めないバイトを U+FFFD で書きました");
}

} // namespace

int RunComposeCommand(int argc, char** argv) {
    const bw::cli::CommandLine command = bw::cli::ReadCommandLine(
        argc, argv, kComposeHelp, {"--home", "--date", "--output", "--format", "--encoding", "--eol"});
    if (command.done) return *command.done;
    const bw::cli::Arguments& args = command.args;
    if (const std::optional<std::string> error = bw::cli::OneProjectFileError(args))
        return command.UsageError(*error);
    OutputForm form;
    if (const std::optional<std::string> error = ParseOutputForm(args, form))
        return command.UsageError(*error);
    // Start-up values only: the settings file of an installed program is not consulted.
    const bw::cli::OpenedProject opened = bw::cli::OpenForCommand(command, "このセクションは出力しません");
    if (opened.exitCode != 0) return opened.exitCode;
    const bw::ReadMeProject& p = opened.record;
    // "-" is standard output, as for most tools; a file of that name is "./-".
    const std::optional<std::string> outputArg = args.value("--output");
    const std::optional<fs::path> output =
        outputArg && *outputArg != "-" ? std::optional<fs::path>(*outputArg) : std::nullopt;

    bw::ComposerState state;
    const bw::HeaderChoice header = bw::HeaderChoiceFromOptions(p.Preview);
    const bw::RefreshOutcome refresh = bw::RefreshHeader(state, p, header, opened.folders.home);
    if (!refresh.ok()) {
        const std::optional<std::string> name = bw::Cp932ToUtf8(header.layoutName);
        Say("ユーザ定義レイアウトを読み込めません: " +
            (bw::UserLayoutFolder(opened.folders.home) / name.value_or(Utf8(header.layoutName))).string() +
            " (" + Utf8(refresh.message()) + ")");
        return kExitFailure;
    }
    // The ReadMe is streamed line by line rather than kept whole as the preview keeps it.
    std::optional<bw::ReadMeWriter> out;
    if (output)
        out.emplace(*output, form.eol);
    else
        out.emplace(bw::os::kStandardOutput, form.eol);
    if (form.markdown)
        WriteMarkdown(p, *out);
    else
        WriteReadMeText(state, p, form, *out);
    if (const bw::Outcome<> finished = out->Finish(); !finished) {
        Say((output ? Utf8(finished.failure()) : std::string("標準出力に書き込めません")) + " (" +
            std::strerror(finished.failure().code) + ")");
        return kExitFailure;
    }
    return 0;
}
