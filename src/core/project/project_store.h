#pragma once
// Moving the ReadMeProject between memory and disk: the project file (.bwk), the project
// INI file, the section files, project creation and deletion. Nothing here shows a window;
// every operation returns its outcome with the program's message text (CP932).

#include "project/program_folders.h"
#include "project/readme_project.h"
#include "text/files.h"
#include "text/ini.h"
#include "text/lines.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bw {

/// Makes the project folder when it is missing (one level). A folder that cannot be made is
/// left to the command that reads or writes there, which says so in its own words.
void MakeProjectFolder(const ProgramFolders& folders);

/// First line of every project file: "ProjectFile : Brindlewocket;".
const std::string& ProjectFileMark();

/// Whether the file at path is meant as a project file: its name ends in ".bwk" (in any case)
/// or it begins with "ProjectFile : ", as the desktop's file type recognises one. Whether it
/// is a valid one is for OpenProject to say.
bool LooksLikeProjectFile(const std::filesystem::path& path);

/// The 18 lines of the project file of a project named name (CP932), each ended by CR LF.
std::string ProjectFileText(const std::string& name);

/// A stored path line ("Foo\Foo.ini", CP932) as a file-system path below projectFolder
/// (an empty line gives projectFolder itself); empty when the line is absolute, holds a ".."
/// component, "/", a control byte (0x00-0x1F, 0x7F), or bytes that do not decode. Links are
/// not looked at here: see LeadsInside.
std::filesystem::path StoredPathToDisk(const std::filesystem::path& projectFolder, const std::string& line);

// ---- Open -----------------------------------------------------------------------------

/// A section file's bytes (up to its first NUL) as the section's text: CR LF line ends.
std::string SectionTextFromBytes(std::string bytes);

/// What an open found: the sections whose file was missing (their text is left as it was).
struct OpenReport {
    std::vector<Section> missingSections;
};

/// Why an open stopped. Its message is "不正ファイルの為、読み込みを中断しました。" for a refused
/// file (wrong first line, fewer than 18 lines, a control byte in the file's name, or a path
/// line that leaves the project folder, links followed), otherwise "ファイル %s は開けません" for
/// the project file, its INI file or a section file that could not be read ("ファイル %s は
/// 大きすぎて開けません" for a project file or INI file over kSmallFileLimit, a section file
/// with more than kSectionFileLimit bytes before its first NUL).
struct OpenFailure : Failure {
    bool rejected = false;                ///< a refused file rather than a failed read
    std::vector<Section> missingSections; ///< the sections found missing before the failed read
};

using OpenOutcome = Outcome<OpenReport, OpenFailure>;

/// Loads the project file at path into p; INI and section files are taken below the project
/// folder wherever path lies, reached from one descriptor of it (see HeldFolder); a section
/// file is read up to its first NUL. SavePending is set before anything is read; p keeps its other
/// fields on rejection. PopUserCheck stays on only when template/UserLayout/<Style> is a file
/// of a plain name; otherwise it is turned off and Style keeps the stored name.
OpenOutcome OpenProject(ReadMeProject& p, const ProgramFolders& folders, const std::filesystem::path& path);

/// The sections an open found missing, whether it got to the end or stopped at a failed read.
const std::vector<Section>& MissingSections(const OpenOutcome& outcome);

/// "インストール\r\n免責\r\n" + "のファイルが存在しません。このファイルは読み込みませんでした".
std::string MissingSectionsMessage(const std::vector<Section>& missing);

// ---- Save -----------------------------------------------------------------------------

/// Why a save wrote nothing or stopped: "プロジェクトを開いていません" when no project is open,
/// else "%s に書き込めません" (INI file) or "ファイル %s を作成できません" (section file).
struct SaveFailure : Failure {
    bool notOpen = false; ///< no project was open: nothing to save
};

using SaveOutcome = Outcome<Done, SaveFailure>;

/// The message of a save that succeeded: "　　保存しました　　  ".
const std::string& SavedMessage();

/// Writes the INI keys and the 14 section files; clears SavePending on success. A file that
/// leads out of the project folder (links followed) fails the save before anything is written;
/// every write is reached from one descriptor of the project folder, so a link put in while
/// the save runs stops it at that file instead of leading the write out.
SaveOutcome SaveProject(ReadMeProject& p, const ProgramFolders& folders);

/// The INI keys a save writes for p, in the order it writes them.
std::vector<IniWrite> ProjectIniWrites(const ReadMeProject& p);

/// Reads the keys a save writes from ini into p, each missing one as its default.
void ReadProjectIni(ReadMeProject& p, const IniFile& ini);

/// The project INI file at path (a missing file is empty); not ok when it cannot be read or
/// leads out of the project folder.
IniLoad LoadProjectIni(const ProgramFolders& folders, const std::filesystem::path& path);

/// UpdateIniFile for the project INI file at path; fails as UpdateIniFile does, writing
/// nothing, when it leads out of the project folder.
Outcome<> UpdateProjectIni(const ProgramFolders& folders, const std::filesystem::path& path,
                           const std::vector<IniWrite>& writes);

// ---- Create (the new-project wizard) -----------------------------------------------------

struct NameCheck {
    enum Result { Ok, Empty, BadCharacter, DotName, TooLong, LeadsOut, Exists };
    Result result = Ok;
    std::string trimmed;         ///< the name with blanks and control bytes removed at both ends
    std::size_t selectStart = 0; ///< BadCharacter: byte offset in trimmed of the character to select
    std::string message;         ///< the message box text (CP932)
    std::string caption;         ///< its caption: "えら～", or "じょーほー" for Exists
};

/// Checks of the wizard's name page (and the importer's), in order: trim, empty, a control byte
/// ("制御文字（0x0A）は使用できません"), forbidden characters, "." or ".." and any other name
/// beginning with ".", a project file name longer than the file system allows, a folder or file
/// of the project that leads out of the project folder through a link, existing folder (Exists
/// asks the user; it is not a refusal by itself).
NameCheck CheckProjectName(const std::string& name, const ProgramFolders& folders);

/// Fails with the wizard's failure text.
using CreateOutcome = Outcome<>;

/// Creates the project folder, 14 empty section files, the project file and the four INI
/// keys (over what an INI file already there holds), and binds p to them. A new folder is
/// built under a temporary name and renamed into place, and into a folder already there
/// every file is written before the first replaces its old one; the project file comes last.
/// A failure at any step leaves nothing new and p unbound. SavePending is set in every case.
/// A name that cannot be one folder ("", ".", "..", a separator, a control byte) or whose
/// folder or files lead out of the project folder creates nothing.
CreateOutcome CreateProject(ReadMeProject& p, const ProgramFolders& folders, const std::string& name,
                            const std::string& author, const std::string& homePage,
                            const std::string& contact);

/// Creates project name as CreateProject does, holding content: its INI keys (the wizard's
/// four taken from it first) and its section texts. p becomes content bound to the new
/// files, saved (SavePending cleared). Fails with the wizard's text when the name cannot be
/// made, else with the message of the file that could not be written; p is then unbound.
CreateOutcome CreateProjectHolding(ReadMeProject& p, const ProgramFolders& folders, const std::string& name,
                                   const ReadMeProject& content);

// ---- Delete (the project management window) ------------------------------------------------

/// Ordinary files of the project folder, sorted by name (file names as UTF-8).
std::vector<std::string> ListProjectFolder(const ProgramFolders& folders);

/// "プロジェクト：Foo を削除します。..." for the entry Foo.bwk (fileName as UTF-8; result CP932).
std::string DeleteConfirmationText(const std::string& fileName);

/// What a deletion did.
enum class DeleteResult {
    Deleted,     ///< the named files, their sub-folder and the project file are gone
    KeptFolder,  ///< the named files are gone; the sub-folder was not empty, so both it and the
                 ///< project file stay
    NotAProject, ///< nothing deleted: the file is no project file this program can delete
};

/// Fails with "ファイル %s は開けません" (or "... は大きすぎて開けません") when the project file cannot
/// be read.
using DeleteOutcome = Outcome<DeleteResult>;

/// Deletes the files named by the project file fileName (UTF-8, in the project folder),
/// then its sub-folder if empty, then the project file itself, and with them its lock file
/// and recovery copy. A file that is not a project file, has fewer than 3 lines, holds a
/// control byte in its name or names a path outside the project folder (links followed)
/// deletes nothing (NotAProject). A project another running copy of the program holds open
/// deletes nothing and fails with HeldProjectMessage.
DeleteOutcome DeleteProject(const ProgramFolders& folders, const std::string& fileName);

} // namespace bw
