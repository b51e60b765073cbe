// Choosing a table row by the player's language.
#include "launcher/LauncherTipTable.h"

#include "platform/engine/Application.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SystemLanguage.h"
#include "platform/runtime/TextUtil.h"

#include <limits>

int LauncherTipTable::LanguageNumber() {
  constexpr const char* kKey = "USING_LANGUAGE";
  if (auto stored = Runtime::Text::ParseInteger<int>(Engine::PreferenceStore::GetString(kKey, ""))) return *stored;
  constexpr int kAbsent = std::numeric_limits<int>::min();
  const int language = Engine::PreferenceStore::GetInt(kKey, kAbsent);
  if (language != kAbsent) return language;
  return static_cast<int>(Engine::SystemLanguageFromName(Engine::Application::SystemLanguage()));
}

std::vector<std::string> LauncherTipTable::PickRow(const std::string& table, int language) {
  if (table.empty()) return {};
  const std::string key = std::to_string(language);
  std::vector<std::string> first;
  bool haveFirst = false;
  for (std::string& line : Runtime::Text::Split(table, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto columns = Runtime::Text::Split(line, '\t');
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
