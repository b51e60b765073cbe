// The connection layer creates no thread of its own: blocking work goes to the run time's pool.
#include "tests/platform/runtime/PeerProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Searches the raw text of the sources, so a forbidden name fails even in a comment or string, and
// so does std::thread::id; std::this_thread does not match.
TEST(NoThreadLintTest, NoSourceUnderNetCreatesAThread) {
  const std::filesystem::path net = std::filesystem::path(TestSupport::RepoRoot()) / "net";
  // Stops here on a missing folder, since the iterator below would throw.
  ASSERT_TRUE(std::filesystem::is_directory(net)) << net;
  const char* forbidden[] = {"std::thread", "std::jthread", "pthread_create", "std::async"};
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(net)) {
    const auto extension = entry.path().extension();
    if (extension != ".h" && extension != ".cpp") continue;
    ++files;
    std::ifstream file(entry.path());
    std::stringstream text;
    text << file.rdbuf();
    const std::string source = text.str();
    for (const char* word : forbidden) EXPECT_EQ(source.find(word), std::string::npos) << entry.path() << ": " << word;
  }
  // Without this, a walk that matched no source would pass with nothing checked.
  EXPECT_GT(files, 0);
}

}  // namespace
