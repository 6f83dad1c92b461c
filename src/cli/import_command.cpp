// brindlewocket-cli import: creates a project from an existing plain-text ReadMe, as the
// new-project wizard does with "既存のReadMeから作る", and prints what went where.
//
//   brindlewocket-cli import README.txt NAME [--home DIR]

#include "cli/import_command.h"

#include "cli/cli_support.h"
#include "composer/readme_import.h"
#include "project/project_store.h"
#include "text/cp932.h"
#include "text/files.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

using bw::cli::kExitFailure;
using bw::cli::Utf8;

const bw::cli::CommandHelp kImportHelp = {
    "import README.txt NAME [--home DIR]",
    "既存の ReadMe (Shift_JIS、UTF-8、UTF-16) からプロジェクト NAME を作ります。\n",
    "既存の ReadMe (Shift_JIS、UTF-8、UTF-16) を読み込み、プロジェクト NAME を作って保存します。\n"
    "このプログラムで作った ReadMe は、基本項目・長文項目・見出しの形式までそのまま戻ります。\n"
    "同名のプロジェクトがあるときは作りません。\n"
    "\n"
    "  README.txt     読み込む ReadMe\n"
    "  NAME           新しいプロジェクトの名前 (新規プロジェクトの名前と同じ決まり)\n"
    "  --home DIR     project/ のあるプログラムフォルダ\n"
    "                 (既定: この実行ファイルのフォルダ、インストール版は $XDG_DATA_HOME/brindlewocket)\n",
    "終了コード: 0 作成した、1 読み込みや作成の失敗、2 使い方の誤り\n",
};

int RunImportCommand(int argc, char** argv) {
    const bw::cli::CommandLine command = bw::cli::ReadCommandLine(argc, argv, kImportHelp, {"--home"});
    if (command.done) return *command.done;
    const bw::cli::Arguments& o = command.args;
    if (o.positional.size() != 2) return command.UsageError("README.txt と NAME を一つずつ指定してください");
    std::string error;
    const std::optional<bw::ProgramFolders> home = bw::cli::ProgramFoldersOf(o, error);
    if (!home) return command.UsageError(error);
    const bw::ProgramFolders& folders = *home;
    std::error_code ec;
    const bw::EncodeResult typed = bw::DisplayUtf8ToCp932(o.positional[1]);
    if (!typed.ok)
        return command.UsageError("NAME の文字 " + typed.badCharacter + " は Shift_JIS で表せません");

    // The wizard's checks; an existing project is refused rather than asked about.
    const bw::NameCheck check = bw::CheckProjectName(typed.bytes, folders);
    const std::string& name = check.trimmed;
    // A name the wizard refuses is said first: it names no project that could exist.
    if (check.result != bw::NameCheck::Ok && check.result != bw::NameCheck::Exists) {
        bw::cli::Say(Utf8(check.message));
        return kExitFailure;
    }
    const std::optional<std::string> onDisk = bw::Cp932ToUtf8(name);
    if (check.result == bw::NameCheck::Exists ||
        (onDisk && fs::exists(fs::symlink_status(folders.ProjectFolder() / (*onDisk + ".bwk"), ec)))) {
        bw::cli::Say("プロジェクト " + Utf8(name) + " は既にあります。上書きはしません");
        return kExitFailure;
    }

    const fs::path readme = o.positional[0];
    const bw::ImportResult imported = bw::ImportReadMeFile(readme);
    if (!imported.ok) {
        bw::cli::Say(Utf8(imported.message));
        return kExitFailure;
    }

    // As the window's new-project command does, the project folder is made when missing.
    bw::MakeProjectFolder(folders);
    bw::ReadMeProject p = bw::StartupDefaults();
    const bw::ReadMeProject& q = imported.project;
    const bw::ImportCreateOutcome outcome =
        bw::CreateProjectFromImport(p, folders, name, q.Producer, q.HomePage, q.Mailadrs, q);
    if (!outcome) {
        bw::cli::Say(Utf8(outcome.failure()));
        return kExitFailure;
    }
    // The summary quotes the ReadMe: none of its control bytes reaches the terminal raw.
    for (const std::string& line : imported.summary)
        std::fputs((bw::cli::EscapeControls(Utf8(line)) + "\r\n").c_str(), stdout);
    std::printf("プロジェクト %s を作りました: %s\n", Utf8(name).c_str(),
                (folders.ProjectFolder() / (onDisk.value_or(Utf8(name)) + ".bwk")).string().c_str());
    // The project is made either way; a script must still learn that it saw no summary.
    if (std::fflush(stdout) != 0) {
        bw::cli::Say("標準出力に書き込めません");
        return kExitFailure;
    }
    return 0;
}
