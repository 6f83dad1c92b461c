#pragma once
// Long-text templates: plain files below template/<sub-folder>/ whose placeholders are
// replaced by the basic items when one is inserted into a section.

#include "project/readme_project.h"
#include "text/outcome.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bw {

/// Sub-folder of the template root for a section (the three free sections share "other").
std::string TemplateSubFolder(Section section);

/// Lines of a template file: a line ends at LF or CR LF, a lone CR is dropped, a final break
/// makes no empty last line, and 0x1A at the start of a line ends the file.
std::vector<std::string> TemplateLines(const std::string& bytes);

/// The text a template puts into a section: its lines, each expanded, joined by CR LF. A file
/// that starts with a UTF-8 or UTF-16 byte-order mark is decoded by it; any other is CP932 as
/// it stands. Fails with "テンプレート %s を読み込めません。" when the file cannot be read or
/// a line would grow beyond kMaxExpandedLine, and with "テンプレート %s には入力できない文字が
/// あります" when it holds a character CP932 cannot hold or a control character a section
/// refuses (anything below 0x20 but tab, and 0x7F); nothing is half inserted.
Outcome<std::string> ExpandTemplateFile(const std::filesystem::path& file, const ReadMeProject& p);

/// The path a rename gives: the file's own folder, the entered name, the old extension
/// (from the last dot of the file name on, the dot included). newName is UTF-8.
std::filesystem::path RenamedTemplatePath(const std::filesystem::path& file, const std::string& newName);

/// The file name without its extension, as the rename prompt shows it (UTF-8).
std::string TemplateStem(const std::filesystem::path& file);

} // namespace bw
