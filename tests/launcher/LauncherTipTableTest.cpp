// The player's language number and the table row chosen for it.
#include "launcher/LauncherTipTable.h"

#include "platform/engine/Application.h"
#include "platform/engine/PreferenceStore.h"
#include "tests/support/EngineFixture.h"

namespace {

using LauncherTipTableTest = TestSupport::EngineFixture;
using Row = std::vector<std::string>;

// Checks how the language number is taken from the stored preference or the system language, and
// how that number picks a row from a tab-separated table.
TEST_F(LauncherTipTableTest, TheStoredLanguageWinsWhenItParses) {
  Engine::PreferenceStore::DeleteAll();
  Engine::Application::SetSystemLanguage("Japanese");
  EXPECT_EQ(LauncherTipTable::LanguageNumber(), 22);
  Engine::PreferenceStore::SetString("USING_LANGUAGE", "40");
  EXPECT_EQ(LauncherTipTable::LanguageNumber(), 40);
  // Ends in the letter o; the text is refused as a whole instead of being read as 4, so Japanese
  // gives 22 again.
  Engine::PreferenceStore::SetString("USING_LANGUAGE", "4o");
  EXPECT_EQ(LauncherTipTable::LanguageNumber(), 22);
  Engine::PreferenceStore::SetInt("USING_LANGUAGE", 14);
  EXPECT_EQ(LauncherTipTable::LanguageNumber(), 14);
  Engine::PreferenceStore::DeleteAll();
}

TEST_F(LauncherTipTableTest, PicksTheLanguagesRowOrTheFirstWhateverTheLineEnds) {
  for (const char* table : {"0\ta\tb\n10\tc\td\n", "0\ta\tb\r\n10\tc\td\r\n"}) {
    EXPECT_EQ(LauncherTipTable::PickRow(table, 10), (Row{"10", "c", "d"}));
    // No row starts with 22, so the first one is used.
    EXPECT_EQ(LauncherTipTable::PickRow(table, 22), (Row{"0", "a", "b"}));
  }
  EXPECT_EQ(LauncherTipTable::PickRow("", 10), Row{});
  EXPECT_EQ(LauncherTipTable::Column(Row{"0", "a"}, 1), "a");
  // An index past the row's end gives empty text.
  EXPECT_EQ(LauncherTipTable::Column(Row{"0", "a"}, 4), "");
}

}  // namespace
