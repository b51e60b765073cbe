// The game's localised texts: a main and a package table from text key to text, loaded from language files.
#pragma once

#include "core/CallBack.h"
#include "core/TextFormat.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Core {

class ByteBuffer;
struct LangTestAccess;  // defined by the tests only

// Keys include their leading "@" (table cells that begin with "@" are looked up in the main table).
//
// A text language file is lines separated by LF or CR; a line that begins with "@" holds the key up to the
// first "=" and the text after it, in which each backslash followed by "n" becomes a line feed; other lines
// are ignored. A binary file (read with ByteBuffer, the LZ4 wrap already removed) is a 32-bit entry count,
// then per entry the key as a string and the text as a cached string, stored as it is.
//
// A later file loaded into a table replaces the texts of the keys it holds and adds the others. Within one
// text file the walk runs from the last line to the first, so a key given twice keeps its first text; in the
// editor the first file loaded into a table keeps the last one instead and warns. Main thread only.
class Lang {
 public:
  using Table = std::unordered_map<std::string, std::string>;

  // Loads a file into the main table: `data` holds its text (std::string, std::string_view or const char*)
  // or a std::shared_ptr<ByteBuffer> positioned at the start of a binary file; anything else, nothing
  // included, logs the error "Unknown" and changes nothing. Byte-buffer failures pass through, leaving the
  // entries read before them.
  static void InitLanguage(const Object& data);
  // The same for the package table.
  static void InitLanguagePackage(const Object& data);

  // Parses a text file into `outDic`, or into a new table (room for one entry per line) when it is null;
  // returns the table.
  static std::unique_ptr<Table> ParsetLanguage(std::string_view text, std::unique_ptr<Table> outDic);

  // The main table's text for `key`; "(" + key + ")NotFind" when it has none (also before any load).
  // With arguments the text is a format whose "{n}" take their text forms; when formatting fails, the text,
  // a space and the failure's message are logged as one error and the text is returned unformatted.
  template <class... Args>
  static std::string GetLang(std::string_view key, const Args&... args) {
    return Lookup(main, key, {ToText(args)...});
  }
  // The same on the package table.
  template <class... Args>
  static std::string Get(std::string_view key, const Args&... args) {
    return Lookup(package, key, {ToText(args)...});
  }

 private:
  friend struct LangTestAccess;

  static void Load(std::unique_ptr<Table>& table, const Object& data);
  // Fills `outDic` in place (created when null), so that a failure keeps what was read before it.
  static void ParseBinary(ByteBuffer& bb, std::unique_ptr<Table>& outDic);
  static std::string Lookup(const std::unique_ptr<Table>& table, std::string_view key, const std::vector<std::string>& args);

  static inline std::unique_ptr<Table> main;     // null until the first file; languageDic
  static inline std::unique_ptr<Table> package;  // null until the first file; languagePackageDic
};

}  // namespace Core
