// Test helpers of the package tests: temporary folders, archives from independent writers, libzip reads.
#pragma once

#include "package/BundleSystem.h"
#include "tests/package/BundleSystemTestAccess.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace PackageFixtures {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A fresh, empty folder for the running test, below CLIENT_TEST_TMP (or the system's temporary folder).
inline fs::path TestFolder() {
  const char* root = std::getenv("CLIENT_TEST_TMP");
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path folder = fs::path(root != nullptr && *root != '\0' ? root : fs::temp_directory_path().string()) / "package" /
                    (std::string(test->test_suite_name()) + "." + test->name());
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

inline void WriteFile(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const fs::path& path, const std::string& text) { WriteFile(path, Bytes(text.begin(), text.end())); }

inline Bytes ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Bytes that differ from position to position (so a shifted window shows), seeded per file.
inline Bytes Pattern(std::size_t size, std::uint32_t seed = 1) {
  Bytes bytes(size);
  std::uint32_t state = seed * 2654435761u + 12345u;
  for (auto& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(state >> 16);
  }
  return bytes;
}

// Runs a shell command in `folder`; its exit code.
inline int RunCommand(const fs::path& folder, const std::string& command) {
  const std::string line = "cd '" + folder.string() + "' && " + command + " >/dev/null 2>&1";
  return std::system(line.c_str());
}

// Runs a Python script (given as text) in `folder` with `arguments`; asserts success.
inline void RunPython(const fs::path& folder, const std::string& script, const std::string& arguments = {}) {
  WriteText(folder / "fixture.py", script);
  ASSERT_EQ(RunCommand(folder, "python3 fixture.py " + arguments), 0) << "python3 fixture failed in " << folder;
}

// One entry as libzip reads it.
struct LibzipEntry {
  Bytes bytes;
  std::uint16_t method = 0;
  bool encrypted = false;
};

// Every entry of the archive, read with libzip (entries libzip cannot read keep empty bytes).
inline std::map<std::string, LibzipEntry> LibzipEntries(const fs::path& archive) {
  std::map<std::string, LibzipEntry> entries;
  int error = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  EXPECT_NE(za, nullptr) << "libzip cannot open " << archive << " (" << error << ")";
  if (za == nullptr) return entries;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &stat) != 0) continue;
    LibzipEntry& entry = entries[stat.name];
    entry.method = static_cast<std::uint16_t>(stat.comp_method);
    entry.encrypted = stat.encryption_method != ZIP_EM_NONE;
    if (entry.encrypted) continue;
    zip_file_t* file = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    if (file == nullptr) continue;
    entry.bytes.resize(static_cast<std::size_t>(stat.size));
    const zip_int64_t read = zip_fread(file, entry.bytes.data(), stat.size);
    EXPECT_EQ(read, static_cast<zip_int64_t>(stat.size)) << stat.name;
    zip_fclose(file);
  }
  zip_discard(za);
  return entries;
}

// Reads the whole stream from its position in chunks of `chunk` bytes.
inline Bytes ReadAll(Runtime::Stream& stream, std::size_t chunk = 65536) {
  Bytes all;
  Bytes buffer(chunk);
  for (int count; (count = stream.Read(buffer)) > 0;) all.insert(all.end(), buffer.begin(), buffer.begin() + count);
  return all;
}

// Offset of the first central header whose name is `name` in the archive's bytes; npos when none.
inline std::size_t CentralHeaderOf(const Bytes& archive, const std::string& name) {
  for (std::size_t at = 0; at + 46 <= archive.size(); ++at) {
    if (archive[at] != 'P' || archive[at + 1] != 'K' || archive[at + 2] != 1 || archive[at + 3] != 2) continue;
    const std::size_t length = archive[at + 28] | (archive[at + 29] << 8);
    if (at + 46 + length <= archive.size() &&
        std::string(archive.begin() + static_cast<std::ptrdiff_t>(at + 46),
                    archive.begin() + static_cast<std::ptrdiff_t>(at + 46 + length)) == name) {
      return at;
    }
  }
  return std::string::npos;
}

// Offset of the last occurrence of a 4-byte little-endian signature; npos when none.
inline std::size_t LastSignature(const Bytes& bytes, std::uint32_t signature) {
  for (std::size_t at = bytes.size() < 4 ? 0 : bytes.size() - 4; at + 4 <= bytes.size(); --at) {
    const std::uint32_t value = bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    if (value == signature) return at;
    if (at == 0) break;
  }
  return std::string::npos;
}

inline void Put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
inline void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline void Put64(Bytes& bytes, std::size_t at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace PackageFixtures
