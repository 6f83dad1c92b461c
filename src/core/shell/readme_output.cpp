/*
 * Writes the composed ReadMe and README.md through ReadMeWriter, which gathers lines in a 1 MiB
 * buffer and hands each full buffer either to an AtomicFile or to a raw descriptor. For a file,
 * the target is replaced only when Finish commits. Also stamps the output's modification time and
 * keeps each project's last output folder in its INI under ReadMeOutput/Folder, which
 * OutputStartFolder reads back to pick the save dialog's start folder.
 */
#include "shell/readme_output.h"

#include "text/cp932.h"
#include "text/files.h"
#include "text/ini.h"

#include "text/platform.h"

#include <cerrno>

namespace bw {

namespace {

// 1 << 20 is 1 MiB; a single line longer than this grows the buffer in LineAfterFlush rather than
// being split.
constexpr std::size_t kBufferSize = std::size_t(1) << 20;

constexpr const char* kOutputSection = "ReadMeOutput";
constexpr const char* kFolderKey = "Folder";

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    // With an error (such as a path that does not exist), ec is set and the result is false, so a
    // missing folder never counts as the program folder.
    return std::filesystem::equivalent(a, b, ec);
}

} // namespace

ReadMeWriter::ReadMeWriter(const std::filesystem::path& target, std::string_view eol)
    : file_(std::in_place, target), target_(target), eol_(eol), buf_(kBufferSize, '\0') {}

ReadMeWriter::ReadMeWriter(int fd, std::string_view eol) : eol_(eol), fd_(fd), buf_(kBufferSize, '\0') {}

void ReadMeWriter::LineAfterFlush(std::string_view head, std::string_view tail) {
    Flush();
    const std::size_t size = head.size() + tail.size() + eol_.size();
    // After the flush used_ is 0, so only a line larger than the whole buffer needs this. A 3 MiB
    // line grows buf_ to 3 MiB plus the line end, and Line then finds room.
    if (buf_.size() < size) buf_.resize(size);
    Line(head, tail);
}

void ReadMeWriter::Bytes(std::string_view bytes) {
    // Flushing first keeps the buffered lines ahead of these bytes in the output.
    Flush();
    WriteOut(bytes);
}

void ReadMeWriter::Flush() {
    WriteOut(std::string_view(buf_.data(), used_));
    used_ = 0;
}

void ReadMeWriter::WriteOut(std::string_view bytes) {
    if (file_) {
        file_->Write(bytes);
        return;
    }
    // After the first failed write, no further writes are attempted, and error_ keeps that first
    // errno for Finish to report.
    if (error_ == 0) error_ = os::WriteAll(fd_, bytes);
}

Outcome<> ReadMeWriter::Finish() {
    Flush();
    if (!file_) {
        // For a descriptor, the failure carries only the errno, with no message or path.
        if (error_ != 0) return Failure{error_, {}};
        return {};
    }
    if (!file_->Commit()) return Failure{file_->error(), CannotCreateMessage(target_), target_};
    return {};
}

Outcome<> WriteReadMeFile(const std::filesystem::path& path, const TextLines& lines) {
    ReadMeWriter writer(path);
    for (std::size_t i = 0; i < lines.size(); ++i)
        writer.Line(lines[i]);
    return writer.Finish();
}

Outcome<> WriteMarkdownFile(const std::filesystem::path& path, const MarkdownText& md) {
    ReadMeWriter writer(path);
    writer.Bytes(md.utf8);
    return writer.Finish();
}

Outcome<> StampModificationTime(const std::filesystem::path& path, std::time_t stamp) {
    if (const int code = os::SetModificationTime(path, stamp); code != 0)
        return Failure{code, CannotOpenMessage(path), path};
    return {};
}

std::filesystem::path OutputStartFolder(const ProgramFolders& folders, const std::filesystem::path& iniPath,
                                        const std::filesystem::path& userHome) {
    const std::filesystem::path& programFolder = folders.home;
    // Without a project there is no INI to read, so the default applies.
    if (!iniPath.empty()) {
        // Read like every project file: only inside the project folder.
        const IniLoad load = LoadProjectIni(folders, iniPath);
        if (const std::optional<std::string> utf8 =
                Cp932ToUtf8(load.ini.ReadString(kOutputSection, kFolderKey, ""))) {
            const std::filesystem::path last(*utf8);
            std::error_code ec;
            // A relative value, a vanished folder, a non-folder, or the program folder itself all
            // fall through to the default below.
            if (last.is_absolute() && std::filesystem::is_directory(last, ec) &&
                !SameFolder(last, programFolder))
                return last;
        }
    }
    // A home that is the program folder itself: its projects' folder rather than the help.
    if (SameFolder(userHome, programFolder)) return programFolder / "project";
    return userHome;
}

Outcome<> RememberOutputFolder(const ProgramFolders& folders, const std::filesystem::path& iniPath,
                               const std::filesystem::path& folder) {
    // Only a folder that reads back as it was is worth remembering.
    const std::optional<std::string> value = PathAsIniValue(folder);
    if (!value) return {};
    // A project deleted since it was opened (from the project management window, or another
    // copy of the program) has nothing to remember into: the output itself went well.
    std::error_code ec;
    if (!std::filesystem::exists(iniPath, ec)) return {};
    return UpdateProjectIni(folders, iniPath, {{kOutputSection, kFolderKey, *value}});
}

} // namespace bw
