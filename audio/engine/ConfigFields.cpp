// Reading configuration fields stored as JSON text.
#include "audio/engine/ConfigFields.h"

namespace Tonalis::detail {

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

}  // namespace Tonalis::detail
