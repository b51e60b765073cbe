// One line of a file list ("path|md5|size") and the rules of a file list's text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A file list is UTF-8 text, perhaps after a byte order mark, of lines ended by "\n", "\r\n" or "\r";
// empty lines are ignored.
struct AssetFileInfo {
  static constexpr std::string_view Bom = "\xEF\xBB\xBF";  // the byte order mark a list may start with

  std::string FullStr;  // empty; the whole line
  std::string Path;     // empty; the line's key (text before the first "|")
  std::string Md5;      // empty; lower-case hexadecimal digest
  int Size = 0;         // bytes; 0 when the size is not an integer

  AssetFileInfo() = default;
  // FullStr = line, Path = key; Path, Md5 and Size from the line when it has exactly three fields.
  AssetFileInfo(const std::string& key, const std::string& line);

  // The text without a leading byte order mark.
  static std::string WithoutBom(std::string text);
  // The non-empty lines of a list's text.
  static std::vector<std::string> Lines(const std::string& text);
  // Whether every non-empty line has exactly three fields.
  static bool ListParses(const std::string& text);
};
