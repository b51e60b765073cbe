// Live voices of one event, counted per play: every admitted play holds a ticket that is given back once.
#pragma once

#include "core/CallBack.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace Tonalis::Configs {

// A count keyed by play, not by object: a ticket is released once (a second release does nothing), and a
// ticket whose object is gone no longer counts, so a destroyed object cannot hold the event's limits.
// Counting prunes released and orphaned tickets: O(live voices). Main thread only.
class VoiceCounts {
 public:
  struct Entry {
    Engine::Handle<Engine::SceneObject> object;  // the emitting object (the global emitter's for none)
    bool released = false;                       // false; given back
  };
  using Ticket = std::shared_ptr<Entry>;

  // A ticket for one play on `object` (null: the global emitter's object).
  Ticket Take(Engine::SceneObject* object);
  // The same, its release appended to the play's end callback.
  Ticket Take(Engine::SceneObject* object, Core::CallBack<Engine::SceneObject*>& endCallback);
  // The refusal message when the event's voices in all reach `global`, or on `object` reach `perObject`;
  // empty text when neither does.
  std::string LimitReached(Engine::SceneObject* object, int global, int perObject) const;
  static void Release(const Ticket& ticket) {
    if (ticket) ticket->released = true;
  }
  int Global() const;
  int OnObject(Engine::SceneObject* object) const;
  void Clear() { tickets_.clear(); }

 private:
  void Prune() const;
  mutable std::vector<Ticket> tickets_;  // empty; tickets handed out and not yet pruned
};

}  // namespace Tonalis::Configs
