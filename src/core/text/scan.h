#pragma once
// Byte scans and conversions tuned for speed, each beside the plain version it must agree with
// (the tests compare the two on random input).

#include "text/cp932.h"

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bw {

/// True when bytes hold no NUL and every line break is CR LF, so that a section's text needs
/// no change. Scans 16 bytes at a time where the processor can.
bool HasOnlyCrLfBreaks(std::string_view bytes);

/// The same, a byte at a time: the reference for HasOnlyCrLfBreaks.
bool HasOnlyCrLfBreaksPlain(std::string_view bytes);

/// Position of the first CR or LF in bytes, or bytes.size() when there is none. Inline, as
/// composing calls it once per line. Scans 16 bytes at a time where the processor can.
inline std::size_t FindLineBreak(std::string_view bytes) {
    const char* s = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        if (hits != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
    }
#endif
    for (; i < n; ++i)
        if (s[i] == '\r' || s[i] == '\n') return i;
    return n;
}

/// The same, a byte at a time: the reference for FindLineBreak.
std::size_t FindLineBreakPlain(std::string_view bytes);

/// Given CP932 text that starts at a character boundary, the largest character boundary at or
/// before pos (pos <= text.size()), found by looking back instead of stepping from the start:
/// a byte that cannot lead a character always ends one, and from just after it the lead-capable
/// bytes up to pos pair off, so pos is a boundary when their count is even.
inline std::size_t BoundaryAtOrBefore(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size(); // a lone lead byte at the end is a character
    std::size_t run = 0;
    while (run < pos) {
        if (!IsLeadByte(static_cast<unsigned char>(text[pos - 1 - run]))) break;
        ++run;
    }
    return run % 2 == 0 ? pos : pos - 1;
}

// Its plain version is FloorCharBoundary (text/cp932.h).

/// CP932 bytes as UTF-16 for display, the characters of Cp932ToDisplayUtf8 (text/cp932.h;
/// bytes that do not decode become U+F700 + byte). Writes at most cp932.size() units to out;
/// returns how many it wrote. Decodes a few short texts through the system's codec and
/// everything else by table: making the table costs about as much as 700 short texts.
std::size_t DisplayUtf16FromCp932(std::string_view cp932, char16_t* out);

/// The same by table in one pass, made on first use: the preview decodes megabytes at once.
std::size_t DisplayUtf16FromCp932Table(std::string_view cp932, char16_t* out);

/// The same through the system's codec: the plain version, and the cheaper one for the few
/// short texts a window shows at start-up.
std::size_t DisplayUtf16FromCp932Plain(std::string_view cp932, char16_t* out);

} // namespace bw
