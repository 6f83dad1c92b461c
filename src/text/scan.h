#pragma once
// Byte scans tuned for speed, each beside the plain version it must agree with (the tests
// compare the two on random input).

#include <string_view>

namespace bw {

/// True when bytes hold no NUL and every line break is CR LF, so that a section's text needs
/// no change. Scans 16 bytes at a time where the processor can.
bool HasOnlyCrLfBreaks(std::string_view bytes);

/// The same, a byte at a time: the reference for HasOnlyCrLfBreaks.
bool HasOnlyCrLfBreaksPlain(std::string_view bytes);

} // namespace bw
