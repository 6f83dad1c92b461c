#include "text/decode.h"

#include "text/cp932.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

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

// UTF-16 to UTF-8 through iconv; false on a malformed sequence (a lone surrogate, an odd byte).
bool Utf16ToUtf8(std::string_view in, const char* from, std::string& out) {
    const iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::size_t used = 0;
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = out.data() + used;
        std::size_t dstLeft = out.size() - used;
        const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        used = static_cast<std::size_t>(dst - out.data());
        if (rc != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        ok = false;
        break;
    }
    iconv_close(cd);
    out.resize(used);
    return ok;
}

DecodedText FromUtf8(std::string_view utf8, TextEncoding encoding) {
    DecodedText d;
    d.encoding = encoding;
    if (!IsValidUtf8(utf8)) {
        d.ok = false;
        return d;
    }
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
    }
    return "";
}

DecodedText DecodeForeignText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return FromUtf8(bytes.substr(3), TextEncoding::Utf8Bom);
    const bool le = bytes.starts_with("\xFF\xFE"), be = bytes.starts_with("\xFE\xFF");
    if (le || be) {
        const TextEncoding encoding = le ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
        std::string utf8;
        if (!Utf16ToUtf8(bytes.substr(2), le ? "UTF-16LE" : "UTF-16BE", utf8)) {
            DecodedText d;
            d.ok = false;
            d.encoding = encoding;
            return d;
        }
        return FromUtf8(utf8, encoding);
    }
    const bool nonAscii =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (nonAscii && IsValidUtf8(bytes)) return FromUtf8(bytes, TextEncoding::Utf8);
    DecodedText d;
    d.text = std::string(bytes);
    return d;
}

} // namespace bw
