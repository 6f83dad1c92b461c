// brindlewocket-cli check PROJECT.bwk [--home DIR] [--date TEXT]
//
// Checks the project and the ReadMe it composes, as the window's "ReadMeのチェック(&K)" does,
// and prints one finding a line, "CODE<TAB>WHERE<TAB>MESSAGE", in UTF-8.
// Exit codes: 0 no findings, 3 findings, 1 the project or its layout could not be read,
// 2 usage error.

#include "cli/check_command.h"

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

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitFindings = 3;

constexpr const char* kCheckUsage =
    "使い方: brindlewocket-cli check PROJECT.bwk [--home DIR] [--date TEXT]\n"
    "\n"
    "プロジェクトと、そこから作られる ReadMe をチェックし、指摘を一行に一つずつ\n"
    "「コード<TAB>場所<TAB>内容」の形で UTF-8 で標準出力に書き出します。\n"
    "\n"
    "  PROJECT.bwk    プロジェクトファイル\n"
    "  --home DIR     project/ と template/ のあるプログラムフォルダ (既定: この実行ファイルのフォルダ)\n"
    "  --date TEXT    最終更新日 (既定: 今日の yyyy/mm/dd)\n"
    "\n"
    "終了コード: 0 指摘なし、3 指摘あり、1 読み込みの失敗、2 使い方の誤り\n";

void Say(const std::string& utf8) {
    std::fputs(("brindlewocket-cli: " + utf8 + "\n").c_str(), stderr);
}

int CheckUsageError(const std::string& what) {
    Say(what);
    std::fputs(kCheckUsage, stderr);
    return kExitUsage;
}

struct CheckOptions {
    std::optional<fs::path> project, home;
    std::optional<std::string> date;
};

// The arguments after "check"; an error text for a usage error.
std::optional<std::string> ParseCheckOptions(int argc, char** argv, CheckOptions& o) {
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const std::size_t eq = arg.find('=');
        const std::string_view name = arg.starts_with("--") ? arg.substr(0, eq) : arg;
        if (name == "--home" || name == "--date") {
            std::string value;
            if (eq != std::string_view::npos)
                value = std::string(arg.substr(eq + 1));
            else if (i + 1 < argc)
                value = argv[++i];
            else
                return std::string(name) + " に値がありません";
            const bool again = name == "--home" ? o.home.has_value() : o.date.has_value();
            if (again) return std::string(name) + " が二度指定されています";
            if (name == "--home")
                o.home = value;
            else
                o.date = value;
        } else if (arg.starts_with("-") && arg != "-") {
            return "不明なオプション " + std::string(arg);
        } else if (o.project) {
            return "プロジェクトファイルは一つだけ指定してください: " + std::string(arg);
        } else {
            o.project = std::string(arg);
        }
    }
    if (!o.project) return std::string("プロジェクトファイルが指定されていません");
    return std::nullopt;
}

} // namespace

int RunCheckCommand(int argc, char** argv) {
    if (argc == 3 && (std::string_view(argv[2]) == "--help" || std::string_view(argv[2]) == "-h")) {
        std::fputs(kCheckUsage, stdout);
        return 0;
    }
    CheckOptions o;
    if (const std::optional<std::string> error = ParseCheckOptions(argc, argv, o))
        return CheckUsageError(*error);
    const bw::ProgramFolders folders{o.home ? *o.home : bw::ExecutableFolder()};
    std::error_code ec;
    if (!fs::is_directory(folders.home, ec))
        return CheckUsageError("プログラムフォルダがありません: " + folders.home.string());

    // The record the window has after start-up (without the settings file) and the open.
    bw::ReadMeProject p = bw::StartupDefaults();
    if (o.date) {
        bw::EncodeResult date = bw::DisplayUtf8ToCp932(*o.date);
        if (!date.ok)
            return CheckUsageError("--date の文字 " + date.badCharacter + " は Shift_JIS で表せません");
        p.LastUpDate = std::move(date.bytes);
    }
    const bw::OpenOutcome open = bw::OpenProject(p, folders, *o.project);
    for (const int k : open.missingSections)
        Say("警告: " + bw::Cp932ToDisplayUtf8(bw::SectionCaption(k)) + " のファイルが存在しません (" +
            p.SectionPath[static_cast<std::size_t>(k)].string() + ")");
    if (open.status != bw::OpenOutcome::Loaded) {
        const std::string message = bw::Cp932ToDisplayUtf8(open.message);
        Say(open.status == bw::OpenOutcome::Rejected ? o.project->string() + ": " + message : message);
        return kExitFailure;
    }

    const bw::HeaderChoice header = bw::HeaderChoiceFromOptions(p.Preview);
    const bw::CheckOutcome check = bw::CheckReadMe(p, header, folders.home);
    if (!check.refresh.ok()) {
        Say("ユーザ定義レイアウトを読み込めません: " + bw::Cp932ToDisplayUtf8(header.layoutName) + " (" +
            check.refresh.message() + ")");
        return kExitFailure;
    }
    for (const bw::CheckFinding& f : check.findings) {
        std::string message = bw::Cp932ToDisplayUtf8(f.message);
        std::replace(message.begin(), message.end(), '\t', ' '); // a quoted version may hold one
        const std::string line =
            std::string(bw::CheckCodeName(f.code)) + "\t" + bw::PlaceKey(f.where) + "\t" + message + "\n";
        std::fputs(line.c_str(), stdout);
    }
    if (std::fflush(stdout) != 0) {
        Say("標準出力に書き込めません");
        return kExitFailure;
    }
    return check.findings.empty() ? 0 : kExitFindings;
}
