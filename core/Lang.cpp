// Localised texts: parsing of text and binary language files, lookups with format arguments.
#include "core/Lang.h"

#include "core/ByteBuffer.h"
#include "core/Logger.h"

#include <algorithm>

namespace Core {
namespace {

// The smallest binary entry: an empty key (one length byte) and an inline empty text (marker and length).
constexpr int kSmallestBinaryEntry = 3;

// The views point into `text`, which must outlive them. Runs of line breaks yield nothing, so
// callers may use front() on a line.
std::vector<std::string_view> NonEmptyLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // Runs one step past the end so that a last line without a break is still added.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    if (i > start) lines.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return lines;
}

// "(" + key + ")NotFind".
std::string NotFound(std::string_view key) {
  std::string text;
  text.reserve(key.size() + 9);
  text += '(';
  text += key;
  text += ")NotFind";
  return text;
}

// Each backslash immediately followed by "n" becomes one line feed.
std::string WithLineFeeds(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash before anything else, or at the very end, is copied unchanged.
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
      text += '\n';
      ++i;
    } else {
      text += value[i];
    }
  }
  return text;
}

}  // namespace

void Lang::InitLanguage(const Object& data) { Load(main, data); }
void Lang::InitLanguagePackage(const Object& data) { Load(package, data); }

// The type held by `data` picks the format: string types are parsed as text, a ByteBuffer as
// binary. any_cast matches exact types, so each string form is tried separately. Null pointers and
// other types leave the table as it was.
void Lang::Load(std::unique_ptr<Table>& table, const Object& data) {
  if (const auto* text = std::any_cast<std::string>(&data)) {
    table = ParsetLanguage(*text, std::move(table));
  } else if (const auto* view = std::any_cast<std::string_view>(&data)) {
    table = ParsetLanguage(*view, std::move(table));
  } else if (const auto* chars = std::any_cast<const char*>(&data); chars != nullptr && *chars != nullptr) {
    table = ParsetLanguage(*chars, std::move(table));
  } else if (const auto* buffer = std::any_cast<std::shared_ptr<ByteBuffer>>(&data); buffer != nullptr && *buffer) {
    ParseBinary(**buffer, table);
  } else {
    Logger::LogError("Unknown");
  }
}

std::unique_ptr<Lang::Table> Lang::ParsetLanguage(std::string_view text, std::unique_ptr<Table> outDic) {
  const std::vector<std::string_view> lines = NonEmptyLines(text);
  const bool firstFile = outDic == nullptr;
  if (firstFile) {
    outDic = std::make_unique<Table>();
    outDic->reserve(lines.size());
  }
  // Walks from the last line up and overwrites, so of two lines with one key the upper one stays;
  // in the editor, a first file keeps the lower one and warns.
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (line->front() != '@') continue;
    const std::size_t equals = line->find('=');
    // The key keeps its '@', and Lookup adds none. Only the first '=' separates: "@a=b=c" gives
    // key "@a" and value "b=c".
    const std::string key(line->substr(0, equals));
    if (equals == std::string_view::npos || equals + 1 == line->size()) {
      if (Logger::isEditor) Logger::LogWarningFormat("Key 为 {0} 的语言没有配置值!", key);
      continue;
    }
    std::string value = WithLineFeeds(line->substr(equals + 1));
    if (Logger::isEditor && firstFile && outDic->contains(key)) {
      Logger::LogWarningFormat("配置出错，已经包含Key为 {0}的文本配置！ ", key);
      continue;
    }
    (*outDic)[key] = std::move(value);
  }
  return outDic;
}

void Lang::ParseBinary(ByteBuffer& bb, std::unique_ptr<Table>& outDic) {
  const int count = bb.ReadInt();
  if (outDic == nullptr) {
    // The count comes from the file: presize only for the entries the remaining bytes can hold.
    const int left = std::max(bb.GetCapacity() - bb.Position(), 0);
    outDic = std::make_unique<Table>();
    // With 30 bytes left, at most 10 entries are reserved, whatever the count says; a negative
    // count reserves none and skips the loop.
    outDic->reserve(static_cast<std::size_t>(std::clamp(count, 0, left / kSmallestBinaryEntry)));
  }
  for (int i = 0; i < count; ++i) {
    // Read in its own statement because the key precedes its text in the data, while an assignment
    // evaluates its right side first.
    std::string key = bb.ReadString();
    (*outDic)[std::move(key)] = bb.ReadCachedString();
  }
}

std::string Lang::Lookup(const std::unique_ptr<Table>& table, std::string_view key, const std::vector<std::string>& args) {
  const auto found = table != nullptr ? table->find(std::string(key)) : Table::const_iterator();
  // The null test comes first, so the placeholder iterator is never compared.
  if (table == nullptr || found == table->end()) return NotFound(key);
  // Without arguments the text skips the formatter, so placeholders and braces come back as
  // written.
  if (args.empty()) return found->second;
  try {
    return FormatArray(found->second, args);
  } catch (const FormatException& failure) {
    // A text that does not fit its arguments is still shown, unformatted.
    Logger::LogError(found->second + " " + failure.what());
    return found->second;
  }
}

}  // namespace Core
