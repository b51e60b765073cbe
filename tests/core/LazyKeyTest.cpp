// The lazily loaded built-in key: read once, kept by its readers, replaced only for later readers.
#include "core/LazyKey.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr const char* kVariable = "CLIENT_LAZY_KEY_TEST_FILE";

std::filesystem::path Folder() {
  const char* tmp = std::getenv("CLIENT_TEST_TMP");
  return std::filesystem::path(tmp ? tmp : std::filesystem::temp_directory_path().string()) / "lazy_key";
}

// A key file of `size` bytes, each `value`, in a folder of this test's own.
std::string WriteKey(const std::string& name, std::size_t size, char value) {
  const auto dir = Folder();
  std::filesystem::create_directories(dir);
  const auto path = dir / name;
  std::ofstream(path, std::ios::binary) << std::string(size, value);
  return path.string();
}

TEST(LazyKeyTest, ReadOnceAndReplacedOnlyForLaterReaders) {
  Core::LazyKey<4> key("LazyKeyTest", "byte_scrambler.key", kVariable);  // wrong size embedded: not used
  setenv(kVariable, WriteKey("one.key", 4, 1).c_str(), 1);
  const auto first = key.Get();
  EXPECT_EQ(*first, (Core::LazyKey<4>::Key{1, 1, 1, 1}));

  // A changed setting is not read again until Reset: every reader shares the first key.
  setenv(kVariable, WriteKey("two.key", 4, 2).c_str(), 1);
  EXPECT_EQ(key.Get(), first);

  const std::uint8_t replacement[4] = {7, 8, 9, 10};
  key.Set(replacement);
  EXPECT_EQ(*key.Get(), (Core::LazyKey<4>::Key{7, 8, 9, 10}));
  EXPECT_EQ(*first, (Core::LazyKey<4>::Key{1, 1, 1, 1}));  // an earlier reader keeps its key

  key.Reset();
  EXPECT_EQ(*key.Get(), (Core::LazyKey<4>::Key{2, 2, 2, 2}));
  unsetenv(kVariable);
  std::filesystem::remove_all(Folder());
}

}  // namespace
