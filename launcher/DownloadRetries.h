// The hot update's failed files: each waits a pause that grows with its failures, its next try goes to the next content server, and enough failures on every server call for the player.
#pragma once

#include "launcher/AssetFileInfo.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// A file that failed waits min(kMaxPauseSeconds, kFirstPauseSeconds x 2^(failures - 1)) of real time
// before it is tried again, on the base URL after the one it failed on, so its tries go round every
// server. Once it has failed kFailuresPerServer times per server, Failed says the player is to choose;
// the player's retry starts the round again (Restart). A file that succeeds is forgotten. Main thread.
class DownloadRetries {
 public:
  static constexpr double kFirstPauseSeconds = 1;  // the pause after a file's first failure
  static constexpr double kMaxPauseSeconds = 30;   // the longest pause
  static constexpr int kFailuresPerServer = 3;     // failures of one file per server before the player chooses

  // A try of `info` on base URL `baseIndex` of `servers` failed at `now` (real seconds): the file waits
  // its pause. True when the file has now failed kFailuresPerServer x `servers` times since the last
  // Restart.
  bool Failed(AssetFileInfo info, std::size_t baseIndex, std::size_t servers, double now);
  // The file of `path` is in place: its failures are forgotten.
  void Succeeded(const std::string& path);
  // Appends the files whose pause is over at `now` to `waitings`, which takes them next.
  void TakeReady(double now, std::vector<AssetFileInfo>& waitings);
  // The base URL of a file that failed before: the one after the base it failed on last; none otherwise.
  std::optional<std::size_t> NextBase(const std::string& path, std::size_t servers) const;
  // The player's retry: every failure count is forgotten and every waiting file is ready at once.
  void Restart();
  // Files waiting for their pause.
  std::size_t Waiting() const { return waiting_.size(); }

 private:
  struct Failures {
    int count = 0;              // failures since the last Restart
    std::size_t lastBase = 0;   // the base URL of the last failure
  };
  struct Pending {
    AssetFileInfo info;  // the file's line
    double readyAt = 0;  // real seconds when its pause is over
  };
  std::unordered_map<std::string, Failures> failures_;  // by path; a file in place has no entry
  std::vector<Pending> waiting_;                         // in the order they failed
};
