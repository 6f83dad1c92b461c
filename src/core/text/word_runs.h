#pragma once
// Words as a Japanese reader picks them out of a line: a run of one script. A double-click in
// the preview selects one, and a screen reader reads word by word the same way.

#include <cstddef>
#include <string_view>

namespace bw {

/// The writing script of a character, for finding words.
enum class Script {
    Kanji,    ///< kanji, with 々 〆 〇 仝 and ヶ (三ヶ月)
    Hiragana, ///< hiragana, with ゝ ゞ
    Katakana, ///< katakana, with ー ヽ ヾ, and the half-width forms with ｰ ﾞ ﾟ
    Word,     ///< ASCII letters, digits and "_"
    Other,    ///< anything else: a word of its own
};

/// The script of the CP932 character at pos (pos < s.size()), read as DecodeCharAt reads it;
/// a byte that does not decode is Other.
Script ScriptAt(std::string_view s, std::size_t pos);

/// Characters [first, last) of a line, counted as DecodeCharAt counts them: one shown
/// character (one UTF-16 unit of the display decoding) each.
struct CharSpan {
    std::size_t first = 0;
    std::size_t last = 0;
};

/// The word that holds character `index` of a CP932 line: the run of its script around it,
/// or that character alone when it is Other. An index past the end means the last character;
/// an empty line gives an empty span.
CharSpan WordAround(std::string_view line, std::size_t index);

} // namespace bw
