// A pool of reusable objects: a last-in first-out free list with hooks for creation, reuse and disposal.
#pragma once

#include "core/CallBack.h"
#include "core/EmptyValue.h"
#include "core/Logger.h"

#include <concepts>
#include <exception>
#include <utility>
#include <vector>

namespace Core {

// T is a handle to an object (a pointer or a shared pointer); the pool holds the released ones.
// A double release is only reported (in the editor), and the element is then held twice.
// One thread at a time.
template <class T>
class ObjectPool {
 public:
  // `count` is the initial room of the free list, not a number of objects made in advance.
  ObjectPool(int count, CallBackT<T> onInstance, CallBack<T> onGet, CallBack<T> onRelease);
  explicit ObjectPool(int count);

  // Pops the most recently released object; when there is none (or the entry is empty) creates one with
  // OnInstance, which must be set whenever the pool can run empty (unset: an error log and an empty
  // result). Then calls OnGet with the object.
  T Get();
  // Calls OnRelease with the element and pushes it onto the free list.
  void Release(T element);
  // Takes every held object off the free list (last released first) and calls OnDestory with each.
  // CountAll is not changed.
  void Clear();

  const CallBackT<T>& OnInstance() const { return onInstance; }
  void SetOnInstance(CallBackT<T> callBack) { onInstance = std::move(callBack); }
  const CallBack<T>& OnGet() const { return onGet; }
  void SetOnGet(CallBack<T> callBack) { onGet = std::move(callBack); }
  const CallBack<T>& OnRelease() const { return onRelease; }
  void SetOnRelease(CallBack<T> callBack) { onRelease = std::move(callBack); }
  const CallBack<T>& OnDestory() const { return onDestory; }
  void SetOnDestory(CallBack<T> callBack) { onDestory = std::move(callBack); }

  int CountAll() const { return countAll; }
  int CountInactive() const { return static_cast<int>(stack.size()); }
  int CountActive() const { return countAll - CountInactive(); }

 private:
  std::vector<T> stack;     // released objects, top at the back; room for `count` at construction
  CallBackT<T> onInstance;  // empty: the pool cannot create objects
  CallBack<T> onGet;        // empty: nothing is called on Get
  CallBack<T> onRelease;    // empty: nothing is called on Release
  CallBack<T> onDestory;    // empty: nothing is called on Clear
  int countAll = 0;         // objects created by the pool
};

template <class T>
ObjectPool<T>::ObjectPool(int count, CallBackT<T> onInstance, CallBack<T> onGet, CallBack<T> onRelease)
    : onInstance(std::move(onInstance)), onGet(std::move(onGet)), onRelease(std::move(onRelease)) {
  if (count > 0) stack.reserve(static_cast<std::size_t>(count));
}

template <class T>
ObjectPool<T>::ObjectPool(int count) : ObjectPool(count, nullptr, nullptr, nullptr) {}

template <class T>
T ObjectPool<T>::Get() {
  T element{};
  bool popped = false;
  if (!stack.empty()) {
    element = std::move(stack.back());
    stack.pop_back();
    popped = true;
  }
  if (!popped || IsEmptyValue(element)) {
    if (!onInstance) {
      Logger::LogError("ObjectPool.Get: OnInstance is not set");
      return T{};
    }
    element = onInstance();
    ++countAll;
  }
  if (onGet) onGet(element);
  return element;
}

template <class T>
void ObjectPool<T>::Release(T element) {
  if constexpr (std::equality_comparable<T>) {
    if (Logger::isEditor && !stack.empty() && stack.back() == element)
      Logger::LogError("Internal error. Trying to destroy object that is already released to pool.");
  }
  if (onRelease) onRelease(element);
  stack.push_back(std::move(element));
}

template <class T>
void ObjectPool<T>::Clear() {
  // Walk a detached list: an OnDestory that releases into the pool cannot keep the walk going.
  std::vector<T> held;
  held.swap(stack);
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    if (!onDestory) continue;
    try {
      onDestory(*it);
    } catch (...) {
      Logger::LogCurrentException();
    }
  }
  held.clear();
  if (stack.empty()) stack.swap(held);  // keep the free list's room
}

}  // namespace Core
