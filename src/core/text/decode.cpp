#include "text/decode.h"

#include "text/cp932.h"
#include "text/platform.h"

#include <algorithm>
#include <cerrno>
#include <optional>

namespace bw {

namespace {

// The line (1-based) on which byte offset at of text lies; CR LF, LF and a lone CR each end a
// line, as the importer splits them.
std::size_t LineOf(std::string_view text, std::size_t at) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < at; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
    return line;
}

// Bytes through the codec to UTF-8; false on a malformed sequence (a lone surrogate, an odd
// byte, a pair no table holds).
bool ToUtf8(std::string_view in, os::Codec codec, std::string& out) {
    out.clear();
    return os::ConvertText(codec, in, out) == in.size();
}

// A text that is not what its encoding allows.
DecodedText Malformed(TextEncoding encoding) {
    DecodedText d;
    d.ok = false;
    d.encoding = encoding;
    return d;
}

DecodedText FromUtf8(std::string_view utf8, TextEncoding encoding) {
    if (!IsValidUtf8(utf8)) return Malformed(encoding);
    DecodedText d;
    d.encoding = encoding;
    EncodeResult r = DisplayUtf8ToCp932(utf8);
    if (!r.ok) {
        d.ok = false;
        d.badLine = LineOf(utf8, r.badOffset);
        d.badCharacter = r.badCharacter;
        return d;
    }
    d.text = std::move(r.bytes);
    return d;
}

// ISO-2022-JP rewritten as the EUC-JP bytes of the same characters (JIS X 0208 and 0212
// pairs with the high bit set, half-width katakana behind 0x8E), so that one table, the one
// that knows what Windows writes, reads both. Line ends and other control bytes pass in any
// mode. Empty optional for an escape or a byte the encoding does not have.
std::optional<std::string> Iso2022JpToEucJp(std::string_view in) {
    enum class Mode { Ascii, Jis0208, Jis0212, Kana } mode = Mode::Ascii;
    bool shifted = false; // SO ... SI: half-width katakana
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        if (c == 0x1B) {
            const std::string_view esc = in.substr(i + 1, 3);
            std::size_t length = 3; // ESC and two bytes
            if (esc.starts_with("(B") || esc.starts_with("(J")) {
                mode = Mode::Ascii;
            } else if (esc.starts_with("$@") || esc.starts_with("$B")) {
                mode = Mode::Jis0208;
            } else if (esc.starts_with("(I")) {
                mode = Mode::Kana;
            } else if (esc.starts_with("$(D")) {
                mode = Mode::Jis0212;
                length = 4;
            } else {
                return std::nullopt;
            }
            i += length - 1;
            continue;
        }
        if (c == 0x0E || c == 0x0F) {
            shifted = c == 0x0E;
            continue;
        }
        if (c >= 0x80) return std::nullopt;
        if (c <= 0x20 || c == 0x7F || mode == Mode::Ascii) {
            if (shifted && c > 0x20 && c < 0x60)
                out += {'\x8E', static_cast<char>(c | 0x80)};
            else
                out += static_cast<char>(c);
            continue;
        }
        if (mode == Mode::Kana) {
            out += {'\x8E', static_cast<char>(c | 0x80)};
            continue;
        }
        if (i + 1 >= in.size() || static_cast<unsigned char>(in[i + 1]) <= 0x20) return std::nullopt;
        if (mode == Mode::Jis0212) out += '\x8F';
        out += {static_cast<char>(c | 0x80), static_cast<char>(in[i + 1] | 0x80)};
        ++i;
    }
    return out;
}

bool IsIso2022Jp(std::string_view bytes) {
    if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return false;
    return bytes.find("\x1B$B") != std::string_view::npos || bytes.find("\x1B$@") != std::string_view::npos ||
           bytes.find("\x1B(I") != std::string_view::npos;
}

// Whether every byte from 0x80 up stands in a pair of the encoding: for CP932 a lead byte and
// its trail or a half-width katakana; for EUC-JP two bytes 0xA1-0xFE, or 0x8E and a katakana,
// or 0x8F and two more. kana counts the EUC-JP pairs of punctuation, hiragana and katakana.
bool FitsCp932(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) continue;
        if (!IsLeadByte(c) || i + 1 >= s.size()) return false;
        const unsigned char t = static_cast<unsigned char>(s[++i]);
        if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
    }
    return true;
}
bool FitsEucJp(std::string_view s, std::size_t& pairs, std::size_t& kana) {
    const auto high = [&](std::size_t at) {
        return at < s.size() && static_cast<unsigned char>(s[at]) >= 0xA1 &&
               static_cast<unsigned char>(s[at]) <= 0xFE;
    };
    pairs = kana = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) continue;
        if (c == 0x8E && high(i + 1)) {
            ++i;
        } else if (c == 0x8F && high(i + 1) && high(i + 2)) {
            i += 2;
        } else if (high(i) && high(i + 1)) {
            ++pairs;
            if (c == 0xA1 || c == 0xA4 || c == 0xA5) ++kana;
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// EUC-JP rather than CP932: its pairs fit and CP932's do not, or (a text that fits both, such
// as one of CP932 half-width katakana) at least a quarter of them are Japanese punctuation and
// kana, as in any Japanese text and hardly ever in CP932 bytes read as EUC-JP.
bool LooksLikeEucJp(std::string_view bytes) {
    std::size_t pairs = 0, kana = 0;
    if (!FitsEucJp(bytes, pairs, kana) || pairs == 0) return false;
    return !FitsCp932(bytes) || kana * 4 >= pairs;
}

// The byte order of UTF-16 without a mark, told by its zero bytes: ASCII characters have one
// at the high byte's offset, and few characters have one at the other (U+3000, U+4E00, ...).
// A text whose zero bytes keep to one offset but are too few for that (a Japanese text with
// little ASCII) or that has an odd length cannot be told apart from other bytes.
enum class ZeroBytes { None, NotUtf16, LittleEndian, BigEndian, Unclear };
ZeroBytes Utf16ByZeroBytes(std::string_view bytes) {
    std::size_t even = 0, odd = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0') ++(i % 2 == 0 ? even : odd);
    if (even + odd == 0) return ZeroBytes::None;
    const std::size_t major = std::max(even, odd), minor = std::min(even, odd);
    if (minor * 4 > major || major < 8) return ZeroBytes::NotUtf16;
    // Every eighth code unit ASCII at least (a Japanese text's line ends and blanks).
    if (bytes.size() % 2 != 0 || major * 8 < bytes.size() / 2) return ZeroBytes::Unclear;
    return odd > even ? ZeroBytes::LittleEndian : ZeroBytes::BigEndian;
}

DecodedText FromEncoding(std::string_view bytes, os::Codec from, TextEncoding encoding) {
    std::string utf8;
    if (!ToUtf8(bytes, from, utf8)) return Malformed(encoding);
    return FromUtf8(utf8, encoding);
}

} // namespace

const char* TextEncodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Cp932:
        return "Shift_JIS";
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf8Bom:
        return "UTF-8 (BOM)";
    case TextEncoding::Utf16LE:
        return "UTF-16LE";
    case TextEncoding::Utf16BE:
        return "UTF-16BE";
    case TextEncoding::Utf16LENoBom:
        return "UTF-16LE (BOM \x82\xC8\x82\xB5)"; // "BOM なし"
    case TextEncoding::Utf16BENoBom:
        return "UTF-16BE (BOM \x82\xC8\x82\xB5)";
    case TextEncoding::EucJp:
        return "EUC-JP";
    case TextEncoding::Iso2022Jp:
        return "ISO-2022-JP";
    }
    return "";
}

DecodedText DecodeForeignText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return FromUtf8(bytes.substr(3), TextEncoding::Utf8Bom);
    if (bytes.starts_with("\xFF\xFE"))
        return FromEncoding(bytes.substr(2), os::Codec::Utf16LEToUtf8, TextEncoding::Utf16LE);
    if (bytes.starts_with("\xFE\xFF"))
        return FromEncoding(bytes.substr(2), os::Codec::Utf16BEToUtf8, TextEncoding::Utf16BE);
    switch (Utf16ByZeroBytes(bytes)) {
    case ZeroBytes::LittleEndian:
        return FromEncoding(bytes, os::Codec::Utf16LEToUtf8, TextEncoding::Utf16LENoBom);
    case ZeroBytes::BigEndian:
        return FromEncoding(bytes, os::Codec::Utf16BEToUtf8, TextEncoding::Utf16BENoBom);
    case ZeroBytes::Unclear: {
        DecodedText d = Malformed(TextEncoding::Cp932);
        d.bomlessUtf16 = true;
        return d;
    }
    case ZeroBytes::None:
    case ZeroBytes::NotUtf16: // not text: the caller refuses its NUL bytes
        break;
    }
    const bool nonAscii =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (nonAscii && IsValidUtf8(bytes)) return FromUtf8(bytes, TextEncoding::Utf8);
    if (IsIso2022Jp(bytes)) {
        const std::optional<std::string> euc = Iso2022JpToEucJp(bytes);
        if (!euc) return Malformed(TextEncoding::Iso2022Jp);
        return FromEncoding(*euc, os::Codec::EucJpToUtf8, TextEncoding::Iso2022Jp);
    }
    if (nonAscii && LooksLikeEucJp(bytes)) {
        std::string utf8;
        if (ToUtf8(bytes, os::Codec::EucJpToUtf8, utf8)) return FromUtf8(utf8, TextEncoding::EucJp);
    }
    DecodedText d;
    d.text = std::string(bytes);
    return d;
}

} // namespace bw
