// Benchmark support: the program's global operator new and delete replaced by ones that count every allocation.
//
// Include it in exactly one source file of a benchmark program: it defines the replacement operators, which the
// language does not allow to be inline.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace BenchSupport {

inline std::atomic<std::uint64_t> allocations{0};  // every operator new of the program, any thread

inline void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

inline void* AllocateAligned(std::size_t size, std::align_val_t align) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  const auto alignment = static_cast<std::size_t>(align);
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  if (void* memory = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)) return memory;
  throw std::bad_alloc();
}

}  // namespace BenchSupport

void* operator new(std::size_t size) { return BenchSupport::Allocate(size); }
void* operator new[](std::size_t size) { return BenchSupport::Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return BenchSupport::AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return BenchSupport::AllocateAligned(size, align); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
