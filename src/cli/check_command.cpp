// brindlewocket-cli check PROJECT.bwk [--home DIR] [--date TEXT]
//
// Checks the project and the ReadMe it composes, as the window's "ReadMeのチェック(&K)" does,
// and prints one finding a line, "CODE<TAB>WHERE<TAB>MESSAGE", in UTF-8.
// Exit codes: 0 no findings, 3 findings, 1 the project or its layout could not be read,
// 2 usage error.

#include "cli/check_command.h"

#include "cli/cli_support.h"
#include "composer/readme_check.h"
#include "project/project_store.h"
#include "text/cp932.h"
#include "text/files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

using bw::cli::Say;

const bw::cli::CommandHelp kCheckHelp = {
    "check PROJECT.bwk [--home DIR] [--date TEXT]",
    "ReadMe をチェックし、指摘を 1 行に 1 件「コード<TAB>場所<TAB>内容」で書き出します。\n",
    "プロジェクトと、そこから作られる ReadMe をチェックし、指摘を一行に一つずつ\n"
    "「コード<TAB>場所<TAB>内容」の形で UTF-8 で標準出力に書き出します。\n"
    "\n"
    "  PROJECT.bwk    プロジェクトファイル\n"
    "  --home DIR     project/ と template/ のあるプログラムフォルダ\n"
    "                 (既定: この実行ファイルのフォルダ、インストール版は $XDG_DATA_HOME/brindlewocket)\n"
    "  --date TEXT    最終更新日 (既定: 今日の yyyy/mm/dd)\n",
    "終了コード: 0 指摘なし、3 指摘あり、1 読み込みの失敗、2 使い方の誤り\n",
};

namespace {

constexpr int kExitFindings = 3;

} // namespace

int RunCheckCommand(int argc, char** argv) {
    const bw::cli::CommandLine command =
        bw::cli::ReadCommandLine(argc, argv, kCheckHelp, {"--home", "--date"});
    if (command.done) return *command.done;
    const bw::cli::Arguments& args = command.args;
    if (const std::optional<std::string> error = bw::cli::OneProjectFileError(args))
        return command.UsageError(*error);
    // The record the window has after start-up (without the settings file) and the open.
    const bw::cli::OpenedProject opened =
        bw::cli::OpenForCommand(command, "このセクションはチェックしません");
    if (opened.exitCode != 0) return opened.exitCode;
    const bw::ReadMeProject& p = opened.record;

    const bw::HeaderChoice header = bw::HeaderChoiceFromOptions(p.Preview);
    bw::ComposerState state;
    const bw::CheckOutcome check = bw::CheckReadMe(state, p, header, opened.folders.home);
    if (!check.refresh.ok()) {
        Say("ユーザ定義レイアウトを読み込めません: " +
            bw::cli::EscapeControls(bw::Cp932ToDisplayUtf8(header.layoutName)) + " (" +
            bw::cli::EscapeControls(bw::Cp932ToDisplayUtf8(check.refresh.message())) + ")");
        return bw::cli::kExitFailure;
    }
    for (const bw::CheckFinding& f : check.findings) {
        std::string message = bw::Cp932ToDisplayUtf8(f.message);
        std::replace(message.begin(), message.end(), '\t', ' '); // a quoted version may hold one
        const std::string line = std::string(bw::CheckCodeName(f.code)) + "\t" + bw::PlaceKey(f.where) +
                                 "\t" + bw::cli::EscapeControls(message) + "\n";
        std::fputs(line.c_str(), stdout);
    }
    if (std::fflush(stdout) != 0) {
        Say("標準出力に書き込めません");
        return bw::cli::kExitFailure;
    }
    return check.findings.empty() ? 0 : kExitFindings;
}
