#include "text/word_runs.h"

#include "text/cp932.h"

#include <vector>

namespace bw {

namespace {

constexpr bool Within(unsigned code, unsigned first, unsigned last) {
    return code >= first && code <= last;
}

Script ScriptOfCode(unsigned code) {
    if (code < 0x80) {
        const char c = static_cast<char>(code);
        const bool word =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        return word ? Script::Word : Script::Other;
    }
    if (code <= 0xFF) return Within(code, 0xA6, 0xDF) ? Script::Katakana : Script::Other; // ｦ to ﾟ
    switch (code) {
    case 0x8157: // 仝
    case 0x8158: // 々
    case 0x8159: // 〆
    case 0x815A: // 〇
    case 0x8396: // ヶ
        return Script::Kanji;
    case 0x8154: // ゝ
    case 0x8155: // ゞ
        return Script::Hiragana;
    case 0x8152: // ヽ
    case 0x8153: // ヾ
    case 0x815B: // ー
        return Script::Katakana;
    default:
        break;
    }
    if (Within(code, 0x829F, 0x82F1)) return Script::Hiragana; // ぁ to ん
    if (Within(code, 0x8340, 0x8395)) return Script::Katakana; // ァ to ヵ
    // The two JIS levels, then the NEC-selected and the IBM extension kanji (without the
    // roman numerals and signs that lead and end those rows).
    if (Within(code, 0x889F, 0x9872) || Within(code, 0x989F, 0xEAA4) || Within(code, 0xED40, 0xEEEC) ||
        Within(code, 0xFA5C, 0xFC4B))
        return Script::Kanji;
    return Script::Other;
}

} // namespace

Script ScriptAt(std::string_view s, std::size_t pos) {
    const Cp932Char c = DecodeCharAt(s, pos);
    if (!c.decodes) return Script::Other;
    const auto lead = static_cast<unsigned char>(s[pos]);
    return ScriptOfCode(c.length == 2 ? lead << 8 | static_cast<unsigned char>(s[pos + 1]) : lead);
}

CharSpan WordAround(std::string_view line, std::size_t index) {
    std::vector<Script> scripts; // one a character
    for (std::size_t pos = 0; pos < line.size(); pos += DecodeCharAt(line, pos).length)
        scripts.push_back(ScriptAt(line, pos));
    if (scripts.empty()) return {};
    if (index >= scripts.size()) index = scripts.size() - 1;
    const Script script = scripts[index];
    CharSpan span{index, index + 1};
    if (script == Script::Other) return span;
    while (span.first > 0 && scripts[span.first - 1] == script)
        --span.first;
    while (span.last < scripts.size() && scripts[span.last] == script)
        ++span.last;
    return span;
}

} // namespace bw
