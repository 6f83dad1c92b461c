#pragma once
// Bringing an existing plain-text ReadMe into a project. A ReadMe this program composed with
// a built-in header style is read back field for field, so that composing the imported
// project gives the same bytes again; any other ReadMe is read by its header block and its
// title lines, and every line of it that is not a rule line or a recognised title ends up in
// the project. docs/import.md tells which ReadMes are ambiguous and what happens to them.

#include "project/project_store.h"
#include "project/readme_project.h"
#include "text/decode.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

struct ImportResult {
    bool ok = true;
    std::string message; ///< !ok: why the text cannot be imported (CP932)
    TextEncoding encoding = TextEncoding::Cp932;
    bool ownReadMe = false; ///< read back as a ReadMe of this program's built-in styles
    /// The record the ReadMe shows: basic items (LastUpDate as shown, or empty), orders,
    /// sections, free titles and preview options. It is bound to no files.
    ReadMeProject project;
    std::vector<std::string> summary; ///< what went where, one CP932 line each
};

/// Reads the bytes of a plain-text ReadMe (any of the encodings DecodeForeignText knows).
/// Fails for a text holding a NUL byte (not a text file) or a character CP932 cannot hold.
ImportResult ImportReadMe(std::string_view bytes);

/// ImportReadMe on the bytes of the file at path; fails with "ファイル %s は開けません" when
/// the file cannot be read.
ImportResult ImportReadMeFile(const std::filesystem::path& path);

/// The summary as one CP932 text, lines ended by CR LF.
std::string ImportSummaryText(const ImportResult& result);

/// A title standing in a section text: a line in one of the title shapes the importer reads
/// that carry a mark (in a bracket pair such as 【】, behind a title mark such as ■ but not
/// "※", underlined or framed by rule lines, in a box), at the text's start or after an empty
/// line. Titles the importer keeps as lines of text (past the free sections) are such lines.
struct TitleInText {
    std::size_t line = 0;   ///< 0-based line of the title
    std::string title;      ///< CP932: the title without brackets, mark, frame or blanks
    bool ruleAbove = false; ///< whether line - 1 is a rule line of the title's frame
    bool ruleBelow = false; ///< whether line + 1 is one
    bool operator==(const TitleInText&) const = default;
};

/// The titles standing in a section text (CP932), in line order. A bare short line, or a
/// numbered one, is never one.
std::vector<TitleInText> TitlesInText(std::string_view cp932Text);

/// An archive name as shown ("tool.zip") split into name and extension, both non-empty when
/// the text has two bytes or more: at the last "." that is not the first character, otherwise
/// before the last character.
void SplitArchiveName(const std::string& shown, std::string& name, std::string& ext);

/// The outcome of a project made from an import.
using ImportCreateOutcome = CreateOutcome;

/// Creates project name from the imported record (CreateProjectHolding) with author, home
/// page and contact, keeping p's LastUpDate (as opening a project does). SoftName is the
/// imported one when the ReadMe showed one, otherwise name; Producer, HomePage and Mailadrs
/// are the three inputs (the wizard prefills them from the import). A failure leaves nothing
/// new; p is then unbound.
ImportCreateOutcome CreateProjectFromImport(ReadMeProject& p, const ProgramFolders& folders,
                                            const std::string& name, const std::string& author,
                                            const std::string& homePage, const std::string& contact,
                                            const ReadMeProject& imported);

} // namespace bw
