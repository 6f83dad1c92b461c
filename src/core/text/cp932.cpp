/*
 * Byte-level helpers for CP932 text, and conversions between CP932 and UTF-8. The boundary checks
 * and searches step one character at a time from a known boundary using CharLength, so a match
 * never starts on a trail byte. Every conversion runs through Convert, which calls os::ConvertText
 * again and again and asks a callback from its caller what to do wherever the codec stops. The
 * display conversion turns each byte it cannot decode into U+F700 + byte, and DisplayUtf8ToCp932
 * turns those code points back into the same bytes. The file-name helpers use IsValidUtf8 to
 * decide which of the two encodings a name on disk is in.
 */
#include "text/cp932.h"

#include "text/platform.h"

#include <bitset>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace bw {

// Walks from offset 0, so the cost grows with pos. For "\x82\xA0a" and pos 1, i jumps from 0 to 2
// and the result is false.
bool IsCharBoundary(std::string_view s, std::size_t pos) {
    // Past the end is never a boundary, and the end itself always is.
    if (pos >= s.size()) return pos == s.size();
    std::size_t i = 0;
    while (i < pos)
        i += CharLength(s, i);
    return i == pos;
}

// This always returns, because pos < s.size() and each step moves forward. For "\x82\xA0a" and pos
// 1, next is 2 > 1, so the result is 0.
std::size_t FloorCharBoundary(std::string_view s, std::size_t pos) {
    if (pos >= s.size()) return s.size();
    std::size_t i = 0;
    for (;;) {
        const std::size_t next = i + CharLength(s, i);
        if (next > pos) return i;
        i = next;
    }
}

std::size_t FindText(std::string_view hay, std::string_view needle, std::size_t from) {
    if (needle.empty()) return std::string_view::npos;
    const char first = needle[0];
    // Stepping by CharLength skips the offset of every trail byte, so from must itself be a
    // boundary or the steps lose their alignment.
    for (std::size_t i = from; i + needle.size() <= hay.size(); i += CharLength(hay, i)) {
        // Comparing the first byte is a cheap filter before memcmp runs.
        if (hay[i] == first && std::memcmp(hay.data() + i, needle.data(), needle.size()) == 0) return i;
    }
    return std::string_view::npos;
}

std::size_t FindAnyChar(std::string_view hay, std::string_view bytes, std::size_t from) {
    for (std::size_t i = from; i < hay.size(); i += CharLength(hay, i)) {
        if (bytes.find(hay[i]) != std::string_view::npos) return i;
    }
    return std::string_view::npos;
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
    std::size_t hit = FindText(s, from);
    if (hit == std::string_view::npos) return std::string(s);
    std::string out;
    // Leaves room for four insertions that make the text longer; after that the string grows as
    // usual.
    out.reserve(s.size() + (to.size() > from.size() ? to.size() - from.size() : 0) * 4);
    std::size_t done = 0;
    while (hit != std::string_view::npos) {
        out.append(s.data() + done, hit - done);
        out.append(to);
        // The search resumes in s behind the replaced needle, so text already inserted into out is
        // never looked at again.
        done = hit + from.size();
        hit = FindText(s, from, done);
    }
    out.append(s.data() + done, s.size() - done);
    return out;
}

bool IsPlainFileName(std::string_view name) {
    // Searching with FindAnyChar keeps a 0x5C trail byte, the second byte of many CP932
    // characters, from being taken for a backslash.
    return !name.empty() && name != "." && name != ".." && name.find('\0') == std::string_view::npos &&
           FindAnyChar(name, "\\/") == std::string_view::npos;
}

std::size_t FindControlByte(std::string_view s) {
    // A plain byte loop is enough here, because trail bytes are all 0x40 or above and can never
    // match.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) < 0x20 || s[i] == 0x7F) return i;
    return std::string_view::npos;
}

std::string_view TrimBlanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    // Trail bytes are at least 0x40, so trimming by bytes never cuts a character in half. The
    // full-width space, 0x81 0x40, stays.
    while (b < e && static_cast<unsigned char>(s[b]) <= 0x20)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20)
        --e;
    return s.substr(b, e - b);
}

std::string NormalizeLineBreaks(std::string_view s) {
    const std::size_t nul = s.find('\0');
    // Everything from the first NUL onward is dropped.
    if (nul != std::string_view::npos) s = s.substr(0, nul);
    std::string out;
    out.reserve(s.size() + s.size() / 32);
    std::size_t run = 0; // start of the stretch not yet copied
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c != '\r' && c != '\n') continue;
        out.append(s.data() + run, i - run);
        out.append("\r\n", 2);
        // A CR followed by LF counts as one break, so "a\r\nb\nc" becomes "a\r\nb\r\nc", not a
        // doubled break.
        if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        run = i + 1;
    }
    out.append(s.data() + run, s.size() - run);
    return out;
}

namespace {

// Byte b that does not decode is shown as U+F700 + b. That fills U+F700 to U+F7FF, inside the
// Unicode Private Use Area.
constexpr char32_t kRawByteBase = 0xF700;

// Runs the codec over in; onBad(inPos, extra) handles an undecodable spot by appending to
// extra, and returns how many input bytes it consumed, or 0 to stop. Returns where the input
// stopped.
template <typename OnBad>
std::size_t Convert(os::Codec codec, std::string_view in, std::string& out, OnBad onBad) {
    out.clear();
    std::size_t pos = 0;
    while (pos < in.size()) {
        // pos advances by the number of bytes the codec reports it consumed.
        pos += os::ConvertText(codec, in.substr(pos), out);
        if (pos == in.size()) break;
        std::string extra;
        const std::size_t consumed = onBad(pos, extra);
        // When the callback declines, its extra is thrown away and the offset of the bad spot is
        // returned.
        if (consumed == 0) return pos;
        pos += consumed;
        out += extra;
    }
    return in.size();
}

} // namespace

// Chooses the length from the size of cp. For example, U+F741 takes three bytes: EF 9D 81.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The lead byte's top bits give the length: 0xxxxxxx means 1, 110xxxxx 2, 1110xxxx 3 and 11110xxx
// 4. Any other lead, a bad continuation byte or a sequence cut off by the end gives 0. Overlong
// forms are not checked. pos must be below s.size().
std::size_t DecodeUtf8(std::string_view s, std::size_t pos, char32_t& cp) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[pos + k]); };
    const unsigned char c = b(0);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || pos + len > s.size()) return 0;
    cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    return len;
}

Cp932Char DecodeCharAt(std::string_view s, std::size_t pos) {
    // Which codes have a character, asked of the codec once, one code at a time: a two-byte code
    // at lead << 8 | trail, a one-byte code at its byte.
    static const std::bitset<0x10000> decodes = [] {
        std::bitset<0x10000> ok;
        auto tryCode = [](const char* in, std::size_t len) {
            std::string out;
            return os::ConvertText(os::Codec::Cp932ToUtf8, std::string_view(in, len), out) == len;
        };
        // Bytes that are not lead bytes are tried alone. Lead bytes are tried with every trail
        // from 0x40 to 0xFC, and every other pair stays false.
        for (unsigned b = 0; b < 0x100; ++b) {
            const char one[] = {static_cast<char>(b)};
            if (!IsLeadByte(static_cast<unsigned char>(b))) {
                ok[b] = tryCode(one, 1);
                continue;
            }
            for (unsigned t = 0x40; t <= 0xFC; ++t) {
                const char two[] = {static_cast<char>(b), static_cast<char>(t)};
                ok[b << 8 | t] = tryCode(two, 2);
            }
        }
        return ok;
    }();
    const auto lead = static_cast<unsigned char>(s[pos]);
    // For a one-byte code, the length is 1 and the table decides whether it decodes.
    if (!IsLeadByte(lead)) return {1, decodes[lead]};
    // Only a pair the codec accepts counts as two bytes. Otherwise the lead byte stands alone,
    // matching how the display conversion treats it.
    if (pos + 1 < s.size() && decodes[lead << 8 | static_cast<unsigned char>(s[pos + 1])]) return {2, true};
    return {1, false};
}

std::string Cp932ToDisplayUtf8(std::string_view cp932) {
    std::string out;
    Convert(os::Codec::Cp932ToUtf8, cp932, out, [&](std::size_t pos, std::string& o) -> std::size_t {
        // Each bad byte is replaced one at a time, so the codec starts again on the very next
        // byte.
        AppendUtf8(o, kRawByteBase + static_cast<unsigned char>(cp932[pos]));
        return 1;
    });
    return out;
}

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
    std::string out;
    // The callback returns 0, so Convert stops at the first bad spot, and any stop short of the
    // end means failure.
    if (Convert(os::Codec::Cp932ToUtf8, cp932, out,
                [](std::size_t, std::string&) -> std::size_t { return 0; }) != cp932.size())
        return std::nullopt;
    return out;
}

std::string Cp932ToUtf8Replacing(std::string_view cp932, std::size_t& badBytes) {
    std::string out;
    Convert(os::Codec::Cp932ToUtf8, cp932, out, [&](std::size_t, std::string& o) -> std::size_t {
        AppendUtf8(o, 0xFFFD);
        // badBytes is added to, never reset.
        ++badBytes;
        return 1;
    });
    return out;
}

EncodeResult DisplayUtf8ToCp932(std::string_view utf8) {
    EncodeResult r;
    const std::size_t stop =
        Convert(os::Codec::Utf8ToCp932, utf8, r.bytes, [&](std::size_t pos, std::string& o) -> std::size_t {
            char32_t cp = 0;
            const std::size_t len = DecodeUtf8(utf8, pos, cp);
            // Only U+F700 to U+F7FF are turned back into raw bytes. Any other character the codec
            // rejects stops the conversion.
            if (len == 0 || cp < kRawByteBase || cp > kRawByteBase + 0xFF) return 0;
            o += static_cast<char>(cp - kRawByteBase);
            return len;
        });
    if (stop != utf8.size()) {
        r.ok = false;
        r.badOffset = stop;
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8(utf8, stop, cp);
        // Input that is not UTF-8 at that point is reported as a single byte.
        r.badCharacter = std::string(utf8.substr(stop, len == 0 ? 1 : len));
        // On failure the result holds no bytes.
        r.bytes.clear();
    }
    return r;
}

std::string Utf8ToCp932Lenient(std::string_view utf8) {
    std::string out;
    Convert(os::Codec::Utf8ToCp932, utf8, out, [&](std::size_t pos, std::string& o) -> std::size_t {
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8(utf8, pos, cp);
        o += '?';
        // One "?" replaces the whole UTF-8 character, or a single byte where the input is not
        // UTF-8.
        return len == 0 ? 1 : len;
    });
    return out;
}

std::string Sjis(std::string_view utf8) {
    EncodeResult r = DisplayUtf8ToCp932(utf8);
    // A text with no CP932 form ends the program.
    if (!r.ok) std::abort();
    return std::move(r.bytes);
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        std::size_t n;
        unsigned int cp, min;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            // n is the number of continuation bytes, and min is the smallest code point that may
            // use this length.
            n = 1, cp = c & 0x1Fu, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0Fu, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07u, min = 0x10000;
        } else {
            return false;
        }
        // The last continuation byte sits at i + n, which must lie inside the input.
        if (i + n >= bytes.size()) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const unsigned char t = static_cast<unsigned char>(bytes[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3Fu);
        }
        // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not UTF-8.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

std::optional<std::string> FileNameAsCp932(std::string_view onDisk) {
    // A name of plain ASCII is valid UTF-8, so it takes this branch.
    if (IsValidUtf8(onDisk)) {
        EncodeResult r = DisplayUtf8ToCp932(onDisk);
        // Only a name that survives the round trip leads back to this file.
        if (!r.ok || Cp932ToUtf8(r.bytes) != onDisk) return std::nullopt;
        return std::move(r.bytes);
    }
    // A name that is not UTF-8 is kept as its own bytes only if every byte decodes strictly as
    // CP932.
    if (!Cp932ToUtf8(onDisk)) return std::nullopt;
    return std::string(onDisk);
}

std::string FileNameForDisplay(std::string_view onDisk) {
    // A CP932 name whose bytes also happen to be valid UTF-8 is shown as UTF-8.
    return IsValidUtf8(onDisk) ? std::string(onDisk) : Cp932ToDisplayUtf8(onDisk);
}

bool ShownNameLess(std::string_view a, std::string_view b) {
    const std::string shownA = FileNameForDisplay(a), shownB = FileNameForDisplay(b);
    // UTF-8 bytes compare as their code points do, and only ASCII bytes are letters A-Z.
    auto lower = [](std::string s) {
        for (char& c : s)
            c = AsciiLower(c);
        return s;
    };
    const std::string foldedA = lower(shownA), foldedB = lower(shownB);
    // "B" and "b" fold to the same text, so the step below puts "B" first, since 0x42 < 0x62.
    if (foldedA != foldedB) return foldedA < foldedB;
    if (shownA != shownB) return shownA < shownB;
    // Two names that show the same, such as a UTF-8 name and its CP932 form, are ordered by their
    // raw bytes, which keeps the order strict.
    return a < b;
}

std::string LowerAsciiLetters(std::string_view s) {
    std::string out(s);
    // Stepping by character leaves trail bytes from 0x41 to 0x5A alone, even though they look like
    // capital letters.
    for (std::size_t i = 0; i < out.size(); i += CharLength(out, i))
        out[i] = AsciiLower(out[i]);
    return out;
}

std::size_t ShownColumns(std::string_view line) {
    if (line.find('\t') == std::string_view::npos) return line.size(); // the preview asks for every line
    std::size_t columns = 0;
    for (const char c : line)
        columns = c == '\t' ? (columns / 8 + 1) * 8 : columns + 1;
    return columns;
}

} // namespace bw
