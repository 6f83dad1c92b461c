/*
 * Turns two rows of ticked OS boxes into phrase lines: JoinTicked joins a row's ticked tokens with
 * '/' in table order, and an empty row adds no line.
 */
#include "editing/operating_phrase.h"

#include "text/cp932.h"

namespace bw {

namespace {
std::string JoinTicked(const OsFlags& f) {
    std::string joined;
    for (const OsInfo& os : kOsTable) {
        // os.flag is a member pointer into OsFlags, so each table row reads its own box.
        if (!(f.*os.flag)) continue;
        if (!joined.empty()) joined += '/';
        joined += os.token;
    }
    return joined;
}
} // namespace

std::vector<std::string> BuildOperatingPhrase(const OsFlags& operate, const OsFlags& operated) {
    std::vector<std::string> lines;
    if (const std::string runs = JoinTicked(operate); !runs.empty()) lines.push_back("Windows " + runs);
    if (const std::string confirmed = JoinTicked(operated); !confirmed.empty())
        lines.push_back("(Windows " + confirmed + Sjis("で動作確認済み)"));
    return lines;
}

} // namespace bw
