#include "project/project_store.h"

#include "project/project_guard.h"
#include "project/user_layouts.h"

#include "text/confined.h"
#include "text/cp932.h"
#include "text/files.h"
#include "text/ini.h"
#include "text/numbers.h"
#include "text/platform.h"
#include "text/scan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <memory>

namespace bw {

namespace fs = std::filesystem;

void MakeProjectFolder(const ProgramFolders& folders) {
    std::error_code ec;
    std::filesystem::create_directory(folders.ProjectFolder(), ec);
}

namespace {

// The store's own texts, converted to CP932 once.
struct Texts {
    std::string mark = "ProjectFile : Brindlewocket;";
    std::string rejected = Sjis("不正ファイルの為、読み込みを中断しました。");
    std::string missingTail = Sjis("のファイルが存在しません。このファイルは読み込みませんでした");
    std::string notOpen = Sjis("プロジェクトを開いていません");
    std::string saved = Sjis("　　保存しました　　  ");
    std::string enterName = Sjis("プロジェクト名を入力して下さい");
    std::string badCharacters = Sjis("プロジェクト名に　 \\ / : * ? \" < > |  の文字は使用しないで下さい");
    std::string dotName = Sjis("「.」や「..」はプロジェクト名として使用できません");
    std::string leadingDot = Sjis("「.」で始まる名前は使用できません");
    std::string tooLong = Sjis("名前が長すぎます");
    std::string controlHead = Sjis("制御文字（0x");
    std::string controlTail = Sjis("）は使用できません");
    std::string leadsOut =
        Sjis("この名前のフォルダかファイルはプロジェクトフォルダの外を指しているため使用できません");
    std::string exists = Sjis("既に同名のプロジェクトが存在します。上書きして宜しいですか？");
    std::string errorCaption = Sjis("えら～");
    std::string infoCaption = Sjis("じょーほー");
    std::string createFailed = Sjis("失敗しました。。。\r\n"
                                    "ここのエラーは予定外なので作者に連絡を取って下さい\r\n"
                                    "　　(予定外ならこんなダイアログ作るなよ...)");
    std::string deleteHead = Sjis("プロジェクト：");
    std::string deleteTail =
        Sjis(" を削除します。\r\n一旦削除すると元には戻せません。\r\n\r\n　よろしいですか？\r\n");
};

const Texts& T() {
    static const Texts texts;
    return texts;
}

// The characters a project name may not hold, in the order of the wizard's message; control
// bytes are refused as well.
constexpr std::string_view kForbiddenNameChars = "\\/:*?\"<>|";

constexpr std::size_t kProjectFileLines = 18;
constexpr std::size_t kIniLine = 2;
constexpr std::size_t kFirstSectionLine = 4;

// A UTF-8 file name as CP932: raw bytes survive as they do for display, anything without a
// CP932 code becomes "?".
std::string FileNameToCp932(const std::string& utf8) {
    EncodeResult r = DisplayUtf8ToCp932(utf8);
    return r.ok ? std::move(r.bytes) : Utf8ToCp932Lenient(utf8);
}

// "Foo.bwk" -> "Foo": the name without its last extension.
std::string WithoutLastExtension(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

// Every path line from line 2 on names a file below the project folder; one that would
// reach outside it, written so or through a link, (or cannot be a name at all) makes the
// whole project file invalid.
bool PathLinesAreSafe(const fs::path& projectFolder, const std::vector<std::string>& lines) {
    std::vector<fs::path> paths;
    for (std::size_t i = kIniLine; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        paths.push_back(StoredPathToDisk(projectFolder, lines[i]));
        if (paths.back().empty()) return false;
    }
    return AllLeadInside(projectFolder, paths);
}

// A project file named with a control byte was made before the wizard refused such names: a
// line break in the name split its path lines, which may then name another project's files.
bool NameIsSafe(const std::string& fileName) {
    return FindControlByte(fileName) == std::string::npos;
}

// A project name as one folder or file name on disk; nullopt when it cannot be one.
std::optional<std::string> NameOnDisk(const std::string& name) {
    if (!IsPlainFileName(name) || FindControlByte(name) != std::string::npos) return std::nullopt;
    return Cp932ToUtf8(name);
}

// True when fileName (UTF-8) is not longer than the file system of folder allows a name to be
// (folder may not exist yet: the usual 255 bytes then).
bool FitsAsFileName(const fs::path& folder, const std::string& fileName) {
    return fileName.size() <= os::LongestFileName(folder);
}

// True when the folder and every file the wizard makes for a project named name (its name on
// disk: nameOnDisk) stay inside the project folder, links followed.
bool CreationStaysInside(const fs::path& projectFolder, const std::string& name,
                         const std::string& nameOnDisk) {
    if (!LeadsInside(projectFolder, projectFolder / nameOnDisk) ||
        !LeadsInside(projectFolder, projectFolder / (nameOnDisk + ".bwk")))
        return false;
    for (const std::string& line : SplitLines(ProjectFileText(name)))
        if (line != ProjectFileMark() && !line.empty() &&
            !LeadsInside(projectFolder, StoredPathToDisk(projectFolder, line)))
            return false;
    return true;
}

bool UserLayoutExists(const ProgramFolders& folders, const std::string& name) {
    const std::optional<fs::path> path = UserLayoutPath(folders.home, name);
    return path && IsRegularFile(*path);
}

// The start-up record: the values missing keys read as, and the orders' full length. No
// stored field depends on the day.
const ReadMeProject& Startup() {
    static const ReadMeProject start = StartupDefaults();
    return start;
}

void ReadIni(ReadMeProject& p, const IniFile& ini) {
    for (const FieldInfo& row : kProjectFields) {
        if (!row.section) continue;
        const ReadMeProject* missing = row.startupIfMissing ? &Startup() : nullptr;
        if (row.text) {
            row.text.in(p) = ini.ReadString(row.section, row.key, missing ? row.text.in(*missing) : "");
        } else if (row.flag) {
            row.flag.in(p) = ini.ReadBool(row.section, row.key, missing && row.flag.in(*missing));
        } else if (row.number) {
            // A stored number outside its range would otherwise size every indentation of the ReadMe.
            const long read = ini.ReadInteger(row.section, row.key, missing ? row.number.in(*missing) : 0);
            row.number.in(p) = static_cast<int>(std::clamp(read, 0L, static_cast<long>(row.largest)));
        } else if (row.order) {
            // One key for each entry of the default order.
            std::vector<std::string>& order = row.order.in(p);
            order.clear();
            for (const std::string& entry : row.order.in(Startup()))
                order.push_back(ini.ReadString(row.section, row.key + std::to_string(order.size() + 1),
                                               missing ? entry : ""));
        } else {
            for (const OsInfo& os : kOsTable)
                row.os.in(p).*os.flag = ini.ReadBool(row.section, os.key, false);
        }
    }
}

std::vector<IniWrite> IniWrites(const ReadMeProject& p) {
    std::vector<IniWrite> w;
    for (const FieldInfo& row : kProjectFields) {
        if (!row.section) continue;
        if (row.text) {
            w.push_back({row.section, row.key, row.text.in(p)});
        } else if (row.flag) {
            const bool on = row.flag.in(p);
            w.push_back({row.section, row.key, on ? "1" : "0", row.writtenOnlyWhenSet && !on});
        } else if (row.number) {
            w.push_back({row.section, row.key, std::to_string(row.number.in(p))});
        } else if (row.order) {
            // An order shorter than its default stores the default caption for the rest.
            const std::vector<std::string>& order = row.order.in(p);
            const std::vector<std::string>& all = row.order.in(Startup());
            for (std::size_t i = 0; i < all.size(); ++i)
                w.push_back(
                    {row.section, row.key + std::to_string(i + 1), i < order.size() ? order[i] : all[i]});
        } else {
            for (const OsInfo& os : kOsTable)
                w.push_back({row.section, os.key, row.os.in(p).*os.flag ? "1" : "0"});
        }
    }
    return w;
}

// The project INI file at path below the held project folder (a missing file is empty).
IniLoad LoadIniBelow(const HeldFolder& projects, const fs::path& path) {
    ReadResult r = projects.Read(path, kSmallFileLimit);
    if (r.status == ReadStatus::NotFound) return {};
    if (r.status != ReadStatus::Ok) return {false, {}, r.status == ReadStatus::TooLarge};
    return {true, IniFile(r.bytes)};
}

// The bytes of the project INI file at path with writes applied; nullopt when it cannot be
// read.
std::optional<std::string> IniTextAfter(const HeldFolder& projects, const fs::path& path,
                                        const std::vector<IniWrite>& writes) {
    IniLoad load = LoadIniBelow(projects, path);
    if (!load.ok) return std::nullopt;
    ApplyIniWrites(load.ini, writes);
    return load.ini.Text();
}

// UpdateIniFile for the project INI file at path, reached from the held project folder.
Outcome<> UpdateIniBelow(const HeldFolder& projects, const fs::path& path,
                         const std::vector<IniWrite>& writes) {
    const std::optional<std::string> text = IniTextAfter(projects, path, writes);
    if (!text) return Failure{0, IniWriteFailedMessage(path), path};
    if (Outcome<> written = projects.Replace(path, *text); !written)
        return Failure{written.failure().code, IniWriteFailedMessage(path), path};
    return {};
}

// The keys of the fields the wizard asks for, with their values in facts.
std::vector<IniWrite> WizardIniWrites(const ReadMeProject& facts) {
    std::vector<IniWrite> w;
    for (const FieldInfo& row : kProjectFields)
        if (row.wizard) w.push_back({row.section, row.key, FieldText(facts, row.id)});
    return w;
}

// Where CreateProject put a project's files, for the record.
struct Made {
    fs::path iniPath;
    SectionArray<fs::path> sectionPaths;
};

// Makes project name: its folder with the INI file (iniWrites over what an INI file already
// there holds) and the 14 section files (texts), then the project file. A new folder is
// built under a temporary name and renamed into place; into a folder that is there the files
// go under temporary names and are renamed into place once all are written. The project
// file comes last. A failure at any step leaves nothing new; it fails with the wizard's text
// when name cannot be made and with the message of the file that could not be written.
Outcome<Made> MakeProject(const ProgramFolders& folders, const std::string& name,
                          const std::vector<IniWrite>& iniWrites, const SectionArray<std::string>& texts) {
    const Failure refused{0, T().createFailed};
    const std::optional<std::string> onDisk = NameOnDisk(name);
    const fs::path projectFolder = folders.ProjectFolder();
    if (!onDisk || !CreationStaysInside(projectFolder, name, *onDisk)) return refused;
    const HeldFolder projects(projectFolder);
    if (!projects.ok()) return refused;

    Made made;
    made.iniPath = StoredPathToDisk(projectFolder, name + "\\" + name + ".ini");
    for (const SectionInfo& row : kSectionTable)
        made.sectionPaths[row.id] = StoredPathToDisk(projectFolder, name + "\\" + SectionFileName(row.id));
    std::optional<TemporaryFolder> building;
    if (!projects.IsFolder(projectFolder / *onDisk)) {
        building.emplace(projects.fd());
        if (!building->ok())
            return Failure{building->error(), CannotCreateMessage(projectFolder / *onDisk),
                           projectFolder / *onDisk};
    }
    // Every file is written and flushed under a temporary name before the first is renamed.
    struct File {
        fs::path path;
        std::unique_ptr<AtomicFile> writer;
    };
    std::vector<File> files;
    auto stage = [&](const fs::path& path, std::string_view bytes, bool inFolder) -> Outcome<> {
        std::unique_ptr<AtomicFile> writer =
            building && inFolder ? std::make_unique<AtomicFile>(building->fd(), path.filename().string())
                                 : projects.Writer(path);
        if (!writer->Write(bytes) || !writer->Stage())
            return Failure{writer->error(), CannotCreateMessage(path), path};
        files.push_back({path, std::move(writer)});
        return {};
    };
    std::optional<std::string> ini;
    if (building) {
        IniFile fresh;
        ApplyIniWrites(fresh, iniWrites);
        ini = fresh.Text();
    } else {
        ini = IniTextAfter(projects, made.iniPath, iniWrites);
        if (!ini) return Failure{0, IniWriteFailedMessage(made.iniPath), made.iniPath};
    }
    if (Outcome<> staged = stage(made.iniPath, *ini, true); !staged) return staged.failure();
    for (const SectionInfo& row : kSectionTable)
        if (Outcome<> staged = stage(made.sectionPaths[row.id], texts[row.id], true); !staged)
            return staged.failure();
    if (Outcome<> staged = stage(projectFolder / (*onDisk + ".bwk"), ProjectFileText(name), false); !staged)
        return staged.failure();

    // All written: into place, the folder before the project file that names its files.
    for (File& file : files) {
        if (&file == &files.back() && building && !building->MoveTo(*onDisk))
            return Failure{building->error(), CannotCreateMessage(projectFolder / *onDisk),
                           projectFolder / *onDisk};
        if (!file.writer->Commit())
            return Failure{file.writer->error(), CannotCreateMessage(file.path), file.path};
    }
    if (building) building->Keep();
    return made;
}

} // namespace

// Most files need no change, and a large one is then taken over without a copy.
std::string SectionTextFromBytes(std::string bytes) {
    return HasOnlyCrLfBreaks(bytes) ? std::move(bytes) : NormalizeLineBreaks(bytes);
}

bool LooksLikeProjectFile(const fs::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension)
        c = AsciiLower(c);
    if (extension == ".bwk") return true;
    // The project file's mark up to its program name, as the file type's magic says.
    constexpr std::string_view kMagic = "ProjectFile : ";
    std::ifstream in(path, std::ios::binary);
    std::string start(kMagic.size(), '\0');
    return in.read(start.data(), static_cast<std::streamsize>(start.size())) && start == kMagic;
}

const std::string& ProjectFileMark() {
    return T().mark;
}

std::string ProjectFileText(const std::string& name) {
    std::string out = T().mark + "\r\n\r\n" + name + "\\" + name + ".ini\r\n\r\n";
    for (const SectionInfo& row : kSectionTable)
        out += name + "\\" + SectionFileName(row.id) + "\r\n";
    return out;
}

fs::path StoredPathToDisk(const fs::path& projectFolder, const std::string& line) {
    if (line.empty()) return projectFolder;
    if (line[0] == '\\' || line.find('/') != std::string::npos || FindControlByte(line) != std::string::npos)
        return {};
    std::string utf8;
    std::size_t start = 0;
    for (;;) {
        const std::size_t sep = FindAnyChar(line, "\\", start);
        const std::string component =
            line.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
        if (component == "..") return {};
        const std::optional<std::string> name = Cp932ToUtf8(component);
        if (!name) return {};
        utf8 += *name;
        if (sep == std::string::npos) break;
        utf8 += '/';
        start = sep + 1;
    }
    return projectFolder / utf8;
}

OpenOutcome OpenProject(ReadMeProject& p, const ProgramFolders& folders, const fs::path& path) {
    p.SavePending = true;
    ReadResult file = ReadWholeFile(path, kSmallFileLimit);
    if (file.status == ReadStatus::TooLarge) return OpenFailure{{0, TooLargeMessage(path), path}, false, {}};
    if (!file.ok()) return OpenFailure{{0, CannotOpenMessage(path), path}, false, {}};
    const std::vector<std::string> lines = SplitLines(file.bytes);
    const fs::path projectFolder = folders.ProjectFolder();
    if (lines.size() < kProjectFileLines || lines[0] != T().mark || !NameIsSafe(path.filename().string()) ||
        !PathLinesAreSafe(projectFolder, lines))
        return OpenFailure{{0, T().rejected}, true, {}};

    // From here the record holds the opened project, not the edits made before.
    p.UnsavedEdits = false;
    p.ProjectName = WithoutLastExtension(FileNameToCp932(path.filename().string()));
    p.IniPath = StoredPathToDisk(projectFolder, lines[kIniLine]);
    std::size_t line = kFirstSectionLine;
    for (const SectionInfo& row : kSectionTable)
        p.SectionPath[row.id] = StoredPathToDisk(projectFolder, lines[line++]);

    // Every file from here is reached from the project folder as it is now.
    const HeldFolder projects(projectFolder);
    const IniLoad ini = LoadIniBelow(projects, p.IniPath);
    if (!ini.ok)
        return OpenFailure{
            {0, ini.tooLarge ? TooLargeMessage(p.IniPath) : CannotOpenMessage(p.IniPath), p.IniPath},
            false,
            {}};
    ReadIni(p, ini.ini);
    if (p.Preview.PopUserCheck && !UserLayoutExists(folders, p.Preview.Style)) p.Preview.PopUserCheck = false;

    OpenReport out;
    for (const SectionInfo& row : kSectionTable) {
        const Section k = row.id;
        const fs::path& sectionPath = p.SectionPath[k];
        // Only a file counts as there; a folder of that name is a missing file.
        ReadResult section = projects.IsFolder(sectionPath)
                                 ? ReadResult{ReadStatus::NotFound, {}}
                                 : projects.Read(sectionPath, kSectionFileLimit, true);
        if (section.status == ReadStatus::NotFound) {
            out.missingSections.push_back(k);
            continue;
        }
        if (!section.ok())
            return OpenFailure{{0,
                                section.status == ReadStatus::TooLarge ? TooLargeMessage(sectionPath)
                                                                       : CannotOpenMessage(sectionPath),
                                sectionPath},
                               false,
                               std::move(out.missingSections)};
        p.SectionText[k] = SectionTextFromBytes(std::move(section.bytes));
    }
    return out;
}

const std::vector<Section>& MissingSections(const OpenOutcome& outcome) {
    return outcome ? outcome->missingSections : outcome.failure().missingSections;
}

std::string MissingSectionsMessage(const std::vector<Section>& missing) {
    std::string text;
    for (const Section k : missing)
        text += SectionCaption(k) + "\r\n";
    return text + T().missingTail;
}

std::vector<IniWrite> ProjectIniWrites(const ReadMeProject& p) {
    return IniWrites(p);
}

void ReadProjectIni(ReadMeProject& p, const IniFile& ini) {
    ReadIni(p, ini);
}

IniLoad LoadProjectIni(const ProgramFolders& folders, const fs::path& path) {
    return LoadIniBelow(HeldFolder(folders.ProjectFolder()), path);
}

Outcome<> UpdateProjectIni(const ProgramFolders& folders, const fs::path& path,
                           const std::vector<IniWrite>& writes) {
    return UpdateIniBelow(HeldFolder(folders.ProjectFolder()), path, writes);
}

const std::string& SavedMessage() {
    return T().saved;
}

SaveOutcome SaveProject(ReadMeProject& p, const ProgramFolders& folders) {
    if (!IsProjectOpen(p)) return SaveFailure{{0, T().notOpen}, true};
    // A link changed since the open must not take a save out of the project folder: one
    // there now writes nothing, and one put in while the save runs stops it at that file.
    const fs::path projectFolder = folders.ProjectFolder();
    if (!LeadsInside(projectFolder, p.IniPath))
        return SaveFailure{{0, IniWriteFailedMessage(p.IniPath), p.IniPath}, false};
    for (const fs::path& path : p.SectionPath)
        if (!LeadsInside(projectFolder, path))
            return SaveFailure{{0, CannotCreateMessage(path), path}, false};
    const HeldFolder projects(projectFolder);
    if (Outcome<> ini = UpdateIniBelow(projects, p.IniPath, IniWrites(p)); !ini)
        return SaveFailure{ini.failure(), false};
    for (const SectionInfo& row : kSectionTable) {
        if (Outcome<> written = projects.Replace(p.SectionPath[row.id], p.SectionText[row.id]); !written)
            return SaveFailure{written.failure(), false};
    }
    p.SavePending = false;
    p.UnsavedEdits = false;
    return {};
}

NameCheck CheckProjectName(const std::string& name, const ProgramFolders& folders) {
    NameCheck c;
    c.trimmed = std::string(TrimBlanks(name));
    c.caption = T().errorCaption;
    auto refuse = [&c](NameCheck::Result result, std::string message) {
        c.result = result;
        c.message = std::move(message);
        return c;
    };
    if (c.trimmed.empty()) return refuse(NameCheck::Empty, T().enterName);
    // A control byte is named by its code: it cannot be seen in the name field.
    if (const std::size_t at = FindControlByte(c.trimmed); at != std::string::npos) {
        c.selectStart = at;
        return refuse(NameCheck::BadCharacter, T().controlHead +
                                                   UpperHex(static_cast<unsigned char>(c.trimmed[at]), 2) +
                                                   T().controlTail);
    }
    std::size_t select = std::string::npos;
    for (const char ch : kForbiddenNameChars) {
        const std::size_t at = FindAnyChar(c.trimmed, std::string_view(&ch, 1));
        if (at != std::string::npos && (select == std::string::npos || at > select)) select = at;
    }
    if (select != std::string::npos) {
        c.selectStart = select;
        return refuse(NameCheck::BadCharacter, T().badCharacters);
    }
    // "." and ".." would put the project's files into the project folder or the program
    // folder themselves; any other name beginning with "." is hidden from the project list,
    // so the project could be neither opened nor deleted from the program.
    if (c.trimmed == "." || c.trimmed == "..") return refuse(NameCheck::DotName, T().dotName);
    if (c.trimmed.front() == '.') return refuse(NameCheck::DotName, T().leadingDot);
    const std::optional<std::string> onDisk = Cp932ToUtf8(c.trimmed);
    if (onDisk && !FitsAsFileName(folders.ProjectFolder(), *onDisk + ".bwk"))
        return refuse(NameCheck::TooLong, T().tooLong);
    if (onDisk && !CreationStaysInside(folders.ProjectFolder(), c.trimmed, *onDisk))
        return refuse(NameCheck::LeadsOut, T().leadsOut);
    std::error_code ec;
    if (onDisk && fs::is_directory(folders.ProjectFolder() / *onDisk, ec)) {
        c.caption = T().infoCaption;
        return refuse(NameCheck::Exists, T().exists);
    }
    c.caption.clear();
    return c;
}

CreateOutcome CreateProject(ReadMeProject& p, const ProgramFolders& folders, const std::string& name,
                            const std::string& author, const std::string& homePage,
                            const std::string& contact) {
    p.SavePending = true;
    ReadMeProject facts;
    facts.SoftName = name;
    facts.Producer = author;
    facts.HomePage = homePage;
    facts.Mailadrs = contact;
    const Outcome<Made> made =
        MakeProject(folders, name, WizardIniWrites(facts), SectionArray<std::string>{});
    if (!made) return Failure{made.failure().code, T().createFailed};
    p.UnsavedEdits = false;
    p.ProjectName = name;
    p.IniPath = made->iniPath;
    p.SectionPath = made->sectionPaths;
    for (const FieldInfo& row : kProjectFields)
        if (row.wizard) FieldText(p, row.id) = FieldText(facts, row.id);
    return {};
}

CreateOutcome CreateProjectHolding(ReadMeProject& p, const ProgramFolders& folders, const std::string& name,
                                   const ReadMeProject& content) {
    p.SavePending = true;
    std::vector<IniWrite> writes = WizardIniWrites(content);
    const std::vector<IniWrite> saved = IniWrites(content);
    writes.insert(writes.end(), saved.begin(), saved.end());
    const Outcome<Made> made = MakeProject(folders, name, writes, content.SectionText);
    if (!made) return made.failure();
    p = content;
    p.ProjectName = name;
    p.IniPath = made->iniPath;
    p.SectionPath = made->sectionPaths;
    p.SavePending = false;
    p.UnsavedEdits = false;
    return {};
}

std::vector<std::string> ListProjectFolder(const ProgramFolders& folders) {
    return ListOrdinaryFiles(folders.ProjectFolder()).value_or(std::vector<std::string>{});
}

std::string DeleteConfirmationText(const std::string& fileName) {
    return T().deleteHead + FileNameToCp932(WithoutLastExtension(fileName)) + T().deleteTail;
}

DeleteOutcome DeleteProject(const ProgramFolders& folders, const std::string& fileName) {
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos)
        return DeleteResult::NotAProject;
    const fs::path projectFolder = folders.ProjectFolder();
    const fs::path projectFile = projectFolder / fileName;
    const ReadResult file = ReadWholeFile(projectFile, kSmallFileLimit);
    if (file.status == ReadStatus::TooLarge) return Failure{0, TooLargeMessage(projectFile), projectFile};
    if (!file.ok()) return Failure{0, CannotOpenMessage(projectFile), projectFile};
    const std::vector<std::string> lines = SplitLines(file.bytes);
    if (lines.size() <= kIniLine || lines[0] != T().mark || !NameIsSafe(fileName) ||
        !PathLinesAreSafe(projectFolder, lines))
        return DeleteResult::NotAProject;
    // Held while the files go, so that no other copy opens the project meanwhile; the lock
    // file goes with it. A window of this program may delete the project it has open.
    ProjectLock lock;
    const ProjectLock::Take taken = lock.Acquire(projectFile);
    if (taken == ProjectLock::Take::HeldByOther)
        return Failure{0, HeldProjectMessage(FileNameToCp932(WithoutLastExtension(fileName)))};
    if (taken == ProjectLock::Take::HeldHere) os::RemoveFile(LockFilePath(projectFile));
    RemoveRecoveryCopy(projectFile);

    const HeldFolder projects(projectFolder);
    for (std::size_t i = kIniLine; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        // A file, never a folder; a link goes itself, never what it points to.
        projects.Remove(StoredPathToDisk(projectFolder, lines[i]));
    }
    // The sub-folder goes only when it is empty, and never the project folder itself.
    const fs::path folder = StoredPathToDisk(projectFolder, lines[kIniLine]).parent_path();
    if ((folder / "").lexically_normal() == (projectFolder / "").lexically_normal() ||
        !projects.Remove(folder, true))
        return DeleteResult::KeptFolder;
    projects.Remove(projectFile);
    return DeleteResult::Deleted;
}

} // namespace bw
