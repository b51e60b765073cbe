// Test helper: the files of the independent byte-buffer writer (buffer_writer.py), written once per test program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace TestSupport {

// Runs /usr/bin/python3 buffer_writer.py into a folder below CLIENT_TEST_TMP (or the system's temporary
// folder) the first time it is made; later ones reuse the files.
class WriterOutput {
 public:
  WriterOutput() {
    static const bool written = Write();
    EXPECT_TRUE(written) << "buffer_writer.py failed";
  }

  static std::filesystem::path Folder() {
    const char* root = std::getenv("CLIENT_TEST_TMP");
    const std::filesystem::path base = root != nullptr && *root != '\0' ? root : std::filesystem::temp_directory_path();
    return base / "core" / "independent_writer";
  }

  std::vector<std::uint8_t> Read(const std::string& name) const {
    std::ifstream file(Folder() / name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::string Text(const std::string& name) const {
    const std::vector<std::uint8_t> bytes = Read(name);
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  static bool Write() {
    const std::filesystem::path script = std::filesystem::path(__FILE__).parent_path() / "buffer_writer.py";
    std::filesystem::remove_all(Folder());
    const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + Folder().string() + "'";
    return std::system(command.c_str()) == 0;
  }
};

}  // namespace TestSupport
