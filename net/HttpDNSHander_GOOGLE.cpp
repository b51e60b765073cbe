// The DNS-over-HTTPS fallback resolver.
#include "net/HttpDNSHander_GOOGLE.h"

#include "core/TextFormat.h"
#include "core/ThreadHelper.h"
#include "net/HTTPRequest.h"
#include "platform/runtime/Uri.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace Core {
namespace {

// A JSON value as text: strings as they are, numbers and the rest in their JSON form.
std::string AsText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

// RFC 3986 percent-encoding of everything but the unreserved characters, so a name can never add query
// parameters or break the URL.
std::string PercentEncode(const std::string& text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// One resolution's state, shared by its four completions (all on the main thread).
struct Resolution {
  bool answered = false;                         // the callback ran
  std::size_t remaining = HttpDNSHander_GOOGLE::kEndpointCount;  // queries not yet failed
  CallBack<HttpDNSHandler::AddressList> callBack;  // called once
};

}  // namespace

HttpDNSHander_GOOGLE::HttpDNSHander_GOOGLE()
    : HttpDNSHander_GOOGLE({"8.8.8.8", "8.8.4.4", "[2001:4860:4860::8888]", "[2001:4860:4860::8844]"}, "dns.google") {}

HttpDNSHander_GOOGLE::HttpDNSHander_GOOGLE(Endpoints endpoints, std::string hostName)
    : address_(std::move(endpoints)), hostName_(std::move(hostName)) {}

std::string HttpDNSHander_GOOGLE::QueryUrl(const std::string& endpoint, const std::string& host, const std::string& type) {
  return Format("https://{0}/resolve?name={1}&type={2}", endpoint, PercentEncode(host), type);
}

HttpDNSHandler::AddressList HttpDNSHander_GOOGLE::TryDecodeGoogleDNSRecord(const std::string& text) {
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (!root.is_object() || !root.contains("Status") || !root.contains("Answer")) return nullptr;
  if (AsText(root["Status"]) != "0") return nullptr;
  const nlohmann::json& answer = root["Answer"];
  if (!answer.is_array() || answer.empty()) return nullptr;
  auto list = std::make_shared<std::vector<Runtime::IPAddress>>();
  list->reserve(answer.size());
  for (const nlohmann::json& record : answer) {
    if (!record.is_object() || !record.contains("type") || !record.contains("data")) continue;
    const std::string type = AsText(record["type"]);
    if (type != "1" && type != "28") continue;
    if (auto ip = Runtime::IPAddress::TryParse(AsText(record["data"]))) list->push_back(*ip);
  }
  return list;
}

void HttpDNSHander_GOOGLE::ResolveIPAddress(const std::string& hostNameOrAddress, CallBack<AddressList> callBack) {
  auto state = std::make_shared<Resolution>();
  state->callBack = std::move(callBack);
  auto complete = [state](std::shared_ptr<HTTPRequest> request) {
    if (state->answered) return;
    AddressList list;
    if (request && request->IsSuccess()) list = TryDecodeGoogleDNSRecord(request->GetDownloadedText(""));
    if (list && !list->empty()) {
      state->answered = true;
      state->callBack(list);
      return;
    }
    if (--state->remaining == 0) {
      state->answered = true;
      state->callBack(list);
    }
  };
  for (std::size_t i = 0; i < kEndpointCount; ++i) {
    const std::string url = QueryUrl(address_[i], hostNameOrAddress, i < 2 ? "A" : "AAAA");
    std::optional<Runtime::Uri> uri = Runtime::Uri::TryCreate(url);
    if (!uri) {
      // An endpoint that makes no URL fails like a query, on the thread every completion runs on.
      ThreadHelper::QueueOnMainThread([complete] { complete(nullptr); });
      continue;
    }
    auto request = std::make_shared<HTTPRequest>(*uri);
    request->SetRequestHeader("Host", hostName_);
    request->SetOnComplete(HTTPRequest::RequestCallBack(complete));
    request->Send();
  }
}

}  // namespace Core
