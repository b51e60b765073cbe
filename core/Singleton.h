// Base of the framework's lazily created single instances (not scene components).
#pragma once

#include <memory>

namespace Core {

// T derives from Singleton<T> and has a parameterless constructor (private ones need
// `friend class Singleton<T>;`). Main thread only.
template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  // The instance, created on first access.
  static T& Instance();
  // Calls the instance's Dispose and forgets it; nothing without an instance. The next Instance creates
  // a new one. An instance that Dispose itself replaced (by a nested Destroy and Instance) is kept.
  static void Destroy();

  // Releases what the instance holds; empty in the base.
  virtual void Dispose() {}

 protected:
  Singleton() = default;

 private:
  static inline std::shared_ptr<T> sInstance;  // null until first access and after Destroy
};

template <class T>
T& Singleton<T>::Instance() {
  if (!sInstance) sInstance = std::shared_ptr<T>(new T());
  return *sInstance;
}

template <class T>
void Singleton<T>::Destroy() {
  // Keep the disposed instance alive through Dispose: a nested Destroy there must not free it mid-call.
  std::shared_ptr<T> disposed = sInstance;
  if (!disposed) return;
  disposed->Dispose();
  if (sInstance == disposed) sInstance.reset();
}

}  // namespace Core
