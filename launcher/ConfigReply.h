// What the configuration service answers the version check: the reply's required members checked and its values read for this application.
#pragma once

#include <optional>
#include <string>
#include <vector>

// A reply is the JSON object {"content": text}, the text itself a JSON object with the members read here.
struct ConfigReply {
  std::optional<std::string> whiteList;         // none; "whiteList"
  std::optional<std::string> qaUrl;             // none; "qaUrl", when a text
  std::optional<std::string> webSocketAddress;  // none; "webSocketUrl" trimmed, when a text
  std::optional<std::string> udpSocketAddress;  // none; "udpSocket" trimmed, when a text
  bool updateRequired = false;                  // the application is older than "version"
  // none; with updateRequired, the "address" text of the first "forceUpdateArray" entry named as the
  // application's identifier
  std::optional<std::string> storeUrl;
  bool compatible = false;                      // with updateRequired: "ex_version" holds the application's version
  // none; the operator game id at the application version's place in "arraignmentOpGameId" when
  // "arraignmentVersion" (both split at commas after trimming, entries untrimmed) lists that version
  std::optional<std::string> reviewOpGameId;
  std::optional<std::string> reviewWebSocketAddress;  // none; with reviewOpGameId, "redirectUrl" trimmed, when a text
  // none; the content-server base URLs of the application version in "cdnArray2", when a non-empty array
  // (an entry that is not a text as its JSON)
  std::optional<std::vector<std::string>> contentServers;

  // Reads a reply for the application `version` and `identifier`. Throws std::exception with the reason
  // when the reply is not JSON, or a required member is missing or of another kind: "content",
  // "whiteList", "version", "arraignmentVersion", "arraignmentOpGameId" (texts), "cdnArray2" (an object),
  // and for an older application "forceUpdateArray" (any) and "ex_version" (a text).
  static ConfigReply Read(const std::string& text, const std::string& version, const std::string& identifier);

  // Whether the application `version` is at least `required`, compared part by part between the dots as
  // far as both have parts; a part that is not an integer gives false.
  static bool CheckMainVersion(const std::string& version, const std::string& required);
};
