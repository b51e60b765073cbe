// Base of the system's handles on Android-side classes and objects: disposal state and the live-handle count.
#pragma once

namespace Android {

// A handle holds one reference to the Android side from when it is made until its Dispose (or its
// destruction). LiveCount tells how many are held right now, so tests can show that every handle taken
// was released. Handles move but do not copy; a moved-from handle holds nothing and counts as disposed.
// One thread at a time per handle; the count is atomic.
class JavaHandle {
 public:
  JavaHandle(const JavaHandle&) = delete;
  JavaHandle& operator=(const JavaHandle&) = delete;

  // Handles held now, over all threads.
  static int LiveCount();

  bool IsDisposed() const noexcept { return disposed_; }

 protected:
  JavaHandle() = default;
  JavaHandle(JavaHandle&& other) noexcept;
  JavaHandle& operator=(JavaHandle&& other) noexcept;
  ~JavaHandle();

  // Counts the handle as holding a reference (once).
  void Hold() noexcept;
  // Stops counting it and marks it disposed; later calls do nothing.
  void MarkDisposed() noexcept;
  // Throws ObjectDisposedException naming `type` once disposed.
  void ThrowIfDisposed(const char* type) const;

 private:
  bool held_ = false;      // false; counted in LiveCount
  bool disposed_ = false;  // false until disposed or moved from
};

}  // namespace Android
