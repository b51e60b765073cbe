// The engine's persistent key-value preference store: typed values in memory, saved to an SQLite file.
#pragma once

#include <string>

namespace Engine {

// Keys and values are UTF-8 text of any content. Each key holds one int, float or string; reading it as
// another type gives the default. Set and Delete change memory only; Save writes every change since the
// last save in one transaction, so a crash loses at most the unsaved changes. Until Open succeeds (and
// after Close) the store works in memory only. Failures are reported on stderr and leave the store
// working in memory. Meant for the main thread; every call takes one lock, so other threads are safe.
class PreferenceStore {
 public:
  // Opens (creating) the database at `databasePath` and replaces the values in memory with the stored
  // ones; changes not saved before are dropped. An open store is saved and closed first. False when the
  // file cannot be opened or read as a preference database; the values in memory are kept then.
  static bool Open(const std::string& databasePath);

  // Saves and closes the database. The values stay in memory; later changes are memory-only.
  static void Close();

  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");

  // True when the key holds a value of any type.
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes the changes since the last save. True when they are on disk (or there were none); false
  // when no database is open or the write failed, in which case the changes stay pending for the next
  // Save.
  static bool Save();
};

}  // namespace Engine
