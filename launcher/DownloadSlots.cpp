// Download slots and the guards against stalled and crawling downloads.
#include "launcher/DownloadSlots.h"

#include "core/OutsideText.h"
#include "platform/engine/LogConsole.h"

#include <algorithm>
#include <utility>

void DownloadSlots::Put(std::shared_ptr<Core::HTTPRequest> request, std::shared_ptr<UpdateDownload> download,
                        double now) {
  Slot fresh{std::move(request), std::move(download)};
  fresh.lastByteTime = now;
  auto slot = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.request == nullptr; });
  if (slot == slots_.end()) slots_.push_back(std::move(fresh));
  else *slot = std::move(fresh);
  inFlight_ += 1;
}

void DownloadSlots::Completed(const std::shared_ptr<Core::HTTPRequest>& request) {
  for (Slot& slot : slots_)
    if (slot.request == request) {
      slot = {};
      break;
    }
  inFlight_ -= 1;
}

const char* DownloadSlots::Verdict(Slot& slot, double now) {
  const std::int64_t bytes = slot.download->bodyBytes.load();
  if (!slot.watched) {
    if (!slot.download->connected.load()) return nullptr;
    slot.watched = true;
    slot.seenBytes = bytes;
    slot.lastByteTime = now;
    slot.spanStart = now;
    slot.spanBytes = bytes;
    return nullptr;
  }
  if (bytes != slot.seenBytes) {
    slot.seenBytes = bytes;
    slot.lastByteTime = now;
  }
  if (now - slot.lastByteTime > kStallSeconds) return "Aborted: ";
  const double span = now - slot.spanStart;
  if (span < kLowSpeedSeconds) return nullptr;
  if (static_cast<double>(bytes - slot.spanBytes) < static_cast<double>(kLowSpeedBytesPerSecond) * span)
    return "Aborted, below 1 KiB/s for 30 s: ";
  slot.spanStart = now;
  slot.spanBytes = bytes;
  return nullptr;
}

void DownloadSlots::Watch(double now) {
  // By index: a completion inside Abort frees its own slot.
  for (std::size_t i = slots_.size(); i-- > 0;) {
    if (!slots_[i].request) continue;
    const char* verdict = Verdict(slots_[i], now);
    if (verdict == nullptr) continue;
    std::shared_ptr<Core::HTTPRequest> request = slots_[i].request;
    Engine::LogConsole::Log(verdict + Core::QuoteOutside(request->Uri().ToString()));
    request->Abort();
    if (slots_[i].request == request) slots_[i] = {};
  }
}

void DownloadSlots::AbortAll() {
  // Abort waits for a body delivery under way and stops later ones: afterwards no handler touches a try's
  // file or the counter.
  const std::vector<Slot> slots = std::exchange(slots_, {});
  for (std::size_t i = slots.size(); i-- > 0;)
    if (slots[i].request) slots[i].request->Abort();
  for (const Slot& slot : slots)
    if (slot.download) slot.download->Abandon();
}
