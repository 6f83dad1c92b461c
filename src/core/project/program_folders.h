#pragma once
// Where a running program keeps its files. A portable copy keeps them beside its executable;
// an installed one (no project/ and no settings file beside it) keeps the author's files in
// the per-user folders of the desktop ($XDG_DATA_HOME/brindlewocket/ for projects, templates
// and layouts, $XDG_CONFIG_HOME/brindlewocket/ for the settings file) and reads what it ships
// from <prefix>/share/brindlewocket/.

#include "text/outcome.h"

#include <filesystem>
#include <string>

namespace bw {

/// Folders of a running program: home holds project/ and template/ (the executable's folder
/// of a portable copy); shipped holds the program's own ReadMe.txt and, when installed, the
/// templates, layouts and sample project first copied into home (empty: home itself).
struct ProgramFolders {
    std::filesystem::path home;
    std::filesystem::path shipped = {};
    std::filesystem::path ProjectFolder() const { return home / "project"; }
    std::filesystem::path TemplateRoot() const { return home / "template"; }
    std::filesystem::path ShippedFolder() const { return shipped.empty() ? home : shipped; }
    /// The program's own ReadMe, opened from the Help menu.
    std::filesystem::path ProgramReadMe() const { return ShippedFolder() / "ReadMe.txt"; }
};

/// What decides where the files are: the settings file a portable copy has beside its
/// executable, whether it or project/ is there, and the environment (empty when unset).
struct FolderSituation {
    std::filesystem::path settingsBeside; ///< <executable's folder>/brindlewocket.ini
    bool projectFolderBeside = false;
    bool settingsFileBeside = false;
    std::string xdgDataHome, xdgConfigHome, userHome;
};

/// The folders and the settings file a program in that situation uses.
struct ProgramPlaces {
    ProgramFolders folders;
    std::filesystem::path settingsFile;
    bool perUser = false; ///< installed: the per-user folders, filled on the first start
};

/// The decision alone: beside the executable when project/ or the settings file is there (or
/// when no home folder is known), otherwise the per-user folders. A relative XDG variable is
/// ignored, as the desktop's base directory rules say.
ProgramPlaces ChooseProgramPlaces(const FolderSituation& situation);

/// The situation of a program whose portable settings file would be settingsBeside: looks
/// beside it and reads XDG_DATA_HOME, XDG_CONFIG_HOME and HOME.
FolderSituation FolderSituationOf(const std::filesystem::path& settingsBeside);

/// For an installed program: makes the per-user folders and, on the first start, fills
/// them: template/ from the shipped templates and layouts when it is missing, project/ with
/// the shipped sample project when it is missing. Nothing that exists is ever written over;
/// a portable program is left as it is. Fails with "ファイル %s を作成できません" naming the
/// folder that could not be made or filled.
Outcome<> PrepareUserFolders(const ProgramPlaces& places);

} // namespace bw
