// Reading configuration fields stored as JSON text.
#include "audio/engine/ConfigFields.h"

namespace Tonalis::detail {

// Each reader turns a JSON member into a typed value and answers a missing or mistyped one with a
// fallback, so bad configuration never stops a load here. All of them test for an object first,
// then look the key up once and check its kind before converting. The curve reader builds its
// keyframes through the float reader, so the same leniency holds inside each key.
float FloatAt(const nlohmann::json& object, const char* key, float fallback) {
  if (!object.is_object()) return fallback;
  auto found = object.find(key);
  return found != object.end() && found->is_number() ? found->get<float>() : fallback;
}

bool BoolAt(const nlohmann::json& object, const char* key, bool fallback) {
  if (!object.is_object()) return fallback;
  auto found = object.find(key);
  return found != object.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

std::string TextAt(const nlohmann::json& object, const char* key, const std::string& fallback) {
  if (!object.is_object()) return fallback;
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : fallback;
}

Engine::AudioRolloffMode RolloffAt(const nlohmann::json& object, const char* key, Engine::AudioRolloffMode fallback) {
  if (!object.is_object()) return fallback;
  auto found = object.find(key);
  if (found == object.end()) return fallback;
  // Only whole-number JSON values count as a mode number; 1.0 is stored as a float, fails the text
  // test below too and gives the fallback.
  if (found->is_number_integer()) {
    const int value = found->get<int>();
    // The range test precedes the cast, so 2 is accepted while 3 or -1 gives the fallback.
    return value >= 0 && value <= 2 ? static_cast<Engine::AudioRolloffMode>(value) : fallback;
  }
  if (!found->is_string()) return fallback;
  const auto& text = found->get_ref<const std::string&>();
  if (text == "Logarithmic") return Engine::AudioRolloffMode::Logarithmic;
  if (text == "Linear") return Engine::AudioRolloffMode::Linear;
  if (text == "Custom") return Engine::AudioRolloffMode::Custom;
  return fallback;
}

Engine::AnimationCurve CurveAt(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return {};
  auto found = object.find(key);
  if (found == object.end() || !found->is_object()) return {};
  auto keys = found->find("keys");
  if (keys == found->end() || !keys->is_array()) return {};
  std::vector<Engine::Keyframe> frames;
  // One frame per element in stored order, without sorting; an element that is no object still
  // yields a frame of zeros.
  for (const auto& frame : *keys)
    frames.push_back({FloatAt(frame, "time", 0), FloatAt(frame, "value", 0), FloatAt(frame, "inTangent", 0),
                      FloatAt(frame, "outTangent", 0)});
  return Engine::AnimationCurve(std::move(frames));
}

}  // namespace Tonalis::detail
