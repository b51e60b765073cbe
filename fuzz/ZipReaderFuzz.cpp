// libFuzzer target: arbitrary bytes as a package archive, indexed the way BundleSystem indexes one.
#include "package/BundleSystem.h"

#include "platform/runtime/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <vector>

// Failures are thrown by design (corrupt archives); only a crash, a hang, a sanitizer report or an
// indexed entry whose bytes lie outside the archive is a finding. The archive is indexed twice, with
// local headers read through the directory's own stream and through a second one: both walks must agree.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto length = static_cast<std::int64_t>(size);
  Core::BundleSystem::EntryMap shared;
  Core::BundleSystem::EntryMap separate;
  std::vector<std::string> sharedLeftOut;
  std::vector<std::string> separateLeftOut;
  bool sharedOk = false;
  bool separateOk = false;
  try {
    Runtime::MemoryStream stream(bytes);
    sharedLeftOut = Core::BundleSystem::IndexArchive(stream, stream, shared);
    sharedOk = true;
  } catch (const std::exception&) {
  }
  try {
    Runtime::MemoryStream directory(bytes);
    Runtime::MemoryStream local(bytes);
    separateLeftOut = Core::BundleSystem::IndexArchive(directory, local, separate);
    separateOk = true;
  } catch (const std::exception&) {
  }
  if (sharedOk != separateOk) __builtin_trap();
  if (sharedOk) {
    if (shared.size() != separate.size() || sharedLeftOut != separateLeftOut) __builtin_trap();
    for (const auto& [key, entry] : shared) {
      if (entry.offset < 0 || entry.size < 0 || entry.size > length - entry.offset) __builtin_trap();
      bool matched = false;
      const auto [first, last] = separate.equal_range(key);
      for (auto other = first; other != last; ++other) {
        matched = matched || (other->second.name == entry.name && other->second.offset == entry.offset &&
                              other->second.size == entry.size);
      }
      if (!matched) __builtin_trap();
    }
  }
  return 0;
}
