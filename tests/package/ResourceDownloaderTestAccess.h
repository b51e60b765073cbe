// Test-only door into the on-demand downloader: clears its state and counts the downloads in flight.
#pragma once

#include "package/ResourceDownloader.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Core {

struct ResourceDownloaderTestAccess {
  static void Reset() {
    ResourceDownloader::Downloading().clear();
    ResourceDownloader::UrlAddress.reset();
    ResourceDownloader::Waiting.clear();
    ResourceDownloader::ClearExpected();
  }
  static std::size_t InFlight() { return ResourceDownloader::Downloading().size(); }
  // The request in flight for `url`, or null.
  static std::shared_ptr<HTTPRequest> Request(const std::string& url) {
    const auto found = ResourceDownloader::Downloading().find(url);
    return found == ResourceDownloader::Downloading().end() ? nullptr : found->second.request;
  }
};

}  // namespace Core
