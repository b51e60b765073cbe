// Music nodes read from their stored fields: grids, rules, choices, mappings and key assignments.
#include "audio/engine/ConfigFields.h"
#include "audio/engine/MusicContainer.h"
#include "audio/engine/MusicSwitchContainer.h"
#include "audio/engine/MusicTrack.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/SerializedFields.h"
#include "platform/engine/SettingsAsset.h"

#include <algorithm>

namespace Tonalis::Configs {

namespace {

// Fills music nodes from stored JSON fields. Small readers fetch one member each and fall back
// when it is absent or of another kind, and ListAt applies a reader to every element of an array.
// Each node's Deserialize first runs its base class's, then reads its own fields, mostly passing
// the current member as the fallback so that an absent field changes nothing. Some references are
// kept as names only, while clips, children and mapped events become shared pointers. Parent links
// are not set here; that is left to OnValidate.
int IntAt(const nlohmann::json& object, const char* key, int fallback) {
  if (!object.is_object()) return fallback;
  auto found = object.find(key);
  return found != object.end() && found->is_number_integer() ? found->get<int>() : fallback;
}

// Clamps before narrowing, so that a stored 300 becomes 255 instead of wrapping to 44, and -1
// becomes 0.
std::uint8_t ByteAt(const nlohmann::json& object, const char* key, std::uint8_t fallback) {
  return static_cast<std::uint8_t>(std::clamp(IntAt(object, key, fallback), 0, 255));
}

// A member stored by name or by number.
template <class E>
E MemberAt(const nlohmann::json& object, const char* key, E fallback) {
  // An integer is cast straight to the enum; everything else, a missing member included, goes to
  // the lookup by name with the same fallback.
  if (object.is_object())
    if (auto found = object.find(key); found != object.end() && found->is_number_integer())
      return static_cast<E>(found->get<int>());
  return detail::EnumAt<E>(object, key, fallback);
}

// References are stored as nested objects: a Source of {"Name": "Battle"} gives "Battle". A
// missing member or a plain string gives an empty name.
std::string NameAt(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return {};
  auto found = object.find(key);
  return found != object.end() && found->is_object() ? detail::TextAt(*found, "Name") : std::string();
}

BarAndBeat BarAndBeatAt(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return {};
  auto found = object.find(key);
  if (found == object.end() || !found->is_object()) return {};
  // The two parts are read independently, so {"Bar": 2} gives bar 2, beat 0.
  return {IntAt(*found, "Bar", 0), IntAt(*found, "Beat", 0)};
}

// Each element of the array field `key` read by `read`; `fallback` when the field is absent.
template <class T, class Read>
std::vector<T> ListAt(const Engine::SerializedFields& fields, const char* key, std::vector<T> fallback, Read read) {
  const auto& array = fields.GetJson(key);
  // An absent field and an empty array differ: the first keeps the fallback, the second gives an
  // empty list and so clears the defaults. A stored array replaces the fallback as a whole; the
  // two are never merged element by element.
  if (!array.is_array()) return fallback;
  std::vector<T> list;
  for (const auto& element : array) list.push_back(read(element));
  return list;
}

}  // namespace

void MusicContainer::RegisterTypes() {
  // The strings are matched against stored data, so renaming a class must leave its string
  // unchanged. A new node type needs its own entry here.
  Engine::SettingsAsset::RegisterType<MusicTrack>("MusicTrack");
  Engine::SettingsAsset::RegisterType<MusicLayerContainer>("MusicLayerContainer");
  Engine::SettingsAsset::RegisterType<MusicRandomContainer>("MusicRandomContainer");
  Engine::SettingsAsset::RegisterType<MusicSequenceContainer>("MusicSequenceContainer");
  Engine::SettingsAsset::RegisterType<MusicSwitchContainer>("MusicSwitchContainer");
  Engine::SettingsAsset::RegisterType<MusicStinger>("MusicStinger");
}

void MusicContainer::Deserialize(const Engine::SerializedFields& fields) {
  AudioEvent::Deserialize(fields);
  // Stored 0 means endless play, so clamping a negative count to 0 also makes it endless.
  LoopCount = ByteAt(fields.Json(), "LoopCount", LoopCount);
  ChildEvents = detail::GetAssetList<MusicContainer>(fields, "ChildEvents");
  OverrideTransition = fields.GetBool("OverrideTransition", OverrideTransition);
  // A new array is built even when the field is absent, with the current records copied in.
  // Writing into the existing array instead would also change every node that shares it through
  // OnValidate. After a load, OnValidate has to run again before children share their parent's
  // rules.
  TransitionEntryConditions = std::make_shared<std::vector<TransitionEntryData>>(
      ListAt(fields, "TransitionEntryConditions", *TransitionEntryConditions, [](const nlohmann::json& e) {
        TransitionEntryData rule;
        rule.Source.Name = NameAt(e, "Source");
        rule.FadeInTime = detail::FloatAt(e, "FadeInTime", rule.FadeInTime);
        rule.EntryOffset = detail::FloatAt(e, "EntryOffset", rule.EntryOffset);
        rule.TransitionSegment.Name = NameAt(e, "TransitionSegment");
        return rule;
      }));
  TransitionExitConditions = std::make_shared<std::vector<TransitionExitData>>(
      ListAt(fields, "TransitionExitConditions", *TransitionExitConditions, [](const nlohmann::json& e) {
        TransitionExitData rule;
        // Only the target's name is kept here; no asset is looked up for it.
        rule.Target.Name = NameAt(e, "Target");
        rule.FadeOutTime = detail::FloatAt(e, "FadeOutTime", rule.FadeOutTime);
        rule.ExitOffset = detail::FloatAt(e, "ExitOffset", rule.ExitOffset);
        rule.Interval = MemberAt(e, "Interval", rule.Interval);
        rule.GridLength = BarAndBeatAt(e, "GridLength");
        return rule;
      }));
}

void MusicTrack::Deserialize(const Engine::SerializedFields& fields) {
  MusicContainer::Deserialize(fields);
  Markers = ListAt(fields, "Markers", Markers, [](const nlohmann::json& e) {
    // Starts from a default marker, so an element that stores just a BarNumber keeps the default
    // tempo, beats and key.
    MusicMarker marker;
    marker.BarNumber = IntAt(e, "BarNumber", marker.BarNumber);
    marker.Tempo = detail::FloatAt(e, "Tempo", marker.Tempo);
    marker.BeatsPerBar = ByteAt(e, "BeatsPerBar", marker.BeatsPerBar);
    marker.BeatDuration = MemberAt(e, "BeatDuration", marker.BeatDuration);
    marker.KeyCenter = MemberAt(e, "KeyCenter", marker.KeyCenter);
    return marker;
  });
  PickupBeats = fields.GetFloat("PickupBeats", PickupBeats);
  // Unlike the fields around it, an absent ExitPosition resets to a default BarAndBeat instead of
  // keeping the current value.
  ExitPosition = BarAndBeatAt(fields.Json(), "ExitPosition");
  UseDefaultLoopStyle = fields.GetBool("UseDefaultLoopStyle", UseDefaultLoopStyle);
  Clip = fields.GetAsset<Engine::AudioClip>("Clip");
}

void MusicRandomContainer::Deserialize(const Engine::SerializedFields& fields) {
  MusicContainer::Deserialize(fields);
  AvoidRepeat = fields.GetBool("AvoidRepeat", AvoidRepeat);
  RandomOnLoop = fields.GetBool("RandomOnLoop", RandomOnLoop);
}

void MusicSequenceContainer::Deserialize(const Engine::SerializedFields& fields) {
  MusicContainer::Deserialize(fields);
  SequenceByStep = fields.GetBool("SequenceByStep", SequenceByStep);
  LoopEntireSequence = fields.GetBool("LoopEntireSequence", LoopEntireSequence);
}

void MusicSwitchContainer::Deserialize(const Engine::SerializedFields& fields) {
  MusicContainer::Deserialize(fields);
  AudioSwitchReference.Name = NameAt(fields.Json(), "AudioSwitchReference");
  SwitchImmediately = fields.GetBool("SwitchImmediately", SwitchImmediately);
  SwitchToSamePosition = fields.GetBool("SwitchToSamePosition", SwitchToSamePosition);
  CrossFadeTime = fields.GetFloat("CrossFadeTime", CrossFadeTime);
  // The reader captures the fields because an element's event reference has to be resolved through
  // them. It runs only inside this ListAt call, so the captured reference stays valid.
  SwitchEventMappings = ListAt(fields, "SwitchEventMappings", SwitchEventMappings, [&](const nlohmann::json& e) {
    SwitchEventMapping mapping;
    mapping.SwitchName = detail::TextAt(e, "SwitchName");
    if (e.is_object())
      if (auto found = e.find("AudioEvent"); found != e.end())
        mapping.AudioEvent = std::dynamic_pointer_cast<AudioEvent>(fields.Resolve(*found));
    return mapping;
  });
}

void MusicStinger::Deserialize(const Engine::SerializedFields& fields) {
  MusicContainer::Deserialize(fields);
  PickUpLength = fields.GetFloat("PickUpLength", PickUpLength);
  TriggerSync = MemberAt(fields.Json(), "TriggerSync", TriggerSync);
  // As with the mappings, an assignment whose Clip is absent keeps its default, and one that
  // resolves to something other than an audio clip ends up with null.
  KeyAssignments = ListAt(fields, "KeyAssignments", KeyAssignments, [&](const nlohmann::json& e) {
    KeyAssignment assignment;
    assignment.Keys = MemberAt(e, "Keys", assignment.Keys);
    if (e.is_object())
      if (auto found = e.find("Clip"); found != e.end())
        assignment.Clip = std::dynamic_pointer_cast<Engine::AudioClip>(fields.Resolve(*found));
    return assignment;
  });
}

}  // namespace Tonalis::Configs
