// Where the output dialog starts, and remembering the last output folder in the project INI.
#include "shell/readme_output.h"
#include "text/cp932.h"

#include "store_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <sys/xattr.h>

using namespace bw;
namespace fs = std::filesystem;
using bw::test::ReadBytes;
using bw::test::TempFolder;
using bw::test::WriteBytes;

// The test walks through three states: nothing remembered yet, so the fallback user comes back;
// docs remembered and offered next time; and home itself remembered, where the call still succeeds
// but user is offered again.
TEST(OutputFolder, IsRememberedInTheProjectIniAndOfferedNextTime) {
    TempFolder home;
    const ProgramFolders folders{home.path()};
    const fs::path ini = folders.ProjectFolder() / "Foo" / "Foo.ini";
    WriteBytes(ini, "[OneLine]\r\nSoftName=Foo\r\n");
    const fs::path user = home.path() / "user", docs = home.path() / "docs";
    fs::create_directories(user);
    fs::create_directories(docs);
    // With no [ReadMeOutput] key in the INI yet, the third argument is returned as given.
    EXPECT_EQ(OutputStartFolder(folders, ini, user), user);
    ASSERT_TRUE(RememberOutputFolder(folders, ini, docs));
    EXPECT_EQ(OutputStartFolder(folders, ini, user), docs);
    // Never the program folder, whose ReadMe.txt is the program's own.
    ASSERT_TRUE(RememberOutputFolder(folders, ini, home.path()));
    // Whatever was stored for home, the start folder falls back to user rather than offering the
    // program folder.
    EXPECT_EQ(OutputStartFolder(folders, ini, user), user);
}

// The project's Foo entry is a symlink to a folder outside the project folder, whose INI already
// names docs. Reading must ignore it and return the fallback. Writing must fail with a message and
// leave the outside file byte for byte as it was.
TEST(OutputFolder, AnIniThatLeadsOutOfTheProjectFolderIsNeitherReadNorWritten) {
    TempFolder home;
    const ProgramFolders folders{home.path()};
    const fs::path docs = home.path() / "docs";
    fs::create_directories(docs);
    // The INI names docs, so a read that followed the link would return docs instead of the
    // fallback.
    const std::string outside = "[ReadMeOutput]\r\nFolder=" + docs.string() + "\r\n";
    WriteBytes(home.path() / "elsewhere" / "Foo.ini", outside);
    fs::create_directories(folders.ProjectFolder());
    // ProjectFolder()/Foo now points at elsewhere, so ini's path text stays inside the project
    // folder while the file it resolves to lies outside.
    fs::create_directory_symlink(home.path() / "elsewhere", folders.ProjectFolder() / "Foo");
    const fs::path ini = folders.ProjectFolder() / "Foo" / "Foo.ini";

    // The user folder is never created here; the fallback comes back unchanged even so.
    EXPECT_EQ(OutputStartFolder(folders, ini, home.path() / "user"), home.path() / "user");
    const Outcome<> r = RememberOutputFolder(folders, ini, home.path() / "user");
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.message().empty());
    // The write was refused before touching the file: its bytes still name docs.
    EXPECT_EQ(ReadBytes(home.path() / "elsewhere" / "Foo.ini"), outside);
}

// Both cases expect success. The INI stays absent, and so does the project folder when it was
// removed, so remembering never recreates a deleted project or its INI.
TEST(OutputFolder, AProjectDeletedSinceTheOpenGetsNothingAndNoError) {
    // The output went well; what is left of the project decides only whether there is an INI
    // to remember the folder in.
    struct Case {
        const char* what;
        bool keepFolder; // the project's folder stays, its INI gone
    } cases[] = {{"the whole project deleted", false}, {"only its INI deleted", true}};
    for (const Case& c : cases) {
        TempFolder home;
        const ProgramFolders folders{home.path()};
        const fs::path ini = folders.ProjectFolder() / "Foo" / "Foo.ini";
        WriteBytes(ini, "[OneLine]\r\nSoftName=Foo\r\n");
        if (c.keepFolder)
            fs::remove(ini);
        else
            fs::remove_all(ini.parent_path());
        // docs is never created; success here depends only on what is left of the project.
        const Outcome<> r = RememberOutputFolder(folders, ini, home.path() / "docs");
        EXPECT_TRUE(r) << c.what << ": " << r.message();
        EXPECT_FALSE(fs::exists(ini)) << c.what;
        EXPECT_EQ(fs::exists(ini.parent_path()), c.keepFolder) << c.what;
    }
}

namespace {

// The extended attribute name of file, nullopt when it has none.
std::optional<std::string> Attribute(const fs::path& file, const char* name) {
    std::string value(4096, '\0');
    const ssize_t got = ::getxattr(file.c_str(), name, value.data(), value.size());
    if (got < 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(got));
    return value;
}

// An access ACL as the kernel stores it: owner rw, user 65534 r, group r, mask r, others none.
std::string AccessAcl() {
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    const std::uint32_t version = 2;
    const Entry entries[] = {{0x01, 6, 0xFFFFFFFF},
                             {0x02, 4, 65534},
                             {0x04, 4, 0xFFFFFFFF},
                             {0x10, 4, 0xFFFFFFFF},
                             {0x20, 0, 0xFFFFFFFF}};
    // The blob is the 4-byte version followed by five 8-byte entries, 44 bytes in all, copied from
    // memory in host byte order.
    std::string bytes(reinterpret_cast<const char*>(&version), sizeof version);
    bytes.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return bytes;
}

} // namespace

// A probe file checks first whether user attributes are kept, skipping the whole test if not, and
// whether an access ACL is accepted, skipping only the ACL case if not. Each case rebuilds
// ReadMe.txt with mode 0640, the attribute under test and a second one. It then rewrites the file
// and expects the new bytes with both attributes and the mode intact.
TEST(ReadMeOutputFile, AReplacedFileKeepsItsExtendedAttributes) {
    TempFolder home;
    const fs::path probe = home.path() / "probe";
    WriteBytes(probe, "");
    if (::setxattr(probe.c_str(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "the file system of " << home.path()
                     << " keeps no user attributes: " << std::strerror(errno);
    // AccessAcl() is called twice, but each call builds the same bytes, so data and size match.
    const bool acls =
        ::setxattr(probe.c_str(), "system.posix_acl_access", AccessAcl().data(), AccessAcl().size(), 0) == 0;

    struct Case {
        const char* what;
        const char* name;
        std::string value;
        bool throughLink = false;
    } cases[] = {
        {"a user attribute", "user.origin", "https://example.jp/"},
        {"an empty user attribute", "user.empty", ""},
        {"a binary user attribute", "user.bytes", std::string("\0\x01\xFF", 3)},
        {"a user attribute, through a link", "user.origin", "linked", true},
        {"an access ACL", "system.posix_acl_access", AccessAcl()},
    };
    for (const Case& c : cases) {
        if (std::string_view(c.name).starts_with("system.") && !acls) {
            std::cout << "skipped " << c.what << ": no ACLs on this file system\n";
            continue;
        }
        const fs::path file = home.path() / "ReadMe.txt", link = home.path() / "link.txt";
        // Both are removed so each case starts without a link or attributes left by the previous
        // one.
        fs::remove(file);
        fs::remove(link);
        WriteBytes(file, "old\r\n");
        // The mode is set explicitly so that the check below catches a replacement file that gets
        // a default mode.
        fs::permissions(file, fs::perms(0640));
        ASSERT_EQ(::setxattr(file.c_str(), c.name, c.value.data(), c.value.size(), 0), 0) << c.what;
        ASSERT_EQ(::setxattr(file.c_str(), "user.second", "2", 1, 0), 0) << c.what;
        // In the link case the write goes to link.txt while the checks read file, so the link must
        // be followed to its target rather than replaced.
        if (c.throughLink) fs::create_symlink(file, link);

        ASSERT_TRUE(WriteReadMeFile(c.throughLink ? link : file, TextLines({"new"}))) << c.what;
        // The single line "new" comes out with a CR LF line end.
        EXPECT_EQ(ReadBytes(file), "new\r\n") << c.what;
        EXPECT_EQ(Attribute(file, c.name), c.value) << c.what;
        EXPECT_EQ(Attribute(file, "user.second"), "2") << c.what;
        EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640)) << c.what;
    }
    // A new file gets none of them.
    const fs::path fresh = home.path() / "new.txt";
    ASSERT_TRUE(WriteReadMeFile(fresh, TextLines({"new"})));
    // A file that did not exist before ends up with no copied attributes.
    EXPECT_EQ(Attribute(fresh, "user.second"), std::nullopt);
}

// The Markdown text is written exactly as its UTF-8 bytes, with no CR LF conversion. The write
// goes through the link into its target, and both the link and the target's mode are kept.
TEST(ReadMeOutputFile, TheReadMeMdIsWrittenAsItsBytesLikeTheReadMe) {
    TempFolder home;
    const fs::path file = home.path() / "README.md", link = home.path() / "link.md";
    WriteBytes(file, "old\r\n");
    fs::permissions(file, fs::perms(0640));
    fs::create_symlink(file, link);
    MarkdownText md;
    md.utf8 = "# 題名\n\n本文\n"; // LF only, no line end added
    ASSERT_TRUE(WriteMarkdownFile(link, md));
    EXPECT_EQ(ReadBytes(file), md.utf8);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));

    // A folder in the way is not replaced: the ReadMe output's message, naming the file.
    const fs::path folder = home.path() / "folder.md";
    fs::create_directory(folder);
    // A directory at the path makes the write fail with the same message the ReadMe output gives
    // for that path, and the directory survives.
    const Outcome<> failed = WriteMarkdownFile(folder, md);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.message(), CannotCreateMessage(folder));
    EXPECT_TRUE(fs::is_directory(folder));
}
