#pragma once
// Small helpers for the tests of the INI files, the project store and the settings file:
// a temporary folder, whole-file reads and writes, and a way to make writes fail.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>

namespace bw::test {

namespace fs = std::filesystem;

/// A fresh folder named stem and a random number in the system's temporary folder (/tmp).
inline fs::path NewTempFolder(const std::string& stem) {
    static std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path path = fs::temp_directory_path() / (stem + std::to_string(random() % 1000000000));
        std::error_code ec;
        if (fs::create_directory(path, ec)) return path;
    }
    std::abort();
}

/// A NewTempFolder, removed with everything in it at the end of the test.
class TempFolder {
  public:
    TempFolder() : path_(NewTempFolder("bwstore")) {}
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    const fs::path path_;
};

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A sparse file of size bytes (holes only) at path: it claims much and holds nothing.
inline void MakeSparse(const fs::path& path, std::uintmax_t size) {
    fs::create_directories(path.parent_path());
    { std::ofstream create(path, std::ios::binary | std::ios::trunc); }
    fs::resize_file(path, size);
}

/// Every regular file below folder with its bytes, keyed by the path relative to folder.
inline std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = ReadBytes(e.path());
    return files;
}

} // namespace bw::test
