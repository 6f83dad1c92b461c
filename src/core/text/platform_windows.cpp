// The platform layer on Windows: the code page 932 tables of the Windows API, Win32 handles
// behind the int handles of platform.h, the UTF-16 command line, binary standard streams.
#include "text/platform.h"

#include "text/cp932.h"
#include "text/platform_windows.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <memory>
#include <mutex>
#include <shellapi.h>
#include <utility>
#include <vector>

namespace bw::os {

namespace fs = std::filesystem;

// ---- The codec ---------------------------------------------------------------------------------

namespace {

constexpr char16_t kNone = 0xFFFF; // no character (U+FFFF is none in CP932 either)

bool IsLead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The code page 932 tables, asked of the Windows API once, code by code, so that the codec
// is exactly the system's: what each code decodes to, and which code each UTF-16 unit
// encodes to (none where WideCharToMultiByte has only a best fit or its default character).
struct Tables {
    std::array<char16_t, 0x10000> decode{}; // a byte at its value, a pair at lead << 8 | trail
    std::array<std::uint16_t, 0x10000> encode{};
    Tables() {
        decode.fill(kNone);
        encode.fill(0);
        auto ask = [](const char* bytes, int length) {
            wchar_t wide[2];
            const int n = ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, length, wide, 2);
            return n == 1 ? static_cast<char16_t>(wide[0]) : kNone;
        };
        for (unsigned b = 0; b < 0x100; ++b) {
            const char one[] = {static_cast<char>(b)};
            if (!IsLead(static_cast<unsigned char>(b))) {
                decode[b] = ask(one, 1);
                continue;
            }
            for (unsigned t = 0x40; t <= 0xFC; ++t) {
                const char two[] = {static_cast<char>(b), static_cast<char>(t)};
                decode[b << 8 | t] = ask(two, 2);
            }
        }
        for (unsigned u = 1; u < 0x10000; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF) continue;
            const wchar_t wide = static_cast<wchar_t>(u);
            char bytes[2];
            BOOL defaulted = FALSE;
            const int n =
                ::WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, 2, nullptr, &defaulted);
            if (n < 1 || defaulted) continue;
            const unsigned code = n == 1 ? static_cast<unsigned char>(bytes[0])
                                         : static_cast<unsigned>(static_cast<unsigned char>(bytes[0])) << 8 |
                                               static_cast<unsigned char>(bytes[1]);
            // Only a code that decodes back to the unit: a best fit is no mapping.
            if (decode[code] == u) encode[u] = static_cast<std::uint16_t>(code);
        }
        // The bytes the API passes through as control or private-use characters (0x80, and on
        // some versions 0xA0, 0xFD-0xFF) are no CP932 characters: undecodable, as on Linux.
        for (const unsigned b : {0x80u, 0xA0u, 0xFDu, 0xFEu, 0xFFu})
            decode[b] = kNone;
        for (const char16_t u :
             {char16_t(0x80), char16_t(0xF8F0), char16_t(0xF8F1), char16_t(0xF8F2), char16_t(0xF8F3)})
            encode[u] = 0;
        // Look-alikes that CP932 encodes one way (as iconv does) where the API has only a best
        // fit: the yen and cent signs, the minus sign, the wave dash and a few more.
        static const std::pair<char16_t, std::uint16_t> kOneWay[] = {
            {0xA2, 0x8191},   {0xA3, 0x8192}, {0xA5, 0x5C},     {0xAC, 0x81CA},   {0x2014, 0x815C},
            {0x2016, 0x8161}, {0x203E, 0x7E}, {0x2212, 0x817C}, {0x301C, 0x8160},
        };
        for (const auto& [u, code] : kOneWay)
            encode[u] = code;
        // NUL both ways.
        decode[0] = 0;
    }
};

const Tables& Cp932() {
    static const Tables tables;
    return tables;
}

// The character at the start of in as strict UTF-8 (no overlong form, no surrogate); its
// length, 0 when it is not one.
std::size_t NextUtf8(std::string_view in, char32_t& cp) {
    const auto c = static_cast<unsigned char>(in[0]);
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || len > in.size()) return 0;
    cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (std::size_t k = 1; k < len; ++k) {
        const auto t = static_cast<unsigned char>(in[k]);
        if ((t & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (t & 0x3Fu);
    }
    static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

std::size_t Cp932ToUtf8(std::string_view in, std::string& out) {
    const Tables& t = Cp932();
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        char16_t u = kNone;
        std::size_t len = 1;
        if (IsLead(b)) {
            if (i + 1 >= in.size()) break;
            u = t.decode[b << 8 | static_cast<unsigned char>(in[i + 1])];
            len = 2;
        } else {
            u = t.decode[b];
        }
        if (u == kNone) break;
        AppendUtf8(out, u);
        i += len;
    }
    return i;
}

std::size_t Utf8ToCp932(std::string_view in, std::string& out) {
    const Tables& t = Cp932();
    std::size_t i = 0;
    while (i < in.size()) {
        char32_t cp = 0;
        const std::size_t len = NextUtf8(in.substr(i), cp);
        if (len == 0) break;
        const std::uint16_t code = cp == 0 ? 0 : cp < 0x10000 ? t.encode[cp] : 0;
        if (cp != 0 && code == 0) break;
        if (code > 0xFF) out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
        i += len;
    }
    return i;
}

// EUC-JP to CP932 is arithmetic: a JIS row and cell become a Shift_JIS pair. As eucJP-ms
// has them: JIS X 0208 (rows 1-84), its user-defined rows 85-94 and those of the 0x8F plane
// (CP932's user-defined area F040-F9FC), the half-width katakana after 0x8E. The rest of
// the 0x8F plane (JIS X 0212 and the IBM extensions there) has no arithmetic form: such a
// text is taken as not EUC-JP.
std::size_t EucJpToUtf8(std::string_view in, std::string& out) {
    auto isRowCell = [](unsigned char c) { return c >= 0xA1 && c <= 0xFE; };
    std::size_t i = 0;
    std::string sjis;
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        std::size_t len = 1;
        sjis.clear();
        if (b < 0x80) {
            sjis += static_cast<char>(b);
        } else if (b == 0x8E && i + 1 < in.size() && static_cast<unsigned char>(in[i + 1]) >= 0xA1 &&
                   static_cast<unsigned char>(in[i + 1]) <= 0xDF) {
            sjis += in[i + 1];
            len = 2;
        } else {
            const bool plane2 = b == 0x8F;
            const std::size_t at = plane2 ? i + 1 : i;
            if (at + 1 >= in.size()) break;
            const auto r = static_cast<unsigned char>(in[at]), c = static_cast<unsigned char>(in[at + 1]);
            if (!isRowCell(r) || !isRowCell(c)) break;
            unsigned row = r - 0xA0u;
            const unsigned cell = c - 0xA0u;
            if (plane2) {
                if (row < 85) break;
                row += 20; // user-defined rows 105-114 in Shift_JIS terms
            } else if (row >= 85) {
                row += 10; // user-defined rows 95-104
            }
            const unsigned lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
            const unsigned trail = row % 2 == 1 ? cell + (cell <= 63 ? 0x3F : 0x40) : cell + 0x9E;
            sjis += static_cast<char>(lead);
            sjis += static_cast<char>(trail);
            len = plane2 ? 3 : 2;
        }
        if (Cp932ToUtf8(sjis, out) != sjis.size()) break;
        i += len;
    }
    return i;
}

std::size_t Utf16ToUtf8(std::string_view in, bool bigEndian, std::string& out) {
    auto unit = [&](std::size_t at) -> char32_t {
        const auto a = static_cast<unsigned char>(in[at]), b = static_cast<unsigned char>(in[at + 1]);
        return bigEndian ? (char32_t(a) << 8 | b) : (char32_t(b) << 8 | a);
    };
    std::size_t i = 0;
    while (i + 1 < in.size()) {
        char32_t cp = unit(i);
        std::size_t len = 2;
        if (cp >= 0xDC00 && cp <= 0xDFFF) break;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 3 >= in.size()) break;
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) break;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            len = 4;
        }
        AppendUtf8(out, cp);
        i += len;
    }
    return i;
}

} // namespace

std::size_t ConvertText(Codec codec, std::string_view in, std::string& out) {
    switch (codec) {
    case Codec::Cp932ToUtf8:
        return Cp932ToUtf8(in, out);
    case Codec::Utf8ToCp932:
        return Utf8ToCp932(in, out);
    case Codec::EucJpToUtf8:
        return EucJpToUtf8(in, out);
    case Codec::Utf16LEToUtf8:
        return Utf16ToUtf8(in, false, out);
    case Codec::Utf16BEToUtf8:
        return Utf16ToUtf8(in, true, out);
    }
    return 0;
}

// ---- The handle table --------------------------------------------------------------------------

namespace win {

namespace {

// Handles 0-2 are the standard streams (the C runtime's descriptors); the table's own begin
// after them.
constexpr int kFirst = 3;

std::mutex gTableMutex;
std::vector<std::unique_ptr<Entry>> gTable;

} // namespace

int Add(HANDLE handle, std::wstring path) {
    const std::lock_guard<std::mutex> lock(gTableMutex);
    auto entry = std::make_unique<Entry>(Entry{handle, std::move(path)});
    for (std::size_t i = 0; i < gTable.size(); ++i)
        if (!gTable[i]) {
            gTable[i] = std::move(entry);
            return static_cast<int>(i) + kFirst;
        }
    gTable.push_back(std::move(entry));
    return static_cast<int>(gTable.size() - 1) + kFirst;
}

const Entry* Find(int handle) {
    const std::lock_guard<std::mutex> lock(gTableMutex);
    const auto i = static_cast<std::size_t>(handle - kFirst);
    if (handle < kFirst || i >= gTable.size() || !gTable[i]) {
        errno = EBADF;
        return nullptr;
    }
    return gTable[i].get();
}

void Rename(int handle, std::wstring path) {
    const std::lock_guard<std::mutex> lock(gTableMutex);
    const auto i = static_cast<std::size_t>(handle - kFirst);
    if (handle >= kFirst && i < gTable.size() && gTable[i]) gTable[i]->path = std::move(path);
}

namespace {

std::wstring FromUtf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                        static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                          wide.data(), n);
    return wide;
}

} // namespace

std::wstring Wide(const fs::path& path) {
    // The core's narrow paths are UTF-8, and the C runtime takes each of their bytes for a
    // character of its own: such a path's units are its UTF-8 bytes again.
    const std::wstring units = path.wstring();
    std::string bytes;
    for (const wchar_t u : units) {
        if (u > 0xFF) return units; // a path the system gave
        bytes += static_cast<char>(u);
    }
    const std::wstring wide = FromUtf8(bytes);
    return wide.empty() ? units : wide;
}

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                        nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr,
                              nullptr);
    return utf8;
}

std::wstring Child(const std::wstring& folder, const std::string& name) {
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    const std::wstring wide = FromUtf8(name);
    return path + (wide.empty() ? fs::path(name).wstring() : wide);
}

std::wstring FinalPath(HANDLE handle) {
    std::wstring path(512, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                    FILE_NAME_NORMALIZED);
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(n + 1);
    }
}

bool WithinFolder(const std::wstring& folder, const std::wstring& path) {
    if (folder.empty() || path.size() < folder.size()) return false;
    if (::CompareStringOrdinal(folder.data(), static_cast<int>(folder.size()), path.data(),
                               static_cast<int>(folder.size()), TRUE) != CSTR_EQUAL)
        return false;
    return path.size() == folder.size() || path[folder.size()] == L'\\' || folder.back() == L'\\';
}

namespace {

// True when the last part of path is a name Windows keeps for a device (CON, NUL, COM1,
// with or without an extension): opening it opens the device, in any folder, and a serial
// port may not answer at all. The program never opens one.
bool IsDeviceName(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring name = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && (name.back() == L' '))
        name.pop_back();
    for (wchar_t& c : name)
        c = static_cast<wchar_t>(c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c);
    if (name == L"CON" || name == L"PRN" || name == L"AUX" || name == L"NUL" || name == L"CONIN$" ||
        name == L"CONOUT$")
        return true;
    return name.size() == 4 && (name.starts_with(L"COM") || name.starts_with(L"LPT")) && name[3] >= L'0' &&
           name[3] <= L'9';
}

} // namespace

int Open(const std::wstring& path, DWORD access, DWORD disposition, bool follow, DWORD attributes) {
    if (IsDeviceName(path)) {
        errno = EINVAL;
        return -1;
    }
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT) |
                        (attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
    const HANDLE h =
        ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      disposition, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Failed();
    return Add(h, path);
}

int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    default:
        return EIO;
    }
}

int Failed() {
    errno = ErrnoOf(::GetLastError());
    return -1;
}

} // namespace win

// ---- Handles and status ------------------------------------------------------------------------

namespace {

std::optional<Status> StatusOfHandle(HANDLE h) {
    Status s;
    const DWORD type = ::GetFileType(h);
    if (type != FILE_TYPE_DISK) {
        s.kind = Kind::Other; // a device (NUL, CON), a pipe
        return s;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) {
        win::Failed();
        return std::nullopt;
    }
    s.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? Kind::Link
             : (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)   ? Kind::Folder
                                                                    : Kind::File;
    s.size = std::uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    s.stored = s.size;
    FILE_STANDARD_INFO standard{};
    if (::GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard))
        s.stored = static_cast<std::uint64_t>(standard.AllocationSize.QuadPart);
    // 100 ns steps since 1601 to nanoseconds since 1970.
    const std::int64_t ticks = static_cast<std::int64_t>(
        std::uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime);
    s.mtimeNs = (ticks - 116444736000000000LL) * 100;
    s.device = info.dwVolumeSerialNumber;
    s.number = std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return s;
}

HANDLE NativeOf(int handle) {
    if (handle >= 0 && handle <= 2) return reinterpret_cast<HANDLE>(::_get_osfhandle(handle));
    const win::Entry* e = win::Find(handle);
    return e ? e->handle : INVALID_HANDLE_VALUE;
}

} // namespace

int OpenForReading(const fs::path& path) {
    return win::Open(win::Wide(path), GENERIC_READ, OPEN_EXISTING, true);
}

int OpenFolder(const fs::path& path, bool followLink) {
    const int h =
        win::Open(win::Wide(path), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, OPEN_EXISTING, followLink);
    if (h < 0) return h;
    const std::optional<Status> st = StatusOfOpen(h);
    if (!st || st->kind != Kind::Folder) {
        Close(h);
        errno = st && st->kind == Kind::Link ? ELOOP : ENOTDIR;
        return -1;
    }
    // Files are reached below the place the folder really is, whatever name led there.
    const std::wstring final = win::FinalPath(NativeOf(h));
    if (!final.empty()) win::Rename(h, final);
    return h;
}

long ReadSome(int handle, void* data, std::size_t size) {
    const HANDLE h = NativeOf(handle);
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!::ReadFile(h, data, want, &got, nullptr)) {
        if (::GetLastError() == ERROR_BROKEN_PIPE || ::GetLastError() == ERROR_HANDLE_EOF) return 0;
        return win::Failed();
    }
    return static_cast<long>(got);
}

int WriteAll(int handle, std::string_view bytes) {
    const HANDLE h = NativeOf(handle);
    for (std::size_t done = 0; done < bytes.size();) {
        DWORD wrote = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        if (!::WriteFile(h, bytes.data() + done, want, &wrote, nullptr))
            return win::ErrnoOf(::GetLastError());
        if (wrote == 0) return EIO;
        done += wrote;
    }
    return 0;
}

void Close(int handle) {
    if (handle < 3) return;
    HANDLE h = INVALID_HANDLE_VALUE;
    {
        const std::lock_guard<std::mutex> lock(win::gTableMutex);
        const auto i = static_cast<std::size_t>(handle - win::kFirst);
        if (i < win::gTable.size() && win::gTable[i]) {
            h = win::gTable[i]->handle;
            win::gTable[i].reset();
        }
    }
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
}

std::optional<Status> StatusOf(const fs::path& path, bool followLink) {
    const int h = win::Open(win::Wide(path), FILE_READ_ATTRIBUTES, OPEN_EXISTING, followLink);
    if (h < 0) return std::nullopt;
    std::optional<Status> s = StatusOfOpen(h);
    Close(h);
    return s;
}

std::optional<Status> StatusOfOpen(int handle) {
    const HANDLE h = NativeOf(handle);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    return StatusOfHandle(h);
}

std::optional<Status> StatusAt(int folder, const std::string& name) {
    const win::Entry* e = win::Find(folder);
    if (!e) return std::nullopt;
    return StatusOf(win::Child(e->path, name), false);
}

int MakeFolder(const fs::path& path) {
    if (::CreateDirectoryW(win::Wide(path).c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS)
        return 0;
    return win::ErrnoOf(::GetLastError());
}

int RemoveAt(int folder, const std::string& name, bool asFolder) {
    const win::Entry* e = win::Find(folder);
    if (!e) return EBADF;
    const std::wstring path = win::Child(e->path, name);
    const BOOL done = asFolder ? ::RemoveDirectoryW(path.c_str()) : ::DeleteFileW(path.c_str());
    return done ? 0 : win::ErrnoOf(::GetLastError());
}

int RemoveFile(const fs::path& path) {
    return ::DeleteFileW(win::Wide(path).c_str()) ? 0 : win::ErrnoOf(::GetLastError());
}

int SetModificationTime(const fs::path& path, std::time_t stamp) {
    const int h = win::Open(win::Wide(path), FILE_WRITE_ATTRIBUTES, OPEN_EXISTING, true);
    if (h < 0) return errno;
    const std::uint64_t ticks = static_cast<std::uint64_t>(stamp) * 10000000ULL + 116444736000000000ULL;
    FILETIME written{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    const BOOL done = ::SetFileTime(NativeOf(h), nullptr, nullptr, &written);
    const int code = done ? 0 : win::ErrnoOf(::GetLastError());
    Close(h);
    return code;
}

std::tm LocalTime(std::time_t stamp) {
    std::tm local{};
    ::localtime_s(&local, &stamp);
    return local;
}

std::size_t LongestFileName(const fs::path&) {
    return 255;
}

int OpenLockFile(const fs::path& path) {
    const int h = win::Open(win::Wide(path), GENERIC_READ, OPEN_ALWAYS, false, FILE_ATTRIBUTE_HIDDEN);
    if (h < 0) return h;
    const std::optional<Status> st = StatusOfOpen(h);
    if (st && st->kind == Kind::Link) {
        Close(h);
        errno = ELOOP;
        return -1;
    }
    return h;
}

int TryLock(int handle) {
    OVERLAPPED at{};
    if (::LockFileEx(NativeOf(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return 0;
    return ::GetLastError() == ERROR_LOCK_VIOLATION ? EWOULDBLOCK : win::ErrnoOf(::GetLastError());
}

std::vector<std::string> Arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(win::Utf8(wide[i]));
    ::LocalFree(wide);
    return out;
}

void PrepareConsoleProgram() {
    // A CR LF ReadMe stays CR LF, and a LF one gets no CR.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stdin), _O_BINARY);
    // The messages are UTF-8.
    ::SetConsoleOutputCP(CP_UTF8);
}

unsigned long ProcessId() {
    return ::GetCurrentProcessId();
}

} // namespace bw::os
