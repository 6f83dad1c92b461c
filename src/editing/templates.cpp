/*
 * Reads template files as lines, expands each line's placeholders against a project and joins the
 * lines again. It also splits a template's file name into stem and extension. ExpandTemplateFile
 * runs ReadWholeFile, TemplateLines, ExpandPlaceholders and JoinLines in that order, and gives
 * nullopt when the read or any line fails.
 */
#include "editing/templates.h"

#include "composer/composer.h"
#include "editing/phrases.h"
#include "text/files.h"

namespace bw {

std::string TemplateSubFolder(Section section) {
    return kSectionTable[section].templateFolder;
}

std::vector<std::string> TemplateLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    bool atLineStart = true;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // A 0x1A byte at the start of a line ends the text there; one in mid-line is kept as an
        // ordinary character.
        if (atLineStart && c == '\x1A') return lines;
        if (c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            atLineStart = true;
            continue;
        }
        atLineStart = false;
        if (c != '\r') line += c;
    }
    // A last line without an LF still counts, but a trailing LF adds no empty line: "a\nb" and
    // "a\nb\n" both give two lines.
    if (!atLineStart) lines.push_back(std::move(line));
    return lines;
}

std::optional<std::string> ExpandTemplateFile(const std::filesystem::path& file, const ReadMeProject& p) {
    const ReadResult r = ReadWholeFile(file);
    if (!r.ok()) return std::nullopt;
    std::vector<std::string> lines = TemplateLines(r.bytes);
    for (std::string& line : lines) {
        std::optional<std::string> expanded = ExpandPlaceholders(line, p);
        if (!expanded) return std::nullopt;
        line = std::move(*expanded);
    }
    return JoinLines(lines);
}

namespace {
// The last dot, so "a.tar.txt" keeps only ".txt" as its extension; a name without a dot splits at
// its end, with an empty extension.
std::size_t ExtensionStart(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name.size() : dot;
}
} // namespace

std::filesystem::path RenamedTemplatePath(const std::filesystem::path& file, const std::string& newName) {
    const std::string name = file.filename().string();
    return file.parent_path() / (newName + name.substr(ExtensionStart(name)));
}

std::string TemplateStem(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    return name.substr(0, ExtensionStart(name));
}

} // namespace bw
