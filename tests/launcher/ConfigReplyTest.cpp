// The configuration reply: the version comparison, the refusal of replies without their required members, and the values read.
#include "launcher/ConfigReply.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

// The content of a reply for an up-to-date application 1.2.0.
json Content() {
  // The required 1.0.0 is below 1.2.0, so no update members are needed, and the empty lists make
  // it no review build. Tests change single members of this base.
  return {{"whiteList", "wl"}, {"version", "1.0.0"}, {"arraignmentVersion", ""}, {"arraignmentOpGameId", ""},
          {"cdnArray2", json::object()}};
}

// The content travels as JSON text inside JSON, so it is dumped twice: the outer object holds one
// string, which the reader has to parse again.
std::string Reply(const json& content) { return json{{"content", content.dump()}}.dump(); }

// The package name is fixed here; the store entries in the update test must carry the same name to
// be found.
ConfigReply Read(const json& content, const std::string& version = "1.2.0") {
  return ConfigReply::Read(Reply(content), version, "com.example.game");
}

TEST(ConfigReplyVersion, CheckMainVersionComparesPartByPart) {
  struct Case {
    const char* app;
    const char* required;
    bool allowed;
  };
  // Parts compare as numbers from the left, and the first difference decides: 1.10.0 passes 1.9.9
  // because 10 is above 9, and 2 fails against 10, though as text it would sort after it. The
  // third part that 1.2 lacks does not count against it. A part that is not a plain number, such
  // as 1a or 2a, refuses the version on whichever side it stands.
  for (const Case& c : {Case{"1.2", "1.2.1", true}, Case{"1.10.0", "1.9.9", true}, Case{"1.2.0", "1.2.1", false},
                        Case{"1.2.0", "1.2.0", true}, Case{"1.3", "1.2.9", true}, Case{"2", "10", false},
                        Case{"1a.2", "1.2", false}, Case{"1.2.0", "1.2a", false}})
    EXPECT_EQ(ConfigReply::CheckMainVersion(c.app, c.required), c.allowed) << c.app << " vs " << c.required;
}

TEST(ConfigReplyRead, AReplyWithoutARequiredMemberIsRefusedWithTheReason) {
  struct Case {
    std::string text;
    const char* reason;  // a part of the exception's text
  };
  // Both helpers work on a fresh copy, so each case differs from a valid reply in one member only
  // and the reason can come from nothing else.
  const auto without = [](const char* name) {
    json content = Content();
    content.erase(name);
    return Reply(content);
  };
  const auto with = [](const char* name, const json& value) {
    json content = Content();
    content[name] = value;
    return Reply(content);
  };
  // Requiring 1.3 of an application at 1.2.0 makes it outdated, and only then do the update
  // members become required.
  json older = Content();
  older["version"] = "1.3";
  // With the stores present, even as an empty list, the next missing member is reported. The case
  // without both names forceUpdateArray, so that one is checked first.
  json olderWithStores = older;
  olderWithStores["forceUpdateArray"] = json::array();
  const Case cases[] = {
      {"not json", "parse"},
      {"[]", "the reply is not an object"},
      {"{}", "the member \"content\" is missing"},
      {json{{"content", 1}}.dump(), "the member \"content\" is not a text"},
      {json{{"content", "{"}}.dump(), "parse"},
      {json{{"content", "[1]"}}.dump(), "the content is not an object"},
      {without("whiteList"), "the member \"whiteList\" is missing"},
      {with("whiteList", 3), "the member \"whiteList\" is not a text"},
      {without("version"), "the member \"version\" is missing"},
      {without("arraignmentVersion"), "the member \"arraignmentVersion\" is missing"},
      {with("arraignmentOpGameId", json::array()), "the member \"arraignmentOpGameId\" is not a text"},
      {with("cdnArray2", json::array()), "the member \"cdnArray2\" is not an object"},
      {Reply(older), "the member \"forceUpdateArray\" is missing"},
      {Reply(olderWithStores), "the member \"ex_version\" is missing"},
  };
  for (const Case& c : cases) {
    try {
      // The result is dropped because only the exception matters. If Read returns, the failure is
      // recorded without ending the test, and the remaining cases still run.
      ConfigReply::Read(c.text, "1.2.0", "com.example.game");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::exception& failure) {
      EXPECT_NE(std::string(failure.what()).find(c.reason), std::string::npos) << c.text << ": " << failure.what();
    }
  }
  // An up-to-date application needs neither of the update members.
  EXPECT_NO_THROW(Read(Content()));
}

TEST(ConfigReplyRead, AddressesAreTrimmedAndAbsentOrNonTextMembersGiveNone) {
  json content = Content();
  // The blanks stay in this value, while the two socket addresses below lose theirs, tabs and line
  // ends included.
  content["qaUrl"] = " qa ";
  content["webSocketUrl"] = " ws://game:1 ";
  content["udpSocket"] = "\tudp:2\n";
  const ConfigReply reply = Read(content);
  EXPECT_EQ(reply.whiteList, "wl");
  EXPECT_EQ(reply.qaUrl, " qa ");
  EXPECT_EQ(reply.webSocketAddress, "ws://game:1");
  EXPECT_EQ(reply.udpSocketAddress, "udp:2");
  EXPECT_FALSE(reply.updateRequired);
  EXPECT_FALSE(reply.contentServers);

  // A wrong type in an optional member counts as absent, whereas in a required one it refuses the
  // whole reply.
  content["qaUrl"] = 1;
  content.erase("webSocketUrl");
  const ConfigReply bare = Read(content);
  EXPECT_FALSE(bare.qaUrl);
  EXPECT_FALSE(bare.webSocketAddress);
}

TEST(ConfigReplyRead, AnOlderApplicationFindsItsStoreAndIsCompatibleOnlyWhenExVersionHoldsItsVersion) {
  struct Case {
    json stores;
    const char* exVersion;
    std::optional<std::string> store;
    bool compatible;
  };
  const json named = json::array({json{{"name", "com.other"}, {"address", "https://other"}},
                                  json{{"name", "com.example.game"}, {"address", "https://mine"}},
                                  json{{"name", "com.example.game"}, {"address", "https://second"}}});
  // The last three cases hold stores that cannot be used: an address that is a number, an entry
  // that is no object, and null in place of the list. They give no store address, but the reply is
  // still accepted and the update still required.
  const Case cases[] = {
      {named, "1.1.0,1.2.0", "https://mine", true},
      {named, "", "https://mine", false},
      {named, "1.3.0", "https://mine", false},
      {json::array({json{{"name", "com.example.game"}, {"address", 7}}}), "", std::nullopt, false},
      {json::array({"com.example.game"}), "", std::nullopt, false},
      {nullptr, "", std::nullopt, false},
  };
  for (const Case& c : cases) {
    json content = Content();
    content["version"] = "1.3";
    content["forceUpdateArray"] = c.stores;
    content["ex_version"] = c.exVersion;
    const ConfigReply reply = Read(content);
    EXPECT_TRUE(reply.updateRequired) << c.stores;
    EXPECT_EQ(reply.storeUrl, c.store) << c.stores;
    EXPECT_EQ(reply.compatible, c.compatible) << c.exVersion;
  }
}

TEST(ConfigReplyRead, AReviewBuildIsTheVersionsPlaceInTheListsSplitAtCommasWithoutTrimmingTheirEntries) {
  struct Case {
    const char* versions;
    const char* ids;
    std::optional<std::string> opGameId;
  };
  // The whole text is trimmed before the split but its entries are not: " 1.2.0,1.0 " matches at
  // place 0, while "1.0, 1.2.0" yields " 1.2.0" with its blank and matches nothing. The place then
  // indexes the ids: 1 gives b from "a,b" but nothing from "a". With a repeated version the first
  // place counts.
  for (const Case& c : {Case{"1.0, 1.2.0", "a,b", std::nullopt}, Case{" 1.2.0,1.0 ", "r1,r2", "r1"},
                        Case{"1.0,1.2.0", "a,b", "b"}, Case{"1.0,1.2.0", "a", std::nullopt},
                        Case{"1.2.0,1.2.0", "a,b", "a"}}) {
    json content = Content();
    content["arraignmentVersion"] = c.versions;
    content["arraignmentOpGameId"] = c.ids;
    content["redirectUrl"] = " wss://review ";
    const ConfigReply reply = Read(content);
    EXPECT_EQ(reply.reviewOpGameId, c.opGameId) << c.versions;
    // The redirect address is in every reply here but is taken, trimmed, only when the version has
    // an id.
    EXPECT_EQ(reply.reviewWebSocketAddress, c.opGameId ? std::optional<std::string>("wss://review") : std::nullopt);
  }
}

TEST(ConfigReplyRead, TheContentServersAreTheNonEmptyEntryOfTheVersion) {
  struct Case {
    json servers;
    std::optional<Strings> bases;
  };
  // Entries that are not texts are turned into text, so 5 becomes "5". An empty list, a bare text
  // instead of a list, and a list for another version only all give no servers, not an empty list.
  const Case cases[] = {
      {{{"1.2.0", {"https://a", "https://b"}}, {"1.1.0", {"https://old"}}}, Strings{"https://a", "https://b"}},
      {{{"1.2.0", {"https://a", 5}}}, Strings{"https://a", "5"}},
      {{{"1.2.0", json::array()}}, std::nullopt},
      {{{"1.2.0", "https://a"}}, std::nullopt},
      {{{"1.1.0", {"https://old"}}}, std::nullopt},
  };
  for (const Case& c : cases) {
    json content = Content();
    content["cdnArray2"] = c.servers;
    // Read's default version, 1.2.0, is the key looked up in the servers.
    EXPECT_EQ(Read(content).contentServers, c.bases) << c.servers;
  }
}

}  // namespace
