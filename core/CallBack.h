// Callback values: immutable lists of functions, each optionally bound to a target object.
#pragma once

#include <any>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Core {

// The framework's "object": any value. Argument arrays of events and CallBack<> are arrays of it.
using Object = std::any;
using ObjectArray = std::vector<Object>;

namespace detail {

// Identity of the function an entry calls: the callable's type plus the bytes of a function or member pointer.
struct MethodId {
  const std::type_info* type = nullptr;           // type of the pointer or closure; null for none
  std::array<unsigned char, 2 * sizeof(void*)> bytes{};  // the pointer's bytes; zero for a closure

  bool operator==(const MethodId& other) const {
    if (bytes != other.bytes) return false;
    if (type == other.type) return true;
    return type != nullptr && other.type != nullptr && *type == *other.type;
  }
};

template <class P>
MethodId MakeMethodId(const P& pointer) {
  static_assert(sizeof(P) <= sizeof(MethodId::bytes), "method pointer larger than expected");
  MethodId id;
  id.type = &typeid(P);
  std::memcpy(id.bytes.data(), &pointer, sizeof(P));
  return id;
}

template <class F>
MethodId MakeClosureId() {
  MethodId id;
  id.type = &typeid(F);
  return id;
}

// A weak link to the target when it is owned by a shared_ptr (directly, or through enable_shared_from_this).
template <class T>
std::weak_ptr<const void> LifeOf(T* target) {
  if constexpr (requires { target->weak_from_this(); }) {
    std::weak_ptr<const void> life = target->weak_from_this();
    return life;
  } else {
    return {};
  }
}

template <class T>
bool Tracks(T* target) {
  if constexpr (requires { target->weak_from_this(); }) {
    return !target->weak_from_this().expired();
  } else {
    return false;
  }
}

template <class... T>
struct CallBackSignature {
  using type = void(T...);
};
template <>
struct CallBackSignature<> {
  using type = void(const ObjectArray&);
};

}  // namespace detail

template <class Signature>
class Delegate;

// A callable value holding one or more functions, invoked in the order they were combined.
// Each entry may be bound to a target; a target owned by a shared_ptr is held weakly, and once it has
// expired the entry counts as unbound and is skipped. Two values are equal when they hold the same
// functions with the same targets, in the same order. Copies share the immutable entry list.
template <class R, class... A>
class Delegate<R(A...)> {
 public:
  struct Entry {
    const void* target = nullptr;        // identity of the bound object; null for a static function
    detail::MethodId method;             // identity of the function
    std::function<R(A...)> thunk;        // calls the function on the target
    std::weak_ptr<const void> life;      // liveness of the target, when `tracked`
    bool tracked = false;                // true when the target's lifetime is known through `life`

    bool Alive() const { return !tracked || !life.expired(); }
    bool SameAs(const Entry& other) const { return target == other.target && method == other.method; }
  };

  Delegate() = default;
  Delegate(std::nullptr_t) {}

  // A static function: no target.
  Delegate(R (*function)(A...)) {
    if (function == nullptr) return;
    Entry entry;
    entry.method = detail::MakeMethodId(function);
    entry.thunk = function;
    entries_ = std::make_shared<const std::vector<Entry>>(std::vector<Entry>{std::move(entry)});
  }

  // A method of a target the caller keeps alive, or one owned through enable_shared_from_this.
  template <class T, class M>
    requires std::is_member_function_pointer_v<M>
  Delegate(T* target, M method) {
    Entry entry;
    entry.target = static_cast<const void*>(target);
    entry.method = detail::MakeMethodId(method);
    entry.thunk = [target, method](A... args) -> R { return (target->*method)(std::forward<A>(args)...); };
    entry.tracked = detail::Tracks(target);
    if (entry.tracked) entry.life = detail::LifeOf(target);
    entries_ = std::make_shared<const std::vector<Entry>>(std::vector<Entry>{std::move(entry)});
  }

  // A method of a shared target, held weakly.
  template <class T, class M>
    requires std::is_member_function_pointer_v<M>
  Delegate(const std::shared_ptr<T>& target, M method) : Delegate(target.get(), method) {
    if (target) Track(target);
  }

  // A closure bound to a target: identified by the closure's type and the target.
  template <class T, class F>
    requires(!std::is_member_function_pointer_v<std::decay_t<F>> && std::is_invocable_r_v<R, F&, A...>)
  Delegate(T* target, F&& closure) {
    Entry entry;
    entry.target = static_cast<const void*>(target);
    if constexpr (std::is_pointer_v<std::decay_t<F>>)
      entry.method = detail::MakeMethodId(closure);  // a function pointer: identified by its address
    else
      entry.method = detail::MakeClosureId<std::decay_t<F>>();
    entry.thunk = std::forward<F>(closure);
    entry.tracked = detail::Tracks(target);
    if (entry.tracked) entry.life = detail::LifeOf(target);
    entries_ = std::make_shared<const std::vector<Entry>>(std::vector<Entry>{std::move(entry)});
  }

  template <class T, class F>
    requires(!std::is_member_function_pointer_v<std::decay_t<F>> && std::is_invocable_r_v<R, F&, A...>)
  Delegate(const std::shared_ptr<T>& target, F&& closure) : Delegate(target.get(), std::forward<F>(closure)) {
    if (target) Track(target);
  }

  // A closure without a target: invoked by the main-thread queue, skipped by events and timers.
  template <class F>
    requires(!std::is_pointer_v<std::decay_t<F>> && !std::is_same_v<std::decay_t<F>, Delegate> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t> && std::is_invocable_r_v<R, F&, A...>)
  Delegate(F&& closure) {
    Entry entry;
    entry.method = detail::MakeClosureId<std::decay_t<F>>();
    entry.thunk = std::forward<F>(closure);
    entries_ = std::make_shared<const std::vector<Entry>>(std::vector<Entry>{std::move(entry)});
  }

  explicit operator bool() const { return entries_ != nullptr; }
  bool IsEmpty() const { return entries_ == nullptr; }

  // Whether the last function is bound to a live target (the value events and timers test).
  bool HasTarget() const {
    if (!entries_) return false;
    const Entry& last = entries_->back();
    return last.target != nullptr && last.Alive();
  }

  // The last function's target, or null.
  const void* Target() const { return entries_ ? entries_->back().target : nullptr; }

  std::size_t Count() const { return entries_ ? entries_->size() : 0; }

  // Calls every entry whose target is alive, in order; the result is the last call's (or R{} when none ran).
  // A failing function propagates to the caller and stops the walk.
  R operator()(A... args) const {
    auto keep = entries_;  // the list stays valid even if a call reassigns this value
    if constexpr (std::is_void_v<R>) {
      if (!keep) return;
      for (const Entry& entry : *keep) {
        std::shared_ptr<const void> hold;
        if (entry.tracked && !(hold = entry.life.lock())) continue;
        entry.thunk(args...);
      }
    } else {
      R result{};
      if (!keep) return result;
      for (const Entry& entry : *keep) {
        std::shared_ptr<const void> hold;
        if (entry.tracked && !(hold = entry.life.lock())) continue;
        result = entry.thunk(args...);
      }
      return result;
    }
  }
  R Invoke(A... args) const { return (*this)(std::forward<A>(args)...); }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    if (a.entries_ == b.entries_) return true;
    if (a.Count() != b.Count()) return false;
    for (std::size_t i = 0; i < a.Count(); ++i)
      if (!(*a.entries_)[i].SameAs((*b.entries_)[i])) return false;
    return true;
  }
  friend bool operator==(const Delegate& a, std::nullptr_t) { return a.IsEmpty(); }

  // Combining appends the other's functions.
  friend Delegate operator+(const Delegate& a, const Delegate& b) {
    if (!a) return b;
    if (!b) return a;
    std::vector<Entry> all(*a.entries_);
    all.insert(all.end(), b.entries_->begin(), b.entries_->end());
    return Delegate(std::move(all));
  }
  Delegate& operator+=(const Delegate& other) { return *this = *this + other; }

  // Removing takes out the last occurrence of the other's whole list; nothing when it does not occur.
  friend Delegate operator-(const Delegate& a, const Delegate& b) {
    if (!a || !b || b.Count() > a.Count()) return a;
    const auto& x = *a.entries_;
    const auto& y = *b.entries_;
    for (std::size_t start = x.size() - y.size() + 1; start-- > 0;) {
      bool match = true;
      for (std::size_t i = 0; i < y.size() && match; ++i) match = x[start + i].SameAs(y[i]);
      if (!match) continue;
      std::vector<Entry> rest(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(start));
      rest.insert(rest.end(), x.begin() + static_cast<std::ptrdiff_t>(start + y.size()), x.end());
      return Delegate(std::move(rest));
    }
    return a;
  }
  Delegate& operator-=(const Delegate& other) { return *this = *this - other; }

  const std::vector<Entry>* Entries() const { return entries_.get(); }

 private:
  explicit Delegate(std::vector<Entry> entries) {
    if (!entries.empty()) entries_ = std::make_shared<const std::vector<Entry>>(std::move(entries));
  }

  template <class T>
  void Track(const std::shared_ptr<T>& target) {
    std::vector<Entry> one(*entries_);
    one.front().life = std::shared_ptr<const void>(target);
    one.front().tracked = true;
    entries_ = std::make_shared<const std::vector<Entry>>(std::move(one));
  }

  std::shared_ptr<const std::vector<Entry>> entries_;  // null when empty; never an empty list
};

using CallBack0 = Delegate<void()>;
// CallBack<> takes an argument array; CallBack<T...> takes one to three typed arguments.
template <class... T>
using CallBack = Delegate<typename detail::CallBackSignature<T...>::type>;
using CallBackBool0 = Delegate<bool()>;
template <class... T>
using CallBackBool = Delegate<bool(T...)>;
template <class T>
using CallBackT = Delegate<T()>;

}  // namespace Core
