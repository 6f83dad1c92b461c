#pragma once
// Template bodies of the wrap rule and of the line-by-line composition (included by composer.h).

#include "composer/line_breaking.h"
#include "text/cp932.h"
#include "text/lines.h"
#include "text/scan.h"

#include <string_view>

namespace bw {

namespace detail {
inline bool IsAsciiGraphic(char c) {
    return c >= 0x21 && c <= 0x7E;
}
} // namespace detail

template <typename F> void WrapLine(std::string_view line, std::size_t width, bool kinsoku, F&& f) {
    while (line.size() > width) {
        // e: the largest character boundary <= width, found by looking back from width (the
        // piece starts at a boundary); prev: the start of the character before it.
        std::size_t e = BoundaryAtOrBefore(line, width);
        bool wordBefore = false;
        if (e == 0) {
            e = CharLength(line, 0); // a width below one character still makes progress
        } else {
            const std::size_t prev = BoundaryAtOrBefore(line, e - 1);
            wordBefore = e - prev == 1 && detail::IsAsciiGraphic(line[prev]);
        }
        // An ASCII graphic byte is never a lead byte, so it is a character of its own.
        const bool wordAfter = e < line.size() && detail::IsAsciiGraphic(line[e]);
        if (wordBefore && wordAfter) {
            // Back to just after the last space character that fits (a space byte right after a
            // lead byte belongs to that character).
            for (std::size_t end = e, space;
                 (space = std::string_view(line.data(), end).rfind(' ')) != std::string_view::npos;) {
                if (BoundaryAtOrBefore(line, space) == space) {
                    e = space + 1;
                    break;
                }
                end = space;
            }
        }
        if (kinsoku) e = KinsokuCut(line, e);
        f(line.substr(0, e));
        line.remove_prefix(e);
        if (line.empty()) return; // a width below one character consumed the rest
    }
    f(line);
}

template <typename F> void ForEachDisplayLine(std::string_view text, std::size_t width, bool kinsoku, F&& f) {
    ForEachLine(text, [&](std::string_view line) { WrapLine(line, width, kinsoku, f); });
}

template <typename Emit>
void ForEachReadMeLine(const ComposerState& state, const ReadMeProject& p, Emit&& emit) {
    for (std::size_t i = 0; i < state.HeaderLines.size(); ++i)
        emit(state.HeaderLines[i], std::string_view());
    for (const std::string& entry : p.SectionOrder) {
        const std::optional<Section> k = FindSectionByCaption(entry);
        if (!k) continue;
        const std::string& text = p.SectionText[*k];
        if (text.empty()) continue;
        emit(SectionTitleLine(state.Settings, p, *k), std::string_view());
        // The history dialog indents its entries itself.
        const std::string_view indent =
            k == Section::history ? std::string_view() : std::string_view(state.Settings.IndentText);
        ForEachDisplayLine(text, kWrapWidth, state.Settings.Kinsoku,
                           [&](std::string_view line) { emit(indent, line); });
        emit(std::string_view(), std::string_view());
    }
}

} // namespace bw
