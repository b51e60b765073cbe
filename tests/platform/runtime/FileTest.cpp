// File helpers of the run time.
#include "platform/runtime/File.h"

#include "platform/runtime/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Checks existence, deletion and moving against real files, folders and symbolic links, each test
// in its own emptied folder under CLIENT_TEST_TMP or the system's temp directory. Existence
// follows links, so a link counts only when its target is a file. Deleting tolerates a missing
// file while moving does not, and both refuse an empty path.
TEST(FileTest, ExistsOnlyForFiles) {
  const char* root = std::getenv("CLIENT_TEST_TMP");
  const fs::path folder = fs::path(root != nullptr && *root != '\0' ? root : fs::temp_directory_path().string()) / "file";
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / "a.txt") << "a";
  fs::create_symlink(folder / "a.txt", folder / "link.txt");
  // The target is never made; a symbolic link can be created without it.
  fs::create_symlink(folder / "gone.txt", folder / "dangling.txt");
  EXPECT_TRUE(Runtime::File::Exists((folder / "a.txt").string()));
  EXPECT_TRUE(Runtime::File::Exists((folder / "link.txt").string()));
  EXPECT_FALSE(Runtime::File::Exists((folder / "dangling.txt").string()));
  EXPECT_FALSE(Runtime::File::Exists(folder.string()));
  EXPECT_FALSE(Runtime::File::Exists((folder / "missing").string()));
  EXPECT_FALSE(Runtime::File::Exists(""));
}

TEST(FileTest, DeleteAndMove) {
  const char* root = std::getenv("CLIENT_TEST_TMP");
  const fs::path folder = fs::path(root != nullptr && *root != '\0' ? root : fs::temp_directory_path().string()) / "file-move";
  fs::remove_all(folder);
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "a") << "a";
  std::ofstream(folder / "b") << "b";
  const std::string a = (folder / "a").string();
  const std::string b = (folder / "b").string();
  const std::string c = (folder / "c").string();

  // Moving never replaces: the destination must not exist.
  EXPECT_THROW(Runtime::File::Move(a, b), Runtime::IOException);
  Runtime::File::Move(a, c);
  EXPECT_FALSE(Runtime::File::Exists(a));
  EXPECT_TRUE(Runtime::File::Exists(c));
  // Here the source is gone and the destination is taken; the missing source is the failure
  // reported.
  EXPECT_THROW(Runtime::File::Move(a, b), Runtime::FileNotFoundException);
  EXPECT_THROW(Runtime::File::Move("", b), Runtime::ArgumentException);

  Runtime::File::Delete(c);
  Runtime::File::Delete(c);  // missing: nothing to do
  EXPECT_FALSE(Runtime::File::Exists(c));
  // A folder is refused even when empty, unlike a missing path, which is accepted.
  EXPECT_THROW(Runtime::File::Delete((folder / "sub").string()), Runtime::IOException);
  EXPECT_THROW(Runtime::File::Delete(""), Runtime::ArgumentException);
}

}  // namespace
