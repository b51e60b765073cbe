// The global publish and subscribe registry of the game logic, keyed by enumeration values; main thread only.
#pragma once

#include "core/CallBack.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace Core {

// A key is an enumeration value: equal numbers of different enumerations are different events.
// Subscribers receive the dispatched argument array; only callbacks bound to a live target are called,
// last added first. Removing during a dispatch empties the entry, and the walk drops it when it passes.
// Safe to re-enter from a subscriber (add, remove, dispatch).
class GlobalEvent {
 public:
  // Appends the callback to the list of `type`. In the editor (Logger::isEditor) an equal callback already
  // in the list is not added again: "AddEvent: target event CallBack already exists ! type: {0}" is logged.
  // An empty callback is ignored.
  template <class E>
    requires std::is_enum_v<E>
  static void AddEvent(E type, CallBack<> callBack) {
    Add(KeyOf(type), std::move(callBack));
  }
  // Removes the most recently added entry equal to the callback (only that one).
  template <class E>
    requires std::is_enum_v<E>
  static void RemoveEvent(E type, const CallBack<>& callBack) {
    Remove(KeyOf(type), callBack);
  }
  // Removes the whole list of `type`; a dispatch of it in progress finishes over the removed list.
  template <class E>
    requires std::is_enum_v<E>
  static void RemoveAllEvent(E type) {
    RemoveAll(KeyOf(type));
  }
  // Calls the subscribers of `type` with `args`, last added first. A subscriber that throws is reported
  // through Logger::LogException and the others are still called. Subscribers added meanwhile are first
  // called by the next dispatch; one removed before its turn is not called.
  template <class E>
    requires std::is_enum_v<E>
  static void DispatchEvent(E type, const ObjectArray& args) {
    Dispatch(KeyOf(type), args);
  }
  // Whether the list of `type` holds an entry equal to the callback.
  template <class E>
    requires std::is_enum_v<E>
  static bool Contains(E type, const CallBack<>& callBack) {
    return Has(KeyOf(type), callBack);
  }
  // Removes all lists.
  static void Dispose();

 private:
  struct EventKey {
    std::type_index type;  // the enumeration
    std::int64_t value;    // its value
    bool operator==(const EventKey&) const = default;
  };
  struct EventKeyHash {
    std::size_t operator()(const EventKey& key) const;
  };
  struct Registry;
  static Registry& registry();

  template <class E>
  static EventKey KeyOf(E type) {
    return {std::type_index(typeid(E)), static_cast<std::int64_t>(type)};
  }

  static void Add(const EventKey& key, CallBack<> callBack);
  static void Remove(const EventKey& key, const CallBack<>& callBack);
  static void RemoveAll(const EventKey& key);
  static void Dispatch(const EventKey& key, const ObjectArray& args);
  static bool Has(const EventKey& key, const CallBack<>& callBack);
};

}  // namespace Core
