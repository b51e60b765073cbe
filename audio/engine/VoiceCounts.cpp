// Per-play voice counts of an event.
#include "audio/engine/VoiceCounts.h"

#include "audio/components/GlobalAudioEmitter.h"
#include "platform/engine/SceneObject.h"

#include <algorithm>

namespace Tonalis::Configs {
namespace {

// Counts an event's live plays through shared tickets: Take adds one, Release only marks it, and
// the next count prunes it. Nothing is reserved by LimitReached, so a caller asks first and takes
// afterwards. A null or destroyed object is replaced by the global emitter's here, for taking and
// counting alike, so both sides agree on the key.
Engine::SceneObject* Counted(Engine::SceneObject* object) {
  if (object == nullptr || object->IsDestroyed()) return Components::GlobalAudioEmitter::SceneObject();
  return object;
}

}  // namespace

VoiceCounts::Ticket VoiceCounts::Take(Engine::SceneObject* object) {
  auto ticket = std::make_shared<Entry>();
  ticket->object = Engine::Handle<Engine::SceneObject>(Counted(object));
  tickets_.push_back(ticket);
  return ticket;
}

VoiceCounts::Ticket VoiceCounts::Take(Engine::SceneObject* object, Core::CallBack<Engine::SceneObject*>& endCallback) {
  Ticket ticket = Take(object);
  // The callback owns the ticket and not this counter, so it may run after the counter is gone.
  endCallback += Core::CallBack<Engine::SceneObject*>([ticket](Engine::SceneObject*) { Release(ticket); });
  return ticket;
}

std::string VoiceCounts::LimitReached(Engine::SceneObject* object, int global, int perObject) const {
  // Reaching the limit refuses: with a limit of 2 and two live voices, the third play is turned
  // away.
  if (Global() >= global) return "Global voice limit of " + std::to_string(global) + " reaches";
  if (OnObject(object) >= perObject) return "GameObject voice limit of " + std::to_string(perObject) + " reaches";
  return {};
}

void VoiceCounts::Prune() const {
  std::erase_if(tickets_, [](const Ticket& t) { return t->released || t->object.Get() == nullptr; });
}

int VoiceCounts::Global() const {
  Prune();
  return static_cast<int>(tickets_.size());
}

int VoiceCounts::OnObject(Engine::SceneObject* object) const {
  Prune();
  Engine::SceneObject* counted = Counted(object);
  if (counted == nullptr) return 0;
  return static_cast<int>(std::count_if(tickets_.begin(), tickets_.end(),
                                        [counted](const Ticket& t) { return t->object.Get() == counted; }));
}

}  // namespace Tonalis::Configs
