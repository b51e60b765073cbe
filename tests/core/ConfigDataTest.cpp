// Table formats: the independent writer's table read from text with either line end and from its image, the
// text stride and its refusals, and an image's columns the row class lacks or types differently.
#include "core/ConfigData.h"

#include "core/ConfigManager.h"
#include "core/Lang.h"
#include "core/Logger.h"
#include "platform/runtime/Exceptions.h"
#include "tests/core/ConfigRows.h"
#include "tests/core/IndependentWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Core::ConfigManager;
using TestRows::LegacyUnitRow;
using TestRows::PairRow;
using TestRows::UnitRow;
using I32s = std::vector<std::int32_t>;

class ConfigDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConfigManager::Reset();
    Core::Logger::SetOnLogError(Core::CallBack<std::string>([this](std::string text) { errors.push_back(text); }));
  }
  void TearDown() override {
    ConfigManager::Reset();
    Core::Logger::SetOnLogError(nullptr);
    Core::Logger::isEditor = false;
  }
  static ConfigManager& Registry() { return ConfigManager::Instance(); }
  // The writer's image without its stored LZ4 wrap (8 bytes of two equal lengths).
  static std::shared_ptr<Core::ByteBuffer> WriterImage(const TestSupport::WriterOutput& files) {
    std::vector<std::uint8_t> bytes = files.Read("table.lz4");
    bytes.erase(bytes.begin(), bytes.begin() + 8);
    return std::make_shared<Core::ByteBuffer>(std::move(bytes));
  }
  static void ImportPairs(const std::string& text) { Registry().ImportStrInfo(PairRow::Class(), text); }
  static std::shared_ptr<const PairRow> Pair(std::int64_t id) { return Registry().TryGetConfig<PairRow>(id); }

  std::vector<std::string> errors;
};

// The rows the independent writer's table holds.
void ExpectWriterRows(const std::function<std::shared_ptr<const UnitRow>(std::int64_t)>& row, const std::string& form) {
  const auto knight = row(1001);
  ASSERT_NE(knight, nullptr) << form;
  EXPECT_EQ(knight->Id(), 1001) << form;
  EXPECT_EQ(knight->hp, 10) << form;
  EXPECT_EQ(knight->name, "Knight") << form;
  EXPECT_EQ(knight->skills, (I32s{1, 2, 3})) << form;
  EXPECT_EQ(knight->grid, (std::vector<I32s>{{1, 2}, {3}})) << form;
  EXPECT_EQ(knight->speed, 1.5) << form;
  EXPECT_TRUE(knight->flag) << form;
  EXPECT_EQ(knight->tag, u'K') << form;
  EXPECT_EQ(knight->big, std::numeric_limits<std::uint64_t>::max()) << form;

  const auto negative = row(-5);
  ASSERT_NE(negative, nullptr) << form;
  EXPECT_EQ(negative->hp, -1) << form;
  EXPECT_EQ(negative->name, "Hello {0}") << form;  // "@hello" resolved
  EXPECT_TRUE(negative->skills.empty()) << form;
  EXPECT_TRUE(negative->grid.empty()) << form;
  EXPECT_EQ(negative->speed, -0.25) << form;
  EXPECT_FALSE(negative->flag) << form;
  EXPECT_EQ(negative->tag, u'\u00E9') << form;
  EXPECT_EQ(negative->big, 0u) << form;

  const auto seven = row(7);
  ASSERT_NE(seven, nullptr) << form;
  EXPECT_EQ(seven->hp, 300000) << form;
  EXPECT_EQ(seven->name, "Knight") << form;  // in the image a back-reference
  EXPECT_EQ(seven->skills, I32s{42}) << form;
  EXPECT_EQ(seven->grid, (std::vector<I32s>{{4}, {5, 6, 7}})) << form;
  EXPECT_EQ(seven->speed, 1e300) << form;
  EXPECT_EQ(seven->tag, u'z') << form;
  EXPECT_EQ(seven->big, 12345678901234u) << form;
}

TEST_F(ConfigDataTest, TheIndependentWritersTableReadsBackFromEachForm) {
  const TestSupport::WriterOutput files;
  Core::Lang::InitLanguage(std::make_shared<Core::ByteBuffer>(files.Read("lang.bin")));
  for (const char* text : {"table_crlf.tsv", "table_lf.tsv"}) {
    ConfigManager::Reset();
    Registry().ImportStrInfo(UnitRow::Class(), files.Text(text));
    EXPECT_EQ(Registry().GetCount<UnitRow>(), 3) << text;
    ExpectWriterRows([](std::int64_t id) { return Registry().TryGetConfig<UnitRow>(id); }, text);
  }
  // The image has a column "legacy" between "name" and "skills": the row class without it steps over its
  // values through the offset table, the one with it reads every value in order.
  ConfigManager::Reset();
  Registry().ImportByteInfo(UnitRow::Class(), WriterImage(files));
  ExpectWriterRows([](std::int64_t id) { return Registry().TryGetConfig<UnitRow>(id); }, "image");
  const Core::ConfigData* data = Registry().GetData(UnitRow::Class());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->FieldLen(), 10);
  EXPECT_EQ(data->Fields()[3], nullptr);
  EXPECT_EQ(data->RawType()[3], "Int32");
  Registry().ImportByteInfo(LegacyUnitRow::Class(), WriterImage(files));
  ExpectWriterRows([](std::int64_t id) { return Registry().TryGetConfig<LegacyUnitRow>(id); }, "image, in order");
  EXPECT_EQ(Registry().TryGetConfig<LegacyUnitRow>(1001)->legacy, (I32s{7, 8}));
  EXPECT_TRUE(Registry().TryGetConfig<LegacyUnitRow>(-5)->legacy.empty());
  EXPECT_EQ(Registry().TryGetConfig<LegacyUnitRow>(7)->legacy, I32s{9});
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ConfigDataTest, TheStrideFollowsTheLineEnds) {
  // Fields id, a, b, list: with CR LF the stride is 5 (the empty token after each CR), with LF or CR alone 4.
  for (const char* end : {"\r\n", "\n", "\r"}) {
    ConfigManager::Reset();
    const std::string e = end;
    ImportPairs("h\th\th\th" + e + "Int64\tInt32\tString\tInt32[]" + e + "id\ta\tb\tlist" + e + "1\t10\tx\t1#2" + e +
                e + "2\t20\ty\t3" + e);
    EXPECT_EQ(Registry().GetCount<PairRow>(), 2) << "line end " << static_cast<int>(end[0]);
    ASSERT_NE(Pair(1), nullptr);
    EXPECT_EQ(Pair(1)->a, 10);
    EXPECT_EQ(Pair(1)->list, (I32s{1, 2}));
    ASSERT_NE(Pair(2), nullptr);
    EXPECT_EQ(Pair(2)->b, "y");
    EXPECT_EQ(Pair(2)->list, I32s{3});
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(ConfigDataTest, EmptyAndMissingCellsLeaveTheDefaultsAndColumnsMayComeInAnyOrder) {
  ImportPairs("h\th\th\th\nt\tt\tt\tt\nid\tb\tlist\ta\n5\t\t\t50\n6\tlast");  // the last line ends early
  ASSERT_NE(Pair(5), nullptr);
  EXPECT_EQ(Pair(5)->a, 50);
  EXPECT_EQ(Pair(5)->b, "default");
  EXPECT_TRUE(Pair(5)->list.empty());
  ASSERT_NE(Pair(6), nullptr);
  EXPECT_EQ(Pair(6)->b, "last");
  EXPECT_EQ(Pair(6)->a, -1);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ConfigDataTest, TextsOfFewerThanThreeLinesOrWithMalformedIdsRegisterNothing) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;  // the start of the error logged
  };
  const Case cases[] = {
      {"empty", "", "Class Tests.PairRow: a table text needs two heading lines"},
      {"one line", "id\ta\tb\tlist", "Class Tests.PairRow: a table text needs two heading lines"},
      {"two lines", "h\th\th\th\r\nid\ta\tb\tlist\r\n", "Class Tests.PairRow: a table text needs two heading lines"},
      {"a short third line", "h\th\th\th\nt\tt\tt\tt\nid\ta", "Class Tests.PairRow: a table text needs two heading lines"},
      {"a malformed id", "h\th\th\th\nt\tt\tt\tt\nid\ta\tb\tlist\n1x\t1\t2\t3\n",
       "Failed: long.TryParse(data[i], out long id):Tests.PairRow"},
      {"an id beyond 64 bits", "h\th\th\th\nt\tt\tt\tt\nid\ta\tb\tlist\n9223372036854775808\t1\t2\t3\n",
       "Failed: long.TryParse(data[i], out long id):Tests.PairRow"},
  };
  for (const Case& c : cases) {
    errors.clear();
    ImportPairs(c.text);
    EXPECT_EQ(Registry().GetData(PairRow::Class()), nullptr) << c.what;
    ASSERT_EQ(errors.size(), 1u) << c.what;
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << c.what << ": " << errors[0];
  }
  // Only the editor quotes the text, bounded.
  Core::Logger::isEditor = true;
  errors.clear();
  ImportPairs("h\th\th\th\nt\tt\tt\tt\nid\ta\tb\tlist\nbad\t" + std::string(5000, 'x'));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(" txt:h\th"), std::string::npos);
  EXPECT_LT(errors[0].size(), 1200u);
}

TEST_F(ConfigDataTest, DuplicateIdsFailOnADeviceAndKeepTheFirstRowInTheEditor) {
  const std::string text = "h\th\th\th\nt\tt\tt\tt\nid\ta\tb\tlist\n1\t10\t\t\n1\t20\t\t\n";
  EXPECT_THROW(ImportPairs(text), Runtime::ArgumentException);
  EXPECT_EQ(Registry().GetData(PairRow::Class()), nullptr);

  Core::Logger::isEditor = true;
  ImportPairs(text);
  EXPECT_EQ(errors, std::vector<std::string>{"Tests.PairRow Duplicate ID: 1"});
  EXPECT_EQ(Registry().GetCount<PairRow>(), 1);
  EXPECT_EQ(Pair(1)->a, 10);

  // In the editor a column name no field has is reported, and its values are ignored.
  ConfigManager::Reset();
  errors.clear();
  ImportPairs("h\th\th\th\nt\tt\tt\tt\nid\tzz\tb\t\n1\t10\tx\t1\n");
  EXPECT_EQ(errors, (std::vector<std::string>{"Class Tests.PairRow Can not find field zz Property.",
                                              "Class Tests.PairRow Can not find field NULL Property."}));
  EXPECT_EQ(Pair(1)->a, -1);
  EXPECT_EQ(Pair(1)->b, "x");
}

TEST_F(ConfigDataTest, ImageColumnsOfAnotherTypeAreSkippedAndBadRowsRefused) {
  using TestRows::ImageRow;
  const std::vector<TestRows::ImageColumn> columns = {{"id", "Int64"}, {"a", "String"}, {"b", "String"}, {"list", "Int32"}};
  auto text = [](const char* value) { return [value](Core::ByteBuffer& b) { b.WriteCachedString(value); }; };
  auto list = [](Core::ByteBuffer& b) {
    b.WriteLength(1);
    b.WriteInt(4);
  };
  const std::vector<ImageRow> rows = {{3, {text("not a number"), text("three"), list}}, {4, {text("x"), text("four"), list}}};
  Registry().ImportByteInfo(PairRow::Class(), std::make_shared<Core::ByteBuffer>(TestRows::WriteImage(columns, rows)));
  EXPECT_EQ(errors, std::vector<std::string>{"Class Tests.PairRow field a is Int32 but the table stores String; its values are skipped."});
  ASSERT_NE(Pair(4), nullptr);
  EXPECT_EQ(Pair(4)->a, -1);
  EXPECT_EQ(Pair(4)->b, "four");
  EXPECT_EQ(Pair(4)->list, I32s{4});
  EXPECT_EQ(Pair(3)->b, "three");

  // Negative block sizes: logged, nothing registered.
  ConfigManager::Reset();
  errors.clear();
  const auto negative = TestRows::WriteImage(columns, rows, [](std::size_t row, int& a, int& b) {
    if (row == 1) {
      a = -6;
      b = 4;
    }
    return true;
  });
  Registry().ImportByteInfo(PairRow::Class(), std::make_shared<Core::ByteBuffer>(negative));
  EXPECT_EQ(Registry().GetData(PairRow::Class()), nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "Class Tests.PairRow row 4: negative block sizes -6 and 4.");

  // A duplicate id raises; an image cut short raises the buffer's error.
  const std::vector<ImageRow> twice = {{3, {text("1"), text("a"), list}}, {3, {text("2"), text("b"), list}}};
  EXPECT_THROW(Registry().ImportByteInfo(PairRow::Class(), std::make_shared<Core::ByteBuffer>(TestRows::WriteImage(columns, twice))),
               Runtime::ArgumentException);
  auto cut = TestRows::WriteImage(columns, rows);
  cut.resize(cut.size() - 3);
  EXPECT_THROW(Registry().ImportByteInfo(PairRow::Class(), std::make_shared<Core::ByteBuffer>(cut)), Runtime::IOException);
  EXPECT_EQ(Registry().GetData(PairRow::Class()), nullptr);
}

}  // namespace
