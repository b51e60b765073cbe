// Sound banks: list upkeep and the synchronous load of a held bank.
#include "audio/engine/SoundBank.h"

#include "audio/engine/BankManager.h"
#include "audio/engine/ConfigFields.h"

#include <algorithm>

namespace Tonalis::Configs {
namespace {

// Keeps a bank's lists of events and controllers and passes loading and unloading on to the bank
// manager. The templates hold the list rules once, so both lists are treated alike: an entry
// counts as live only if AudioConfig::IsLive accepts it, and registering compares pointers, not
// names. Deserialize replaces both lists.
template <class T>
bool AnyLive(const std::vector<std::shared_ptr<T>>& list) {
  return std::any_of(list.begin(), list.end(), [](const auto& entry) { return AudioConfig::IsLive(entry.get()); });
}

template <class T>
void DropDead(std::vector<std::shared_ptr<T>>& list) {
  std::erase_if(list, [](const auto& entry) { return !AudioConfig::IsLive(entry.get()); });
}

// Dead entries compare as equal to each other and after any live one, which keeps the ordering
// consistent as std::stable_sort requires: B, null, A becomes A, B, null. Entries that tie keep
// their order.
template <class T>
void SortByName(std::vector<std::shared_ptr<T>>& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    if (!AudioConfig::IsLive(a.get())) return false;
    if (!AudioConfig::IsLive(b.get())) return true;
    return a->CompareTo(b.get()) < 0;
  });
}

// A null entry is refused, and an entry already listed is not added again.
template <class T>
void AddOnce(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& entry) {
  if (entry != nullptr && std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
}

// Takes out the first match only and leaves the list alone when there is none.
template <class T>
void RemoveOne(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& entry) {
  auto found = std::find(list.begin(), list.end(), entry);
  if (found != list.end()) list.erase(found);
}

}  // namespace

// The bank must be owned by a shared_ptr, or shared_from_this throws. The cast is needed because
// it returns a pointer to a base type.
void SoundBank::Load(Engine::SceneObject* sceneObject) {
  if (IsValid()) BankManager::LoadBank(std::static_pointer_cast<SoundBank>(shared_from_this()), sceneObject);
}

void SoundBank::Unload(Engine::SceneObject* sceneObject) {
  if (IsValid()) BankManager::UnloadBank(std::static_pointer_cast<SoundBank>(shared_from_this()), sceneObject);
}

void SoundBank::CleanUp() {
  DropDead(AudioEvents);
  DropDead(AudioControllers);
}

bool SoundBank::IsValid() const { return AnyLive(AudioEvents) || AnyLive(AudioControllers); }

void SoundBank::Sort() {
  SortByName(AudioEvents);
  SortByName(AudioControllers);
}

void SoundBank::RegisterEvent(const std::shared_ptr<AudioEvent>& event) { AddOnce(AudioEvents, event); }
void SoundBank::UnregisterEvent(const std::shared_ptr<AudioEvent>& event) { RemoveOne(AudioEvents, event); }
void SoundBank::RegisterController(const std::shared_ptr<AudioController>& controller) { AddOnce(AudioControllers, controller); }
void SoundBank::UnRegisterController(const std::shared_ptr<AudioController>& controller) {
  RemoveOne(AudioControllers, controller);
}

void SoundBank::Deserialize(const Engine::SerializedFields& fields) {
  UseLoadCounter = fields.GetBool("UseLoadCounter", UseLoadCounter);
  AudioEvents = detail::GetAssetList<AudioEvent>(fields, "AudioEvents");
  AudioControllers = detail::GetAssetList<AudioController>(fields, "AudioControllers");
  EventsFolder = fields.GetString("EventsFolder", EventsFolder);
}

}  // namespace Tonalis::Configs
