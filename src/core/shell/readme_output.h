#pragma once
// Writing the composed ReadMe and the README.md to their files (or a stream) and stamping the
// file's time. No Qt.

#include "composer/markdown.h"
#include "project/project_store.h"
#include "text/files.h"
#include "text/text_lines.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bw {

/// Writes ReadMe lines, each followed by eol (CR LF unless told), through a buffer: to a file
/// replaced by an AtomicFile (a failure leaves the old file as it was), or to an open
/// descriptor such as standard output.
class ReadMeWriter {
  public:
    explicit ReadMeWriter(const std::filesystem::path& target, std::string_view eol = "\r\n");
    explicit ReadMeWriter(int fd, std::string_view eol = "\r\n");

    /// Appends the line head + tail. Inline: composing calls it once per line.
    void Line(std::string_view head, std::string_view tail = {}) {
        const std::size_t size = head.size() + tail.size() + eol_.size();
        if (buf_.size() - used_ < size) return LineAfterFlush(head, tail);
        char* at = buf_.data() + used_;
        head.copy(at, head.size()); // unlike memcpy, fine with the null data of an empty view
        tail.copy(at + head.size(), tail.size());
        eol_.copy(at + head.size() + tail.size(), eol_.size());
        used_ += size;
    }
    /// Appends bytes as they are, without a line end.
    void Bytes(std::string_view bytes);
    /// Ends the output (for a file: replaces it). A failure has the errno of the first failed
    /// call as its code and, for a file, "ファイル %s を作成できません" as its message.
    Outcome<> Finish();

  private:
    void LineAfterFlush(std::string_view head, std::string_view tail);
    void Flush();
    void WriteOut(std::string_view bytes);
    std::optional<AtomicFile> file_;
    std::filesystem::path target_;
    std::string_view eol_;
    int fd_ = -1;
    int error_ = 0;
    std::string buf_;
    std::size_t used_ = 0;
};

/// Replaces the file at path with every line followed by CR LF, atomically: a failed write
/// leaves the old file and fails with "ファイル %s を作成できません".
Outcome<> WriteReadMeFile(const std::filesystem::path& path, const TextLines& lines);

/// Replaces the file at path with the README.md's bytes as they are, as WriteReadMeFile
/// replaces the ReadMe's, and fails as it does.
Outcome<> WriteMarkdownFile(const std::filesystem::path& path, const MarkdownText& md);

/// Sets the modification time of the file at path (through a link, like the write) to stamp and
/// leaves the access time alone; the system keeps no settable creation time. Fails with
/// "ファイル %s は開けません".
Outcome<> StampModificationTime(const std::filesystem::path& path, std::time_t stamp);

/// The folder the output's save dialog starts in: the folder of this project's last output,
/// remembered in the project INI at iniPath (none without a project), while it is a folder;
/// otherwise userHome. Never the program folder, whose ReadMe.txt is the program's own help.
std::filesystem::path OutputStartFolder(const ProgramFolders& folders, const std::filesystem::path& iniPath,
                                        const std::filesystem::path& userHome);

/// Remembers folder as this project's last output folder (one atomic rewrite of the project
/// INI); a folder CP932 cannot hold is not remembered, nor anything when the INI is gone (the
/// project was deleted meanwhile). Fails when the INI could not be written (or lies outside the
/// project folder).
Outcome<> RememberOutputFolder(const ProgramFolders& folders, const std::filesystem::path& iniPath,
                               const std::filesystem::path& folder);

} // namespace bw
