#pragma once
// Japanese line breaking ("禁則処理"): where a wrapped line may be cut so that no line begins
// with a closing mark, a small kana or a prolonged-sound mark, and none ends with an opening
// bracket or a currency or number sign, and no "……" or "――" is split.

#include <cstddef>
#include <string_view>

namespace bw {

/// True when the character at pos may begin a line (pos == line.size(): nothing is there).
bool MayBeginLine(std::string_view line, std::size_t pos);

/// True when the character starting at pos may end a line.
bool MayEndLine(std::string_view line, std::size_t pos);

/// The cut with line breaking, given cut, the cut of the plain wrap rule (a character
/// boundary > 0): the largest character boundary e with 0 < e <= cut such that the character
/// at e may begin a line, the one before e may end one and the cut splits no paired mark; cut
/// itself when there is none.
std::size_t KinsokuCut(std::string_view line, std::size_t cut);

} // namespace bw
