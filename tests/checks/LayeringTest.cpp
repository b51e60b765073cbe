// The layers hold: every quoted include of a system folder names a folder its layer may use.
#include "tests/checks/SourceTree.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace SourceChecks;

// What each system folder may include, besides itself (the table of layers in the design). Sub-folders of
// platform/ may use each other; tools/, bench/, tests/ and fuzz/ may use any folder and are not checked.
const std::map<std::string, std::set<std::string>>& Uses() {
  static const std::map<std::string, std::set<std::string>> uses = {
      {"platform", {}},
      {"data", {}},
      {"core", {"platform", "data"}},
      {"net", {"core", "platform", "data"}},
      {"package", {"core", "platform", "data", "net"}},
      {"sdk", {"core", "net", "platform", "data"}},
      {"audio", {"core", "package", "platform", "data"}},
      {"graphics", {"core", "package", "platform", "data"}},
      {"launcher", {"platform", "data", "core", "net", "package", "sdk", "audio", "graphics"}},
  };
  return uses;
}

struct Include {
  std::string path;  // as written between the quotes or angle brackets
  bool quoted = false;
  int line = 0;
};

std::vector<Include> IncludesOf(const std::string& text) {
  static const std::regex include(R"(^[ \t]*#[ \t]*include[ \t]*(["<])([^">]+)[">])");
  std::vector<Include> found;
  std::istringstream code(Blanked(text));
  std::smatch match;
  int number = 0;
  for (std::string line; std::getline(code, line);) {
    ++number;
    if (std::regex_search(line, match, include)) found.push_back({match[2].str(), match[1].str() == "\"", number});
  }
  return found;
}

// The folder an include path names first ("core/Logger.h" -> "core"); empty for a bare file name.
std::string TopFolder(const std::string& path) {
  const std::size_t slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// What a file of `layer` may not include; empty when the include is allowed.
std::string Violation(const std::string& layer, const Include& include) {
  const std::string top = TopFolder(include.path);
  const bool project = Uses().count(top) != 0 || top == "tools" || top == "tests" || top == "bench" || top == "fuzz";
  if (!include.quoted) return project ? "a project header in angle brackets" : std::string();
  if (!project) return "a quoted include that is not relative to the repository root";
  if (top == layer || Uses().at(layer).count(top) != 0) return {};
  return layer + "/ may not use " + top + "/";
}

TEST(LayeringTest, TheRuleReadsIncludesAsTheTableSays) {
  struct Case {
    std::string layer, line;
    bool allowed;
  };
  const Case cases[] = {
      {"core", "#include \"platform/engine/Time.h\"", true},
      {"core", "  #  include \"data/EmbeddedData.h\"  // the keys", true},
      {"core", "#include \"net/HTTPRequest.h\"", false},
      {"platform", "#include \"platform/runtime/Socket.h\"", true},  // platform's sub-folders use each other
      {"platform", "#include \"core/Logger.h\"", false},
      {"data", "#include \"core/Logger.h\"", false},
      {"net", "#include \"package/BundleSystem.h\"", false},
      {"package", "#include \"net/HTTPRequest.h\"", true},
      {"sdk", "#include \"package/Shaders.h\"", false},
      {"audio", "#include \"package/ResourceManager.h\"", true},
      {"audio", "#include \"net/CSocket.h\"", false},
      {"graphics", "#include \"launcher/LauncherLoader.h\"", false},
      {"launcher", "#include \"sdk/SDKManager.h\"", true},
      {"launcher", "#include \"tests/support/Hex.h\"", false},
      {"core", "#include \"Logger.h\"", false},     // not root-relative
      {"core", "#include <core/Logger.h>", false},  // a project header as a system header
      {"core", "#include <boost/asio.hpp>", true},
      {"core", "// #include \"net/CSocket.h\"", true},  // a comment includes nothing
      {"core", "const char* text = \"#include \\\"net/CSocket.h\\\"\";", true},
  };
  for (const Case& c : cases) {
    std::string why;
    for (const Include& include : IncludesOf(c.line + "\n")) why += Violation(c.layer, include);
    EXPECT_EQ(why.empty(), c.allowed) << c.layer << ": " << c.line << " -> " << why;
  }
}

TEST(LayeringTest, EverySystemFolderIncludesOnlyTheFoldersItsLayerUses) {
  int files = 0;
  for (const std::string& layer : SystemFolders()) {
    ASSERT_TRUE(Uses().count(layer)) << layer;
    for (const auto& path : SourcesUnder(Root() / layer)) {
      ++files;
      for (const Include& include : IncludesOf(ReadText(path))) {
        const std::string why = Violation(layer, include);
        EXPECT_TRUE(why.empty()) << Relative(path) << ":" << include.line << ": #include " << include.path << ": "
                                 << why;
      }
    }
  }
  EXPECT_GT(files, 100);  // the tree was found
}

}  // namespace
