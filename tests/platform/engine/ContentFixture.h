// Test helpers of the engine's content tests: bundle files from JSON specifications and a probing stream.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/FrameDriver.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/MemoryStream.h"
#include "platform/runtime/ThreadPool.h"
#include "tests/support/EngineFixture.h"
#include "tools/content/AssetEncoder.h"
#include "tools/content/BundleWriter.h"

namespace ContentFixture {

using Bytes = std::vector<std::uint8_t>;
using nlohmann::json;

// The bundle `name` holding `assets` (asset specifications as the content builder takes them);
// references may name the assets of `others` (bundle name -> asset specifications).
inline Bytes BuildBundle(const std::string& name, const json& assets, const std::map<std::string, json>& others = {}) {
  Tools::AssetCatalog catalog;
  auto add = [&](const std::string& bundle, const json& list) {
    catalog.AddBundle(bundle, {});
    for (const auto& asset : list) catalog.Add(bundle, asset.at("name"), Tools::ParseAssetType(asset.at("type")));
  };
  add(name, assets);
  for (const auto& [bundle, list] : others) add(bundle, list);
  Tools::BundleWriter writer(name);
  for (const auto& spec : assets) {
    auto asset = Tools::EncodeAsset(spec, name, catalog, ".");
    writer.Add(asset.kind, asset.name, asset.references, asset.body);
  }
  return writer.Finish();
}

// What a ProbeStream saw; shared with the test, which may read it while pool work runs.
struct Probe {
  std::atomic<int> reads{0};          // Read calls
  std::atomic<int> offMainReads{0};   // Read calls made off the main thread
  std::atomic<int> largestRead{0};    // the largest buffer asked for
  std::atomic<int> failAtRead{0};     // 0: never; else the Read call (from 1) that throws IOException
  std::atomic<bool> closed{false};    // the stream was closed
};

// A read-only, seekable stream over bytes that reports its reads to a Probe and can fail the Nth one.
class ProbeStream : public Runtime::Stream {
 public:
  ProbeStream(Bytes bytes, std::shared_ptr<Probe> probe) : memory_(bytes), probe_(std::move(probe)) {}
  ~ProbeStream() override { Close(); }

  bool CanRead() const override { return !IsDisposed(); }
  bool CanSeek() const override { return !IsDisposed(); }
  bool CanWrite() const override { return false; }
  std::int64_t Length() const override { return memory_.Length(); }
  std::int64_t Position() const override { return memory_.Position(); }
  void SetPosition(std::int64_t position) override { memory_.SetPosition(position); }
  std::int64_t Seek(std::int64_t offset, Runtime::SeekOrigin origin) override { return memory_.Seek(offset, origin); }
  void SetLength(std::int64_t) override { throw Runtime::NotSupportedException(); }
  int Read(std::span<std::uint8_t> buffer) override {
    ThrowIfDisposed();
    const int call = ++probe_->reads;
    if (!Engine::FrameDriver::IsMainThread()) ++probe_->offMainReads;
    int size = static_cast<int>(buffer.size());
    for (int seen = probe_->largestRead; size > seen && !probe_->largestRead.compare_exchange_weak(seen, size);) {
    }
    if (call == probe_->failAtRead) throw Runtime::IOException("injected read failure");
    return memory_.Read(buffer);
  }
  void Write(std::span<const std::uint8_t>) override { throw Runtime::NotSupportedException(); }
  void Flush() override {}

 protected:
  void DisposeCore() override { probe_->closed = true; }

 private:
  Runtime::MemoryStream memory_;
  std::shared_ptr<Probe> probe_;
};

inline std::unique_ptr<Runtime::Stream> StreamOf(const Bytes& bytes, std::shared_ptr<Probe> probe = nullptr) {
  if (probe == nullptr) probe = std::make_shared<Probe>();
  return std::make_unique<ProbeStream>(bytes, std::move(probe));
}

// Lets pool work finish, then runs one frame: what finished is completed in it.
inline void FinishWorkAndStep() {
  Runtime::ThreadPool::WaitForIdle();
  Engine::FrameDriver::Step();
}

}  // namespace ContentFixture
