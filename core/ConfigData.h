// One imported configuration table: its columns, its raw text or binary image, the row index and the rows built so far.
#pragma once

#include "core/ConfigClass.h"
#include "core/ConfigValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Core {

class ByteBuffer;

// Text form: the text is cut at every TAB, CR and LF, adjacent separators giving empty tokens. With n table
// fields the stride s is n + 1 when token n is empty (CR LF line ends) and n otherwise (LF or CR alone).
// The first two lines (tokens 0 to 2s - 1) are headings; the third (tokens 2s to 2s + n - 1) names the
// columns, "id" first; data lines follow from token 3s, the id in decimal and then the cells in the text
// forms of ConfigUtils. Between rows empty tokens are skipped; each row takes s tokens. A cell past the end
// of the text is empty, and an empty cell leaves its field at the default.
//
// Binary image (read with one ByteBuffer whose byte 0 is the image's, so that cached-string offsets and
// the offset tables are image positions): the field count n as a length; n descriptors, each the field's
// name as a string and its innermost type name as a cached string; the row count r as a length; r rows,
// each the 64-bit id, the 16-bit sizes a of its value block and b of its offset table (signed, so at most
// 32,767), the value block (fields 1 to n - 1 in order, in the binary forms of ConfigUtils) and the offset
// table (n - 1 lengths, entry k the image position of field k's value). Descriptor 0 names "id", whose
// value is the 64-bit id alone.
//
// A column the row class lacks (or, in an image, stores under another type than the class declares) is
// ignored: in an image its value is stepped over through the offset table. Main thread only; the image's
// cursor is moved by every row built, search and language reload.
class ConfigData {
 public:
  ConfigData(const ConfigData&) = delete;
  ConfigData& operator=(const ConfigData&) = delete;

  // The table of `type` from its text, or null (an error logged) when the text has fewer than three lines
  // or a row id that is not a decimal 64-bit integer. In the editor (Logger::isEditor) a column name that
  // matches no field is reported, and a duplicate id is reported and the first row kept; elsewhere a
  // duplicate id raises Runtime::ArgumentException.
  static std::unique_ptr<ConfigData> FromText(const ConfigClass& type, std::string text);
  // The table of `type` from a binary image at the buffer's cursor, or null (an error logged) when a row's
  // sizes are negative. A duplicate id raises Runtime::ArgumentException; byte-buffer failures pass through.
  static std::unique_ptr<ConfigData> FromImage(const ConfigClass& type, std::shared_ptr<ByteBuffer> bb);

  const ConfigClass& Class() const { return *class_; }
  // The field of each column; index 0 is the id column; null for a column the class lacks.
  const std::vector<const ConfigField*>& Fields() const { return fields_; }
  int FieldLen() const { return static_cast<int>(fields_.size()); }
  // The type name of each column: the field's text type name, or the name an image stores.
  const std::vector<std::string>& RawType() const { return rawType_; }
  bool IsBinary() const { return rawBytes_ != nullptr; }
  // Rows in the table (built or not) and rows built so far.
  int Count() const { return static_cast<int>(rows_.size()); }
  int BuiltCount() const { return static_cast<int>(buildOrder_.size()); }

  bool Contains(std::int64_t id) const { return index_.contains(id); }
  // The row of `id`, built now (and kept) when it was not yet; null when the table has no such id. A cell
  // that does not convert raises (ConfigUtils) and the row is not kept.
  std::shared_ptr<Config> Row(std::int64_t id, bool refLang);
  // Every row: in build order when all are built, else in table order, building the others.
  std::vector<std::shared_ptr<Config>> Rows(bool refLang);
  // Builds every row not built yet.
  void BuildAll(bool refLang);
  // The first row, in table order, whose value of column `name` satisfies `compare`; -1 when no field is
  // called so or no row does. Values are decoded afresh, "@" texts unresolved; an empty text cell gives
  // nothing. Nothing is built.
  template <class Compare>
  std::int64_t Search(std::string_view name, Compare&& compare) {
    const int column = ColumnOf(name);
    if (column < 0) return -1;
    for (std::size_t i = 0; i < rows_.size(); ++i)
      if (compare(rows_[i].id, ColumnValue(i, column))) return rows_[i].id;
    return -1;
  }
  // Re-resolves the "@" texts of the text fields of every built row (text arrays stay as they are).
  void ReloadLanguage();
  // Drops the built rows.
  void ClearBuilt();

 private:
  explicit ConfigData(const ConfigClass& type) : class_(&type) {}

  struct RowEntry {
    std::int64_t id = 0;              // the row id
    std::int32_t position = 0;        // text: byte offset of the id token; image: position of the size b
    std::shared_ptr<Config> built;    // null until the row is built
  };

  // Records a row; a duplicate id is reported in the editor (false: skipped) and raises elsewhere.
  bool AddRow(std::int64_t id, std::int32_t position, bool editorKeepsFirst);
  std::shared_ptr<Config> Build(std::size_t row, bool refLang);
  void BuildFromText(Config& made, std::size_t row, bool refLang);
  void BuildFromImage(Config& made, std::size_t row, bool refLang);
  int ColumnOf(std::string_view name) const;
  ConfigValue ColumnValue(std::size_t row, int column);
  // Image: reads the usable columns (only the text ones with `textsOnly`) at the offsets of the row's table.
  void ReadThroughOffsets(Config& made, std::size_t row, bool refLang, bool textsOnly);
  // Image: the cursor to the row's offset table.
  void SeekOffsetTable(std::size_t row);
  // Whether column k's value can be decoded into its field.
  bool Usable(int column) const { return fields_[static_cast<std::size_t>(column)] != nullptr; }

  const ConfigClass* class_;                       // the row class; descriptors live for the program
  std::vector<const ConfigField*> fields_;         // per column; null for a column the class lacks
  std::vector<std::string> rawType_;               // per column, the type name
  std::vector<ConfigScalar> stored_;               // image: per column, the stored scalar (usable columns)
  bool sequential_ = true;                         // true; image: every column usable, values read in order
  std::string rawText_;                            // text form: the whole text
  std::shared_ptr<ByteBuffer> rawBytes_;           // binary form: the whole image; null for text
  std::vector<RowEntry> rows_;                     // in table order (RawPosition)
  std::unordered_map<std::int64_t, std::uint32_t> index_;  // id to its entry in rows_
  std::vector<std::uint32_t> buildOrder_;          // rows_ entries in the order they were built (Configs)
};

}  // namespace Core
