// Processor count of the machine, with the test override.
#include "platform/runtime/Environment.h"

#include <atomic>
#include <thread>

namespace Runtime {
namespace {

std::atomic<int> overrideCount{0};  // 0: no override, report the machine's count

}  // namespace

int Environment::ProcessorCount() {
  const int forced = overrideCount.load(std::memory_order_relaxed);
  if (forced > 0) return forced;
  // hardware_concurrency may answer 0 when the count cannot be read.
  const unsigned machine = std::thread::hardware_concurrency();
  return machine == 0 ? 1 : static_cast<int>(machine);
}

void Environment::SetProcessorCount(int count) {
  overrideCount.store(count > 0 ? count : 0, std::memory_order_relaxed);
}

}  // namespace Runtime
