// Music nodes: play operations through the transport, random and sequence choice, and the tree's upkeep and checks.
#include "audio/engine/MusicContainer.h"
#include "audio/engine/MusicTrack.h"
#include "audio/engine/MusicTransportComponent.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/Random.h"

#include <algorithm>

namespace Tonalis::Configs {

namespace {

// Routes the play operations of music nodes to one shared transport and looks after the tree those
// nodes form. OnValidate links children to their parent and passes settings down, and Init checks
// the tree once and marks it refused if it cannot be played. Dispose clears that verdict so that
// the next Init checks again. Random and sequence containers pick a child on request and remember
// its index between calls.
MusicTransportComponent& Transport() { return *MusicTransportComponent::Instance(); }

}  // namespace

std::string MusicContainer::Play(Engine::SceneObject*, float, EndCallback) {
  // shared_from_this needs this node to be owned by a shared_ptr already; on a node created any
  // other way it throws.
  return Transport().SetMusicQueue(std::static_pointer_cast<MusicContainer>(shared_from_this()), 0);
}

// Acts on the transport whichever node it is called on, as the mute and pause calls below do.
// StopAll is the one that first compares the node with the current event.
void MusicContainer::Stop(Engine::SceneObject*, float fadeOutTime) { Transport().Stop(fadeOutTime); }

void MusicContainer::StopAll(float fadeOutTime) {
  auto& transport = Transport();
  if (transport.CurrentEvent.get() == this) transport.Stop(fadeOutTime);
}

void MusicContainer::Mute(Engine::SceneObject*, float fadeOutTime) { Transport().Mute(fadeOutTime); }
void MusicContainer::UnMute(Engine::SceneObject*, float fadeInTime) { Transport().UnMute(fadeInTime); }
void MusicContainer::Pause(Engine::SceneObject*, float fadeOutTime) { Transport().Pause(fadeOutTime); }
void MusicContainer::Resume(Engine::SceneObject*, float fadeInTime) { Transport().Resume(fadeInTime); }

// Climbs until a node is independent or has no live parent. For a track inside a random container
// inside an independent sequence, the result is the sequence. The pointer is not owning.
MusicContainer* MusicContainer::GetParentContainer() {
  MusicContainer* node = this;
  // Bounded by the depth of an acyclic tree; a loaded tree with a cycle is refused before it plays.
  for (int depth = 0; depth < 256 && !node->IndependentEvent; ++depth) {
    auto parent = node->ParentContainer.lock();
    if (parent == nullptr) break;
    node = parent.get();
  }
  return node;
}

void MusicContainer::Init() {
  MusicTransportComponent::InstallFactory();
  // The check runs once per Init and Dispose cycle. Each child repeats it for its own subtree in
  // its own Init, so every node reached carries its own Refused flag.
  if (!checked_) {
    checked_ = true;
    Refused = !CheckTree();
  }
  // A refused tree may hold a cycle: its children are not walked.
  if (Refused) return;
  for (const auto& child : ChildEvents) {
    if (IsLive(child.get()))
      child->Init();
    else
      Engine::LogConsole::LogError("ChildEvent of MusicContainer " + Name() + " is missing!");
  }
}

void MusicContainer::Dispose() {
  // Read before the flag is cleared, because a refused tree may hold a cycle and walking it might
  // never end.
  const bool walk = !Refused;
  checked_ = false;
  Refused = false;
  if (!walk) return;
  for (const auto& child : ChildEvents)
    if (IsLive(child.get())) child->Dispose();
}

void MusicContainer::CleanUp() {
  if (IndependentEvent) ParentContainer.reset();
  for (const auto& child : ChildEvents) {
    if (IsLive(child.get()))
      child->CleanUp();
    else
      Engine::LogConsole::LogError("Child Event of Music Container " + Name() + " is missing!");
  }
}

bool MusicContainer::IsValid() const {
  return std::any_of(ChildEvents.begin(), ChildEvents.end(), [](const auto& child) { return IsLive(child.get()); });
}

void MusicContainer::OnValidate() {
  // A node listed as its own child would make the recursion below endless. The slot is emptied
  // rather than erased, so the other children keep their indices.
  for (auto& child : ChildEvents)
    if (child.get() == this) child.reset();
  for (const auto& child : ChildEvents) {
    if (!IsLive(child.get())) continue;
    child->ParentContainer = std::static_pointer_cast<MusicContainer>(shared_from_this());
    child->IndependentEvent = false;
    if (!child->OverrideTransition) {
      // The rule arrays are shared by pointer, so later edits to the parent's records show in the
      // child. The controls below are copied and need another OnValidate to follow the parent.
      child->TransitionEntryConditions = TransitionEntryConditions;
      child->TransitionExitConditions = TransitionExitConditions;
    }
    if (!child->OverrideControls) {
      child->LowPassFilter = LowPassFilter;
      child->LowPassCutoff = LowPassCutoff;
      child->LowPassResonance = LowPassResonance;
      child->HighPassFilter = HighPassFilter;
      child->HighPassCutoff = HighPassCutoff;
      child->HighPassResonance = HighPassResonance;
      child->Volume = Volume;
      child->Pan = Pan;
      child->Pitch = Pitch;
      child->SubMixer = SubMixer;
      child->AudioMixer = AudioMixer;
      child->Mappings = Mappings;
    }
    // Comes after the copying, so that inherited values travel on: a Volume set on the root
    // reaches a grandchild in one call if neither node below overrides its controls.
    child->OnValidate();
  }
}

std::string MusicContainer::CheckSelf() const {
  return IsValid() ? std::string() : "MusicContainer " + Name() + " has no children!";
}

bool MusicContainer::CheckTree() const {
  std::vector<const MusicContainer*> path;
  return CheckTree(path);
}

bool MusicContainer::CheckTree(std::vector<const MusicContainer*>& path) const {
  // The path holds only the ancestors of this node. If A holds B and B holds A, the third call
  // finds A in the path and stops there.
  if (std::find(path.begin(), path.end(), this) != path.end()) {
    Engine::LogConsole::LogError("MusicContainer " + Name() + " contains itself!");
    return false;
  }
  const std::string error = CheckSelf();
  if (!error.empty()) {
    Engine::LogConsole::LogError(error);
    return false;
  }
  path.push_back(this);
  bool valid = true;
  // Goes on after a faulty child so that one pass logs the faults of all branches. Missing
  // children are skipped and do not make the tree invalid by themselves.
  for (const auto& child : ChildEvents)
    if (IsLive(child.get()) && !child->CheckTree(path)) valid = false;
  // Leaving the path again lets one node sit under two branches without being taken for a cycle.
  path.pop_back();
  return valid;
}

MusicContainer* MusicRandomContainer::GetEvent() {
  const int n = static_cast<int>(ChildEvents.size());
  if (n == 0) return nullptr;
  if (n == 1) return ChildEvents.front().get();
  int index = Engine::Random::Range(0, n);
  // The redraw ends because at least two children exist here. With three children and 1 drawn
  // last, a 1 is drawn again until 0 or 2 comes up.
  if (AvoidRepeat) {
    while (index == _lastPlayedIndex) index = Engine::Random::Range(0, n);
    _lastPlayedIndex = static_cast<std::uint8_t>(index);
  }
  return ChildEvents[static_cast<std::size_t>(index)].get();
}

MusicContainer* MusicSequenceContainer::GetEvent() {
  if (ChildEvents.empty()) return nullptr;
  if (SequenceByStep) {
    // The initial 255 wraps to 0 in the 8-bit index, so the first play takes the first child.
    // Three children then give 0, 1, 2 and 0 again.
    ++_lastPlayedIndex;
    if (_lastPlayedIndex == ChildEvents.size()) _lastPlayedIndex = 0;
  } else {
    // Each play starts at the first child, and GetNextEvent carries on from there with the second.
    _lastPlayedIndex = 0;
  }
  // An index left beyond the list by a shorter reload starts again at the first child.
  if (_lastPlayedIndex >= ChildEvents.size()) _lastPlayedIndex = 0;
  return ChildEvents[_lastPlayedIndex].get();
}

MusicContainer* MusicSequenceContainer::GetNextEvent() {
  if (ChildEvents.empty()) return nullptr;
  ++_lastPlayedIndex;
  if (_lastPlayedIndex >= ChildEvents.size()) {
    // The index returns to 0 even when the sequence ends with null, so it stays within the list.
    _lastPlayedIndex = 0;
    return LoopEntireSequence ? ChildEvents.front().get() : nullptr;
  }
  return ChildEvents[_lastPlayedIndex].get();
}

std::string MusicStinger::Play(Engine::SceneObject*, float, EndCallback) {
  // Goes to the stinger queue rather than the music queue that the base Play uses, and so returns
  // the node's own name.
  Transport().QueueStinger(*this);
  return Name();
}

}  // namespace Tonalis::Configs
