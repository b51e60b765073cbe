// File helpers of the run time.
#include "platform/runtime/File.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(FileTest, ExistsOnlyForFiles) {
  const char* root = std::getenv("CLIENT_TEST_TMP");
  const fs::path folder = fs::path(root != nullptr && *root != '\0' ? root : fs::temp_directory_path().string()) / "file";
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / "a.txt") << "a";
  fs::create_symlink(folder / "a.txt", folder / "link.txt");
  fs::create_symlink(folder / "gone.txt", folder / "dangling.txt");
  EXPECT_TRUE(Runtime::File::Exists((folder / "a.txt").string()));
  EXPECT_TRUE(Runtime::File::Exists((folder / "link.txt").string()));
  EXPECT_FALSE(Runtime::File::Exists((folder / "dangling.txt").string()));
  EXPECT_FALSE(Runtime::File::Exists(folder.string()));
  EXPECT_FALSE(Runtime::File::Exists((folder / "missing").string()));
  EXPECT_FALSE(Runtime::File::Exists(""));
}

}  // namespace
