// Tests of the preference store: typed round trips through the file, save boundaries, odd keys, failures.
#include "platform/engine/PreferenceStore.h"

#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <stdlib.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Engine::PreferenceStore;
namespace fs = std::filesystem;

// A second, raw connection to the database: what a crash right now would leave on disk.
class Peer {
 public:
  // Opens without the create flag, so the file must already exist; the tests make a Peer only
  // after a successful Save.
  explicit Peer(const std::string& path) { sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr); }
  ~Peer() { sqlite3_close(db_); }
  // The connection is closed in the destructor, so a copy would close it a second time.
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Stored rows, key -> value as text.
  std::map<std::string, std::string> Rows() {
    std::map<std::string, std::string> rows;
    sqlite3_stmt* select = nullptr;
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. If preparing
    // fails, the statement stays null, the loop finds no row and the result is empty.
    EXPECT_EQ(sqlite3_prepare_v2(db_, "SELECT key, CAST(value AS TEXT) FROM preferences", -1, &select, nullptr),
              SQLITE_OK);
    while (sqlite3_step(select) == SQLITE_ROW) {
      rows[Text(select, 0)] = Text(select, 1);
    }
    // A statement left open would keep sqlite3_close from closing the connection.
    sqlite3_finalize(select);
    return rows;
  }

  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

 private:
  // Takes the length from SQLite instead of stopping at the first zero byte; a NULL value reads as
  // an empty string.
  static std::string Text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : "";
  }

  sqlite3* db_ = nullptr;
};

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestSupport::ResetProcessState();
    const char* root = std::getenv("CLIENT_TEST_TMP");
    // CLIENT_TEST_TMP, when set, replaces the system's temporary folder.
    const fs::path base = root != nullptr ? fs::path(root) : fs::temp_directory_path();
    fs::create_directories(base);
    std::string pattern = (base / "preferences-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a changeable string. If it
    // fails, folder_ stays empty and TearDown removes nothing.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    TestSupport::ResetProcessState();
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  std::string File(const std::string& name = "preferences.sqlite") const { return (folder_ / name).string(); }

  // Makes later reads come from the file instead of memory. Changes not yet saved are written on
  // the way, which the type test relies on: it never calls Save. A failed ASSERT in here leaves
  // only this helper, not the test that called it.
  static void Reopen(const std::string& path) {
    PreferenceStore::Close();
    ASSERT_TRUE(PreferenceStore::Open(path));
  }

  fs::path folder_;
};

TEST_F(PreferenceStoreTest, EachTypeRoundTripsThroughTheFile) {
  const std::vector<int> ints = {INT_MIN, -1, 0, 1, INT_MAX};
  // Values that a detour through decimal text or a plain comparison could lose: negative zero, the
  // smallest denormal, infinity and NaN, which SQLite turns into NULL when bound as a number.
  const std::vector<float> floats = {0.1f, -0.0f, -2.5e-3f, FLT_MAX, std::numeric_limits<float>::denorm_min(),
                                     -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN()};
  // The last two look like numbers and must still come back as strings, unchanged.
  const std::vector<std::string> strings = {"", "音量 100%", "line\nbreak\ttab \\ end", std::string(100000, 'x'),
                                            "0", "1.5"};
  ASSERT_TRUE(PreferenceStore::Open(File()));
  for (std::size_t i = 0; i < ints.size(); ++i) PreferenceStore::SetInt("int" + std::to_string(i), ints[i]);
  for (std::size_t i = 0; i < floats.size(); ++i) PreferenceStore::SetFloat("float" + std::to_string(i), floats[i]);
  for (std::size_t i = 0; i < strings.size(); ++i)
    PreferenceStore::SetString("string" + std::to_string(i), strings[i]);
  ASSERT_TRUE(PreferenceStore::Save());
  // Set after the Save, so it reaches the file only if opening the other one saves first.
  PreferenceStore::SetString("late", "saved by opening another file");

  // Opening another file saves this one and replaces everything in memory.
  ASSERT_TRUE(PreferenceStore::Open(File("other.sqlite")));
  EXPECT_FALSE(PreferenceStore::HasKey("int0"));
  EXPECT_FALSE(PreferenceStore::HasKey("late"));
  Reopen(File());

  // The defaults 42 and "absent" are not among the stored values, so a lost key cannot pass as a
  // match.
  for (std::size_t i = 0; i < ints.size(); ++i)
    EXPECT_EQ(PreferenceStore::GetInt("int" + std::to_string(i), 42), ints[i]) << i;
  for (std::size_t i = 0; i < floats.size(); ++i) {
    const float loaded = PreferenceStore::GetFloat("float" + std::to_string(i), 42.0f);
    // NaN is unequal even to itself, so it needs its own check.
    if (std::isnan(floats[i])) {
      EXPECT_TRUE(std::isnan(loaded)) << i;
    } else {
      // Compares the bits, because == would accept 0.0 for -0.0.
      EXPECT_EQ(std::memcmp(&loaded, &floats[i], sizeof loaded), 0) << i << ": " << loaded << " for " << floats[i];
    }
  }
  for (std::size_t i = 0; i < strings.size(); ++i)
    EXPECT_EQ(PreferenceStore::GetString("string" + std::to_string(i), "absent"), strings[i]) << i;
  EXPECT_EQ(PreferenceStore::GetString("late"), "saved by opening another file");
}

TEST_F(PreferenceStoreTest, ReadingAnotherTypeGivesTheDefault) {
  ASSERT_TRUE(PreferenceStore::Open(File()));
  PreferenceStore::SetInt("number", 5);
  PreferenceStore::SetFloat("real", 2.5f);
  PreferenceStore::SetString("text", "5");
  PreferenceStore::SetInt("retyped", 9);
  // Setting a key again replaces its type as well as its value, so reading it as an int gives the
  // default from here on.
  PreferenceStore::SetString("retyped", "now text");

  // The first pass reads memory; the Reopen at its end makes the second read what the file kept.
  // Nothing is converted in either: the text "5" read as an int gives -1, and the int 5 read as a
  // float gives -1 too.
  for (bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "after reopening" : "in memory");
    EXPECT_EQ(PreferenceStore::GetFloat("number", -1.0f), -1.0f);
    EXPECT_EQ(PreferenceStore::GetString("number", "d"), "d");
    EXPECT_EQ(PreferenceStore::GetInt("real", -1), -1);
    EXPECT_EQ(PreferenceStore::GetString("real", "d"), "d");
    EXPECT_EQ(PreferenceStore::GetInt("text", -1), -1);
    EXPECT_EQ(PreferenceStore::GetFloat("text", -1.0f), -1.0f);
    EXPECT_EQ(PreferenceStore::GetInt("retyped", -1), -1);
    EXPECT_EQ(PreferenceStore::GetString("retyped"), "now text");
    EXPECT_EQ(PreferenceStore::GetInt("number"), 5);
    EXPECT_EQ(PreferenceStore::GetFloat("real"), 2.5f);
    EXPECT_EQ(PreferenceStore::GetString("absent"), "");
    Reopen(File());
  }
}

TEST_F(PreferenceStoreTest, OnlySavedChangesAreOnDisk) {
  ASSERT_TRUE(PreferenceStore::Open(File()));
  PreferenceStore::SetInt("a", 1);
  PreferenceStore::SetString("c", "kept");
  ASSERT_TRUE(PreferenceStore::Save());
  PreferenceStore::SetInt("a", 2);
  PreferenceStore::SetInt("b", 3);
  PreferenceStore::DeleteKey("c");

  Peer peer(File());
  // The peer still sees the first save, although in memory a is already 2, b exists and c is gone.
  EXPECT_EQ(peer.Rows(), (std::map<std::string, std::string>{{"a", "1"}, {"c", "kept"}}));
  ASSERT_TRUE(PreferenceStore::Save());
  EXPECT_EQ(peer.Rows(), (std::map<std::string, std::string>{{"a", "2"}, {"b", "3"}}));

  PreferenceStore::DeleteAll();
  PreferenceStore::SetInt("d", 4);
  // Neither DeleteAll nor the new key has been saved, so the file keeps the rows a and b.
  EXPECT_EQ(peer.Rows().size(), 2u);
}

TEST_F(PreferenceStoreTest, KeysAndValuesWithQuotesAndSqlAreStoredAsText) {
  // Includes the empty key and one with outer spaces, which must be neither refused nor trimmed.
  const std::vector<std::string> keys = {
      "it's",  "\"quoted\"", "'; DROP TABLE preferences; --", "Robert'); DELETE FROM preferences WHERE ('1'='1",
      "a%b_c*", "",          " padded ",                      "ключ; \\' \" ` [x] ?1 :name @v $v",
  };
  ASSERT_TRUE(PreferenceStore::Open(File()));
  // Each value contains its own key, so a value stored under the wrong key would show.
  for (const auto& key : keys) PreferenceStore::SetString(key, key + " = ' \"value\" --");
  ASSERT_TRUE(PreferenceStore::Save());
  Reopen(File());

  for (const auto& key : keys) EXPECT_EQ(PreferenceStore::GetString(key, "absent"), key + " = ' \"value\" --") << key;
  Peer peer(File());
  // One row for each key: none were merged, and no SQL inside a key removed any.
  EXPECT_EQ(peer.Rows().size(), keys.size());
}

TEST_F(PreferenceStoreTest, DeletionsPersistOnceSaved) {
  ASSERT_TRUE(PreferenceStore::Open(File()));
  PreferenceStore::SetInt("a", 1);
  PreferenceStore::SetInt("b", 2);
  PreferenceStore::SetInt("c", 3);
  ASSERT_TRUE(PreferenceStore::Save());
  PreferenceStore::DeleteKey("b");
  EXPECT_FALSE(PreferenceStore::HasKey("b"));
  ASSERT_TRUE(PreferenceStore::Save());
  Reopen(File());
  EXPECT_TRUE(PreferenceStore::HasKey("a"));
  EXPECT_FALSE(PreferenceStore::HasKey("b"));
  EXPECT_TRUE(PreferenceStore::HasKey("c"));

  // Keys set after DeleteAll survive it; all older ones are gone from the file.
  PreferenceStore::DeleteAll();
  PreferenceStore::SetInt("d", 4);
  ASSERT_TRUE(PreferenceStore::Save());
  Reopen(File());
  EXPECT_FALSE(PreferenceStore::HasKey("a"));
  EXPECT_FALSE(PreferenceStore::HasKey("c"));
  EXPECT_EQ(PreferenceStore::GetInt("d"), 4);
  Peer peer(File());
  // Looks at the file itself, since the store's own reads would not show a leftover row under
  // another key.
  EXPECT_EQ(peer.Rows(), (std::map<std::string, std::string>{{"d", "4"}}));
}

TEST_F(PreferenceStoreTest, UnopenablePathsLeaveTheStoreWorkingInMemory) {
  const std::string garbage = File("not-a-database.sqlite");
  const std::string garbageBytes(4096, 'g');
  std::ofstream(garbage, std::ios::binary) << garbageBytes;
  fs::create_directories(File("folder.sqlite"));

  // Three ways to fail: the path is a folder, its parent folders do not exist, or the file is not
  // a database.
  for (const std::string& path : {File("folder.sqlite"), File("missing/sub/preferences.sqlite"), garbage}) {
    SCOPED_TRACE(path);
    // Set before the failing Open, which must not clear memory as a successful one does.
    PreferenceStore::SetInt("kept", 7);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PreferenceStore::Open(path));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("PreferenceStore: cannot open"), std::string::npos);
    EXPECT_EQ(PreferenceStore::GetInt("kept"), 7);
    PreferenceStore::SetString("later", "in memory");
    EXPECT_EQ(PreferenceStore::GetString("later"), "in memory");
    // With no file open there is nowhere to write, so Save reports failure while reads and writes
    // in memory go on.
    EXPECT_FALSE(PreferenceStore::Save());
  }
  std::ifstream in(garbage, std::ios::binary);
  // The foreign file must be left byte for byte as it was, and the missing parent folders must not
  // be created.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbageBytes);
  EXPECT_FALSE(fs::exists(File("missing")));
}

TEST_F(PreferenceStoreTest, FailedSaveKeepsTheChangesForTheNextSave) {
  ASSERT_TRUE(PreferenceStore::Open(File()));
  PreferenceStore::SetInt("a", 1);
  ASSERT_TRUE(PreferenceStore::Save());
  PreferenceStore::SetInt("a", 2);
  // Wipes the pending a = 2 as well as the saved a = 1, so only b may remain after the next
  // successful save.
  PreferenceStore::DeleteAll();
  PreferenceStore::SetInt("b", 3);

  Peer peer(File());
  ASSERT_TRUE(peer.Exec("BEGIN EXCLUSIVE"));  // the file is locked: the save cannot write
  testing::internal::CaptureStderr();
  EXPECT_FALSE(PreferenceStore::Save());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("PreferenceStore: cannot save"), std::string::npos);
  // Releases the lock. The file still holds the row from before the failed save, with nothing half
  // written.
  ASSERT_TRUE(peer.Exec("ROLLBACK"));
  EXPECT_EQ(peer.Rows(), (std::map<std::string, std::string>{{"a", "1"}}));

  // No value is set again before this call, so the deletion and b must both have been kept from
  // the failed attempt.
  EXPECT_TRUE(PreferenceStore::Save());
  EXPECT_EQ(peer.Rows(), (std::map<std::string, std::string>{{"b", "3"}}));
}

}  // namespace
