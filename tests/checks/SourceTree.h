// Test support of the source checks: the repository's files read as text, with comments and literals blanked.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace SourceChecks {

// The repository root, fixed when the checks are built.
inline std::filesystem::path Root() { return std::filesystem::path(CLIENT_SOURCE_ROOT); }

// The folders of the system itself (tools, bench, tests and fuzz are not).
inline const std::vector<std::string>& SystemFolders() {
  static const std::vector<std::string> folders = {"platform", "data",  "core",     "net",     "package",
                                                   "sdk",      "audio", "graphics", "launcher"};
  return folders;
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every C and C++ source and header below `folder` (none when it does not exist), in a stable order.
inline std::vector<std::filesystem::path> SourcesUnder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  if (!std::filesystem::is_directory(folder)) return found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const auto extension = entry.path().extension();
    if (entry.is_regular_file() &&
        (extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc" || extension == ".c"))
      found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The text with every comment and every string and character literal's contents replaced by spaces (line
// breaks kept, so offsets and line numbers stay). Include lines are left whole: their quoted path is kept.
inline std::string Blanked(const std::string& text) {
  std::string out = text;
  enum class State { Code, Line, Block, String, Char } state = State::Code;
  bool includeLine = false;  // inside an #include line, whose quotes hold a path
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    switch (state) {
      case State::Code:
        if (c == '\n') includeLine = false;
        if (c == '#') {
          std::size_t at = i + 1;
          while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
          includeLine = text.compare(at, 7, "include") == 0;
        }
        if (c == '/' && next == '/') {
          state = State::Line;
          out[i] = ' ';
        } else if (c == '/' && next == '*') {
          state = State::Block;
          out[i] = ' ';
        } else if (c == '"' && !includeLine && i > 0 && text[i - 1] == 'R') {
          // A raw literal R"delim( ... )delim": blanked up to its closing sequence.
          const std::size_t open = text.find('(', i);
          if (open == std::string::npos) break;
          const std::string close = ")" + text.substr(i + 1, open - i - 1) + "\"";
          const std::size_t end = text.find(close, open);
          const std::size_t stop = end == std::string::npos ? text.size() : end + close.size() - 1;
          for (std::size_t k = i + 1; k < stop; ++k)
            if (out[k] != '\n') out[k] = ' ';
          i = stop;
        } else if (c == '"' && !includeLine) {
          state = State::String;
        } else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])))) {
          state = State::Char;  // a digit separator (1'000) is not a literal
        }
        break;
      case State::Line:
        if (c == '\n') {
          state = State::Code;
          includeLine = false;
        } else {
          out[i] = ' ';
        }
        break;
      case State::Block:
        if (c == '*' && next == '/') {
          out[i] = out[i + 1] = ' ';
          ++i;
          state = State::Code;
        } else if (c != '\n') {
          out[i] = ' ';
        }
        break;
      case State::String:
      case State::Char:
        if (c == '\\') {
          out[i] = ' ';
          if (i + 1 < out.size() && text[i + 1] != '\n') out[++i] = ' ';
        } else if ((state == State::String && c == '"') || (state == State::Char && c == '\'')) {
          state = State::Code;
        } else if (c != '\n') {
          out[i] = ' ';
        }
        break;
    }
  }
  return out;
}

// 1-based line number of offset `at` in `text`.
inline int LineOf(const std::string& text, std::size_t at) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The path relative to the repository root, for messages.
inline std::string Relative(const std::filesystem::path& path) {
  return std::filesystem::relative(path, Root()).generic_string();
}

}  // namespace SourceChecks
