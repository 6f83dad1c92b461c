#include "project/user_layouts.h"

#include "project/project_store.h"
#include "text/cp932.h"
#include "text/files.h"
#include "text/lines.h"

namespace bw {

std::filesystem::path UserLayoutFolder(const std::filesystem::path& programFolder) {
    return ProgramFolders{programFolder}.TemplateRoot() / "UserLayout";
}

std::optional<std::filesystem::path> UserLayoutPath(const std::filesystem::path& programFolder,
                                                    const std::string& name) {
    if (!IsPlainFileName(name)) return std::nullopt;
    // The file is named in UTF-8, or, unpacked from a Windows archive, in the CP932 bytes.
    const std::filesystem::path folder = UserLayoutFolder(programFolder);
    const std::optional<std::string> utf8 = Cp932ToUtf8(name);
    if (!utf8) return std::nullopt;
    std::error_code ec;
    if (*utf8 != name && !std::filesystem::exists(folder / *utf8, ec) &&
        std::filesystem::exists(folder / name, ec))
        return folder / name;
    return folder / *utf8;
}

LayoutFile ReadUserLayout(const std::filesystem::path& programFolder, const std::string& name) {
    const std::optional<std::filesystem::path> path = UserLayoutPath(programFolder, name);
    const ReadResult file =
        path ? ReadWholeFile(*path, kSmallFileLimit) : ReadResult{ReadStatus::NotFound, {}};
    if (file.status == ReadStatus::NotFound) return {Failure{0, "File not found"}, {}};
    if (file.status == ReadStatus::TooLarge) return {Failure{0, TooLargeMessage(*path)}, {}};
    if (file.status != ReadStatus::Ok) return {Failure{0, "File access denied"}, {}};
    LayoutFile out;
    // CR LF, a lone LF and a lone CR each end a line, as in section files: a raw CR left in
    // a line would break it in the preview but not in the written file.
    out.lines = SplitLines(file.bytes);
    return out;
}

LayoutListing ListUserLayoutFiles(const std::filesystem::path& programFolder) {
    LayoutListing listing;
    const auto names = ListOrdinaryFiles(UserLayoutFolder(programFolder), NameOrder::Shown);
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
