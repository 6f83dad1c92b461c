#include "editing/templates.h"

#include "composer/composer.h"
#include "text/cp932.h"
#include "text/decode.h"
#include "text/files.h"
#include "text/lines.h"

#include <algorithm>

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
    if (!atLineStart) lines.push_back(std::move(line));
    return lines;
}

namespace {

// "テンプレート %s を読み込めません。" or, refused, "テンプレート %s には入力できない文字があります".
Failure TemplateFailure(const std::filesystem::path& file, bool refused) {
    static const std::string head = Sjis("テンプレート "), unreadable = Sjis(" を読み込めません。"),
                             refusedTail = Sjis(" には入力できない文字があります");
    return {0, head + Utf8ToCp932Lenient(file.string()) + (refused ? refusedTail : unreadable)};
}

// A section takes tab and line breaks, no other control character (a NUL would end the
// section file when it is read again).
bool HoldsRefusedControl(const std::string& line) {
    return std::any_of(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F;
    });
}

} // namespace

Outcome<std::string> ExpandTemplateFile(const std::filesystem::path& file, const ReadMeProject& p) {
    ReadResult r = ReadWholeFile(file);
    if (!r.ok()) return TemplateFailure(file, false);
    // A byte-order mark is what a Windows editor's "Unicode" and "UTF-8" put first; without
    // one the file is CP932 and taken byte for byte.
    if (r.bytes.starts_with("\xEF\xBB\xBF") || r.bytes.starts_with("\xFF\xFE") ||
        r.bytes.starts_with("\xFE\xFF")) {
        DecodedText decoded = DecodeForeignText(r.bytes);
        if (!decoded.ok) return TemplateFailure(file, true);
        r.bytes = std::move(decoded.text);
    }
    std::vector<std::string> lines = TemplateLines(r.bytes);
    for (std::string& line : lines) {
        if (HoldsRefusedControl(line)) return TemplateFailure(file, true);
        std::optional<std::string> expanded = ExpandPlaceholders(line, p);
        if (!expanded) return TemplateFailure(file, false);
        line = std::move(*expanded);
    }
    return JoinLines(lines);
}

namespace {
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
