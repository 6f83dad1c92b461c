/*
 * Turns the dialog fields into a version string and a block of history lines, then splices that
 * block into the existing history text line by line and rejoins every line with CR LF.
 */
#include "editing/version_history.h"

#include "text/cp932.h"
#include "text/lines.h"

namespace bw {

std::string ComposeVersionText(const std::string& prefix, const std::string& major, const std::string& minor,
                               const std::string& release, const std::string& build,
                               const std::string& extra) {
    std::string text;
    if (!prefix.empty()) text += prefix + " ";
    text += major;
    // Major is added even when empty, so an empty major with minor "3" gives ".3"; major "1",
    // minor "" and release "2" give "1.2".
    for (const std::string* part : {&minor, &release, &build})
        if (!part->empty()) text += "." + *part;
    if (!extra.empty()) text += " " + extra;
    return text;
}

std::vector<std::string> BuildHistoryBlock(const std::string& date, const std::string& version,
                                           const std::vector<std::string>& rows) {
    std::vector<std::string> block{"--- " + date + "  " + version + " ---"};
    const std::string bullet = Sjis("　　　・");
    for (const std::string& row : rows)
        if (!row.empty()) block.push_back(bullet + row);
    block.emplace_back();
    return block;
}

std::string ApplyHistoryBlock(const std::string& history, const std::vector<std::string>& block,
                              bool insertFirst) {
    // Every line, the block's closing empty line too, is followed by CR LF, so that the empty
    // line that separates blocks survives the next entry.
    std::vector<std::string> lines = SplitLines(history);
    // With insertFirst the block's lines come before every existing line; otherwise they come
    // after the last one.
    lines.insert(insertFirst ? lines.begin() : lines.end(), block.begin(), block.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace bw
