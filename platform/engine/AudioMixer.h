// Audio mixers: an asset with a tree of groups, exposed parameters in decibels (and Hz, Q) and snapshots.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/AudioMixerGroup.h"
#include "platform/engine/AudioMixerSnapshot.h"

namespace Engine {

// A mixer starts with the group "Master" and one snapshot "Snapshot" (the start snapshot, holding the
// defaults). Its setting values are what the render applies at the start of the next frame's block.
// Every live mixer renders; one with no source routed to it adds silence. Main thread only.
//
// Description (FromJson), every member optional but "groups":
//   { "groups": [ { "path": "Master", "volume": 0 },
//                 { "path": "Master/Music", "volume": -3, "lowPass": { "cutoff": 22000, "resonance": 1 } } ],
//     "parameters": [ { "name": "MusicVolume", "group": "Master/Music", "property": "Volume" } ],
//     "snapshots": [ { "name": "Duck", "values": [ { "group": "Master/Music", "property": "Volume", "value": -10 } ] } ] }
// Paths begin with "Master" and list parents before children; properties are "Volume", "LowPassCutoff"
// and "LowPassResonance"; a snapshot starts from the description's group values.
class AudioMixer : public Asset {
 public:
  static constexpr AssetKind StaticKind = AssetKind::Any;  // not stored in bundles: made from a description

  static std::shared_ptr<AudioMixer> Create(std::string name);
  // Null, with an error line naming the mixer and the fault, when the text is not a valid description.
  static std::shared_ptr<AudioMixer> FromJson(std::string name, std::string_view json);
  ~AudioMixer() override;

  const std::shared_ptr<AudioMixerGroup>& Master() const { return groups_.front(); }
  // Adds a child group under `parent` (a group of this mixer); null when it is not, or when the parent
  // has a child of that name already.
  std::shared_ptr<AudioMixerGroup> AddGroup(const AudioMixerGroup& parent, std::string name);
  // Gives the group a low-pass section (cutoff 22000 Hz, Q 1 until set).
  bool AddLowPass(const AudioMixerGroup& group);
  // Every group, parents before children (children in order of adding).
  const std::vector<std::shared_ptr<AudioMixerGroup>>& Groups() const { return groups_; }
  // The groups whose path is `subPath`, ends in "/" + `subPath`, or lies under one of those (begins with
  // that path + "/"), in the order of Groups(). An empty sub-path matches every group.
  std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;

  // Exposes a group setting under `name`; false when the name is taken, the group is not of this mixer,
  // or it has no such setting (a low-pass setting of a group without one).
  bool ExposeParameter(std::string name, const AudioMixerGroup& group, AudioMixerProperty property);
  bool HasParameter(std::string_view name) const;
  // Sets an exposed parameter (clamped to its setting's range): it holds that value, whatever snapshot
  // transitions do, until ClearFloat. False for a name that is not exposed.
  bool SetFloat(std::string_view name, float value);
  // The exposed parameter's present value; false (value untouched) for a name that is not exposed.
  bool GetFloat(std::string_view name, float& value) const;
  // Hands the setting back to the snapshots; false for a name that is not exposed.
  bool ClearFloat(std::string_view name);

  // A setting's present value (a parameter's, else the snapshots'); nullopt when the group is not of
  // this mixer or has no such setting.
  std::optional<float> Value(const AudioMixerGroup& group, AudioMixerProperty property) const;
  // Sets a setting's snapshot-driven value directly (the description does this); false as for Value.
  bool SetBaseValue(const AudioMixerGroup& group, AudioMixerProperty property, float value);

  // Adds a snapshot holding the present snapshot-driven values; null when the name is taken.
  std::shared_ptr<AudioMixerSnapshot> AddSnapshot(std::string name);
  std::shared_ptr<AudioMixerSnapshot> FindSnapshot(std::string_view name) const;
  const std::vector<std::shared_ptr<AudioMixerSnapshot>>& Snapshots() const { return snapshots_; }

  // Advances a snapshot transition by `seconds` of rendered audio; the render calls it once a block.
  void AdvanceTransition(double seconds);

  // Range of a setting's values.
  static float ClampValue(AudioMixerProperty property, float value);
  static float DefaultValue(AudioMixerProperty property);

 private:
  friend class AudioMixerSnapshot;
  friend class AudioRender;

  static constexpr int kProperties = 3;
  using Values = std::array<float, kProperties>;
  struct Parameter {
    std::string name;                 // the exposed name
    int group = 0;                    // index of the group in groups_
    AudioMixerProperty property{};    // the setting it holds
    std::optional<float> held;        // none; the value SetFloat set, until ClearFloat
  };
  struct Transition {
    bool running = false;             // false; a transition is under way
    std::vector<Values> from;         // per group: values when it started
    int target = 0;                   // index of the snapshot transitioned to
    double elapsed = 0;               // seconds of rendered audio since it started
    double duration = 0;              // its length in seconds
  };

  explicit AudioMixer(std::string name);
  int IndexOf(const AudioMixerGroup& group) const;  // -1 when not of this mixer
  const Parameter* FindParameter(std::string_view name) const;
  void StartTransition(int snapshot, float seconds);

  std::vector<std::shared_ptr<AudioMixerGroup>> groups_;        // pre-order; [0] is Master
  std::vector<Values> base_;                                     // per group: snapshot-driven values
  std::vector<std::shared_ptr<AudioMixerSnapshot>> snapshots_;   // [0] is the start snapshot
  std::vector<std::vector<Values>> snapshotValues_;              // per snapshot, per group
  std::vector<Parameter> parameters_;                            // in order of exposing
  Transition transition_;                                        // the transition under way, if any
};

}  // namespace Engine
