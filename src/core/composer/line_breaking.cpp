#include "composer/line_breaking.h"

#include "text/cp932.h"

#include <bitset>
#include <string>

namespace bw {

namespace {

// A set of characters by code: a one-byte character at its byte, a two-byte one at
// lead << 8 | trail.
using CharSet = std::bitset<0x10000>;

unsigned CodeAt(std::string_view s, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (CharLength(s, pos) == 1) return lead;
    return lead << 8 | static_cast<unsigned char>(s[pos + 1]);
}

CharSet SetOf(std::string_view utf8) {
    const std::string cp932 = Sjis(utf8);
    CharSet set;
    for (std::size_t i = 0; i < cp932.size(); i += CharLength(cp932, i))
        set.set(CodeAt(cp932, i));
    return set;
}

struct Classes {
    CharSet noBegin = SetOf("、。，．・：；？！゛゜ヽヾゝゞ々ー）］｝」』】〕〉》’”"
                            "ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
                            "｡｣､･ｰｧｨｩｪｫｬｭｮｯﾞﾟ"
                            "℃％‰°′″‐〜〟"
                            ")]},.:;?!");
    CharSet noEnd = SetOf("（［｛「『【〔〈《‘“｢([{￥＄＃");
    // Marks written in pairs: the two halves of "……" or "――" stay on one line.
    CharSet pairedDashes = SetOf("…―");
};

const Classes& C() {
    static const Classes classes;
    return classes;
}

// True when a cut between the character at before and the next one, at pos, would split a
// "……" or a "――".
bool SplitsPairedMark(std::string_view line, std::size_t before, std::size_t pos) {
    if (pos >= line.size()) return false;
    const unsigned code = CodeAt(line, pos);
    return C().pairedDashes.test(code) && CodeAt(line, before) == code;
}

} // namespace

bool MayBeginLine(std::string_view line, std::size_t pos) {
    return pos >= line.size() || !C().noBegin.test(CodeAt(line, pos));
}

bool MayEndLine(std::string_view line, std::size_t pos) {
    return !C().noEnd.test(CodeAt(line, pos));
}

std::size_t KinsokuCut(std::string_view line, std::size_t cut) {
    std::size_t best = cut; // when no boundary qualifies
    for (std::size_t before = 0, e = CharLength(line, 0); e <= cut;) {
        if (MayEndLine(line, before) && MayBeginLine(line, e) && !SplitsPairedMark(line, before, e)) {
            best = e;
        }
        if (e >= line.size()) break;
        before = e;
        e += CharLength(line, e);
    }
    return best;
}

} // namespace bw
