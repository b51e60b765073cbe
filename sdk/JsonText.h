// JSON for the SDK bridge: compact writing, and reading whose failures never quote the text read.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace SDKModule {

// The parser's own messages quote the text they read, and SDK results can carry login tokens: every
// failure here is described by its kind and byte offset only.
class JsonText {
 public:
  // Compact JSON: no white space, members in insertion order. Bytes that are not UTF-8 are replaced
  // (U+FFFD) instead of failing.
  static std::string Compact(const nlohmann::ordered_json& value);

  // The parsed text, or nullopt with `error` (when given) set to for example "syntax error at byte 7".
  static std::optional<nlohmann::json> Parse(std::string_view text, std::string* error = nullptr);

  // The member `name` of `object` when `object` is an object and the member a text; else nullopt.
  static std::optional<std::string> TextMember(const nlohmann::json& object, const char* name);
};

}  // namespace SDKModule
