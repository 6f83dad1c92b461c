#include "project/project_store.h"

#include "text/confined.h"
#include "text/cp932.h"
#include "text/files.h"
#include "text/ini.h"
#include "text/numbers.h"
#include "text/scan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unistd.h>

namespace bw {

namespace fs = std::filesystem;

std::filesystem::path UserLayoutFolder(const std::filesystem::path& programFolder) {
    return ProgramFolders{programFolder}.UserLayoutRoot();
}

std::optional<std::filesystem::path> UserLayoutPath(const std::filesystem::path& programFolder,
                                                    const std::string& name) {
    if (!IsPlainFileName(name)) return std::nullopt;
    // The file is named in UTF-8, or, unpacked from a Windows archive, in the CP932 bytes.
    const std::filesystem::path folder = UserLayoutFolder(programFolder);
    const std::optional<std::string> utf8 = Cp932ToUtf8(name);
    if (!utf8) return std::nullopt;
    std::error_code ec;
    if (*utf8 != name && !std::filesystem::exists(folder / *utf8, ec) &&
        std::filesystem::exists(folder / name, ec))
        return folder / name;
    return folder / *utf8;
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
    // INI sections and keys.
    std::string oneLine = "OneLine";
    std::string longWord = "LongWord";
    std::string preview = "Preview";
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
    const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return fileName.size() <= static_cast<std::size_t>(max > 0 ? max : 255);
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

// A section file's bytes as its text: CR LF line ends, cut at a NUL. Most files need no
// change, and a large one is then taken over without a copy.
std::string SectionTextFromBytes(std::string bytes) {
    return HasOnlyCrLfBreaks(bytes) ? std::move(bytes) : NormalizeLineBreaks(bytes);
}

std::string WriteOrderKey(std::size_t n) {
    return "WriteOrder" + std::to_string(n);
}

// The basic items stored under "OneLine", in the order they are written.
template <typename Project> auto OneLineFields(Project& p) {
    return std::array{std::pair{"SoftName", &p.SoftName},   std::pair{"Producer", &p.Producer},
                      std::pair{"Version", &p.Version},     std::pair{"ArcName", &p.ArcName},
                      std::pair{"ArcExt", &p.ArcExt},       std::pair{"Kind", &p.Kind},
                      std::pair{"Value", &p.Value},         std::pair{"DevLang", &p.DevLang},
                      std::pair{"CopyRight", &p.CopyRight}, std::pair{"RunTime", &p.RunTime},
                      std::pair{"HomePage", &p.HomePage},   std::pair{"Mailadrs", &p.Mailadrs}};
}

void ReadIni(ReadMeProject& p, const IniFile& ini) {
    const Texts& t = T();
    for (auto& [key, field] : OneLineFields(p))
        *field = ini.ReadString(t.oneLine, key, "");
    p.BasicOrder.clear();
    for (const BasicItemInfo& row : kBasicItemTable)
        p.BasicOrder.push_back(
            ini.ReadString(t.oneLine, WriteOrderKey(p.BasicOrder.size() + 1), BasicItemCaption(row.id)));
    for (auto [section, flags] : {std::pair{"Operate", &p.Operate}, std::pair{"Operated", &p.Operated}}) {
        for (const OsInfo& os : kOsTable)
            (*flags).*os.flag = ini.ReadBool(section, os.key, false);
    }
    for (const Section free : kFreeSections)
        p.*kSectionTable[free].freeTitle = ini.ReadString(t.longWord, kSectionTable[free].titleKey, "");
    p.SectionOrder.clear();
    for (const SectionInfo& row : kSectionTable)
        p.SectionOrder.push_back(
            ini.ReadString(t.longWord, WriteOrderKey(p.SectionOrder.size() + 1), SectionCaption(row.id)));
    PreviewOptions& o = p.Preview;
    o.LeftBracket = ini.ReadString(t.preview, "LeftBracket", Sjis("【"));
    o.RightBracket = ini.ReadString(t.preview, "RightBracket", Sjis("】"));
    // A stored indent outside 0..10 would otherwise size every indentation of the ReadMe.
    o.Indent = static_cast<int>(std::clamp(ini.ReadInteger(t.preview, "Indent", 6), 0L, 10L));
    o.HorizLine1 = ini.ReadString(t.preview, "HorizLine1", "*");
    o.HorizLine2 = ini.ReadString(t.preview, "HorizLine2", "-");
    o.Style = ini.ReadString(t.preview, "Style", BuiltinStyleName(0));
    o.PopUserCheck = ini.ReadBool(t.preview, "PopUserCheck", false);
    o.Kinsoku = ini.ReadBool(t.preview, "Kinsoku", false);
}

std::vector<IniWrite> IniWrites(const ReadMeProject& p) {
    const Texts& t = T();
    std::vector<IniWrite> w;
    for (const auto& [key, field] : OneLineFields(p))
        w.push_back({t.oneLine, key, *field});
    std::size_t i = 0;
    for (const BasicItemInfo& row : kBasicItemTable) {
        // An order shorter than eleven entries stores the default caption for the rest.
        w.push_back({t.oneLine, WriteOrderKey(i + 1),
                     i < p.BasicOrder.size() ? p.BasicOrder[i] : BasicItemCaption(row.id)});
        ++i;
    }
    for (auto [section, flags] : {std::pair{"Operate", &p.Operate}, std::pair{"Operated", &p.Operated}}) {
        for (const OsInfo& os : kOsTable)
            w.push_back({section, os.key, (*flags).*os.flag ? "1" : "0"});
    }
    for (const Section free : kFreeSections)
        w.push_back({t.longWord, kSectionTable[free].titleKey, FreeTitle(p, free)});
    i = 0;
    for (const SectionInfo& row : kSectionTable) {
        w.push_back({t.longWord, WriteOrderKey(i + 1),
                     i < p.SectionOrder.size() ? p.SectionOrder[i] : SectionCaption(row.id)});
        ++i;
    }
    const PreviewOptions& o = p.Preview;
    w.push_back({t.preview, "LeftBracket", o.LeftBracket});
    w.push_back({t.preview, "RightBracket", o.RightBracket});
    w.push_back({t.preview, "Indent", std::to_string(o.Indent)});
    w.push_back({t.preview, "HorizLine1", o.HorizLine1});
    w.push_back({t.preview, "HorizLine2", o.HorizLine2});
    w.push_back({t.preview, "Style", o.Style});
    w.push_back({t.preview, "PopUserCheck", o.PopUserCheck ? "1" : "0"});
    // Off is written only over a key already there, so that a project saved without ever
    // turning line breaking on keeps the INI bytes it had before the option existed.
    w.push_back({t.preview, "Kinsoku", o.Kinsoku ? "1" : "0", !o.Kinsoku});
    return w;
}

} // namespace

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

    const IniLoad ini = LoadProjectIni(folders, p.IniPath);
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
        std::error_code ec;
        // Only a file counts as there; a folder of that name is a missing file.
        if (fs::is_directory(sectionPath, ec)) {
            out.missingSections.push_back(k);
            continue;
        }
        ReadResult section = ReadWholeFileInside(projectFolder, sectionPath);
        if (section.status == ReadStatus::NotFound) {
            out.missingSections.push_back(k);
            continue;
        }
        if (!section.ok())
            return OpenFailure{
                {0, CannotOpenMessage(sectionPath), sectionPath}, false, std::move(out.missingSections)};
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

IniLoad LoadProjectIni(const ProgramFolders& folders, const fs::path& path) {
    ReadResult r = ReadWholeFileInside(folders.ProjectFolder(), path, kSmallFileLimit);
    if (r.status == ReadStatus::NotFound) return {};
    if (r.status != ReadStatus::Ok) return {false, {}, r.status == ReadStatus::TooLarge};
    return {true, IniFile(r.bytes)};
}

Outcome<> UpdateProjectIni(const ProgramFolders& folders, const fs::path& path,
                           const std::vector<IniWrite>& writes) {
    if (!LeadsInside(folders.ProjectFolder(), path)) return Failure{0, IniWriteFailedMessage(path), path};
    return UpdateIniFile(path, writes);
}

const std::string& SavedMessage() {
    return T().saved;
}

SaveOutcome SaveProject(ReadMeProject& p, const ProgramFolders& folders) {
    if (!IsProjectOpen(p)) return SaveFailure{{0, T().notOpen}, true};
    // A link changed since the open must not take a save out of the project folder; nothing
    // is written then.
    const fs::path projectFolder = folders.ProjectFolder();
    if (!LeadsInside(projectFolder, p.IniPath))
        return SaveFailure{{0, IniWriteFailedMessage(p.IniPath), p.IniPath}, false};
    for (const fs::path& path : p.SectionPath)
        if (!LeadsInside(projectFolder, path))
            return SaveFailure{{0, CannotCreateMessage(path), path}, false};
    if (Outcome<> ini = UpdateIniFile(p.IniPath, IniWrites(p)); !ini)
        return SaveFailure{ini.failure(), false};
    for (const SectionInfo& row : kSectionTable) {
        if (Outcome<> written = WriteFileAtomic(p.SectionPath[row.id], p.SectionText[row.id]); !written)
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
    const Failure failed{0, T().createFailed};
    const std::optional<std::string> onDisk = NameOnDisk(name);
    const fs::path projectFolder = folders.ProjectFolder();
    if (!onDisk || !CreationStaysInside(projectFolder, name, *onDisk)) return failed;
    const fs::path folder = projectFolder / *onDisk;
    std::error_code ec;
    fs::create_directory(folder, ec); // an existing folder is fine; a failure shows at the first file

    for (const SectionInfo& row : kSectionTable) {
        const fs::path path = StoredPathToDisk(projectFolder, name + "\\" + SectionFileName(row.id));
        if (!WriteFileAtomic(path, "")) return failed;
        p.SectionPath[row.id] = path;
    }
    if (!WriteFileAtomic(projectFolder / (*onDisk + ".bwk"), ProjectFileText(name))) return failed;

    p.UnsavedEdits = false;
    p.ProjectName = name;
    p.IniPath = StoredPathToDisk(projectFolder, name + "\\" + name + ".ini");
    p.SoftName = name;
    p.Producer = author;
    p.HomePage = homePage;
    p.Mailadrs = contact;
    const std::string& oneLine = T().oneLine;
    if (!UpdateProjectIni(folders, p.IniPath,
                          {{oneLine, "SoftName", name},
                           {oneLine, "Producer", author},
                           {oneLine, "HomePage", homePage},
                           {oneLine, "Mailadrs", contact}}))
        return failed;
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
    if (file.status == ReadStatus::TooLarge) return Failure{0, TooLargeMessage(projectFile)};
    if (!file.ok()) return Failure{0, CannotOpenMessage(projectFile)};
    const std::vector<std::string> lines = SplitLines(file.bytes);
    if (lines.size() <= kIniLine || lines[0] != T().mark || !NameIsSafe(fileName) ||
        !PathLinesAreSafe(projectFolder, lines))
        return DeleteResult::NotAProject;

    for (std::size_t i = kIniLine; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        // A file, never a folder; a link goes itself, never what it points to.
        RemoveInside(projectFolder, StoredPathToDisk(projectFolder, lines[i]));
    }
    // The sub-folder goes only when it is empty, and never the project folder itself.
    const fs::path folder = StoredPathToDisk(projectFolder, lines[kIniLine]).parent_path();
    if ((folder / "").lexically_normal() == (projectFolder / "").lexically_normal() ||
        !RemoveInside(projectFolder, folder, true))
        return DeleteResult::KeptFolder;
    ::unlink(projectFile.c_str());
    return DeleteResult::Deleted;
}

} // namespace bw
