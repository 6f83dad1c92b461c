#pragma once
// Turns a ReadMeProject into the text of its ReadMe: horizontal lines, a header block
// (a built-in style or a user layout) and the long-text sections.

#include "project/project_store.h"
#include "project/readme_project.h"
#include "project/user_layouts.h"
#include "text/cp932.h"
#include "text/text_lines.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

/// The fixed texts of the built-in styles and of the section titles, CP932 (written as UTF-8,
/// converted once). The importer reads ReadMes back through the same texts.
struct ComposerTexts {
    std::string fullSpace = Sjis("　");
    std::string shareware = Sjis("シェアウェア");
    std::string priceOpen = Sjis("　[ "); // the yen sign (0x5C in the ReadMe) follows
    std::string yen = "\x5C";
    std::string priceClose = " ]";
    std::string copyrightPrefix = "Copyright(C) ";
    // Labels of the labelled styles (empty: no line in that style) and the title fields of
    // the fixed sections (free sections are padded from their titles), from the tables.
    BasicItemArray<std::string> tamarask, general;
    SectionArray<std::string> sectionTitles;
    ComposerTexts();
};

const ComposerTexts& BuiltinTexts();

/// Width in bytes at which section lines are wrapped; with the widest indent (10) a line
/// stays within 80 columns.
inline constexpr std::size_t kWrapWidth = 70;
/// Width of the ReadMe and of every horizontal line.
inline constexpr std::size_t kLineWidth = 80;

/// What the last refresh captured from the preview options.
struct ComposerSettings {
    std::string LBracket;
    std::string RBracket;
    std::string IndentText;
    std::string HrzLine1;
    std::string HrzLine2;
    bool Kinsoku = false; ///< Japanese line breaking when wrapping section lines
};

/// The composer's state for a whole run of the program; never saved.
struct ComposerState {
    ComposerState();
    ComposerSettings Settings;
    TextLines HeaderLines;
    /// The composed ReadMe, never null. A refresh puts new lines here and never changes lines
    /// it made before, so whoever holds them reads the same text until it lets go.
    std::shared_ptr<const TextLines> ReadMeLines;
};

/// Which header a refresh builds.
struct HeaderChoice {
    enum Kind { None, Builtin, UserLayout };
    Kind kind = None;
    int builtin = 0;        ///< position 0-3, for Builtin
    std::string layoutName; ///< file name in template/UserLayout/, for UserLayout (CP932)

    static HeaderChoice BuiltinStyle(int position) { return {Builtin, position, {}}; }
    static HeaderChoice Layout(std::string name) { return {UserLayout, 0, std::move(name)}; }
};

/// The header a project's stored options select: its layout in user-layout mode, otherwise
/// the built-in style of that exact name, or none.
HeaderChoice HeaderChoiceFromOptions(const PreviewOptions& options);

/// Outcome of a refresh: done, or the I/O error that ended it ("File not found" ...).
using RefreshOutcome = Outcome<>;

/// An 80-byte line made of copies of pattern (80 spaces for an empty pattern), cut by bytes.
std::string MakeHorizLine(std::string_view pattern);

/// The 12-byte title field of a free section, centred with full-width spaces.
std::string PadSectionTitle(std::string_view title);

/// Header builders: each appends its lines to header.
void ComposeTamaraskHeader(const ReadMeProject& p, const ComposerSettings& s, TextLines& header);
void ComposeSimple1Header(const ReadMeProject& p, const ComposerSettings& s, TextLines& header);
void ComposeSimple2Header(const ReadMeProject& p, const ComposerSettings& s, TextLines& header);
void ComposeGeneralHeader(const ReadMeProject& p, const ComposerSettings& s, TextLines& header);

/// A basic item's value as a header writes it: text, or, for the price of shareware,
/// text + the yen sign + afterYen (the ReadMe writes the yen sign as the byte 0x5C).
struct ItemValue {
    std::string text;
    std::optional<std::string> afterYen;
    std::string Joined(std::string_view yen) const {
        return afterYen ? text + std::string(yen) + *afterYen : text;
    }
};

/// The value the "Tamaraskスタイル" header writes for a basic item, or nullopt when it writes no
/// line for it (empty, or a home page of "http://").
std::optional<ItemValue> TamaraskItemValue(const ReadMeProject& p, BasicItem item);

/// Appends the expanded lines of template/UserLayout/<name>; fails as ReadUserLayout
/// (project/user_layouts.h) does, or
/// with a message saying the expansion grew too long, and then appends nothing.
RefreshOutcome ComposeUserLayoutHeader(const ReadMeProject& p, const ComposerSettings& s,
                                       const std::filesystem::path& programFolder, const std::string& name,
                                       TextLines& header);

/// Longest line placeholder expansion makes: values may hold placeholders of later passes, so
/// a line could otherwise grow a hundredfold per pass. No real layout or template comes near.
inline constexpr std::size_t kMaxExpandedLine = std::size_t(1) << 20;
/// Largest header a user layout makes, all lines together.
inline constexpr std::size_t kMaxLayoutHeader = std::size_t(64) << 20;

/// The eleven basic-item placeholders of templates and layouts, replaced in order; with
/// settings, the four layout placeholders (brackets, horizontal lines) as well. nullopt when
/// the line would grow beyond kMaxExpandedLine.
std::optional<std::string> ExpandPlaceholders(std::string_view line, const ReadMeProject& p,
                                              const ComposerSettings* layoutSettings = nullptr);

/// ReadMeLines := HeaderLines followed by every non-empty section in SectionOrder.
void ComposeSections(ComposerState& state, const ReadMeProject& p);

/// Calls emit(head, tail) for every line ComposeSections would make (the line is head + tail),
/// without keeping them: a writer can stream a huge ReadMe.
template <typename Emit>
void ForEachReadMeLine(const ComposerState& state, const ReadMeProject& p, Emit&& emit);

/// The title line of a section: brackets around its title field.
std::string SectionTitleLine(const ComposerSettings& s, const ReadMeProject& p, Section section);

/// The refresh up to the sections: settings from the options, then the chosen header.
/// When the layout cannot be read, settings are updated and HeaderLines is empty.
RefreshOutcome RefreshHeader(ComposerState& state, const ReadMeProject& p, const HeaderChoice& header,
                             const std::filesystem::path& programFolder);

/// The whole refresh: RefreshHeader, then ComposeSections. When the layout cannot be read,
/// ReadMeLines keeps its previous text.
RefreshOutcome RefreshPreview(ComposerState& state, const ReadMeProject& p, const HeaderChoice& header,
                              const std::filesystem::path& programFolder);

/// Calls f(piece) for each display line of a text: split at CR LF, LF or a lone CR (a final
/// break makes no empty last line), each line then wrapped at width by the wrap rule.
template <typename F> void ForEachDisplayLine(std::string_view text, std::size_t width, bool kinsoku, F&& f);

/// Calls f(piece) for the pieces of one line wider than width; the pieces join back to line.
/// With kinsoku, each cut is moved back by Japanese line breaking (KinsokuCut).
template <typename F> void WrapLine(std::string_view line, std::size_t width, bool kinsoku, F&& f);

} // namespace bw

#include "composer/wrap_impl.h"
