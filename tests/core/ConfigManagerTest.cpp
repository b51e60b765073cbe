// The table registry: lazy rows and their order, lookups and their logs, searches, building all, language
// reloads in both forms, registration twice, refused deep fields and failing cells.
#include "core/ConfigManager.h"

#include "core/ByteBuffer.h"
#include "core/Lang.h"
#include "core/Logger.h"
#include "core/TextFormat.h"
#include "platform/runtime/Exceptions.h"
#include "tests/core/ConfigRows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

using Core::ConfigManager;
using Core::ConfigValue;
using TestRows::PairRow;
using TestRows::UnitRow;

// Three rows of PairRow, as text and as an image.
const char* kPairsText = "h\th\th\th\r\nInt64\tInt32\tString\tInt32[]\r\nid\ta\tb\tlist\r\n"
                         "1\t10\t@greet\t3\r\n2\t20\tplain\t\r\n3\t30\t@greet\t3#4\r\n";

std::shared_ptr<Core::ByteBuffer> PairsImage() {
  auto text = [](const char* value) { return [value](Core::ByteBuffer& b) { b.WriteCachedString(value); }; };
  auto number = [](int value) { return [value](Core::ByteBuffer& b) { b.WriteInt(value); }; };
  auto list = [](int count) {
    return [count](Core::ByteBuffer& b) {
      b.WriteLength(count);
      for (int i = 0; i < count; ++i) b.WriteInt(i + 3);
    };
  };
  return std::make_shared<Core::ByteBuffer>(TestRows::WriteImage(
      {{"id", "Int64"}, {"a", "Int32"}, {"b", "String"}, {"list", "Int32"}},
      {{1, {number(10), text("@greet"), list(1)}}, {2, {number(20), text("plain"), list(0)}},
       {3, {number(30), text("@greet"), list(2)}}}));
}

class ConfigManagerTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ConfigManager::Reset();
    Core::Logger::SetOnLogError(Core::CallBack<std::string>([this](std::string text) { errors.push_back(text); }));
    Core::Lang::InitLanguage(std::string("@greet=Hello"));
  }
  void TearDown() override {
    ConfigManager::Reset();
    Core::Logger::SetOnLogError(nullptr);
  }
  static ConfigManager& Registry() { return ConfigManager::Instance(); }
  // The pairs in the form of the test's parameter: true for the image.
  static void ImportPairs() {
    if (GetParam()) Registry().ImportByteInfo(PairRow::Class(), PairsImage());
    else Registry().ImportStrInfo(PairRow::Class(), kPairsText);
  }
  static std::vector<std::int64_t> Ids(const std::vector<std::shared_ptr<const PairRow>>& rows) {
    std::vector<std::int64_t> ids;
    for (const auto& row : rows) ids.push_back(row->Id());
    return ids;
  }

  std::vector<std::string> errors;
};

INSTANTIATE_TEST_SUITE_P(BothForms, ConfigManagerTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Image" : "Text"; });

TEST_P(ConfigManagerTest, RowsAreBuiltOnceAndListedInTableOrderUntilAllAreBuilt) {
  ImportPairs();
  EXPECT_EQ(Registry().GetCount<PairRow>(), 3);
  EXPECT_TRUE(Registry().Contains<PairRow>(2));
  EXPECT_FALSE(Registry().Contains<PairRow>(4));
  EXPECT_EQ(Registry().GetData(PairRow::Class())->BuiltCount(), 0);  // importing only indexes

  const auto second = Registry().TryGetConfig<PairRow>(2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Registry().TryGetConfig<PairRow>(2), second);  // kept
  EXPECT_EQ(Ids(Registry().GetConfigs<PairRow>()), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(Ids(Registry().GetConfigs<PairRow>()), (std::vector<std::int64_t>{2, 1, 3}));  // now in build order
  EXPECT_EQ(Registry().GetConfigs<PairRow>()[0], second);

  const auto first = Registry().TryGetConfig<PairRow>(1);
  EXPECT_EQ(first->a, 10);
  EXPECT_EQ(first->b, "Hello");  // rows built by lookups resolve "@" texts
  EXPECT_EQ(first->list, std::vector<std::int32_t>{3});
  EXPECT_EQ(Registry().TryGetConfig<PairRow>(3)->list, (std::vector<std::int32_t>{3, 4}));
  EXPECT_TRUE(second->list.empty());
  EXPECT_TRUE(errors.empty());
}

TEST_P(ConfigManagerTest, LookupsOfMissingRowsAndTablesLogAsDocumented) {
  EXPECT_EQ(Registry().TryGetConfig<PairRow>(1), nullptr);
  EXPECT_FALSE(Registry().Contains<PairRow>(1));
  EXPECT_EQ(Registry().GetCount<PairRow>(), 0);
  EXPECT_TRUE(Registry().GetConfigs<PairRow>().empty());
  EXPECT_EQ(errors, std::vector<std::string>{"Can not find Config Tests.PairRow"});

  ImportPairs();
  errors.clear();
  EXPECT_EQ(Registry().TryGetConfig<PairRow>(99), nullptr);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(Registry().GetConfig<PairRow>(99), nullptr);
  EXPECT_EQ(errors, std::vector<std::string>{"Can not find data, id:99 class:Tests.PairRow"});
  EXPECT_NE(Registry().GetConfig<PairRow>(3), nullptr);
  EXPECT_EQ(Registry().GetLoadedConfigNum(), 1);
}

TEST_P(ConfigManagerTest, SearchDecodesTheNamedFieldInTableOrderAndBuildsNothing) {
  using Compare = Core::CallBackBool<std::int64_t, const ConfigValue&>;
  EXPECT_EQ(Registry().SearchConfig<PairRow>("a", Compare([](std::int64_t, const ConfigValue&) { return true; })), -1);
  ImportPairs();
  std::vector<std::string> seen;
  const Compare record([&seen](std::int64_t id, const ConfigValue& value) {
    seen.push_back(std::to_string(id) + "=" + Core::ToText(value));
    return false;
  });
  EXPECT_EQ(Registry().SearchConfig<PairRow>("b", record), -1);
  EXPECT_EQ(seen, (std::vector<std::string>{"1=@greet", "2=plain", "3=@greet"}));  // "@" texts unresolved
  seen.clear();
  EXPECT_EQ(Registry().SearchConfig<PairRow>("missing", record), -1);
  EXPECT_TRUE(seen.empty());

  const Compare above15([](std::int64_t, const ConfigValue& value) { return std::get<std::int32_t>(value) > 15; });
  EXPECT_EQ(Registry().SearchConfig<PairRow>("a", above15), 2);
  const Compare idIsThree([](std::int64_t, const ConfigValue& value) { return std::get<std::int64_t>(value) == 3; });
  EXPECT_EQ(Registry().SearchConfig<PairRow>("id", idIsThree), 3);
  const Compare twoElements([](std::int64_t, const ConfigValue& value) {
    auto* list = std::get_if<std::vector<std::int32_t>>(&value);
    return list != nullptr && list->size() == 2;
  });
  EXPECT_EQ(Registry().SearchConfig<PairRow>("list", twoElements), 3);
  EXPECT_EQ(Registry().GetData(PairRow::Class())->BuiltCount(), 0);
}

TEST_P(ConfigManagerTest, ParseAllBuildsOnlyTheRowsNotBuiltYet) {
  ImportPairs();
  const auto second = Registry().TryGetConfig<PairRow>(2);
  Registry().ParseAll(false);
  EXPECT_EQ(Registry().GetData(PairRow::Class())->BuiltCount(), 3);
  EXPECT_EQ(Registry().TryGetConfig<PairRow>(2), second);
  EXPECT_EQ(Registry().TryGetConfig<PairRow>(1)->b, "@greet");  // built without "@" resolution
  EXPECT_EQ(Ids(Registry().GetConfigs<PairRow>()), (std::vector<std::int64_t>{2, 1, 3}));
}

TEST_P(ConfigManagerTest, ReloadLanguageReResolvesTheTextFieldsOfBuiltRows) {
  ImportPairs();
  const auto first = Registry().TryGetConfig<PairRow>(1);
  const auto second = Registry().TryGetConfig<PairRow>(2);
  EXPECT_EQ(first->b, "Hello");
  Core::Lang::InitLanguage(std::string("@greet=Bonjour"));
  EXPECT_EQ(first->b, "Hello");
  Registry().ReloadLanguage();
  EXPECT_EQ(first->b, "Bonjour");
  EXPECT_EQ(second->b, "plain");
  EXPECT_EQ(first->a, 10);
  EXPECT_EQ(Registry().TryGetConfig<PairRow>(3)->b, "Bonjour");  // built after the reload
  EXPECT_EQ(Registry().GetData(PairRow::Class())->BuiltCount(), 3);
}

TEST_P(ConfigManagerTest, ASecondImportOfTheSameClassFailsAndKeepsTheFirst) {
  ImportPairs();
  EXPECT_THROW(Registry().ImportStrInfo(PairRow::Class(), "h\th\th\th\nt\tt\tt\tt\nid\ta\tb\tlist\n9\t1\t\t\n"),
               Runtime::ArgumentException);
  EXPECT_THROW(Registry().ImportByteInfo(PairRow::Class(), PairsImage()), Runtime::ArgumentException);
  EXPECT_EQ(Registry().GetCount<PairRow>(), 3);
  EXPECT_FALSE(Registry().Contains<PairRow>(9));

  const auto kept = Registry().TryGetConfig<PairRow>(1);
  ConfigManager::Reset();
  EXPECT_EQ(Registry().GetLoadedConfigNum(), 0);
  EXPECT_EQ(kept->a, 10);  // a row handed out stays valid
  ImportPairs();
  EXPECT_NE(Registry().TryGetConfig<PairRow>(1), kept);
}

TEST(ConfigManagerCells, AnArrayCellThatDoesNotConvertEndsTheRowWithoutKeepingIt) {
  ConfigManager::Reset();
  ConfigManager& registry = ConfigManager::Instance();
  registry.ImportStrInfo(PairRow::Class(), "h\th\th\th\nt\tt\tt\tt\nid\ta\tb\tlist\n1\t1\tx\t1##2\n2\t2\ty\t5\n");
  EXPECT_THROW(registry.TryGetConfig<PairRow>(1), Core::FormatException);
  EXPECT_EQ(registry.GetData(PairRow::Class())->BuiltCount(), 0);
  EXPECT_EQ(registry.TryGetConfig<PairRow>(2)->list, std::vector<std::int32_t>{5});
  EXPECT_THROW(registry.GetConfigs<PairRow>(), Core::FormatException);
  ConfigManager::Reset();
}

// A field of three array levels has no table form.
struct DeepRow : Core::Config {
  std::vector<std::vector<std::vector<std::int32_t>>> deep;  // empty
  std::int32_t flat = 0;                                     // 0

  static const Core::ConfigClass& Class() {
    static const auto c = Core::ConfigClass::Of<DeepRow>("Tests.DeepRow", {{"deep", &DeepRow::deep}, {"flat", &DeepRow::flat}});
    return c;
  }
};

TEST(ConfigManagerCells, AFieldDeeperThanTwoArrayLevelsIsRefusedByName) {
  std::vector<std::string> errors;
  Core::Logger::SetOnLogError(Core::CallBack<std::string>([&errors](std::string text) { errors.push_back(text); }));
  const Core::ConfigClass& described = DeepRow::Class();
  Core::Logger::SetOnLogError(nullptr);
  EXPECT_EQ(errors, std::vector<std::string>{"Class Tests.DeepRow field deep: arrays deeper than two levels have no table form."});
  ASSERT_EQ(described.Fields().size(), 2u);
  EXPECT_EQ(described.Fields()[0].name, "id");
  EXPECT_EQ(described.Fields()[1].name, "flat");
  EXPECT_EQ(described.Find("deep"), nullptr);

  // A table naming it reads the other columns.
  ConfigManager::Reset();
  ConfigManager& registry = ConfigManager::Instance();
  registry.ImportStrInfo(described, "h\th\nt\tt\nid\tflat\n4\t44\n");
  EXPECT_EQ(registry.TryGetConfig<DeepRow>(4)->flat, 44);
  ConfigManager::Reset();
}

}  // namespace
