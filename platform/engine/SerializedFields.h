// Read access to the serialized fields of a component or settings asset: JSON values and asset references.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Asset.h"

namespace Engine {

// A view of a JSON object whose members are the fields, and of the assets its references point to: a
// field holding {"$ref": i} names the i-th resolved reference. Each getter answers its fallback when the
// field is absent or of another type; numbers convert between integer and float, a float saturating to
// the int range (NaN gives 0). Valid while the template, scene or asset it was made from lives.
class SerializedFields {
 public:
  SerializedFields();  // no fields at all
  // Neither is owned; `fields` may be null (no fields), `references` may be null (no references).
  SerializedFields(const nlohmann::json* fields, const std::vector<std::shared_ptr<Asset>>* references);

  bool Has(std::string_view key) const;
  bool GetBool(std::string_view key, bool fallback = false) const;
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;
  std::string GetString(std::string_view key, const std::string& fallback = {}) const;
  // A JSON array of texts; other members of the array are skipped.
  std::vector<std::string> GetStrings(std::string_view key) const;
  // The field's JSON value; a null JSON value when absent.
  const nlohmann::json& GetJson(std::string_view key) const;
  // The whole fields object (an empty object when there are no fields).
  const nlohmann::json& Json() const;

  // The referenced asset; null when the field holds no reference, the reference was not resolved, or the
  // asset was destroyed.
  std::shared_ptr<Asset> GetAsset(std::string_view key) const;
  template <class T>
  std::shared_ptr<T> GetAsset(std::string_view key) const {
    return std::dynamic_pointer_cast<T>(GetAsset(key));
  }
  // The asset a reference value ({"$ref": i}, e.g. an element of an array field) names; null as GetAsset.
  std::shared_ptr<Asset> Resolve(const nlohmann::json& value) const;

 private:
  const nlohmann::json* fields_;                              // null: no fields; not owned
  const std::vector<std::shared_ptr<Asset>>* references_;     // null: no references; not owned
};

}  // namespace Engine
