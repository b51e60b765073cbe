// The hot update's downloads in flight, one slot each, and the stall guard that aborts them when no byte comes.
#pragma once

#include "launcher/UpdateDownload.h"
#include "net/HTTPRequest.h"

#include <cstdint>
#include <memory>
#include <vector>

// A slot holds one try's request and record. The guard aborts every request once the speed has stayed at
// 0 for more than kStallSeconds of real time; their completions run as usual (inside Abort on the main
// thread) and requeue the files. Main thread.
class DownloadSlots {
 public:
  static constexpr double kStallSeconds = 10;  // real seconds without speed before aborting

  // Puts a try into the first free slot, or a new one; one more in flight.
  void Put(std::shared_ptr<Core::HTTPRequest> request, std::shared_ptr<UpdateDownload> download);
  // The try of `request` completed: its slot is freed when it still holds it (a stall abort may have given
  // the slot to a newer try); one fewer in flight.
  void Completed(const std::shared_ptr<Core::HTTPRequest>& request);
  // Tries put and not completed, whether they still hold a slot or not.
  int InFlight() const { return inFlight_; }

  // The guard watches from `now` (real seconds): a server that never sends a byte is caught as well.
  void Arm(double now);
  // Once a frame, with the smoothed speed in bytes per second. A speed above 0 resets the guard; after
  // more than kStallSeconds without, every request is aborted (newest slot first) and its slot freed, and
  // the guard watches again from `now`. Unarmed, it does nothing.
  void Watch(double now, std::int64_t speed);

  // The shutdown: aborts every request (newest slot first), then discards every try's file and empties
  // the slots. Completions that run meanwhile must not come back to Completed. Idempotent.
  void AbortAll();

 private:
  struct Slot {
    std::shared_ptr<Core::HTTPRequest> request;  // null: the slot is free
    std::shared_ptr<UpdateDownload> download;    // null when free
  };
  std::vector<Slot> slots_;   // empty; indexes are stable, freed slots are reused
  int inFlight_ = 0;          // tries put and not completed
  double lastSpeedTime_ = 0;  // real seconds when the speed was last above 0 or the guard armed; 0: unarmed
};
