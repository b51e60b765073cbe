// The registry of configuration tables: one imported table per row class, rows served by id and built lazily.
#pragma once

#include "core/CallBack.h"
#include "core/ConfigClass.h"
#include "core/ConfigData.h"
#include "core/ConfigValue.h"
#include "core/Singleton.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Core {

class ByteBuffer;

// A row class T describes itself with `static const ConfigClass& Class()` (see ConfigClass). Importing only
// indexes a table; a row is built the first time it is asked for and kept until Reset. Rows are handed out
// read-only. Rows built by the lookups resolve "@" texts (ConfigUtils). Lookups on a class that is not
// registered give the neutral result. Main thread only.
class ConfigManager : public Singleton<ConfigManager> {
 public:
  // Drops every table's built rows, then every table.
  static void Reset();

  // Registers the text table of `t` (`path` is not used). Fewer than three lines or a malformed id log an
  // error and register nothing; a duplicate id (outside the editor) or a class registered already raises
  // Runtime::ArgumentException, keeping the first table.
  void ImportStrInfo(const ConfigClass& t, std::string text, std::string_view path = {});
  // Registers the binary image in `bb` at its cursor; the buffer becomes the table's. A duplicate id or a class
  // registered already raises Runtime::ArgumentException; byte-buffer failures pass through.
  void ImportByteInfo(const ConfigClass& t, std::shared_ptr<ByteBuffer> bb);

  template <class T>
  bool Contains(std::int64_t id) const {
    const ConfigData* data = GetData(T::Class());
    return data != nullptr && data->Contains(id);
  }
  // The row, built now when it was not yet; null when the table or the id is missing (nothing logged).
  template <class T>
  std::shared_ptr<const T> TryGetConfig(std::int64_t id) {
    return std::dynamic_pointer_cast<const T>(Row(T::Class(), id));
  }
  // As TryGetConfig, but a null result logs "Can not find data, id:{0} class:{1}".
  template <class T>
  std::shared_ptr<const T> GetConfig(std::int64_t id) {
    std::shared_ptr<const T> row = TryGetConfig<T>(id);
    if (!row) LogMissingRow(T::Class(), id);
    return row;
  }
  // Every row: in build order when all are built, else in table order, building the others. A class that is
  // not registered logs "Can not find Config " + its full name and gives none.
  template <class T>
  std::vector<std::shared_ptr<const T>> GetConfigs() {
    std::vector<std::shared_ptr<const T>> typed;
    for (auto& row : Rows(T::Class()))
      if (auto cast = std::dynamic_pointer_cast<const T>(row)) typed.push_back(std::move(cast));
    return typed;
  }
  template <class T>
  int GetCount() const {
    const ConfigData* data = GetData(T::Class());
    return data != nullptr ? data->Count() : 0;
  }
  // The id of the first row, in table order, whose field `name` satisfies `compare` (called with the id and the
  // value, decoded afresh with "@" texts unresolved; field "id" gives the id itself, an empty text cell and
  // an empty image array nothing); -1 when the class is not
  // registered, no field is called `name` or no row satisfies it. Builds nothing.
  template <class T>
  std::int64_t SearchConfig(std::string_view name, const CallBackBool<std::int64_t, const ConfigValue&>& compare) {
    return Search(T::Class(), name, compare);
  }

  // Builds every row of every table not built yet; built rows stay as they are.
  void ParseAll(bool refLang);
  // Re-resolves the "@" texts of the text fields of every built row.
  void ReloadLanguage();
  // The table of `t`; null when not registered.
  const ConfigData* GetData(const ConfigClass& t) const;
  int GetLoadedConfigNum() const { return static_cast<int>(mData.size()); }

 private:
  friend class Singleton<ConfigManager>;
  ConfigManager() { mData.reserve(1024); }

  void Register(const ConfigClass& t, std::unique_ptr<ConfigData> data);
  ConfigData* Find(const ConfigClass& t);
  std::shared_ptr<Config> Row(const ConfigClass& t, std::int64_t id);
  std::vector<std::shared_ptr<Config>> Rows(const ConfigClass& t);
  std::int64_t Search(const ConfigClass& t, std::string_view name, const CallBackBool<std::int64_t, const ConfigValue&>& compare);
  static void LogMissingRow(const ConfigClass& t, std::int64_t id);

  std::unordered_map<std::type_index, std::unique_ptr<ConfigData>> mData;  // empty; the table of each row class
};

}  // namespace Core
