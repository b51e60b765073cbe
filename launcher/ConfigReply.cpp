// Checking and reading the configuration service's reply.
#include "launcher/ConfigReply.h"

#include "platform/runtime/TextUtil.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace {

using nlohmann::json;

// Without leading and trailing ASCII white space.
std::string Trimmed(const std::string& text) { return std::string(Runtime::Text::Trim(text)); }

// The member as text when it is present and a text.
std::optional<std::string> TextOf(const json& object, const char* name) {
  // Looks the name up without throwing: an absent member and one of another kind both give none,
  // so optional members never make a reply fail.
  auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::optional<std::string> TrimmedTextOf(const json& object, const char* name) {
  std::optional<std::string> text = TextOf(object, name);
  return text ? std::optional<std::string>(Trimmed(*text)) : std::nullopt;
}

// The kind test comes in as a pointer to one of json's is_... members, so one helper serves texts
// and objects. The result refers into `object`, which must outlive it.
const json& Required(const json& object, const char* name, bool (json::*kind)() const noexcept, const char* what) {
  auto found = object.find(name);
  if (found == object.end()) throw std::runtime_error(std::string("the member \"") + name + "\" is missing");
  if (!((*found).*kind)()) throw std::runtime_error(std::string("the member \"") + name + "\" is not " + what);
  return *found;
}

// The reply's content object with its required members checked; throws with the reason.
json ReadContent(const std::string& text, const std::string& version) {
  const json outer = json::parse(text);
  if (!outer.is_object()) throw std::runtime_error("the reply is not an object");
  // The content is JSON written inside a JSON text, as in {"content": "{\"version\": \"1.2\"}"},
  // so it takes a second parse.
  const json content = json::parse(Required(outer, "content", &json::is_string, "a text").get<std::string>());
  if (!content.is_object()) throw std::runtime_error("the content is not an object");
  Required(content, "whiteList", &json::is_string, "a text");
  const std::string required = Required(content, "version", &json::is_string, "a text").get<std::string>();
  Required(content, "arraignmentVersion", &json::is_string, "a text");
  Required(content, "arraignmentOpGameId", &json::is_string, "a text");
  Required(content, "cdnArray2", &json::is_object, "an object");
  // These two members are needed only by an application that is too old. Checking them here lets
  // Read use at() on them without a further test.
  if (!ConfigReply::CheckMainVersion(version, required)) {
    if (!content.contains("forceUpdateArray")) throw std::runtime_error("the member \"forceUpdateArray\" is missing");
    Required(content, "ex_version", &json::is_string, "a text");
  }
  return content;
}

}  // namespace

ConfigReply ConfigReply::Read(const std::string& text, const std::string& version, const std::string& identifier) {
  const json content = ReadContent(text, version);
  ConfigReply reply;
  reply.whiteList = TextOf(content, "whiteList");
  reply.qaUrl = TextOf(content, "qaUrl");
  reply.webSocketAddress = TrimmedTextOf(content, "webSocketUrl");
  reply.udpSocketAddress = TrimmedTextOf(content, "udpSocket");

  // This must stay the same comparison as in ReadContent, which has checked the members read below
  // only for this outcome.
  if (!CheckMainVersion(version, content.at("version").get<std::string>())) {
    reply.updateRequired = true;
    const json& stores = content.at("forceUpdateArray");
    // Any kind of value passed the check, so one that is not a list simply leaves storeUrl at
    // none.
    if (stores.is_array())
      for (const json& store : stores)
        if (store.is_object() && TextOf(store, "name") == identifier) {
          // The first entry with the right name ends the search, even when it has no address text.
          reply.storeUrl = TextOf(store, "address");
          break;
        }
    const std::string allowed = content.at("ex_version").get<std::string>();
    // An empty version would be found even in an empty text, hence the separate test for
    // emptiness.
    reply.compatible = !allowed.empty() && allowed.find(version) != std::string::npos;
  }

  // Review builds: the lists are split as they are, entries untrimmed.
  const std::vector<std::string> versions = Runtime::Text::Split(Trimmed(content.at("arraignmentVersion").get<std::string>()), ',');
  const std::vector<std::string> opGameIds = Runtime::Text::Split(Trimmed(content.at("arraignmentOpGameId").get<std::string>()), ',');
  // The two lists belong together by position: versions "1.0,1.1" with ids "7,8" give version 1.1
  // the id "8". Only the first match counts, and when the id list is too short both review values
  // stay none.
  for (std::size_t i = 0; i < versions.size(); ++i)
    if (versions[i] == version) {
      if (i < opGameIds.size()) {
        reply.reviewOpGameId = opGameIds[i];
        reply.reviewWebSocketAddress = TrimmedTextOf(content, "redirectUrl");
      }
      break;
    }

  const json& servers = content.at("cdnArray2");
  auto entry = servers.find(version);
  // An empty list leaves contentServers at none, so a reader never gets a list without a base URL.
  if (entry != servers.end() && entry->is_array() && !entry->empty()) {
    std::vector<std::string> bases;
    for (const json& base : *entry) bases.push_back(base.is_string() ? base.get<std::string>() : base.dump());
    reply.contentServers = std::move(bases);
  }
  return reply;
}

bool ConfigReply::CheckMainVersion(const std::string& version, const std::string& required) {
  const std::vector<std::string> mine = Runtime::Text::Split(version, '.');
  const std::vector<std::string> theirs = Runtime::Text::Split(required, '.');
  // Only the parts both have are compared: "1.2" satisfies "1.2.5", since the missing third part
  // is not looked at.
  const std::size_t count = std::min(mine.size(), theirs.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<int> a = Runtime::Text::ParseInteger<int>(mine[i]);
    const std::optional<int> b = Runtime::Text::ParseInteger<int>(theirs[i]);
    if (!a || !b) return false;
    // The first differing part decides and later parts are not read, so "2.x" satisfies "1.0"
    // although "x" is no integer. Numbers are compared, not texts: 10 is above 9.
    if (*a != *b) return *a > *b;
  }
  return true;
}
