#include "text/scan.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bw {

namespace {

// The byte-at-a-time scan from i on; pendingCr: the byte before i was a CR that still needs
// its LF.
bool ScanPlain(std::string_view bytes, std::size_t i, bool pendingCr) {
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (pendingCr) {
            if (c != '\n') return false;
            pendingCr = false;
        } else if (c == '\n' || c == '\0') {
            return false;
        } else {
            pendingCr = c == '\r';
        }
    }
    return !pendingCr;
}

} // namespace

bool HasOnlyCrLfBreaksPlain(std::string_view bytes) {
    return ScanPlain(bytes, 0, false);
}

bool HasOnlyCrLfBreaks(std::string_view bytes) {
    std::size_t i = 0;
    bool pendingCr = false;
#if defined(__SSE2__)
    // Large sections: this check would otherwise cost about as much as reading the file.
    const char* s = bytes.data();
    const std::size_t n = bytes.size();
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), nul = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const unsigned crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        const unsigned lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, nul)) != 0) return false;
        // Each LF right after a CR and each CR right before an LF; a CR in the last byte
        // passes its LF on to the next block.
        if (lfs != (((crs << 1) | (pendingCr ? 1u : 0u)) & 0xFFFFu)) return false;
        pendingCr = (crs >> 15) != 0;
    }
#endif
    return ScanPlain(bytes, i, pendingCr);
}

std::size_t FindLineBreakPlain(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\r' || bytes[i] == '\n') return i;
    return bytes.size();
}

std::size_t BoundaryAtOrBeforePlain(std::string_view text, std::size_t pos) {
    std::size_t at = 0;
    while (at < pos && at < text.size()) {
        const std::size_t next = at + CharLength(text, at);
        if (next > pos) break;
        at = next;
    }
    return at;
}

} // namespace bw
