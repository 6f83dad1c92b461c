#pragma once
// The ReadMe check: habits that spoil a Shift_JIS ReadMe on other systems and in other
// viewers, found in the project's texts and in the ReadMe a fresh refresh composes. Each
// finding has a stable code, the place it points at and a message (CP932).

#include "composer/composer.h"
#include "project/readme_project.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

/// What a finding is about.
enum class CheckCode {
    PlatformChar,   ///< "platform-char": a character outside JIS X 0208 that only Windows shows
    Undecodable,    ///< "undecodable": a byte that is no Shift_JIS character
    WideLine,       ///< "wide-line": a ReadMe line wider than 80 columns
    Placeholder,    ///< "placeholder": "[%Name]" left unexpanded
    FillMark,       ///< "fill-mark": a template's "○○" left in a section
    EmptyItem,      ///< "empty-item": software name, version or author empty
    HomePage,       ///< "home-page": the home page still "http://"
    VersionHistory, ///< "version-history": the version not found in the history section
    TrailingBlank,  ///< "trailing-blank": blanks at the end of a section line
    ControlChar,    ///< "control-char": a control character other than TAB
    CutUrl,         ///< "cut-url": a web address the wrap cuts across two ReadMe lines
};

/// The stable code of a finding ("platform-char" ...): scripts match on it.
std::string_view CheckCodeName(CheckCode code);

/// Where a finding points.
struct CheckPlace {
    enum Kind { Field, Section, ReadMe };
    Kind kind = ReadMe;
    ProjectField field = ProjectField::SoftName;     ///< for Field
    bw::Section section = bw::Section::introduction; ///< for Section
    std::size_t line = 0; ///< Section: line of its text from 1 (0: the whole section); ReadMe: line from 1
    bool operator==(const CheckPlace&) const = default;
};

struct CheckFinding {
    CheckCode code = CheckCode::PlatformChar;
    CheckPlace where;
    std::string message; ///< CP932
    bool operator==(const CheckFinding&) const = default;
};

/// The place as scripts read it: "SoftName", "introduction:3", "history", "ReadMe:12".
std::string PlaceKey(const CheckPlace& where);
/// The place as the window shows it (CP932): "ソフト名", "はじめに 3行目", "ReadMe 12行目".
std::string PlaceCaption(const CheckPlace& where);

/// A character that only Windows' code page has: its family ("NEC特殊文字" ...) and the
/// portable text to suggest instead (both CP932; the suggestion empty when there is none).
struct PlatformChar {
    std::string family;
    std::string replacement;
};
/// The platform character of the two-byte CP932 code (lead << 8 | trail), or nullopt for a
/// code of JIS X 0208 (or any other code).
std::optional<PlatformChar> FindPlatformChar(unsigned code);

/// The findings of p and of readMe, the ReadMe composed from it; layoutLines are the lines of
/// the user layout that made its header (empty for a built-in style). In order: fields,
/// sections in the order they are written, ReadMe lines. kinsoku: the wrap's line breaking
/// option, which decides where section lines are cut.
std::vector<CheckFinding> CheckComposedReadMe(const ReadMeProject& p, const TextLines& readMe,
                                              const std::vector<std::string>& layoutLines, bool kinsoku);

/// True when version stands in text as a whole token: no digit (or letter) goes on where a
/// digit (or letter) of it begins or ends, nor a "." and a digit ("1.2" is in "Ver1.2" and
/// "1.2." but not in "Ver1.20", "1.2.3" or "11.2").
bool HoldsVersion(std::string_view text, std::string_view version);

struct CheckOutcome {
    RefreshOutcome refresh; ///< not ok: the layout could not be read, and nothing was checked
    std::vector<CheckFinding> findings;
};

/// Composes the ReadMe afresh into state with header, as a full refresh does, and checks it
/// together with p: the ReadMe lines the findings count are then state's.
CheckOutcome CheckReadMe(ComposerState& state, const ReadMeProject& p, const HeaderChoice& header,
                         const std::filesystem::path& programFolder);

} // namespace bw
