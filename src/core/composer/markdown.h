#pragma once
// The README.md of a project: the same facts and sections as the ReadMe, written as Markdown
// in UTF-8 for code-hosting sites and download stores. See docs/markdown.md.

#include "project/readme_project.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

/// A place in the project holding bytes that do not decode as CP932.
struct UndecodablePlace {
    std::string caption;  ///< CP932: the caption of the basic item or section
    std::size_t line = 0; ///< 1-based line of the section text; 0 for a basic item or a title
    bool operator==(const UndecodablePlace&) const = default;
};

/// A composed README.md.
struct MarkdownText {
    std::string utf8;                          ///< UTF-8, LF line ends, no byte-order mark
    std::vector<UndecodablePlace> undecodable; ///< where U+FFFD stands for bytes that did not decode
    bool cut = false;                          ///< only the top: the README.md goes on
};

/// The README.md of p: "# " title, the basic items in BasicOrder as a table, then every
/// non-empty section in SectionOrder as "## " + title and its text laid out line for line.
/// With a top, only about that many bytes of it (a long README.md shows its top at once
/// while the whole is composed): the sections' text read up to the end of the line that
/// passes it.
MarkdownText ComposeMarkdown(const ReadMeProject& p, std::size_t top = std::string::npos);

/// The Markdown of one section text (CP932): each line a line, runs of empty lines one
/// paragraph break, leading spaces kept, nothing read as markup; but a title standing in the
/// text (TitlesInText) is a "### " heading, without its rules. The 1-based numbers of lines
/// holding bytes that do not decode (written as U+FFFD) are added to badLines.
std::string SectionMarkdown(std::string_view cp932Text, std::vector<std::size_t>& badLines);

/// Length of the web or mail address that starts s (http://, https://, ftp:// or mailto: and
/// at least one more character), or 0: ASCII graphic characters other than < > ", without
/// the punctuation that ends a sentence or closing brackets that close nothing inside it.
std::size_t AddressLength(std::string_view s);

/// One line of text (UTF-8) as Markdown inline text that shows exactly that text: markup
/// characters escaped, addresses (http://, https://, mailto:) as links.
std::string EscapeMarkdownInline(std::string_view utf8);

} // namespace bw
