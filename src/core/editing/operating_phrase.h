#pragma once
// The operating-environment phrase built from the ticked boxes (CP932).

#include "project/readme_project.h"

#include <string>
#include <vector>

namespace bw {

/// "Windows 98/Me" and "(Windows XPで動作確認済み)" from the ticked boxes; no line for an
/// empty row.
std::vector<std::string> BuildOperatingPhrase(const OsFlags& operate, const OsFlags& operated);

} // namespace bw
