#pragma once
// Reading a text file written by someone else: its bytes in whatever encoding the author's
// editor used, turned into the CP932 text the program works with.

#include "text/cp932.h" // IsValidUtf8

#include <cstddef>
#include <string>
#include <string_view>

namespace bw {

/// The encoding a foreign text was read as.
enum class TextEncoding {
    Cp932,
    Utf8,
    Utf8Bom,
    Utf16LE,
    Utf16BE,
    Utf16LENoBom,
    Utf16BENoBom,
    EucJp,
    Iso2022Jp
};

/// Short name for messages and summaries ("Shift_JIS", "UTF-8", "UTF-8 (BOM)", "EUC-JP", ...),
/// CP932.
const char* TextEncodingName(TextEncoding encoding);

struct DecodedText {
    bool ok = true;
    TextEncoding encoding = TextEncoding::Cp932;
    std::string text;          ///< CP932 when ok
    std::size_t badLine = 0;   ///< !ok: 1-based line of the first character CP932 cannot hold
    std::string badCharacter;  ///< !ok: that character as UTF-8 (empty: malformed UTF-16 or UTF-8)
    bool bomlessUtf16 = false; ///< !ok: zero bytes say UTF-16, but too few to tell its byte order
};

/// UTF-16 or UTF-8 when the bytes start with that byte-order mark (which is dropped); UTF-16
/// without a mark when zero bytes stand at every other offset over much of the text (the high
/// bytes of ASCII); UTF-8 when they are valid UTF-8 and hold a non-ASCII byte (short UTF-8
/// texts are often valid CP932 as well, so UTF-8 wins); ISO-2022-JP when 7-bit with its
/// escapes; EUC-JP (as Windows writes it, EUC-JP-MS) when its byte pairs fit and read as
/// Japanese; CP932 as they stand otherwise. A text that needs a character CP932 cannot hold
/// is refused, never given a replacement character.
DecodedText DecodeForeignText(std::string_view bytes);

} // namespace bw
