// Choosing a table row by the player's language.
#include "launcher/LauncherTipTable.h"

#include "launcher/LauncherUtils.h"
#include "platform/engine/Application.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SystemLanguage.h"

#include <charconv>
#include <limits>

namespace {

bool ParseInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}

}  // namespace

int LauncherTipTable::LanguageNumber() {
  constexpr const char* kKey = "USING_LANGUAGE";
  int language = 0;
  if (ParseInt(Engine::PreferenceStore::GetString(kKey, ""), language)) return language;
  constexpr int kAbsent = std::numeric_limits<int>::min();
  language = Engine::PreferenceStore::GetInt(kKey, kAbsent);
  if (language != kAbsent) return language;
  return static_cast<int>(Engine::SystemLanguageFromName(Engine::Application::SystemLanguage()));
}

std::vector<std::string> LauncherTipTable::PickRow(const std::string& table, int language) {
  if (table.empty()) return {};
  const std::string key = std::to_string(language);
  std::vector<std::string> first;
  bool haveFirst = false;
  for (std::string& line : LauncherUtils::Split(table, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto columns = LauncherUtils::Split(line, '\t');
    if (columns[0] == key) return columns;
    if (!haveFirst) {
      first = std::move(columns);
      haveFirst = true;
    }
  }
  return first;
}

std::string LauncherTipTable::Column(const std::vector<std::string>& row, std::size_t index) {
  return index < row.size() ? row[index] : std::string();
}
