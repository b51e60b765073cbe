// A built-in key loaded on first use and shared with every reader, for the scramblers that use one.
#pragma once

#include "data/BuiltInKey.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>

namespace Core {

// Holds ClientData::LoadKey<N>(owner, fileName, variable): the file the environment setting names, else
// the embedded data file, read by the first Get. A reader keeps the key it got while Set or Reset replace
// it for later readers. Safe from any thread; the first Get reads the file under the lock, so concurrent
// first readers read it once.
template <std::size_t N>
class LazyKey {
 public:
  using Key = std::array<std::uint8_t, N>;

  // The texts are kept as views: they name static texts.
  LazyKey(std::string_view owner, std::string_view fileName, const char* variable)
      : owner(owner), fileName(fileName), variable(variable) {}

  std::shared_ptr<const Key> Get() {
    std::lock_guard lock(mutex);
    if (!key) key = ClientData::LoadKey<N>(owner, fileName, variable);
    return key;
  }

  // Replaces the key (for programs that read it from their own settings).
  void Set(std::span<const std::uint8_t, N> bytes) {
    auto copy = std::make_shared<Key>();
    std::copy(bytes.begin(), bytes.end(), copy->begin());
    std::lock_guard lock(mutex);
    key = std::move(copy);
  }

  // Forgets the key, so that the next Get reads it again.
  void Reset() {
    std::lock_guard lock(mutex);
    key.reset();
  }

 private:
  std::mutex mutex;               // guards `key`
  std::shared_ptr<const Key> key;  // null until the first Get, and after Reset
  std::string_view owner;         // who reports a bad setting on stderr ("CustomEncryption")
  std::string_view fileName;      // the embedded data file ("byte_scrambler.key")
  const char* variable;           // the environment setting naming a replacement file
};

}  // namespace Core
