#include "text/scan.h"

#include "text/cp932.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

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

namespace {

// The display decoding of every single byte and every lead and trail pair, made once from
// the plain decoding, so that both agree on every byte, undecodable ones included.
struct DecodeTable {
    static constexpr char16_t kNone = 0xFFFF;
    std::array<char16_t, 256> single{};
    std::vector<char16_t> pair = std::vector<char16_t>(65536, kNone);

    DecodeTable() {
        // Every byte alone, then every lead and trail pair, one per line, decoded in one call and
        // walked in place (the first long text shown pays for it). A byte or pair that does not
        // decode comes back as a private character (a lead byte before the line end as well) or
        // as more than one unit.
        std::string all;
        for (int b = 0; b < 256; ++b) {
            all += static_cast<char>(b);
            all += '\n';
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                all += static_cast<char>(lead);
                all += static_cast<char>(trail);
                all += '\n';
            }
        }
        std::u16string decoded(all.size(), u'\0');
        decoded.resize(DisplayUtf16FromCp932Plain(all, decoded.data()));
        std::size_t at = 0;
        // The next line's unit, or kNone when it is not a single one; the byte 0x0A is itself
        // the line end, so its line holds two of them.
        auto nextLine = [&](bool lineFeed) {
            const std::size_t begin = at;
            const std::size_t end = decoded.find(u'\n', lineFeed ? at + 1 : at);
            at = end + 1;
            return end - begin == 1 ? decoded[begin] : kNone;
        };
        for (int b = 0; b < 256; ++b)
            single[static_cast<std::size_t>(b)] = nextLine(b == '\n');
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const char16_t one = nextLine(false);
                if (one < 0xF700 || one > 0xF7FF) pair[static_cast<std::size_t>(lead << 8 | trail)] = one;
            }
        }
    }
};

} // namespace

std::size_t DisplayUtf16FromCp932Table(std::string_view cp932, char16_t* out) {
    static const DecodeTable t;
    const auto* s = reinterpret_cast<const unsigned char*>(cp932.data());
    const std::size_t n = cp932.size();
    char16_t* o = out;
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            *o++ = b;
            ++i;
            continue;
        }
        if (IsLeadByte(b) && i + 1 < n) {
            const char16_t c = t.pair[static_cast<std::size_t>(b << 8 | s[i + 1])];
            if (c != DecodeTable::kNone) {
                *o++ = c;
                i += 2;
                continue;
            }
        }
        const char16_t c = t.single[b];
        *o++ = c != DecodeTable::kNone ? c : static_cast<char16_t>(0xF700 + b);
        ++i;
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t DisplayUtf16FromCp932Plain(std::string_view cp932, char16_t* out) {
    const std::string utf8 = Cp932ToDisplayUtf8(cp932);
    char16_t* o = out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = 0;
        pos += DecodeUtf8(utf8, pos, cp); // the codec's output is always UTF-8
        // Every CP932 character, and U+F700 + byte, is one unit: no surrogate pairs.
        *o++ = static_cast<char16_t>(cp);
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t DisplayUtf16FromCp932(std::string_view cp932, char16_t* out) {
    // Making the table costs about as much as decoding 700 short texts (a field, a list entry, a
    // caption) through the codec (5 M instructions against 7.5 K a text), so short texts go that
    // way until 700 of them have, or until a long one comes; a window's start-up shows a few
    // dozen short ones and makes no table.
    constexpr std::size_t kLongText = 4096;
    constexpr unsigned kShortTextsBeforeTable = 700;
    static std::atomic<unsigned> shortTexts = 0;
    if (cp932.size() < kLongText && shortTexts.load(std::memory_order_relaxed) < kShortTextsBeforeTable) {
        shortTexts.fetch_add(1, std::memory_order_relaxed);
        return DisplayUtf16FromCp932Plain(cp932, out);
    }
    shortTexts.store(kShortTextsBeforeTable, std::memory_order_relaxed); // the table is made now
    return DisplayUtf16FromCp932Table(cp932, out);
}

} // namespace bw
