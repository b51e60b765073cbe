// Reading serialized fields.
#include "platform/engine/SerializedFields.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace Engine {
namespace {

// Reads typed values out of a borrowed JSON object without failing on absent or mistyped fields.
// The getters go through GetJson, which answers a shared null value for a missing key, so their
// type test fails and the fallback is returned. Asset fields take one more step through Resolve,
// which turns an index into an entry of the reference list. The shared null and empty values are
// static because they are returned by reference.
const nlohmann::json& NullJson() {
  static const nlohmann::json value;
  return value;
}

const nlohmann::json& EmptyObject() {
  static const nlohmann::json value = nlohmann::json::object();
  return value;
}

int SaturatingInt(double value) {
  // NaN is the one value unequal to itself.
  if (value != value) return 0;
  // Limits are tested as doubles before the cast, because casting an out-of-range double to int is
  // undefined. 3e9 gives 2147483647, while 2147483647.5 passes and is truncated to the same
  // number.
  if (value >= 2147483648.0) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace

SerializedFields::SerializedFields() : fields_(nullptr), references_(nullptr) {}

// JSON that is not an object counts as no fields, so the lookups below only ever search an object.
SerializedFields::SerializedFields(const nlohmann::json* fields, const std::vector<std::shared_ptr<Asset>>* references)
    : fields_(fields != nullptr && fields->is_object() ? fields : nullptr), references_(references) {}

const nlohmann::json& SerializedFields::Json() const { return fields_ != nullptr ? *fields_ : EmptyObject(); }

const nlohmann::json& SerializedFields::GetJson(std::string_view key) const {
  if (fields_ == nullptr) return NullJson();
  auto found = fields_->find(key);
  return found == fields_->end() ? NullJson() : *found;
}

bool SerializedFields::Has(std::string_view key) const { return fields_ != nullptr && fields_->contains(key); }

bool SerializedFields::GetBool(std::string_view key, bool fallback) const {
  const auto& value = GetJson(key);
  // No conversion from numbers: a stored 1 gives the fallback.
  return value.is_boolean() ? value.get<bool>() : fallback;
}

int SerializedFields::GetInt(std::string_view key, int fallback) const {
  const auto& value = GetJson(key);
  if (value.is_number_integer()) {
    // is_number_integer holds for unsigned values too. They are read as unsigned because one above
    // the signed 64-bit range would turn negative and saturate at the wrong end.
    if (value.is_number_unsigned()) {
      auto number = value.get<std::uint64_t>();
      return number > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                                  : static_cast<int>(number);
    }
    auto number = value.get<std::int64_t>();
    // Compared at 64 bits before narrowing, so -3000000000 gives the int minimum instead of
    // wrapping.
    if (number > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (number < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(number);
  }
  if (value.is_number_float()) return SaturatingInt(value.get<double>());
  return fallback;
}

float SerializedFields::GetFloat(std::string_view key, float fallback) const {
  const auto& value = GetJson(key);
  return value.is_number() ? value.get<float>() : fallback;
}

std::string SerializedFields::GetString(std::string_view key, const std::string& fallback) const {
  const auto& value = GetJson(key);
  return value.is_string() ? value.get<std::string>() : fallback;
}

std::vector<std::string> SerializedFields::GetStrings(std::string_view key) const {
  std::vector<std::string> texts;
  const auto& value = GetJson(key);
  if (!value.is_array()) return texts;
  for (const auto& item : value)
    if (item.is_string()) texts.push_back(item.get<std::string>());
  return texts;
}

std::shared_ptr<Asset> SerializedFields::GetAsset(std::string_view key) const { return Resolve(GetJson(key)); }

std::shared_ptr<Asset> SerializedFields::Resolve(const nlohmann::json& value) const {
  if (!value.is_object() || references_ == nullptr) return nullptr;
  auto index = value.find("$ref");
  // Only integers are accepted as an index; 2.0 is stored as a float and gives null.
  if (index == value.end() || !index->is_number_integer()) return nullptr;
  const auto at = index->get<std::int64_t>();
  // The negative test comes first, so the unsigned cast keeps the value. With three references,
  // index 2 is the last that resolves and 3 gives null.
  if (at < 0 || static_cast<std::uint64_t>(at) >= references_->size()) return nullptr;
  const auto& asset = (*references_)[static_cast<std::size_t>(at)];
  if (asset == nullptr || asset->IsDestroyed()) return nullptr;
  return asset;
}

}  // namespace Engine
