#pragma once
// The version text and the development-history block the version and history dialogs build
// from their fields, and where the block goes (CP932).

#include <string>
#include <vector>

namespace bw {

/// prefix + " " + major + "." + minor + "." + release + "." + build + " " + extra, leaving out
/// each empty part with its separator (nothing is trimmed).
std::string ComposeVersionText(const std::string& prefix, const std::string& major, const std::string& minor,
                               const std::string& release, const std::string& build,
                               const std::string& extra);

/// "--- date  version ---", one "　　　・" line per non-empty row, then an empty line.
std::vector<std::string> BuildHistoryBlock(const std::string& date, const std::string& version,
                                           const std::vector<std::string>& rows);

/// The history text with block put first (insertFirst) or last.
std::string ApplyHistoryBlock(const std::string& history, const std::vector<std::string>& block,
                              bool insertFirst);

/// The remembered history position: exactly "Ins" means insert first.
inline bool HistoryInsertFirst(const std::string& stored) {
    return stored == "Ins";
}

} // namespace bw
