// Names of the device languages, in the order of their numbers.
#include "platform/engine/SystemLanguage.h"

#include <array>

namespace Engine {
namespace {

// Converts between languages and names by position: a name's index here is its enum number, so
// English, the eleventh entry, is 10. The order must match the enum, and Unknown must stay last
// because it is the fallback for numbers outside the table.
constexpr std::array<std::string_view, 43> kNames = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish", "Dutch",
    "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew", "Hungarian", "Icelandic",
    "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian", "Norwegian", "Polish", "Portuguese",
    "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish",
    "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Unknown"};

}  // namespace

SystemLanguage SystemLanguageFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<SystemLanguage>(i);
  return SystemLanguage::Unknown;
}

std::string_view SystemLanguageName(SystemLanguage language) {
  // A negative number becomes a very large unsigned index, so one comparison covers both ends.
  auto index = static_cast<std::size_t>(language);
  return index < kNames.size() ? kNames[index] : kNames.back();
}

}  // namespace Engine
