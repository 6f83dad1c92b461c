#pragma once
// ReadMeDocument: the composed ReadMe as the windows read it. It holds the composer's shared,
// read-only lines and says when a refresh (the preview's, or the check's) replaces them; the
// preview's view reads the text through it and the output writes the lines it holds. Nobody
// keeps a pointer into lines it does not own, and nothing copies them: a refresh makes new
// lines, and whoever still holds the old ones keeps them whole until it lets go.

#include "text/text_lines.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace bw::gui {

class ReadMeDocument : public QObject {
    Q_OBJECT
  public:
    /// A place between two characters: a line (from 0) and a UTF-16 offset into its shown text.
    struct Position {
        std::size_t line = 0;
        int column = 0;
        auto operator<=>(const Position&) const = default;
    };

    explicit ReadMeDocument(QObject* parent = nullptr);

    /// Holds lines from now on (null: none) and says so by linesReplaced().
    void setLines(std::shared_ptr<const TextLines> lines);
    /// The lines held now, never null. They never change: a reader that keeps this pointer
    /// keeps the text it read, whole, after a later replacement.
    const std::shared_ptr<const TextLines>& lines() const { return lines_; }

    std::size_t lineCount() const { return lines_->size(); }
    /// One line's CP932 bytes, without its break; empty past the last line.
    std::string_view line(std::size_t i) const { return i < lineCount() ? (*lines_)[i] : std::string_view(); }
    /// One line as shown: CP932 decoded, undecodable bytes as U+F700 + byte.
    QString lineText(std::size_t i) const;
    /// The shown text between two places, each fitted into the text, "\n" between lines.
    QString text(Position from, Position to) const;

    /// Characters of the whole shown text, each line break counting one.
    qsizetype characterCount() const;
    /// The offset into the whole shown text of a place fitted into the text.
    qsizetype offsetOf(Position p) const;
    /// The place of an offset into the whole shown text; an offset outside it means its
    /// nearer end.
    Position positionAt(qsizetype offset) const;

  signals:
    /// The lines were replaced: places into the old text mean nothing in the new one.
    void linesReplaced();

  private:
    const std::vector<qsizetype>& lineStarts() const;

    std::shared_ptr<const TextLines> lines_;
    /// The offset of every line's first character, then the text's length + 1; made when
    /// first asked for (it decodes every line), dropped with the lines.
    mutable std::vector<qsizetype> lineStarts_;
};

} // namespace bw::gui
