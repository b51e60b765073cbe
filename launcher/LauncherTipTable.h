// The launcher's language-keyed text tables: the player's language number and the row chosen for it.
#pragma once

#include <string>
#include <vector>

// Tables are lines separated by "\n" (a "\r" before it is dropped, so tables saved with CRLF line ends
// read the same), columns separated by tabs; column 0 is a language number as decimal text and the
// first line is the fallback for a language without a line. Main thread.
class LauncherTipTable {
 public:
  // The integer stored in the preference "USING_LANGUAGE" when it parses, else the engine's number of
  // the system language.
  static int LanguageNumber();
  // The columns of the line for `language`, or of the first line; empty for an empty table.
  static std::vector<std::string> PickRow(const std::string& table, int language);
  // Column `index` of `row`, or the empty text.
  static std::string Column(const std::vector<std::string>& row, std::size_t index);
};
