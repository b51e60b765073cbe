// Disposal state and the live-handle count of Android handles.
#include "platform/android/JavaHandle.h"

#include "platform/runtime/Exceptions.h"

#include <atomic>
#include <utility>

namespace Android {
namespace {

std::atomic<int>& Live() {
  static std::atomic<int> live{0};
  return live;
}

}  // namespace

int JavaHandle::LiveCount() { return Live().load(); }

JavaHandle::JavaHandle(JavaHandle&& other) noexcept
    : held_(std::exchange(other.held_, false)), disposed_(std::exchange(other.disposed_, true)) {}

JavaHandle& JavaHandle::operator=(JavaHandle&& other) noexcept {
  if (this != &other) {
    MarkDisposed();
    held_ = std::exchange(other.held_, false);
    disposed_ = std::exchange(other.disposed_, true);
  }
  return *this;
}

JavaHandle::~JavaHandle() { MarkDisposed(); }

void JavaHandle::Hold() noexcept {
  if (held_) return;
  held_ = true;
  Live().fetch_add(1);
}

void JavaHandle::MarkDisposed() noexcept {
  if (held_) Live().fetch_sub(1);
  held_ = false;
  disposed_ = true;
}

void JavaHandle::ThrowIfDisposed(const char* type) const {
  if (disposed_) throw Runtime::ObjectDisposedException(type, "Cannot access a disposed object.");
}

}  // namespace Android
