#include "shell/user_layouts.h"

#include "project/project_store.h"
#include "text/cp932.h"
#include "text/files.h"

namespace bw {

LayoutListing ListUserLayoutFiles(const std::filesystem::path& programFolder) {
    LayoutListing listing;
    const auto names = ListOrdinaryFiles(UserLayoutFolder(programFolder), NameOrder::IgnoreCase);
    if (!names) {
        listing.folderFound = false;
        return listing;
    }
    for (const std::string& name : *names) {
        // Only a name that CP932 can hold can be stored in the project and found again.
        if (std::optional<std::string> cp932 = FileNameAsCp932(name))
            listing.names.push_back(std::move(*cp932));
    }
    return listing;
}

} // namespace bw
