// Download slots and the stall guard.
#include "launcher/DownloadSlots.h"

#include "platform/engine/LogConsole.h"

#include <algorithm>
#include <utility>

void DownloadSlots::Put(std::shared_ptr<Core::HTTPRequest> request, std::shared_ptr<UpdateDownload> download) {
  auto slot = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.request == nullptr; });
  if (slot == slots_.end()) slots_.push_back({std::move(request), std::move(download)});
  else *slot = {std::move(request), std::move(download)};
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

void DownloadSlots::Arm(double now) { lastSpeedTime_ = now; }

void DownloadSlots::Watch(double now, std::int64_t speed) {
  if (speed > 0) {
    lastSpeedTime_ = now;
    return;
  }
  if (lastSpeedTime_ <= 0 || now - lastSpeedTime_ <= kStallSeconds) return;
  lastSpeedTime_ = now;
  // By index: a completion inside Abort frees its own slot.
  for (std::size_t i = slots_.size(); i-- > 0;) {
    std::shared_ptr<Core::HTTPRequest> request = slots_[i].request;
    if (!request) continue;
    Engine::LogConsole::Log("Aborted: " + request->Uri().ToString());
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
    if (slot.download) slot.download->Discard();
}
