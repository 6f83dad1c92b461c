#include "project/program_folders.h"

#include "text/files.h"
#include "text/platform.h"

#include <cstdlib>

namespace bw {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgramName = "brindlewocket";

// An XDG variable counts only when it holds an absolute path.
fs::path BaseFolder(const std::string& variable, const std::string& userHome, const char* fallback) {
    if (!variable.empty() && fs::path(variable).is_absolute()) return variable;
    return fs::path(userHome) / fallback;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Copies the shipped folder from to the missing folder to, whole or not at all: the copy is
// made under a hidden name and renamed, so an interrupted or concurrent first start never
// leaves half a folder, and whatever appeared at to in the meantime is kept.
Outcome<> CopyFolderOnce(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (fs::symlink_status(to, ec).type() != fs::file_type::not_found) return Done{};
    if (!fs::is_directory(from, ec)) return Done{}; // nothing shipped: nothing to copy
    const fs::path staging =
        to.parent_path() / ("." + to.filename().string() + ".bwseed-" + std::to_string(os::ProcessId()));
    fs::remove_all(staging, ec);
    fs::copy(from, staging, fs::copy_options::recursive, ec);
    if (ec) {
        const int code = ec.value();
        fs::remove_all(staging, ec);
        return Failure{code, CannotCreateMessage(to), to};
    }
    if (!RenameWithoutReplacing(staging, to)) fs::remove_all(staging, ec);
    return Done{};
}

} // namespace

ProgramPlaces ChooseProgramPlaces(const FolderSituation& s) {
    const fs::path beside = s.settingsBeside.parent_path();
    const bool userHomeKnown = !s.userHome.empty() && fs::path(s.userHome).is_absolute();
    const bool dataKnown = userHomeKnown || fs::path(s.xdgDataHome).is_absolute();
    const bool configKnown = userHomeKnown || fs::path(s.xdgConfigHome).is_absolute();
    if (s.projectFolderBeside || s.settingsFileBeside || !dataKnown || !configKnown)
        return {ProgramFolders{beside}, s.settingsBeside, false};
    // <prefix>/bin/brindlewocket reads what it ships from <prefix>/share/brindlewocket/.
    const fs::path prefix = (beside.has_filename() ? beside : beside.parent_path()).parent_path();
    ProgramPlaces places;
    places.folders.home = BaseFolder(s.xdgDataHome, s.userHome, ".local/share") / kProgramName;
    places.folders.shipped = prefix / "share" / kProgramName;
    places.settingsFile =
        BaseFolder(s.xdgConfigHome, s.userHome, ".config") / kProgramName / s.settingsBeside.filename();
    places.perUser = true;
    return places;
}

FolderSituation FolderSituationOf(const fs::path& settingsBeside) {
    FolderSituation s;
    s.settingsBeside = settingsBeside;
    std::error_code ec;
    s.projectFolderBeside = fs::exists(settingsBeside.parent_path() / "project", ec);
    s.settingsFileBeside = fs::exists(settingsBeside, ec);
    s.xdgDataHome = Environment("XDG_DATA_HOME");
    s.xdgConfigHome = Environment("XDG_CONFIG_HOME");
    s.userHome = Environment("HOME");
    return s;
}

Outcome<> PrepareUserFolders(const ProgramPlaces& places) {
    if (!places.perUser) return Done{};
    const ProgramFolders& f = places.folders;
    std::error_code ec;
    for (const fs::path& folder : {f.home, places.settingsFile.parent_path()}) {
        fs::create_directories(folder, ec);
        if (ec) return Failure{ec.value(), CannotCreateMessage(folder), folder};
    }
    if (Outcome<> copied = CopyFolderOnce(f.ShippedFolder() / "template", f.TemplateRoot()); !copied)
        return copied;
    return CopyFolderOnce(f.ShippedFolder() / "sample", f.ProjectFolder());
}

} // namespace bw
