// The run time's text utilities.
#include "platform/runtime/TextUtil.h"

namespace Runtime::Text {

// Works on bytes with ASCII case rules, so UTF-8 text passes through unharmed. The prefix, suffix
// and substring tests cut a view of the right length and leave the comparison to EqualsIgnoreCase.
// Splitting returns copies, whereas Trim returns a view into the caller's text, which must outlive
// it.
std::string ToLower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToLowerAscii(c);
  return result;
}

std::string ToUpper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToUpperAscii(c);
  return result;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Also keeps b[i] in range below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
  return true;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  // The size test must come first: with a longer suffix the unsigned subtraction would wrap and
  // substr would throw.
  return text.size() >= suffix.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

bool ContainsIgnoreCase(std::string_view text, std::string_view needle) {
  if (needle.size() > text.size()) return false;
  // Adding to the left side avoids an unsigned subtraction. An empty needle matches at 0, even in
  // empty text.
  for (std::size_t at = 0; at + needle.size() <= text.size(); ++at)
    if (EqualsIgnoreCase(text.substr(at, needle.size()), needle)) return true;
  return false;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    // May equal text.size() after a trailing separator; the next round then adds an empty last
    // part, so "a|" gives {"a", ""}.
    start = at + 1;
  }
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\n' && text[i] != '\r') {
      ++i;
      continue;
    }
    lines.emplace_back(text.substr(start, i - start));
    // Steps over "\r\n" as one line end: in "a\r\nb" i goes from 1 to 3, with no empty line
    // between.
    i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::vector<std::string> SplitNonEmptyLines(std::string_view text) {
  std::vector<std::string> lines = SplitLines(text);
  std::erase_if(lines, [](const std::string& line) { return line.empty(); });
  return lines;
}

}  // namespace Runtime::Text
