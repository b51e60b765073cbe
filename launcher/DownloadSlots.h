// The hot update's downloads in flight, one slot each, and the guards that abort a download that stalls or crawls.
#pragma once

#include "launcher/UpdateDownload.h"
#include "net/HTTPRequest.h"

#include <cstdint>
#include <memory>
#include <vector>

// A slot holds one try's request and record. Each download is watched on its own from the moment its
// request has a connection (a request waiting for a pooled connection is not held against its server):
// it is aborted when no body byte came for more than kStallSeconds of real time, or when it averaged less
// than kLowSpeedBytesPerSecond over a span of kLowSpeedSeconds. Its completion runs as usual (inside
// Abort on the main thread) and requeues the file. Main thread.
class DownloadSlots {
 public:
  static constexpr double kStallSeconds = 10;                // real seconds without a body byte before aborting
  static constexpr double kLowSpeedSeconds = 30;             // real seconds of one low-speed span
  static constexpr std::int64_t kLowSpeedBytesPerSecond = 1024;  // the least average over a span

  // Puts a try into the first free slot, or a new one; one more in flight. `now`: real seconds.
  void Put(std::shared_ptr<Core::HTTPRequest> request, std::shared_ptr<UpdateDownload> download, double now);
  // The try of `request` completed: its slot is freed when it still holds it (a guard's abort may have
  // given the slot to a newer try); one fewer in flight.
  void Completed(const std::shared_ptr<Core::HTTPRequest>& request);
  // Tries put and not completed, whether they still hold a slot or not.
  int InFlight() const { return inFlight_; }

  // Once a frame, with the real time in seconds: aborts (newest slot first) and frees the slots of the
  // downloads that stalled or crawled, each logged with its address.
  void Watch(double now);

  // The shutdown: aborts every request (newest slot first), then abandons every try (UpdateDownload::
  // Abandon) and empties the slots. Completions that run meanwhile must not come back to Completed.
  // Idempotent.
  void AbortAll();

 private:
  struct Slot {
    std::shared_ptr<Core::HTTPRequest> request;  // null: the slot is free
    std::shared_ptr<UpdateDownload> download;    // null when free
    bool watched = false;                        // the request was seen with a connection
    std::int64_t seenBytes = 0;                  // the download's body bytes at the last Watch
    double lastByteTime = 0;                     // real seconds: bytes last seen coming, or the watch began
    double spanStart = 0;                        // real seconds: the low-speed span began
    std::int64_t spanBytes = 0;                  // the download's body bytes when the span began
  };
  // Why the slot's download is to be aborted now; null when it is not.
  static const char* Verdict(Slot& slot, double now);

  std::vector<Slot> slots_;  // empty; indexes are stable, freed slots are reused
  int inFlight_ = 0;         // tries put and not completed
};
