#pragma once
// How the README.md view sets out the README.md: as a browser shows the HTML the code-hosting
// sites make of it, not as Qt's Markdown import does by itself.

#include <string_view>

class QTextDocument;

namespace bw::gui {

/// Fills document with the composer's README.md (UTF-8), paragraphs and headings set apart by
/// a browser's default margins in units of the document's default font, and the lines of one
/// paragraph (hard line breaks) set close as a browser sets them.
void SetMarkdownLikeABrowser(QTextDocument& document, std::string_view utf8);

} // namespace bw::gui
