// Completions bound to an engine object: they run only while that object still lives.
#pragma once

#include "platform/engine/Object.h"

#include <memory>
#include <utility>

namespace Core {

namespace detail {
template <class Owner>
concept HasAlive = requires(const Owner& owner) {
  { owner.Alive() } -> std::convertible_to<bool>;
};
}  // namespace detail

// Wraps body(Owner&, args...) into a callable taking args... that holds owner only weakly: once owner is
// destroyed (or, where Owner has Alive(), no longer alive) a call does nothing. The strong reference taken
// for the call keeps owner alive until body returns. body's result is dropped.
template <class Owner, class F>
auto WhileAlive(Owner& owner, F body) {
  std::weak_ptr<Engine::Object> life = owner.weak_from_this();
  return [life = std::move(life), body = std::move(body)](auto&&... args) mutable {
    const std::shared_ptr<Engine::Object> strong = life.lock();
    if (strong == nullptr || strong->IsDestroyed()) return;
    auto& self = static_cast<Owner&>(*strong);
    if constexpr (detail::HasAlive<Owner>)
      if (!self.Alive()) return;
    (void)body(self, std::forward<decltype(args)>(args)...);
  };
}

}  // namespace Core
