// Lists of weak handles to engine objects that configs keep of their live plays and states.
#pragma once

#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"

#include <vector>

namespace Tonalis::detail {

template <class T>
using LiveList = std::vector<Engine::Handle<T>>;

// The entries whose object is still live, in order: a copy the caller may walk while the list changes.
template <class T>
std::vector<T*> Live(const LiveList<T>& list) {
  std::vector<T*> live;
  for (const auto& handle : list)
    if (auto* object = handle.Get()) live.push_back(object);
  return live;
}

// Removes `object` and every entry that is gone.
template <class T>
void Remove(LiveList<T>& list, const T* object) {
  std::erase_if(list, [object](const Engine::Handle<T>& handle) {
    T* live = handle.Get();
    return live == nullptr || live == object;
  });
}

// Empties the list and destroys its live objects now.
template <class T>
void DestroyAll(LiveList<T>& list) {
  const auto live = Live(list);
  list.clear();
  for (auto* object : live) Engine::SceneObject::DestroyNow(object);
}

// Applies `request` with `time` to every live play whose emitter is `emitter`.
template <class Play, class Request>
void ApplyOn(const LiveList<Play>& plays, const Engine::SceneObject* emitter, Request request, float time) {
  for (auto* play : Live(plays))
    if (play->Emitter.Get() == emitter) play->Apply(request, time);
}

}  // namespace Tonalis::detail
