// The preference store: a typed map in memory, written to SQLite in one transaction per save.
#include "platform/engine/PreferenceStore.h"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

namespace Engine {
namespace {

// Variant index = the number stored in the "type" column.
using Value = std::variant<int, float, std::string>;
constexpr int kIntType = 0;
constexpr int kFloatType = 1;
constexpr int kStringType = 2;

// The value column has no declared type, so each value keeps its storage class (INTEGER, REAL, TEXT).
// A NaN float is stored as NULL by SQLite; the type column tells it apart on loading.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

// Rollback journal with synchronous=FULL: a save is durable once Save returns, even across power loss,
// and an interrupted save is rolled back from the journal on the next open. Saves are rare and small, so
// the extra syncs cost nothing that matters; WAL with synchronous=NORMAL could lose the last saves on
// power loss, and WAL would leave -wal and -shm files beside the database. Between saves the database is
// one self-contained file.
constexpr const char* kPragmas = "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL";

struct Store {
  std::mutex lock;                               // guards every field and the connection
  sqlite3* db = nullptr;                         // null: memory only
  std::string path;                              // file of `db`; for messages
  std::unordered_map<std::string, Value> values;  // the current values
  std::unordered_set<std::string> changed;       // keys set or deleted since the last save
  bool clearAll = false;                         // true: DeleteAll since the last save
};

// Never destroyed, so static destructors may still use the store; reachable, so not a leak report.
Store& State() {
  static Store* const store = new Store();
  return *store;
}

// Finalizes a prepared statement at scope exit.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return statement_; }
  explicit operator bool() const { return statement_ != nullptr; }

 private:
  sqlite3_stmt* statement_ = nullptr;  // null when preparing failed
};

void Report(const char* what, const std::string& path, const std::string& reason) {
  std::fprintf(stderr, "PreferenceStore: %s \"%s\": %s; preferences stay in memory\n", what, path.c_str(),
               reason.c_str());
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

int SaturatedInt(sqlite3_int64 value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

float StoredFloat(sqlite3_stmt* statement, int column) {
  if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
  const double value = sqlite3_column_double(statement, column);
  // Our own saves hold floats exactly; anything wider saturates to infinity.
  if (value > FLT_MAX) return std::numeric_limits<float>::infinity();
  if (value < -FLT_MAX) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// Reads every row. Rows of an unknown type are skipped. False when the table cannot be read.
bool Load(sqlite3* db, std::unordered_map<std::string, Value>& values) {
  Statement select(db, "SELECT key, type, value FROM preferences");
  if (!select) return false;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
    std::string key = ColumnText(select.get(), 0);
    switch (sqlite3_column_int(select.get(), 1)) {
      case kIntType: values[std::move(key)] = SaturatedInt(sqlite3_column_int64(select.get(), 2)); break;
      case kFloatType: values[std::move(key)] = StoredFloat(select.get(), 2); break;
      case kStringType: values[std::move(key)] = ColumnText(select.get(), 2); break;
      default: break;
    }
  }
  return step == SQLITE_DONE;
}

bool BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

bool WriteValue(sqlite3_stmt* upsert, const std::string& key, const Value& value) {
  sqlite3_reset(upsert);
  bool bound = BindText(upsert, 1, key) && sqlite3_bind_int(upsert, 2, static_cast<int>(value.index())) == SQLITE_OK;
  if (const int* number = std::get_if<int>(&value)) {
    bound = bound && sqlite3_bind_int(upsert, 3, *number) == SQLITE_OK;
  } else if (const float* real = std::get_if<float>(&value)) {
    bound = bound && sqlite3_bind_double(upsert, 3, static_cast<double>(*real)) == SQLITE_OK;
  } else {
    bound = bound && BindText(upsert, 3, std::get<std::string>(value));
  }
  return bound && sqlite3_step(upsert) == SQLITE_DONE;
}

bool EraseValue(sqlite3_stmt* erase, const std::string& key) {
  sqlite3_reset(erase);
  return BindText(erase, 1, key) && sqlite3_step(erase) == SQLITE_DONE;
}

// Writes the pending changes in one transaction; on failure rolls back and keeps them pending.
bool SaveLocked(Store& store) {
  if (store.db == nullptr) return false;
  if (!store.clearAll && store.changed.empty()) return true;
  sqlite3* db = store.db;
  bool written = Exec(db, "BEGIN IMMEDIATE");
  if (written) {
    if (store.clearAll) written = Exec(db, "DELETE FROM preferences");
    Statement upsert(db, "INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?1, ?2, ?3)");
    Statement erase(db, "DELETE FROM preferences WHERE key = ?1");
    written = written && upsert && erase;
    for (auto key = store.changed.begin(); written && key != store.changed.end(); ++key) {
      auto found = store.values.find(*key);
      written = found != store.values.end() ? WriteValue(upsert.get(), *key, found->second)
                                            : EraseValue(erase.get(), *key);
    }
  }
  // The statements are finalized by now, so COMMIT does not wait on them.
  written = written && Exec(db, "COMMIT");
  if (!written) {
    const std::string reason = sqlite3_errmsg(db);
    if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    Report("cannot save to", store.path, reason);
    return false;
  }
  store.changed.clear();
  store.clearAll = false;
  return true;
}

void CloseLocked(Store& store) {
  if (store.db == nullptr) return;
  SaveLocked(store);
  sqlite3_close(store.db);
  store.db = nullptr;
  store.path.clear();
}

template <typename T>
T Get(const std::string& key, T defaultValue) {
  Store& store = State();
  std::lock_guard<std::mutex> guard(store.lock);
  auto found = store.values.find(key);
  if (found == store.values.end()) return defaultValue;
  const T* value = std::get_if<T>(&found->second);
  return value != nullptr ? *value : defaultValue;
}

void Set(const std::string& key, Value value) {
  Store& store = State();
  std::lock_guard<std::mutex> guard(store.lock);
  store.values[key] = std::move(value);
  store.changed.insert(key);
}

}  // namespace

bool PreferenceStore::Open(const std::string& databasePath) {
  Store& store = State();
  std::lock_guard<std::mutex> guard(store.lock);
  CloseLocked(store);

  // No busy timeout: the store is the file's only user, so a lock held by anyone else fails the save at
  // once instead of stalling the main thread, and the changes stay pending.
  sqlite3* db = nullptr;
  const int opened = sqlite3_open_v2(databasePath.c_str(), &db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unordered_map<std::string, Value> loaded;
  if (opened != SQLITE_OK || !Exec(db, kPragmas) || !Exec(db, kCreateTable) || !Load(db, loaded)) {
    // A handle is returned even when opening fails; it carries the reason.
    Report("cannot open", databasePath, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(opened));
    sqlite3_close(db);
    return false;
  }
  store.db = db;
  store.path = databasePath;
  store.values = std::move(loaded);
  store.changed.clear();
  store.clearAll = false;
  return true;
}

void PreferenceStore::Close() {
  Store& store = State();
  std::lock_guard<std::mutex> guard(store.lock);
  CloseLocked(store);
}

void PreferenceStore::SetInt(const std::string& key, int value) { Set(key, value); }
int PreferenceStore::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }
void PreferenceStore::SetFloat(const std::string& key, float value) { Set(key, value); }
float PreferenceStore::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, defaultValue); }
void PreferenceStore::SetString(const std::string& key, const std::string& value) { Set(key, value); }
std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
  return Get<std::string>(key, defaultValue);
}

bool PreferenceStore::HasKey(const std::string& key) {
  Store& store = State();
  std::lock_guard<std::mutex> guard(store.lock);
  return store.values.count(key) != 0;
}

void PreferenceStore::DeleteKey(const std::string& key) {
  Store& store = State();
  std::lock_guard<std::mutex> guard(store.lock);
  if (store.values.erase(key) != 0) store.changed.insert(key);
}

void PreferenceStore::DeleteAll() {
  Store& store = State();
  std::lock_guard<std::mutex> guard(store.lock);
  store.values.clear();
  store.changed.clear();
  store.clearAll = true;
}

bool PreferenceStore::Save() {
  Store& store = State();
  std::lock_guard<std::mutex> guard(store.lock);
  return SaveLocked(store);
}

}  // namespace Engine
