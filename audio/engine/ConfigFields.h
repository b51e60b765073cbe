// Reading configuration fields stored as JSON text: enumerations by member name, lists of referenced assets.
#pragma once

#include "audio/engine/AudioEnums.h"
#include "platform/engine/AudioSpatial.h"
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/SerializedFields.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Tonalis::detail {

// The member named by the text at `key` of `object`; `fallback` when absent, not a text or no member name.
template <class E>
E EnumAt(const nlohmann::json& object, const char* key, E fallback) {
  if (!object.is_object()) return fallback;
  auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return fallback;
  return ParseEnum<E>(found->get_ref<const std::string&>()).value_or(fallback);
}

template <class E>
E GetEnum(const Engine::SerializedFields& fields, const char* key, E fallback) {
  return EnumAt<E>(fields.Json(), key, fallback);
}

// Typed plain values of a JSON object member; `fallback` when absent or of another kind.
float FloatAt(const nlohmann::json& object, const char* key, float fallback);
bool BoolAt(const nlohmann::json& object, const char* key, bool fallback);
std::string TextAt(const nlohmann::json& object, const char* key, const std::string& fallback = {});

// A float curve stored as {"keys": [{"time", "value", "inTangent", "outTangent"}...]}; an empty curve
// when absent or of another kind (members of a key default to 0).
Engine::AnimationCurve CurveAt(const nlohmann::json& object, const char* key);
// The engine's roll-off mode stored by member name ("Logarithmic", "Linear", "Custom") or number.
Engine::AudioRolloffMode RolloffAt(const nlohmann::json& object, const char* key, Engine::AudioRolloffMode fallback);

// Every element of the array field `key` resolved as a T: one entry per element, null where the element
// is no reference, the asset is missing or is no T (a missing list entry stays visible as null).
template <class T>
std::vector<std::shared_ptr<T>> GetAssetList(const Engine::SerializedFields& fields, const char* key) {
  std::vector<std::shared_ptr<T>> list;
  const auto& array = fields.GetJson(key);
  if (!array.is_array()) return list;
  list.reserve(array.size());
  for (const auto& element : array) list.push_back(std::dynamic_pointer_cast<T>(fields.Resolve(element)));
  return list;
}

}  // namespace Tonalis::detail
