// The engine's content state and the asynchronous-operation queue.
#include "platform/engine/ContentState.h"

#include <algorithm>

#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetSource.h"
#include "platform/engine/Caching.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/ThreadPool.h"

namespace Engine::detail {

// Tracks loaded bundles, kept assets and the built-in source, and carries asynchronous operations
// from background work to completion on the main thread. Start tags an operation with the current
// generation and runs its work, Finished queues it under the lock, and Pump later completes it.
// Reset raises the generation, so a result still on its way from the pool is refused. Assets are
// marked destroyed before they release their references, so a repeated destroy does nothing.
void AssetAccess::Destroy(Asset& asset) {
  if (asset.IsDestroyed()) return;
  asset.MarkDestroyed();
  asset.ReleaseReferences();
}

ContentState& ContentState::Get() {
  // Never destroyed: pool work may still finish while the process exits.
  static ContentState* state = new ContentState();
  return *state;
}

std::shared_ptr<AssetSource> ContentState::FindSource(std::string_view name) const {
  for (const auto& bundle : bundles)
    if (bundle->Name() == name) return bundle->source_;
  return nullptr;
}

std::shared_ptr<AssetSource> ContentState::SourceOf(const AssetBundle& bundle) { return bundle.source_; }

void ContentState::RemoveBundle(const AssetBundle& bundle) {
  bundles.erase(std::remove_if(bundles.begin(), bundles.end(),
                               [&](const std::shared_ptr<AssetBundle>& b) { return b.get() == &bundle; }),
                bundles.end());
}

void ContentState::Start(const std::shared_ptr<AsyncOperation>& operation, std::function<void()> work,
                         std::function<void()> finish) {
  // Captured before the work starts, so that a Reset during the work makes Finished drop the
  // result.
  std::uint64_t generation;
  {
    std::lock_guard<std::mutex> guard(finishedLock_);
    generation = generation_;
  }
  operation->generation_ = generation;
  operation->finish_ = std::move(finish);
  if (!work) {
    Finished(operation, generation);
    return;
  }
  auto run = [this, operation, work = std::move(work), generation](std::any) {
    // Work that throws is logged and still reaches Finished, so finish runs even when the work
    // left no result.
    try {
      work();
    } catch (...) {
      LogConsole::LogException("Asynchronous engine work: " + Runtime::CurrentExceptionText());
    }
    Finished(operation, generation);
  };
  if (!Runtime::ThreadPool::QueueUserWorkItem(run)) run({});
}

void ContentState::Finished(const std::shared_ptr<AsyncOperation>& operation, std::uint64_t generation) {
  std::lock_guard<std::mutex> guard(finishedLock_);
  if (generation == generation_) finished_.push_back(operation);
}

void ContentState::Complete(AsyncOperation& operation) {
  auto finish = std::move(operation.finish_);
  operation.finish_ = nullptr;
  if (finish) {
    try {
      finish();
    } catch (...) {
      LogConsole::LogException("Completing an asynchronous operation: " + Runtime::CurrentExceptionText());
    }
  }
  // Set after finish has run, even if it threw, so callbacks see a done operation.
  operation.done_ = true;
  auto callbacks = std::move(operation.completed_);
  operation.completed_.clear();
  for (auto& callback : callbacks) {
    try {
      callback(operation);
    } catch (...) {
      LogConsole::LogException("A completion callback: " + Runtime::CurrentExceptionText());
    }
  }
}

void ContentState::Pump() {
  std::vector<std::shared_ptr<AsyncOperation>> batch;
  std::uint64_t generation;
  {
    std::lock_guard<std::mutex> guard(finishedLock_);
    // Taking the whole batch lets Complete run without the lock, which Start and Finished need
    // when a callback starts another operation.
    batch.swap(finished_);
    generation = generation_;
  }
  const int frame = Time::FrameCount();
  std::vector<std::shared_ptr<AsyncOperation>> later;  // started in this frame: their turn is the next one
  for (auto& operation : batch) {
    {
      std::lock_guard<std::mutex> guard(finishedLock_);
      if (generation_ != generation) return;  // a callback reset the engine: the rest is dropped
    }
    if (operation->generation_ != generation) continue;
    // An operation started in frame 7 is held back while the count is 7 and completes in frame 8
    // at the earliest.
    if (operation->startFrame_ >= frame) {
      later.push_back(operation);
      continue;
    }
    Complete(*operation);
  }
  std::lock_guard<std::mutex> guard(finishedLock_);
  // Held-back operations go in front of those that finished during this pump, which keeps their
  // order.
  if (generation_ == generation) finished_.insert(finished_.begin(), later.begin(), later.end());
}

int ContentState::SweepUnused() {
  int total = 0;
  // Destroying one asset can free another. If kept holds B and then A, and A holds the last other
  // reference to B, the first pass destroys A, the second B, and the third finds nothing, for a
  // total of 2.
  for (int swept = -1; swept != 0;) {
    swept = 0;
    for (const auto& bundle : bundles)
      if (bundle->source_ != nullptr) swept += bundle->source_->SweepUnused();
    if (builtin != nullptr) swept += builtin->SweepUnused();
    for (auto& asset : kept) {
      // A count of 1 means that only this list still holds the asset.
      if (asset.use_count() > 1) continue;
      AssetAccess::Destroy(*asset);
      asset.reset();
      ++swept;
    }
    kept.erase(std::remove(kept.begin(), kept.end(), nullptr), kept.end());
    total += swept;
  }
  return total;
}

void ContentState::Reset() {
  {
    std::lock_guard<std::mutex> guard(finishedLock_);
    ++generation_;
    finished_.clear();
  }
  // The copy keeps the walk valid, and each bundle alive, even if unloading removes the bundle
  // from the list.
  auto loaded = bundles;
  for (auto& bundle : loaded) bundle->Unload(true);
  bundles.clear();
  auto keptAssets = std::move(kept);
  kept.clear();
  for (auto& asset : keptAssets) AssetAccess::Destroy(*asset);
  if (builtin != nullptr) builtin->DestroyLoaded();
  builtin.reset();
  SceneManager::Reset();
  Caching::Reset();
}

}  // namespace Engine::detail
