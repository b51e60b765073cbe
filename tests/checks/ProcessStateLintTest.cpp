// The tests' one reset of the process state calls every reset a system type declares.
#include "tests/checks/SourceTree.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace SourceChecks;

// A reset of process state: a static member function without parameters named Reset or Reset<Word>.
struct Reset {
  std::string type;      // the declaring class or struct, innermost ("GRoot")
  std::string function;  // "ResetForTests"
  std::string where;     // file:line of the declaration
};

// Every reset declared in `text`. Scopes are followed by their braces: a `{` opens the class or struct
// named last in the text since the previous `;`, `{` or `}` (an enum class opens no class scope).
std::vector<Reset> ResetsIn(const std::string& text, const std::string& file) {
  static const std::regex declaration(
      R"(\bstatic\s+(?:inline\s+)?[\w:<>,\s\*&]*?\b(Reset(?:[A-Z]\w*)?)\s*\(\s*(?:void\s*)?\))");
  static const std::regex classHead(R"(\b(class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+))");
  static const std::regex enumBefore(R"(\benum\s*$)");
  const std::string code = Blanked(text);
  std::vector<Reset> found;
  std::vector<std::string> scopes;  // innermost last; "" for a scope that is no class
  std::size_t headStart = 0;        // start of the text since the last ; { or }
  auto next = std::sregex_iterator(code.begin(), code.end(), declaration);
  const auto end = std::sregex_iterator();
  for (std::size_t i = 0; i <= code.size(); ++i) {
    while (next != end && static_cast<std::size_t>(next->position(0)) == i) {
      std::string type;
      for (auto scope = scopes.rbegin(); scope != scopes.rend() && type.empty(); ++scope) type = *scope;
      if (!type.empty()) found.push_back({type, (*next)[1].str(), file + ":" + std::to_string(LineOf(code, i))});
      ++next;
    }
    if (i == code.size()) break;
    const char c = code[i];
    if (c == '{') {
      const std::string head = code.substr(headStart, i - headStart);
      std::string name;
      for (auto it = std::sregex_iterator(head.begin(), head.end(), classHead); it != std::sregex_iterator(); ++it) {
        const std::size_t at = static_cast<std::size_t>(it->position(0));
        const bool isEnum = std::regex_search(head.substr(0, at), enumBefore);
        name = isEnum ? std::string() : (*it)[2].str();
      }
      // A class head has no parentheses outside its template arguments; a function body's head does.
      if (!name.empty() && head.find('(') != std::string::npos) name.clear();
      scopes.push_back(name);
    }
    if (c == '}' && !scopes.empty()) scopes.pop_back();
    if (c == ';' || c == '{' || c == '}') headStart = i + 1;
  }
  return found;
}

// The one reset's text, and the test headers it includes: the doors into private state.
struct ResetSources {
  std::string own;                           // tests/support/ProcessState.cpp, blanked
  std::vector<std::filesystem::path> doors;  // the test headers it includes
  std::string all;                           // its text and the doors', blanked
};

ResetSources ReadResetSources() {
  ResetSources sources;
  sources.own = Blanked(ReadText(Root() / "tests/support/ProcessState.cpp"));
  sources.all = sources.own;
  static const std::regex testHeader(R"re(#\s*include\s*"(tests/[^"]+)")re");
  for (auto it = std::sregex_iterator(sources.own.begin(), sources.own.end(), testHeader); it != std::sregex_iterator();
       ++it) {
    sources.doors.push_back(Root() / (*it)[1].str());
    sources.all += "\n" + Blanked(ReadText(sources.doors.back()));
  }
  return sources;
}

bool Calls(const std::string& sources, const Reset& reset) {
  return std::regex_search(sources, std::regex("\\b" + reset.type + "::" + reset.function + "\\s*\\("));
}

TEST(ProcessStateLintTest, TheRuleFindsResetsByNameAndScope) {
  const std::string text = R"(
    namespace Engine {
    template <class T>
    class Screen : public Base<T> {
     public:
      static void Reset();                 // found
      static inline void ResetForTests() { state = {}; }  // found
      static void ResetTime(int ms);       // has parameters: an operation, not a reset
      static void Resettle();              // another word
      void ResetView();                    // not static
      enum class Mode { A, B };
      struct Inner {
        static void ResetKeys();           // found, in Inner
      };
      static bool ResetTable(void);        // found
    };
    void Screen::Reset() { if (x) { static int y; } }
    // static void ResetCommented();
    }
  )";
  std::set<std::string> names;
  for (const Reset& reset : ResetsIn(text, "t")) names.insert(reset.type + "::" + reset.function);
  EXPECT_EQ(names, (std::set<std::string>{"Screen::Reset", "Screen::ResetForTests", "Inner::ResetKeys",
                                          "Screen::ResetTable"}));
}

TEST(ProcessStateLintTest, TheOneResetCallsEveryResetOfTheSystem) {
  const ResetSources sources = ReadResetSources();
  int resets = 0;
  for (const std::string& folder : SystemFolders()) {
    for (const auto& path : SourcesUnder(Root() / folder)) {
      if (path.extension() != ".h" && path.extension() != ".hpp") continue;
      for (const Reset& reset : ResetsIn(ReadText(path), Relative(path))) {
        ++resets;
        EXPECT_TRUE(Calls(sources.all, reset)) << reset.where << ": " << reset.type << "::" << reset.function
                                               << " is not called by TestSupport::ResetProcessState";
      }
    }
  }
  EXPECT_GT(resets, 20);  // the rule still finds the resets
  // A private reset is reached through a test-only door, whose own reset the one reset calls itself.
  for (const auto& door : sources.doors)
    for (const Reset& reset : ResetsIn(ReadText(door), Relative(door)))
      EXPECT_TRUE(Calls(sources.own, reset)) << reset.where << ": " << reset.type << "::" << reset.function
                                             << " is not called by TestSupport::ResetProcessState";
}

}  // namespace
