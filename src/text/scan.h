#pragma once
// Byte scans and conversions tuned for speed, each beside the plain version it must agree with
// (the tests compare the two on random input).

#include <cstddef>
#include <string_view>

namespace bw {

/// True when bytes hold no NUL and every line break is CR LF, so that a section's text needs
/// no change. Scans 16 bytes at a time where the processor can.
bool HasOnlyCrLfBreaks(std::string_view bytes);

/// The same, a byte at a time: the reference for HasOnlyCrLfBreaks.
bool HasOnlyCrLfBreaksPlain(std::string_view bytes);

/// CP932 bytes as UTF-16 for display, the same units as Cp932ToDisplayUtf16 (text/cp932.h;
/// bytes that do not decode become U+F700 + byte), by table in one pass: the preview decodes
/// megabytes at once. Writes at most cp932.size() units to out; returns how many it wrote.
std::size_t DisplayUtf16FromCp932(std::string_view cp932, char16_t* out);

} // namespace bw
