#pragma once
// Splitting text into lines. CR and LF are never the second byte of a CP932 character, so
// a byte search is safe.

#include "text/scan.h"

#include <string>
#include <string_view>
#include <vector>

namespace bw {

/// The first line of a non-empty text: its length (end) and where the next line starts (next).
struct LineBounds {
    std::size_t end, next;
};
inline LineBounds FirstLineBounds(std::string_view text) {
    const std::size_t end = FindLineBreak(text);
    std::size_t next = end;
    if (end < text.size())
        next += text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
    return {end, next};
}

/// Calls f(line) for each line of text: lines end at CR LF, LF or a lone CR; a final line
/// break makes no empty last line; an empty text has no lines.
template <typename F> void ForEachLine(std::string_view text, F&& f) {
    while (!text.empty()) {
        const LineBounds line = FirstLineBounds(text);
        f(text.substr(0, line.end));
        text.remove_prefix(line.next);
    }
}

/// The lines of text, as ForEachLine gives them.
inline std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

/// Lines of a text joined by CR LF (the last one without).
inline std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

} // namespace bw
