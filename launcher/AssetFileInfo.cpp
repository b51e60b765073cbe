// File-list lines and list texts.
#include "launcher/AssetFileInfo.h"

#include "platform/runtime/TextUtil.h"

#include <algorithm>

// Splits a file list's text into lines and a line into path, digest and size. ListParses wants two
// bars in each line, matching the constructor's three fields; a line with another count keeps only
// its text and the given key as path.
AssetFileInfo::AssetFileInfo(const std::string& key, const std::string& line) : FullStr(line), Path(key) {
  const std::vector<std::string> parts = Runtime::Text::Split(line, '|');
  if (parts.size() != 3) return;
  Path = parts[0];
  Md5 = parts[1];
  Size = Runtime::Text::ParseInteger<int>(parts[2]).value_or(0);
}

std::string AssetFileInfo::WithoutBom(std::string text) {
  if (text.compare(0, Bom.size(), Bom) == 0) text.erase(0, Bom.size());
  return text;
}

std::vector<std::string> AssetFileInfo::Lines(const std::string& text) {
  return Runtime::Text::SplitNonEmptyLines(text);
}

bool AssetFileInfo::ListParses(const std::string& text) {
  for (const std::string& line : Lines(text))
    if (std::count(line.begin(), line.end(), '|') != 2) return false;
  return true;
}
