// The table value codecs: text cells by type name as one table of cases, binary values round-tripped, and the
// refusals of both forms.
#include "core/ConfigUtils.h"

#include "core/ByteBuffer.h"
#include "core/Lang.h"
#include "core/Logger.h"
#include "core/TextFormat.h"
#include "tests/support/Hex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace {

using Core::ConfigScalar;
using Core::ConfigType;
using Core::ConfigUtils;
using Core::ConfigValue;
using I32s = std::vector<std::int32_t>;

class ConfigUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Core::Logger::SetOnLogError(Core::CallBack<std::string>([this](std::string text) { errors.push_back(text); }));
    Core::Lang::InitLanguage(std::string("@hello=Localised hello"));
  }
  void TearDown() override { Core::Logger::SetOnLogError(nullptr); }

  // Same alternative and the same text form (which tells NaN, infinities and signed zeros apart).
  static bool Same(const ConfigValue& a, const ConfigValue& b) { return a.index() == b.index() && Core::ToText(a) == Core::ToText(b); }

  std::vector<std::string> errors;
};

TEST_F(ConfigUtilsTest, TextCellsByTypeName) {
  struct Case {
    const char* type;
    const char* cell;
    ConfigValue value;             // the result, when there is no error
    const char* error = nullptr;   // the message of the FormatException raised
    bool refLang = true;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"Int32", "12", 12},
      {"Int32", "abc", 0},
      {"Int32", " +7 ", 7},
      {"Int32", "-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"Int32", "2147483648", 0},  // beyond the type: 0, no error
      {"Int32", "1,000", 0},       // no group separators in integers
      {"Int32", "1.0", 0},
      {"Int32[]", "1#2#3", I32s{1, 2, 3}},
      {"Int32[]", "1##3", {}, "1##3"},
      {"Int32[]", "", {}, ""},
      {"Int32[][]", "1#2|3", std::vector<I32s>{{1, 2}, {3}}},
      {"Int32[][]", "1#2|x", {}, "1#2|x"},
      {"String[]", "a##b", std::vector<std::string>{"a", "", "b"}},
      {"String[]", "@hello", std::vector<std::string>{"@hello"}},  // elements are never localised
      {"String[][]", "a|b#c", std::vector<std::vector<std::string>>{{"a"}, {"b", "c"}}},
      {"Boolean", "TRUE", true},
      {"Boolean", "true", true},
      {"Boolean", "1", true},
      {"Boolean", "True", true},
      {"Boolean", "yes", false},
      {"Boolean", "TRUE ", false},
      {"Boolean", "tRUE", false},
      {"Boolean[]", "True#yes#1", std::vector<bool>{true, false, true}},
      {"Char", "\xC3\xA9", u'\u00E9'},
      {"Char", "ab", u'\0'},
      {"Char", "\xF0\x9F\x98\x80", u'\0'},  // two UTF-16 units
      {"Char[]", "a#b", std::vector<char16_t>{u'a', u'b'}},
      {"Char[]", "a#bc", {}, "a#bc"},
      {"SByte", "-128", std::int8_t{-128}},
      {"SByte", "128", std::int8_t{0}},
      {"Byte", "255", std::uint8_t{255}},
      {"Byte", "256", std::uint8_t{0}},
      {"Byte", "-0", std::uint8_t{0}},
      {"Byte[]", "1#2", std::vector<std::uint8_t>{1, 2}},
      {"Int16", "-32768", std::int16_t{-32768}},
      {"Int16[]", "1#-1", std::vector<std::int16_t>{1, -1}},
      {"UInt16", "65535", std::uint16_t{65535}},
      {"UInt32", "4294967295", std::uint32_t{4294967295u}},
      {"UInt32", "-1", std::uint32_t{0}},
      {"Int64", "-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"Int64[]", "9223372036854775807", std::vector<std::int64_t>{std::numeric_limits<std::int64_t>::max()}},
      {"UInt64", "18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
      {"Double", "1,234.5e1", 12345.0},
      {"Double", " -0.5 ", -0.5},
      {"Double", ".5", 0.5},
      {"Double", "5.", 5.0},
      {"Double", "-0", -0.0},
      {"Double", "1e400", inf},
      {"Double", "-1e400", -inf},
      {"Double", "1e-400", 0.0},
      {"Double", "NaN", std::numeric_limits<double>::quiet_NaN()},
      {"Double", "-Infinity", -inf},
      {"Double", "1e", 0.0},
      {"Double", ",5", 0.0},
      {"Double", "0x10", 0.0},
      {"Double[]", "1.5#2", std::vector<double>{1.5, 2.0}},
      {"Double[]", "1.5#", {}, "1.5#"},
      {"Double[][]", "1|2#3e2", std::vector<std::vector<double>>{{1.0}, {2.0, 300.0}}},
      {"Single", "0.1", 0.1f},
      {"Single", "1e39", std::numeric_limits<float>::infinity()},
      {"Single", "3.4028235e38", std::numeric_limits<float>::max()},
      {"Single[]", "1#x", {}, "1#x"},
      {"String", "plain", std::string("plain")},
      {"String", "", std::string()},
      {"String", "@hello", std::string("Localised hello")},
      {"String", "@hello", std::string("@hello"), nullptr, false},
      {"String", "@missing", std::string("(@missing)NotFind")},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.type) + " \"" + c.cell + "\"";
    try {
      const ConfigValue value = ConfigUtils::Convert2Value(c.type, c.cell, c.refLang);
      EXPECT_EQ(c.error, nullptr) << what << ": no error";
      EXPECT_TRUE(Same(value, c.value)) << what << ": " << Core::ToText(value);
    } catch (const Core::FormatException& e) {
      ASSERT_NE(c.error, nullptr) << what << ": " << e.what();
      EXPECT_STREQ(e.what(), c.error) << what;
    }
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(ConfigUtilsTest, TypesWithoutATextFormAreLoggedAndGiveNothing) {
  for (const char* type : {"UInt16[]", "SByte[]", "UInt32[][]", "UInt64[]", "Int32[][][]", "int", "string", ""}) {
    errors.clear();
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ConfigUtils::Convert2Value(type, "1", true))) << type;
    EXPECT_EQ(errors, std::vector<std::string>{std::string("Unsuported type:") + type});
  }
}

TEST_F(ConfigUtilsTest, BinaryValuesRoundTripInTheirStoredForms) {
  struct Case {
    ConfigType type;
    ConfigValue value;
    const char* hex;
  };
  const Case cases[] = {
      {{ConfigScalar::Boolean, 0}, true, "01"},
      {{ConfigScalar::SByte, 0}, std::int8_t{-1}, "ff"},
      {{ConfigScalar::Char, 0}, u'\u00E9', "e900"},
      {{ConfigScalar::UInt16, 0}, std::uint16_t{65535}, "ffff"},
      {{ConfigScalar::Int32, 0}, 7, "07000000"},
      {{ConfigScalar::UInt64, 0}, std::uint64_t{1}, "0100000000000000"},
      {{ConfigScalar::Single, 0}, 1.0f, "0000803f"},
      {{ConfigScalar::String, 0}, std::string("AB"), "00824100420001"
                                                    "01000000"},  // written twice: inline, then a reference
      {{ConfigScalar::Int32, 1}, I32s{1, 2}, "820100000002000000"},
      {{ConfigScalar::UInt16, 1}, std::vector<std::uint16_t>{65535}, "81ffff"},
      {{ConfigScalar::Int32, 2}, std::vector<I32s>{{}, {3}}, "82" "80" "8103000000"},
      {{ConfigScalar::String, 1}, std::vector<std::string>{"x", "x"}, "82" "00817800" "0102000000"},
  };
  for (const Case& c : cases) {
    const std::string what = TypeName(c.type) + " " + Core::ToText(c.value);
    Core::ByteBuffer buffer;
    const int repeats = c.type.element == ConfigScalar::String && c.type.depth == 0 ? 2 : 1;
    for (int i = 0; i < repeats; ++i) ConfigUtils::WriteToBuffer(c.type, ScalarName(c.type.element), c.value, buffer);
    EXPECT_EQ(TestSupport::Hex(buffer.ToArray()), c.hex) << what;
    Core::ByteBuffer reader(buffer.ToArray());
    for (int i = 0; i < repeats; ++i)
      EXPECT_TRUE(Same(ConfigUtils::ReadFromBuffer(c.type, ScalarName(c.type.element), reader, false), c.value)) << what;
    EXPECT_EQ(reader.Position(), buffer.Position()) << what;
  }
}

TEST_F(ConfigUtilsTest, BinaryEmptyArraysReadBackAsNothingAndOnlyScalarTextsAreLocalised) {
  Core::ByteBuffer buffer;
  ConfigUtils::WriteToBuffer({ConfigScalar::Int32, 1}, "Int32", I32s{}, buffer);
  ConfigUtils::WriteToBuffer({ConfigScalar::Int32, 2}, "Int32", std::monostate{}, buffer);  // nothing: an empty array
  ConfigUtils::WriteToBuffer({ConfigScalar::String, 0}, "String", std::string("@hello"), buffer);
  ConfigUtils::WriteToBuffer({ConfigScalar::String, 1}, "String", std::vector<std::string>{"@hello"}, buffer);
  EXPECT_EQ(TestSupport::Hex(buffer.ToArray()).substr(0, 4), "8080");

  Core::ByteBuffer reader(buffer.ToArray());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(ConfigUtils::ReadFromBuffer({ConfigScalar::Int32, 1}, "Int32", reader, true)));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(ConfigUtils::ReadFromBuffer({ConfigScalar::Int32, 2}, "Int32", reader, true)));
  EXPECT_TRUE(Same(ConfigUtils::ReadFromBuffer({ConfigScalar::String, 0}, "String", reader, true), std::string("Localised hello")));
  EXPECT_TRUE(Same(ConfigUtils::ReadFromBuffer({ConfigScalar::String, 1}, "String", reader, true),
                   std::vector<std::string>{"@hello"}));
  EXPECT_EQ(reader.Position(), buffer.Position());
}

TEST_F(ConfigUtilsTest, BinaryRefusals) {
  Core::ByteBuffer buffer(std::vector<std::uint8_t>{0x81, 0x05, 0x00, 0x00, 0x00});
  EXPECT_TRUE(std::holds_alternative<std::monostate>(ConfigUtils::ReadFromBuffer({ConfigScalar::Int32, 0}, "Foo", buffer, true)));
  EXPECT_EQ(buffer.Position(), 0);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(
      ConfigUtils::ReadFromBuffer({ConfigScalar::Int32, 3}, ConfigScalar::Int32, buffer, true)));
  EXPECT_EQ(buffer.Position(), 0);
  EXPECT_EQ(errors, (std::vector<std::string>{"Unsupported type: Foo", "Unsupported array depth: Int32[][][]"}));

  errors.clear();
  Core::ByteBuffer out;
  ConfigUtils::WriteToBuffer({ConfigScalar::Int32, 1}, "int", I32s{5, 6}, out);
  EXPECT_EQ(errors, std::vector<std::string>{"Unsupported type: Int32[] name:5#6"});
  EXPECT_EQ(out.Position(), 0);
  // A value of another type than the stored name is the caller's error.
  EXPECT_THROW(ConfigUtils::WriteToBuffer({ConfigScalar::Int32, 0}, "Int32", std::string("5"), out), std::bad_variant_access);
  EXPECT_THROW(ConfigUtils::WriteToBuffer({ConfigScalar::Int32, 1}, "Int32", 5, out), std::bad_variant_access);
}

TEST(ConfigValueTest, ArrayBaseTypesAndTypeNames) {
  EXPECT_EQ(Core::GetArrayBaseType<std::vector<std::vector<double>>>(), ConfigScalar::Double);
  EXPECT_EQ(ScalarName(Core::GetArrayBaseType<std::vector<std::vector<double>>>()), "Double");
  EXPECT_EQ(Core::GetArrayBaseType<std::uint16_t>(), ConfigScalar::UInt16);
  EXPECT_EQ(TypeName(Core::ConfigTypeTraits<std::vector<std::vector<std::string>>>::type), "String[][]");
  EXPECT_FALSE(Core::ConfigTypeTraits<std::vector<std::vector<std::vector<int>>>>::supported);
  EXPECT_TRUE(Core::ConfigTypeTraits<std::vector<std::vector<std::vector<int>>>>::scalarBased);
  EXPECT_FALSE(Core::ConfigTypeTraits<long double>::scalarBased);
  EXPECT_EQ(Core::ScalarNamed("UInt64"), ConfigScalar::UInt64);
  EXPECT_EQ(Core::ScalarNamed("uint64"), std::nullopt);
}

}  // namespace
