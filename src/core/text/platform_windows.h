#pragma once
// What the two Windows files of the platform layer share (platform_windows.cpp,
// files_windows.cpp): the table that gives Win32 handles the int form of platform.h, and the
// conversions between the core's paths and the wide API.

#include <windows.h>

#include <filesystem>
#include <string>

namespace bw::os::win {

/// A handle of the table: the Win32 handle and the full path it was opened by (a folder's
/// files are reached through it).
struct Entry {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::wstring path;
};

/// Puts handle into the table; the int that stands for it from now on.
int Add(HANDLE handle, std::wstring path);
/// The entry of handle, or nullptr (errno EBADF) when there is none.
const Entry* Find(int handle);
/// Gives handle another path (a folder renamed while it is held).
void Rename(int handle, std::wstring path);

/// The path in the form the wide API takes.
std::wstring Wide(const std::filesystem::path& path);
/// A name or path the system gave, as the core's UTF-8.
std::string Utf8(const std::wstring& wide);
/// name below the folder whose full path is folder.
std::wstring Child(const std::wstring& folder, const std::string& name);
/// The path the handle leads to in the end, every link followed; empty when not told.
std::wstring FinalPath(HANDLE handle);
/// True when path is folder or lies below it (both final paths, case ignored as NTFS does).
bool WithinFolder(const std::wstring& folder, const std::wstring& path);

/// CreateFileW with the sharing every handle of the program allows others and, for
/// folders, the flag that opens one; a reparse point (link, junction) is opened as itself
/// unless follow. -1 with errno.
int Open(const std::wstring& path, DWORD access, DWORD disposition, bool follow, DWORD attributes = 0);

/// errno for a Win32 error code.
int ErrnoOf(DWORD error);
/// Sets errno from GetLastError() and returns -1.
int Failed();

} // namespace bw::os::win
