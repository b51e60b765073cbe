// One imported configuration table: indexing a text or an image, building rows, searches and language reloads.
#include "core/ConfigData.h"

#include "core/ByteBuffer.h"
#include "core/ConfigUtils.h"
#include "core/DecimalText.h"
#include "core/Lang.h"
#include "core/Logger.h"
#include "core/OutsideText.h"
#include "platform/runtime/Exceptions.h"

#include <algorithm>
#include <array>
#include <limits>

namespace Core {
namespace {

// The token separators TAB, CR and LF by byte value, for the scans that walk every byte of a table.
constexpr auto kSeparators = [] {
  std::array<bool, 256> table{};
  for (char c : {'\t', '\r', '\n'}) table[static_cast<unsigned char>(c)] = true;
  return table;
}();
inline bool Separates(char c) { return kSeparators[static_cast<unsigned char>(c)]; }

// Tokens of a table text, addressed by the byte offset at which they start. An offset past the end of the
// text stands for a token beyond the last one, which reads as empty.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}

  std::size_t End() const { return text_.size() + 1; }
  // The token starting at `start`.
  std::string_view At(std::size_t start) const { return Take(start); }
  // The token starting at `start`, which moves on to the next one.
  std::string_view Take(std::size_t& start) const {
    if (start >= End()) return {};
    std::size_t stop = start;
    while (stop < text_.size() && !Separates(text_[stop])) ++stop;
    const std::string_view token = text_.substr(start, stop - start);
    start = stop + 1;
    return token;
  }
  // The start of the token `count` tokens after the one at `start`.
  std::size_t Skip(std::size_t start, std::size_t count) const {
    for (; count > 0 && start < End(); --count) Take(start);
    return std::min(start, End());
  }
  // Whether the token `index` tokens after the first exists.
  bool Has(std::size_t index) const { return Skip(0, index) < End(); }

 private:
  std::string_view text_;
};

// The smallest image row: the id and the two sizes.
constexpr int kSmallestImageRow = 12;

}  // namespace

std::unique_ptr<ConfigData> ConfigData::FromText(const ConfigClass& type, std::string text) {
  if (text.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    Logger::LogErrorFormat("Class {0}: a table text of {1} bytes is too large.", type.FullName(), text.size());
    return nullptr;
  }
  std::unique_ptr<ConfigData> data(new ConfigData(type));
  data->rawText_ = std::move(text);
  const Tokens tokens(data->rawText_);
  const std::size_t n = type.Fields().size();
  const std::size_t stride = tokens.Has(n) && tokens.At(tokens.Skip(0, n)).empty() ? n + 1 : n;
  if (!tokens.Has(n) || !tokens.Has(2 * stride + n - 1)) {
    Logger::LogErrorFormat("Class {0}: a table text needs two heading lines and a line of names; it has fewer.",
                           type.FullName());
    return nullptr;
  }

  std::size_t at = tokens.Skip(0, 2 * stride);
  data->fields_.reserve(n);
  data->rawType_.reserve(n);
  for (std::size_t column = 0; column < n; ++column) {
    const std::string_view name = tokens.Take(at);
    const ConfigField* field = type.Find(name);
    if (field == nullptr && Logger::isEditor)
      Logger::LogErrorFormat("Class {0} Can not find field {1} Property.", type.FullName(),
                             name.empty() ? std::string_view("NULL") : name);
    data->fields_.push_back(field);
    data->rawType_.push_back(field != nullptr ? TypeName(field->type) : std::string());
  }

  // One row per line after the first three, give or take a last line without its line end.
  const auto lines = static_cast<std::size_t>(std::count(data->rawText_.begin(), data->rawText_.end(), '\n'));
  data->rows_.reserve(lines > 3 ? lines - 2 : 0);
  data->index_.reserve(data->rows_.capacity());
  for (at = tokens.Skip(0, 3 * stride); at < tokens.End();) {
    const std::string_view cell = tokens.At(at);
    if (cell.empty()) {
      at = tokens.Skip(at, 1);
      continue;
    }
    const std::optional<std::int64_t> id = DecimalText::ParseInteger<std::int64_t>(cell);
    if (!id) {
      if (Logger::isEditor)
        Logger::LogErrorFormat("Failed: long.TryParse(data[i], out long id):{0} txt:{1}", type.FullName(),
                               QuoteOutside(data->rawText_));
      else
        Logger::LogErrorFormat("Failed: long.TryParse(data[i], out long id):{0}", type.FullName());
      return nullptr;
    }
    data->AddRow(*id, static_cast<std::int32_t>(at), true);
    at = tokens.Skip(at, stride);
  }
  return data;
}

std::unique_ptr<ConfigData> ConfigData::FromImage(const ConfigClass& type, std::shared_ptr<ByteBuffer> bb) {
  std::unique_ptr<ConfigData> data(new ConfigData(type));
  ByteBuffer& buf = *bb;
  data->rawBytes_ = std::move(bb);
  const int n = buf.ReadLength();
  for (int column = 0; column < n; ++column) {
    std::string name = buf.ReadString();
    std::string stored = buf.ReadCachedString();
    const ConfigField* field = type.Find(name);
    const std::optional<ConfigScalar> scalar = ScalarNamed(stored);
    if (field != nullptr && (!scalar || *scalar != field->type.element)) {
      Logger::LogErrorFormat("Class {0} field {1} is {2} but the table stores {3}; its values are skipped.",
                             type.FullName(), name, TypeName(field->type), stored);
      field = nullptr;
    }
    if (column > 0 && field == nullptr) data->sequential_ = false;
    data->fields_.push_back(field);
    data->rawType_.push_back(std::move(stored));
    data->stored_.push_back(scalar.value_or(ConfigScalar::Int32));
  }
  const int rows = buf.ReadLength();
  const int left = std::max(buf.GetCapacity() - buf.Position(), 0);
  data->rows_.reserve(static_cast<std::size_t>(std::min(rows, left / kSmallestImageRow)));
  data->index_.reserve(data->rows_.capacity());
  for (int row = 0; row < rows; ++row) {
    const std::int64_t id = buf.ReadLong();
    const int values = buf.ReadShort();
    const int position = buf.Position();
    const int offsets = buf.ReadShort();
    if (values < 0 || offsets < 0) {
      Logger::LogErrorFormat("Class {0} row {1}: negative block sizes {2} and {3}.", type.FullName(), id, values, offsets);
      return nullptr;
    }
    data->AddRow(id, position, false);
    buf.Seek(buf.Position() + values + offsets);
  }
  return data;
}

bool ConfigData::AddRow(std::int64_t id, std::int32_t position, bool editorKeepsFirst) {
  const auto [entry, added] = index_.try_emplace(id, static_cast<std::uint32_t>(rows_.size()));
  if (!added) {
    if (!editorKeepsFirst || !Logger::isEditor)
      throw Runtime::ArgumentException("An item with the same key has already been added. Key: " + std::to_string(id));
    Logger::LogErrorFormat("{0} Duplicate ID: {1}", class_->FullName(), id);
    return false;
  }
  rows_.push_back(RowEntry{id, position, nullptr});
  return true;
}

std::shared_ptr<Config> ConfigData::Row(std::int64_t id, bool refLang) {
  const auto found = index_.find(id);
  if (found == index_.end()) return nullptr;
  return Build(found->second, refLang);
}

std::vector<std::shared_ptr<Config>> ConfigData::Rows(bool refLang) {
  std::vector<std::shared_ptr<Config>> all;
  all.reserve(rows_.size());
  if (buildOrder_.size() == rows_.size()) {
    for (std::uint32_t row : buildOrder_) all.push_back(rows_[row].built);
  } else {
    for (std::size_t row = 0; row < rows_.size(); ++row) all.push_back(Build(row, refLang));
  }
  return all;
}

void ConfigData::BuildAll(bool refLang) {
  for (std::size_t row = 0; row < rows_.size(); ++row) Build(row, refLang);
}

void ConfigData::ClearBuilt() {
  for (RowEntry& row : rows_) row.built.reset();
  buildOrder_.clear();
}

std::shared_ptr<Config> ConfigData::Build(std::size_t row, bool refLang) {
  RowEntry& entry = rows_[row];
  if (entry.built) return entry.built;
  std::shared_ptr<Config> made = class_->Create();
  ConfigClass::SetId(*made, entry.id);
  if (IsBinary()) BuildFromImage(*made, row, refLang);
  else BuildFromText(*made, row, refLang);
  entry.built = made;
  buildOrder_.push_back(static_cast<std::uint32_t>(row));
  return made;
}

void ConfigData::BuildFromText(Config& made, std::size_t row, bool refLang) {
  const Tokens tokens(rawText_);
  std::size_t at = tokens.Skip(static_cast<std::size_t>(rows_[row].position), 1);
  for (int column = 1; column < FieldLen(); ++column) {
    const std::string_view cell = tokens.Take(at);
    const ConfigField* field = fields_[static_cast<std::size_t>(column)];
    if (field == nullptr || cell.empty()) continue;
    ConfigValue value = ConfigUtils::Convert2Value(field->type, cell, refLang);
    if (!std::holds_alternative<std::monostate>(value)) field->set(made, std::move(value));
  }
}

void ConfigData::BuildFromImage(Config& made, std::size_t row, bool refLang) {
  ByteBuffer& buf = *rawBytes_;
  if (sequential_) {
    buf.Seek(rows_[row].position + 2);
    for (int column = 1; column < FieldLen(); ++column) {
      const ConfigField& field = *fields_[static_cast<std::size_t>(column)];
      ConfigValue value = ConfigUtils::ReadFromBuffer(field.type, stored_[static_cast<std::size_t>(column)], buf, refLang);
      if (!std::holds_alternative<std::monostate>(value)) field.set(made, std::move(value));
    }
    return;
  }
  ReadThroughOffsets(made, row, refLang, false);
}

void ConfigData::ReadThroughOffsets(Config& made, std::size_t row, bool refLang, bool textsOnly) {
  ByteBuffer& buf = *rawBytes_;
  SeekOffsetTable(row);
  for (int column = 1; column < FieldLen(); ++column) {
    const int offset = buf.ReadLength();
    if (!Usable(column)) continue;
    const ConfigField& field = *fields_[static_cast<std::size_t>(column)];
    if (textsOnly && !field.IsText()) continue;
    const int resume = buf.Position();
    buf.Seek(offset);
    ConfigValue value = ConfigUtils::ReadFromBuffer(field.type, stored_[static_cast<std::size_t>(column)], buf, refLang);
    if (!std::holds_alternative<std::monostate>(value)) field.set(made, std::move(value));
    buf.Seek(resume);
  }
}

void ConfigData::SeekOffsetTable(std::size_t row) {
  ByteBuffer& buf = *rawBytes_;
  const int position = rows_[row].position;
  buf.Seek(position - 2);
  const int values = buf.ReadShort();
  buf.Seek(position + 2 + values);
}

int ConfigData::ColumnOf(std::string_view name) const {
  for (std::size_t column = 0; column < fields_.size(); ++column)
    if (fields_[column] != nullptr && fields_[column]->name == name) return static_cast<int>(column);
  return -1;
}

ConfigValue ConfigData::ColumnValue(std::size_t row, int column) {
  if (column == 0) return rows_[row].id;
  const ConfigField& field = *fields_[static_cast<std::size_t>(column)];
  if (!IsBinary()) {
    const Tokens tokens(rawText_);
    const std::size_t at = tokens.Skip(static_cast<std::size_t>(rows_[row].position), static_cast<std::size_t>(column));
    // An empty cell holds no value, as it gives none to a row (and as an empty array in an image gives none).
    const std::string_view cell = tokens.At(at);
    if (cell.empty()) return std::monostate{};
    return ConfigUtils::Convert2Value(field.type, cell, false);
  }
  ByteBuffer& buf = *rawBytes_;
  SeekOffsetTable(row);
  for (int skipped = 1; skipped < column; ++skipped) buf.ReadLength();
  buf.Seek(buf.ReadLength());
  return ConfigUtils::ReadFromBuffer(field.type, stored_[static_cast<std::size_t>(column)], buf, false);
}

void ConfigData::ReloadLanguage() {
  for (std::uint32_t row : buildOrder_) {
    Config& made = *rows_[row].built;
    if (IsBinary()) {
      ReadThroughOffsets(made, row, true, true);
      continue;
    }
    const Tokens tokens(rawText_);
    std::size_t at = tokens.Skip(static_cast<std::size_t>(rows_[row].position), 1);
    for (int column = 1; column < FieldLen(); ++column) {
      const std::string_view cell = tokens.Take(at);
      const ConfigField* field = fields_[static_cast<std::size_t>(column)];
      if (field != nullptr && field->IsText() && !cell.empty() && cell[0] == '@') field->set(made, Lang::GetLang(cell));
    }
  }
}

}  // namespace Core
