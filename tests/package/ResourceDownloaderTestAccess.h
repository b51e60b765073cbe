// Test-only door into the on-demand downloader: clears its state and counts the downloads in flight.
#pragma once

#include "package/ResourceDownloader.h"

#include <cstddef>

namespace Core {

struct ResourceDownloaderTestAccess {
  static void Reset() {
    ResourceDownloader::Downloading().clear();
    ResourceDownloader::UrlAddress.reset();
    ResourceDownloader::Waiting.clear();
  }
  static std::size_t InFlight() { return ResourceDownloader::Downloading().size(); }
};

}  // namespace Core
