// Test helper: the files of the independent byte-buffer writer (buffer_writer.py), written once per test program.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace TestSupport {

// Runs /usr/bin/python3 buffer_writer.py the first time one is made, into a folder of this process below
// CLIENT_TEST_TMP (or the system's temporary folder), so that test programs running side by side do not
// share it; the folder goes when the program ends.
class WriterOutput {
 public:
  WriterOutput() { EXPECT_TRUE(Files().written) << "buffer_writer.py failed"; }

  static const std::filesystem::path& Folder() { return Files().folder; }

  std::vector<std::uint8_t> Read(const std::string& name) const {
    std::ifstream file(Folder() / name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::string Text(const std::string& name) const {
    const std::vector<std::uint8_t> bytes = Read(name);
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  struct Written {
    std::filesystem::path folder;  // this process's output folder
    bool written = false;          // the script succeeded

    Written() {
      const char* root = std::getenv("CLIENT_TEST_TMP");
      const std::filesystem::path base = root != nullptr && *root != '\0' ? root : std::filesystem::temp_directory_path();
      folder = base / "core" / ("independent_writer." + std::to_string(::getpid()));
      const std::filesystem::path script = std::filesystem::path(__FILE__).parent_path() / "buffer_writer.py";
      std::filesystem::remove_all(folder);
      const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + folder.string() + "'";
      written = std::system(command.c_str()) == 0;
    }
    ~Written() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  };
  static Written& Files() {
    static Written files;
    return files;
  }
};

}  // namespace TestSupport
