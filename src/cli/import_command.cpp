// brindlewocket-cli import: creates a project from an existing plain-text ReadMe, as the
// new-project wizard does with "既存のReadMeから作る", and prints what went where.
//
//   brindlewocket-cli import README.txt NAME [--home DIR]

#include "cli/import_command.h"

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

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr const char* kImportUsage =
    "使い方: brindlewocket-cli import README.txt NAME [--home DIR]\n"
    "\n"
    "既存の ReadMe (Shift_JIS、UTF-8、UTF-16) を読み込み、プロジェクト NAME を作って保存します。\n"
    "このプログラムで作った ReadMe は、基本項目・長文項目・見出しの形式までそのまま戻ります。\n"
    "同名のプロジェクトがあるときは作りません。\n"
    "\n"
    "  README.txt     読み込む ReadMe\n"
    "  NAME           新しいプロジェクトの名前 (新規プロジェクトの名前と同じ決まり)\n"
    "  --home DIR     project/ のあるプログラムフォルダ (既定: この実行ファイルのフォルダ)\n"
    "\n"
    "終了コード: 0 作成した、1 読み込みや作成の失敗、2 使い方の誤り\n";

void Complain(const std::string& utf8) {
    std::fputs(("brindlewocket-cli: " + utf8 + "\n").c_str(), stderr);
}

int Usage(const std::string& what) {
    Complain(what);
    std::fputs(kImportUsage, stderr);
    return kExitUsage;
}

std::string Utf8(const std::string& cp932) {
    return bw::Cp932ToDisplayUtf8(cp932);
}

struct ImportOptions {
    std::vector<std::string> positional; ///< README.txt and NAME
    std::optional<fs::path> home;
};

std::optional<std::string> ParseImportOptions(int argc, char** argv, ImportOptions& o) {
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--home" || arg.starts_with("--home=")) {
            if (o.home) return std::string("--home が二度指定されています");
            if (arg == "--home") {
                if (i + 1 >= argc) return std::string("--home に値がありません");
                o.home = fs::path(argv[++i]);
            } else {
                o.home = fs::path(std::string(arg.substr(7)));
            }
        } else if (arg.starts_with("-") && arg != "-") {
            return "不明なオプション " + std::string(arg);
        } else {
            o.positional.emplace_back(arg);
        }
    }
    if (o.positional.size() != 2) return std::string("README.txt と NAME を一つずつ指定してください");
    return std::nullopt;
}

} // namespace

int RunImportCommand(int argc, char** argv) {
    if (argc >= 3 && (std::string_view(argv[2]) == "--help" || std::string_view(argv[2]) == "-h")) {
        std::fputs(kImportUsage, stdout);
        return 0;
    }
    ImportOptions o;
    if (const std::optional<std::string> error = ParseImportOptions(argc, argv, o)) return Usage(*error);
    const bw::ProgramFolders folders{o.home ? *o.home : bw::ExecutableFolder()};
    std::error_code ec;
    if (!fs::is_directory(folders.home, ec))
        return Usage("プログラムフォルダがありません: " + folders.home.string());
    const bw::EncodeResult typed = bw::DisplayUtf8ToCp932(o.positional[1]);
    if (!typed.ok) return Usage("NAME の文字 " + typed.badCharacter + " は Shift_JIS で表せません");

    // The wizard's checks; an existing project is refused rather than asked about.
    const bw::NameCheck check = bw::CheckProjectName(typed.bytes, folders);
    const std::string& name = check.trimmed;
    const std::optional<std::string> onDisk = bw::Cp932ToUtf8(name);
    if (check.result == bw::NameCheck::Exists ||
        (onDisk && fs::exists(fs::symlink_status(folders.ProjectFolder() / (*onDisk + ".bwk"), ec)))) {
        Complain("プロジェクト " + Utf8(name) + " は既にあります。上書きはしません");
        return kExitFailure;
    }
    if (check.result != bw::NameCheck::Ok) {
        Complain(Utf8(check.message));
        return kExitFailure;
    }

    const fs::path readme = o.positional[0];
    const bw::ImportResult imported = bw::ImportReadMeFile(readme);
    if (!imported.ok) {
        Complain(Utf8(imported.message));
        return kExitFailure;
    }

    // As the program does when its File menu opens, the project folder is made when missing.
    fs::create_directory(folders.ProjectFolder(), ec);
    bw::ReadMeProject p = bw::StartupDefaults();
    const bw::ReadMeProject& q = imported.project;
    const bw::ImportCreateOutcome outcome =
        bw::CreateProjectFromImport(p, folders, name, q.Producer, q.HomePage, q.Mailadrs, q);
    if (outcome.status != bw::ImportCreateOutcome::Created) {
        Complain(Utf8(outcome.message));
        return kExitFailure;
    }
    std::fputs(Utf8(bw::ImportSummaryText(imported)).c_str(), stdout);
    std::printf("プロジェクト %s を作りました: %s\n", Utf8(name).c_str(),
                (folders.ProjectFolder() / (onDisk.value_or(Utf8(name)) + ".bwk")).string().c_str());
    return 0;
}
