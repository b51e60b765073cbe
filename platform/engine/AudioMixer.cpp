// Audio mixers: groups, exposed parameters, snapshots and their transitions.
#include "platform/engine/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/AudioRegistry.h"
#include "platform/engine/LogConsole.h"

#include <nlohmann/json.hpp>

namespace Engine {
namespace {

// Keeps a mixer's group tree and its setting values in parallel arrays indexed by group position.
// Snapshots and transitions write the base values, while an exposed parameter can hold its own
// value on top, which Value prefers when asked for the present setting. FromJson builds a mixer
// through the same methods as other callers, so their checks also validate the description.
// AddGroup must keep every per-group array and stored index in step, because IndexOf, parameters
// and snapshots all address groups by position.
bool HasSetting(const AudioMixerGroup& group, AudioMixerProperty property) {
  return property == AudioMixerProperty::Volume || group.HasLowPass();
}

// Matching is exact and case-sensitive. The empty string that FromJson passes for a missing key
// gives nullopt, which it reports as an error.
std::optional<AudioMixerProperty> PropertyNamed(const std::string& name) {
  if (name == "Volume") return AudioMixerProperty::Volume;
  if (name == "LowPassCutoff") return AudioMixerProperty::LowPassCutoff;
  if (name == "LowPassResonance") return AudioMixerProperty::LowPassResonance;
  return std::nullopt;
}

}  // namespace

AudioMixer::AudioMixer(std::string name) : Asset(AssetKind::Any) { SetName(std::move(name)); }

AudioMixer::~AudioMixer() {
  // Groups and snapshots held elsewhere outlive the mixer: they must not reach back into it.
  for (auto& group : groups_) group->mixer_ = nullptr;
  for (auto& snapshot : snapshots_) snapshot->mixer_ = nullptr;
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
  // The constructor is private, so make_shared cannot reach it.
  std::shared_ptr<AudioMixer> mixer(new AudioMixer(std::move(name)));
  mixer->groups_.push_back(std::make_shared<AudioMixerGroup>(mixer.get(), nullptr, "Master"));
  // The Master row must exist before AddSnapshot, which copies base_ as the new snapshot's values.
  mixer->base_.push_back({DefaultValue(AudioMixerProperty::Volume), DefaultValue(AudioMixerProperty::LowPassCutoff),
                          DefaultValue(AudioMixerProperty::LowPassResonance)});
  mixer->AddSnapshot("Snapshot");
  detail::AudioRegistry::Get().Add(mixer);
  return mixer;
}

// Reads groups first, then parameters and snapshots, which look groups up by path. A missing or
// wrongly typed number falls back to its default, except a snapshot's value, which must be a
// number.
std::shared_ptr<AudioMixer> AudioMixer::FromJson(std::string name, std::string_view json) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<AudioMixer> {
    LogConsole::LogError("AudioMixer " + name.substr(0, 256) + ": " + why);
    return nullptr;
  };
  // With exceptions turned off, a syntax error yields a discarded value, tested on the next line.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  if (!doc.contains("groups") || !doc["groups"].is_array() || doc["groups"].empty())
    return fail("no groups");
  // Create already adds "Master", so an entry with that path updates the existing group instead of
  // adding one. The name is copied, not moved, because `fail` still needs it.
  auto mixer = Create(name);
  auto number = [](const nlohmann::json& object, const char* key, float fallback) {
    auto found = object.find(key);
    return found != object.end() && found->is_number() ? found->get<float>() : fallback;
  };
  auto text = [](const nlohmann::json& object, const char* key) {
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  auto groupAt = [&](const std::string& path) -> AudioMixerGroup* {
    for (auto& group : mixer->groups_)
      if (group->Path() == path) return group.get();
    return nullptr;
  };
  for (const auto& entry : doc["groups"]) {
    if (!entry.is_object()) return fail("a group is not an object");
    const std::string path = text(entry, "path");
    AudioMixerGroup* group = groupAt(path);
    if (group == nullptr) {
      // "Master/Music/Drums" splits into the parent "Master/Music" and the name "Drums". A path
      // without a slash that matches no group has no parent and fails.
      const auto slash = path.rfind('/');
      AudioMixerGroup* parent = slash == std::string::npos ? nullptr : groupAt(path.substr(0, slash));
      if (parent == nullptr) return fail("group \"" + path.substr(0, 256) + "\" has no parent before it");
      group = mixer->AddGroup(*parent, path.substr(slash + 1)).get();
      if (group == nullptr) return fail("group \"" + path.substr(0, 256) + "\" is not a valid name");
    }
    mixer->SetBaseValue(*group, AudioMixerProperty::Volume, number(entry, "volume", 0));
    if (auto lowPass = entry.find("lowPass"); lowPass != entry.end() && lowPass->is_object()) {
      // The section has to be added first: SetBaseValue refuses cutoff and resonance for a group
      // without one.
      mixer->AddLowPass(*group);
      mixer->SetBaseValue(*group, AudioMixerProperty::LowPassCutoff, number(*lowPass, "cutoff", 22000));
      mixer->SetBaseValue(*group, AudioMixerProperty::LowPassResonance, number(*lowPass, "resonance", 1));
    }
  }
  // The start snapshot holds the described values.
  mixer->snapshotValues_[0] = mixer->base_;
  if (auto parameters = doc.find("parameters"); parameters != doc.end() && parameters->is_array()) {
    for (const auto& entry : *parameters) {
      if (!entry.is_object()) return fail("a parameter is not an object");
      AudioMixerGroup* group = groupAt(text(entry, "group"));
      auto property = PropertyNamed(text(entry, "property"));
      if (group == nullptr || !property || !mixer->ExposeParameter(text(entry, "name"), *group, *property))
        return fail("parameter \"" + text(entry, "name").substr(0, 256) + "\" is not valid");
    }
  }
  if (auto snapshots = doc.find("snapshots"); snapshots != doc.end() && snapshots->is_array()) {
    for (const auto& entry : *snapshots) {
      if (!entry.is_object()) return fail("a snapshot is not an object");
      const std::string snapshotName = text(entry, "name");
      // The start snapshot exists already and AddSnapshot would return null for its name, so an
      // entry called "Snapshot" edits it in place.
      auto snapshot = snapshotName == "Snapshot" ? mixer->snapshots_[0] : mixer->AddSnapshot(snapshotName);
      if (!snapshot || snapshotName.empty()) return fail("snapshot \"" + snapshotName.substr(0, 256) + "\" is not valid");
      auto values = entry.find("values");
      // Without a value list the snapshot keeps the group values it was created with.
      if (values == entry.end()) continue;
      if (!values->is_array()) return fail("snapshot \"" + snapshotName.substr(0, 256) + "\" has no value list");
      for (const auto& value : *values) {
        AudioMixerGroup* group = value.is_object() ? groupAt(text(value, "group")) : nullptr;
        auto property = value.is_object() ? PropertyNamed(text(value, "property")) : std::nullopt;
        if (group == nullptr || !property || !value.contains("value") || !value["value"].is_number() ||
            !snapshot->SetValue(*group, *property, value["value"].get<float>()))
          return fail("snapshot \"" + snapshotName.substr(0, 256) + "\" has an invalid value");
      }
    }
  }
  return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const AudioMixerGroup& parent, std::string name) {
  const int p = IndexOf(parent);
  // A slash would break paths, where it separates the levels.
  if (p < 0 || name.empty() || name.find('/') != std::string::npos) return nullptr;
  AudioMixerGroup* parentGroup = groups_[p].get();
  for (auto* child : parentGroup->children_)
    if (child->Name() == name) return nullptr;
  auto group = std::make_shared<AudioMixerGroup>(this, parentGroup, std::move(name));
  // Pre-order: after the parent's last descendant.
  int at = p + 1;
  // Walks past each group that has the parent among its ancestors. With Master, Music,
  // Music/Drums, Sfx at 0..3, a child added to Music skips Drums, stops at Sfx and goes in at 3;
  // Sfx moves to 4.
  while (at < static_cast<int>(groups_.size())) {
    const AudioMixerGroup* g = groups_[at]->parent_;
    while (g != nullptr && g != parentGroup) g = g->parent_;
    if (g == nullptr) break;
    ++at;
  }
  parentGroup->children_.push_back(group.get());
  groups_.insert(groups_.begin() + at, group);
  const Values defaults{DefaultValue(AudioMixerProperty::Volume), DefaultValue(AudioMixerProperty::LowPassCutoff),
                        DefaultValue(AudioMixerProperty::LowPassResonance)};
  base_.insert(base_.begin() + at, defaults);
  // Existing snapshots get the defaults for the new group, so a later transition to one of them
  // moves the group towards those.
  for (auto& values : snapshotValues_) values.insert(values.begin() + at, defaults);
  // An idle transition needs no row, since StartTransition copies base_ afresh.
  if (transition_.running) transition_.from.insert(transition_.from.begin() + at, defaults);
  // Parameters store positions, so those at or after the insertion point move along with their
  // groups.
  for (auto& parameter : parameters_)
    if (parameter.group >= at) ++parameter.group;
  // IndexOf compares groups_[index_] with the group itself; a stale index would make it reject a
  // valid group.
  for (int i = 0; i < static_cast<int>(groups_.size()); ++i) groups_[i]->index_ = i;
  return group;
}

bool AudioMixer::AddLowPass(const AudioMixerGroup& group) {
  const int g = IndexOf(group);
  if (g < 0) return false;
  groups_[g]->hasLowPass_ = true;
  return true;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  std::vector<std::shared_ptr<AudioMixerGroup>> found;
  auto names = [&](const std::string& path) {
    if (subPath.empty() || path == subPath) return true;
    // The length test comes first so that the index of the preceding character cannot wrap below
    // 0. "Music" matches "Master/Music" but not "Master/GameMusic", where the character before it
    // is 'e'.
    return path.size() > subPath.size() && path.compare(path.size() - subPath.size(), subPath.size(), subPath) == 0 &&
           path[path.size() - subPath.size() - 1] == '/';
  };
  for (const auto& group : groups_) {
    // Testing the ancestors too brings in whole subtrees: "Music" also finds "Master/Music/Drums".
    // The break adds each group at most once.
    for (const AudioMixerGroup* g = group.get(); g != nullptr; g = g->parent_) {
      if (names(g->Path())) {
        found.push_back(group);
        break;
      }
    }
  }
  return found;
}

bool AudioMixer::ExposeParameter(std::string name, const AudioMixerGroup& group, AudioMixerProperty property) {
  const int g = IndexOf(group);
  if (name.empty() || g < 0 || !HasSetting(group, property) || FindParameter(name) != nullptr) return false;
  parameters_.push_back(Parameter{std::move(name), g, property, std::nullopt});
  return true;
}

bool AudioMixer::HasParameter(std::string_view name) const { return FindParameter(name) != nullptr; }

// The value goes into `held`, leaving base_ untouched, so transitions keep running underneath it.
bool AudioMixer::SetFloat(std::string_view name, float value) {
  auto* parameter = const_cast<Parameter*>(FindParameter(name));
  if (parameter == nullptr) return false;
  if (std::isnan(value)) return true;  // a NaN would silence the mix for good: ignored
  parameter->held = ClampValue(parameter->property, value);
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  const Parameter* parameter = FindParameter(name);
  if (parameter == nullptr) return false;
  // While nothing is held this reads the base value, which changes as a transition advances.
  value = parameter->held ? *parameter->held : base_[parameter->group][static_cast<int>(parameter->property)];
  return true;
}

// The setting returns at once to the base value, wherever transitions have taken it meanwhile.
bool AudioMixer::ClearFloat(std::string_view name) {
  auto* parameter = const_cast<Parameter*>(FindParameter(name));
  if (parameter == nullptr) return false;
  parameter->held.reset();
  return true;
}

// Several parameters may expose the same setting; the first one in order of exposing that holds a
// value wins.
std::optional<float> AudioMixer::Value(const AudioMixerGroup& group, AudioMixerProperty property) const {
  const int g = IndexOf(group);
  if (g < 0 || !HasSetting(group, property)) return std::nullopt;
  // O(parameters): a handful per mixer.
  for (const auto& parameter : parameters_)
    if (parameter.group == g && parameter.property == property && parameter.held) return parameter.held;
  return base_[g][static_cast<int>(property)];
}

// While a transition is running, its next advance overwrites a value set here.
bool AudioMixer::SetBaseValue(const AudioMixerGroup& group, AudioMixerProperty property, float value) {
  const int g = IndexOf(group);
  if (g < 0 || !HasSetting(group, property) || std::isnan(value)) return false;
  base_[g][static_cast<int>(property)] = ClampValue(property, value);
  return true;
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::AddSnapshot(std::string name) {
  if (name.empty() || FindSnapshot(name)) return nullptr;
  auto snapshot = std::make_shared<AudioMixerSnapshot>(this, std::move(name));
  // The index is also the position in snapshotValues_, so both vectors must grow together.
  snapshot->index_ = static_cast<int>(snapshots_.size());
  snapshots_.push_back(snapshot);
  snapshotValues_.push_back(base_);
  return snapshot;
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::FindSnapshot(std::string_view name) const {
  for (const auto& snapshot : snapshots_)
    if (snapshot->Name() == name) return snapshot;
  return nullptr;
}

// Starts from the present base values, so interrupting a running transition continues from where
// it stands without a jump.
void AudioMixer::StartTransition(int snapshot, float seconds) {
  if (snapshot < 0 || snapshot >= static_cast<int>(snapshots_.size())) return;
  transition_.from = base_;  // grows only with the group count: no allocation once sized
  transition_.target = snapshot;
  transition_.elapsed = 0;
  transition_.duration = std::isnan(seconds) ? 0 : std::max(0.0f, seconds);
  transition_.running = true;
  // A zero, negative or NaN length applies the snapshot now instead of waiting for the render's
  // next block.
  if (transition_.duration == 0) AdvanceTransition(0);
}

// Interpolates linearly from the stored start values rather than from the last step, so rounding
// does not build up. A volume going from 0 to -10 over 2 seconds stands at -2.5 after 0.5 seconds.
void AudioMixer::AdvanceTransition(double seconds) {
  if (!transition_.running) return;
  transition_.elapsed += seconds;
  const auto& to = snapshotValues_[transition_.target];
  // A zero duration counts as finished, which avoids dividing by it; the cap at 1 prevents
  // overshooting the target.
  const double t = transition_.duration > 0 ? std::min(1.0, transition_.elapsed / transition_.duration) : 1.0;
  for (std::size_t g = 0; g < base_.size(); ++g)
    for (int p = 0; p < kProperties; ++p)
      base_[g][p] = static_cast<float>(transition_.from[g][p] + (to[g][p] - transition_.from[g][p]) * t);
  if (t >= 1) transition_.running = false;
}

// std::clamp passes a NaN through, so SetFloat and SetBaseValue filter it out before calling this.
// A volume of -100 becomes -80.
float AudioMixer::ClampValue(AudioMixerProperty property, float value) {
  switch (property) {
    case AudioMixerProperty::Volume: return std::clamp(value, -80.0f, 20.0f);
    case AudioMixerProperty::LowPassCutoff: return std::clamp(value, 10.0f, 22000.0f);
    case AudioMixerProperty::LowPassResonance: return std::clamp(value, 1.0f, 10.0f);
  }
  return value;
}

float AudioMixer::DefaultValue(AudioMixerProperty property) {
  switch (property) {
    case AudioMixerProperty::Volume: return 0;
    case AudioMixerProperty::LowPassCutoff: return 22000;
    case AudioMixerProperty::LowPassResonance: return 1;
  }
  return 0;
}

// Checks the owner, the range and the identity of the stored group, so a returned index can be
// used on each per-group array.
int AudioMixer::IndexOf(const AudioMixerGroup& group) const {
  if (group.mixer_ != this) return -1;
  const int i = group.index_;
  return i >= 0 && i < static_cast<int>(groups_.size()) && groups_[i].get() == &group ? i : -1;
}

// The pointer refers into parameters_ and may dangle after ExposeParameter adds an entry, so
// callers use it at once.
const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
  for (const auto& parameter : parameters_)
    if (parameter.name == name) return &parameter;
  return nullptr;
}

}  // namespace Engine
