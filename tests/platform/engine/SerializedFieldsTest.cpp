// Serialized fields: fallbacks for absent and mistyped fields, numeric conversions, references.
#include "platform/engine/SerializedFields.h"

#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/TextAsset.h"

namespace {

// Reads values through a view over a JSON object and checks what comes back when a field is
// absent, mistyped or out of range. The view is given pointers to the fields and to a list of
// referenced assets, and the list may be null.
TEST(SerializedFieldsTest, GettersFallBackAndConvertNumbers) {
  const nlohmann::json fields = {{"int", 7},     {"float", -2.7}, {"huge", 1e20}, {"nan", nullptr},
                                 {"text", "t"},  {"flag", true},  {"list", {"a", 1, "b"}},
                                 {"big", 5000000000LL}};
  Engine::SerializedFields view(&fields, nullptr);
  EXPECT_EQ(view.GetInt("int"), 7);
  EXPECT_EQ(view.GetInt("float"), -2);
  // Numbers too large for an int stop at 2147483647. Cutting 5000000000 to 32 bits would give
  // 705032704 instead.
  EXPECT_EQ(view.GetInt("huge"), std::numeric_limits<int>::max());
  EXPECT_EQ(view.GetInt("big"), std::numeric_limits<int>::max());
  EXPECT_EQ(view.GetInt("text", 4), 4);
  EXPECT_EQ(view.GetInt("absent", 9), 9);
  EXPECT_FLOAT_EQ(view.GetFloat("int"), 7.0f);
  // Numbers are not turned into text, so the field holding 7 gives the fallback.
  EXPECT_EQ(view.GetString("int", "x"), "x");
  EXPECT_TRUE(view.GetBool("flag"));
  EXPECT_TRUE(view.GetBool("int", true));
  // Entries that are not strings are left out, not converted.
  EXPECT_EQ(view.GetStrings("list"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(view.GetJson("absent").is_null());
  EXPECT_FALSE(Engine::SerializedFields().Has("int"));
  EXPECT_TRUE(Engine::SerializedFields().Json().empty());
}

TEST(SerializedFieldsTest, ReferencesNameResolvedAssetsByIndex) {
  auto note = std::make_shared<Engine::TextAsset>("Note", std::vector<std::uint8_t>{'n'});
  const std::vector<std::shared_ptr<Engine::Asset>> references = {note, nullptr};
  // A reference is an index into the list of two: 0 finds the note, 1 finds an empty entry, and 5
  // and -1 lie outside.
  const nlohmann::json fields = {{"note", {{"$ref", 0}}},  {"unresolved", {{"$ref", 1}}},
                                 {"outside", {{"$ref", 5}}}, {"negative", {{"$ref", -1}}},
                                 {"plain", {{"x", 0}}}};
  Engine::SerializedFields view(&fields, &references);
  EXPECT_EQ(view.GetAsset<Engine::TextAsset>("note"), note);
  for (const char* key : {"unresolved", "outside", "negative", "plain", "absent"}) EXPECT_EQ(view.GetAsset(key), nullptr) << key;
  EXPECT_EQ(Engine::SerializedFields(&fields, nullptr).GetAsset("note"), nullptr);
}

}  // namespace
