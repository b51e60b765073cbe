// Facts about the machine the run time reports: the processor count, overridable for tests.
#pragma once

namespace Runtime {

// Thread-safe; every call is one atomic load or store.
class Environment {
 public:
  // Number of processors of the machine (std::thread::hardware_concurrency), at least 1; the override
  // when one is set.
  static int ProcessorCount();

  // Makes ProcessorCount report `count` (for tests); 0 or a negative count returns to the real value.
  // The thread pool reads the count once, when its first threads start.
  static void SetProcessorCount(int count);
};

}  // namespace Runtime
