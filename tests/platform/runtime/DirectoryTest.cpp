// Folder helpers of the run time.
#include "platform/runtime/Directory.h"

#include "platform/runtime/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Runtime::Directory;

// Runs the folder helpers against a real scratch tree, under the directory named by
// CLIENT_TEST_TMP or, when that is unset or empty, the system's temp directory. The first test
// starts by emptying and recreating its own folder, so leftovers of an earlier run can't satisfy
// its checks. The second only compares strings and creates nothing.
fs::path Folder(const std::string& name) {
  const char* root = std::getenv("CLIENT_TEST_TMP");
  const fs::path folder = fs::path(root != nullptr && *root != '\0' ? root : fs::temp_directory_path().string()) / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

TEST(DirectoryTest, CreateDirectoryMakesEveryMissingParent) {
  const fs::path folder = Folder("directory");
  const std::string deep = (folder / "a" / "b" / "c").string();
  EXPECT_FALSE(Directory::Exists(deep));
  Directory::CreateDirectory(deep);
  EXPECT_TRUE(Directory::Exists(deep));
  Directory::CreateDirectory(deep);  // already there
  Directory::CreateDirectory((folder / "x//y/").string());
  EXPECT_TRUE(Directory::Exists((folder / "x" / "y").string()));

  // The temporary stream is destroyed when this statement ends, so the file is closed before the
  // checks below. It then stands where a folder is asked for: neither it nor a path below it can
  // become one.
  std::ofstream(folder / "file") << "f";
  EXPECT_FALSE(Directory::Exists((folder / "file").string()));
  EXPECT_THROW(Directory::CreateDirectory((folder / "file" / "sub").string()), Runtime::IOException);
  EXPECT_THROW(Directory::CreateDirectory((folder / "file").string()), Runtime::IOException);
  EXPECT_THROW(Directory::CreateDirectory(""), Runtime::ArgumentException);
  EXPECT_FALSE(Directory::Exists(""));
}

TEST(DirectoryTest, DirectoryNameIsThePathBeforeTheLastSlash) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/data/GameRes/a.bytes", "/data/GameRes"}, {"GameRes/a.bytes", "GameRes"}, {"a.bytes", ""},
      {"/a.bytes", "/"}, {"dir//a", "dir"}, {"", ""},
  };
  // A whole run of slashes is cut, so "dir//a" gives "dir" and not "dir/", while a slash at the
  // very start is kept as "/".
  for (auto& [path, folder] : cases) EXPECT_EQ(Directory::GetDirectoryName(path), folder) << path;
}

}  // namespace
