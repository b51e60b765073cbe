// Compact JSON writing and token-safe JSON reading.
#include "sdk/JsonText.h"

#include "core/TextFormat.h"

namespace SDKModule {
namespace {

const char* KindOf(int id) {
  switch (id) {
    case 101: return "syntax error";
    case 102:
    case 103: return "invalid unicode escape";
    default: return "parse error";
  }
}

}  // namespace

std::string JsonText::Compact(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<nlohmann::json> JsonText::Parse(std::string_view text, std::string* error) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& failure) {
    if (error) *error = Core::Format("{0} at byte {1}", KindOf(failure.id), failure.byte);
  } catch (const nlohmann::json::exception& failure) {
    if (error) *error = Core::Format("parse error {0}", failure.id);
  }
  return std::nullopt;
}

std::optional<std::string> JsonText::TextMember(const nlohmann::json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace SDKModule
