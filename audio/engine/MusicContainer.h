// Music nodes: the base of every music event with its tree upkeep, the layer, random and sequence containers, and the stinger.
#pragma once

#include "audio/engine/AudioEvent.h"
#include "audio/engine/MusicMarker.h"
#include "audio/engine/MusicTransitionData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tonalis::Configs {

// A node of the music tree. Children and rule arrays are shared with the bank that owns the configs;
// ParentContainer is a weak link set when a parent copies its settings down. Main thread only.
class MusicContainer : public AudioEvent {
 public:
  std::weak_ptr<MusicContainer> ParentContainer;  // none; the container that adopted this node
  std::uint8_t LoopCount = 0;                     // 0; passes a track plays, 0 for ever (read from tracks)
  std::vector<std::shared_ptr<MusicContainer>> ChildEvents;  // empty; children, in order
  bool OverrideTransition = false;                // false; keep own rules instead of the parent's
  // One default record each; shared with the children that take their parent's rules.
  std::shared_ptr<std::vector<TransitionEntryData>> TransitionEntryConditions =
      std::make_shared<std::vector<TransitionEntryData>>(1);
  std::shared_ptr<std::vector<TransitionExitData>> TransitionExitConditions =
      std::make_shared<std::vector<TransitionExitData>>(1);
  bool Refused = false;  // false; set by Init when the tree below is unplayable (logged), cleared by Dispose

  AudioEventType GetEventType() const override { return AudioEventType::Music; }
  // Queues this node on the transport from silence or as a transition; fade-in and callback unused.
  std::string Play(Engine::SceneObject* soundSource, float fadeInTime, EndCallback endCallback) override;
  void Stop(Engine::SceneObject* soundSource, float fadeOutTime) override;
  void StopAll(float fadeOutTime) override;
  void Mute(Engine::SceneObject* soundSource, float fadeOutTime) override;
  void UnMute(Engine::SceneObject* soundSource, float fadeInTime) override;
  void Pause(Engine::SceneObject* soundSource, float fadeOutTime) override;
  void Resume(Engine::SceneObject* soundSource, float fadeInTime) override;
  // The node this one resolves to for one play (may draw or step); none for the base and layers.
  virtual MusicContainer* GetEvent() { return nullptr; }
  // The topmost container reached through parents while the node in hand is not independent.
  MusicContainer* GetParentContainer();

  // Checks the tree below (refusing it with an error naming the faulty node), then Init of every child.
  void Init() override;
  void Dispose() override;
  void CleanUp() override;
  bool IsValid() const override;
  // Adopts the children: parent link, shared rules and copied controls, then their own OnValidate.
  virtual void OnValidate();

  // Whether this node's tree can be played: no cycle, no empty container, every track with a clip and
  // well-formed markers. Errors name each faulty node.
  bool CheckTree() const;

  // Registers the music node types under their stored type names.
  static void RegisterTypes();

 protected:
  void Deserialize(const Engine::SerializedFields& fields) override;
  // The node's own check, without its children; the error text on failure.
  virtual std::string CheckSelf() const;
  bool checked_ = false;  // false; Init has checked the tree since the last Dispose

 private:
  bool CheckTree(std::vector<const MusicContainer*>& path) const;
};

// All children's tracks play together.
class MusicLayerContainer : public MusicContainer {};

class MusicRandomContainer : public MusicContainer {
 public:
  std::uint8_t _lastPlayedIndex = 255;  // 255; the child drawn last
  bool AvoidRepeat = true;              // true; never the same child twice in a row
  bool RandomOnLoop = false;            // false; draw anew at the end of each pass
  // One child without a draw; else a uniform draw (again while it repeats, with AvoidRepeat).
  MusicContainer* GetEvent() override;

 protected:
  void Deserialize(const Engine::SerializedFields& fields) override;
};

class MusicSequenceContainer : public MusicContainer {
 public:
  bool SequenceByStep = false;          // false; each play takes the next child, else the transport walks them
  bool LoopEntireSequence = false;      // false; after the last child start again at the first
  std::uint8_t _lastPlayedIndex = 255;  // 255; index of the child played last
  MusicContainer* GetEvent() override;
  // The child after the last one played; none after the last child unless the sequence loops.
  MusicContainer* GetNextEvent();

 protected:
  void Deserialize(const Engine::SerializedFields& fields) override;
};

// A short overlay played on the music's source in the music's key.
class MusicStinger : public MusicContainer {
 public:
  float PickUpLength = 0;                       // 0 s; lead-in before the stinger's downbeat
  std::vector<KeyAssignment> KeyAssignments = std::vector<KeyAssignment>(1);  // one record
  TransitionInterval TriggerSync = TransitionInterval::Immediate;  // Immediate

  // Queues the stinger on the transport; its name.
  std::string Play(Engine::SceneObject* soundSource, float fadeInTime, EndCallback endCallback) override;
  bool IsValid() const override { return true; }

 protected:
  void Deserialize(const Engine::SerializedFields& fields) override;
  std::string CheckSelf() const override { return {}; }
};

}  // namespace Tonalis::Configs
