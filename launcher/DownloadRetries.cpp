// The pauses, server rotation and failure bound of the hot update's failed files.
#include "launcher/DownloadRetries.h"

#include <algorithm>
#include <cmath>
#include <utility>

bool DownloadRetries::Failed(AssetFileInfo info, std::size_t baseIndex, std::size_t servers, double now) {
  Failures& failures = failures_[info.Path];
  failures.count += 1;
  failures.lastBase = baseIndex;
  const double pause = std::min(kMaxPauseSeconds, kFirstPauseSeconds * std::ldexp(1.0, std::min(failures.count - 1, 30)));
  waiting_.push_back({std::move(info), now + pause});
  return failures.count >= kFailuresPerServer * static_cast<int>(std::max<std::size_t>(servers, 1));
}

void DownloadRetries::Succeeded(const std::string& path) { failures_.erase(path); }

void DownloadRetries::TakeReady(double now, std::vector<AssetFileInfo>& waitings) {
  // Marked and swept in one pass: the order of those still waiting is kept.
  auto waiting = std::stable_partition(waiting_.begin(), waiting_.end(), [now](const Pending& p) { return p.readyAt > now; });
  for (auto it = waiting; it != waiting_.end(); ++it) waitings.push_back(std::move(it->info));
  waiting_.erase(waiting, waiting_.end());
}

std::optional<std::size_t> DownloadRetries::NextBase(const std::string& path, std::size_t servers) const {
  auto found = failures_.find(path);
  if (found == failures_.end() || servers == 0) return std::nullopt;
  return (found->second.lastBase + 1) % servers;
}

void DownloadRetries::Restart() {
  for (auto& [path, failures] : failures_) failures.count = 0;
  for (Pending& pending : waiting_) pending.readyAt = 0;
}
