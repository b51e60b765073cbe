// The engine's numbering of the device languages, which configuration tables use as their language column.
#pragma once

#include <string_view>

namespace Engine {

enum class SystemLanguage {
  Afrikaans = 0, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
  English = 10, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
  Indonesian = 20, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian,
  Russian = 30, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese,
  ChineseSimplified = 40, ChineseTraditional, Unknown,
};

// The language named as Application::SystemLanguage names it ("English", "ChineseSimplified"; exact
// case); Unknown for any other text.
SystemLanguage SystemLanguageFromName(std::string_view name);
// The language's name; "Unknown" for a value outside the list.
std::string_view SystemLanguageName(SystemLanguage language);

}  // namespace Engine
