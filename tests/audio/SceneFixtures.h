// Test helpers of the scene component tests: probe events, switches and parameters in a bank, references made by name, contacts.
#pragma once

#include "audio/components/GlobalAudioEmitter.h"
#include "audio/engine/AudioReferences.h"
#include "audio/engine/SoundBank.h"
#include "audio/engine/TnAssetLoader.h"
#include "audio/engine/TnEngineHelper.h"
#include "platform/engine/Collider.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "tests/audio/AudioFixtures.h"
#include "tests/audio/PlaybackFixtures.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SceneFixtures {

using AudioFixtures::Calls;
using Tonalis::Configs::AudioEventAction;

// A reference to `name` (its kind by the name's prefix) with `action`.
inline Tonalis::Configs::PostEventReference Post(const std::string& name, AudioEventAction action = AudioEventAction::Play) {
  Tonalis::Configs::PostEventReference reference;
  static_cast<Tonalis::Configs::AudioEventReference&>(reference) = Tonalis::Configs::AudioEventReference(name);
  reference.Action = action;
  return reference;
}

inline Tonalis::Configs::SetSwitchReference Switch(const std::string& group, const std::string& value) {
  Tonalis::Configs::SetSwitchReference reference;
  reference.Name = group;
  reference.Selection = value;
  return reference;
}

// The playback fixture (process fresh, manual clock, a global emitter) with probe sounds "Sfx_Hit",
// "Sfx_Step", "Sfx_Wind", voice "Vo_Line", music "Music_A", switch "Ground" and parameter "Force" that
// record their calls in AudioFixtures::Calls(), cleared after set-up.
class SceneFixture : public PlaybackFixtures::PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    Register({Make<AudioFixtures::ProbeSound>("Sfx_Hit"), Make<AudioFixtures::ProbeSound>("Sfx_Step"),
              Make<AudioFixtures::ProbeSound>("Sfx_Wind"), Make<AudioFixtures::ProbeVoice>("Vo_Line"),
              Make<AudioFixtures::ProbeMusic>("Music_A")},
             {Make<AudioFixtures::ProbeSwitch>("Ground"), Make<AudioFixtures::ProbeParameter>("Force")});
    Calls().clear();
  }
  void TearDown() override {
    PlaybackFixture::TearDown();
    Calls().clear();
  }

  template <class T>
  static std::shared_ptr<T> Make(const std::string& name) {
    return PlaybackFixtures::Config<T>(name);
  }
  // An object with a collider (a trigger volume when `trigger`).
  static Engine::Collider* Body(const std::string& name, bool trigger = false) {
    auto* collider = Object(name)->AddComponent<Engine::Collider>();
    collider->IsTrigger = trigger;
    return collider;
  }
  // Calls recorded since the last Take, then cleared.
  static std::vector<std::string> Take() {
    auto calls = Calls();
    Calls().clear();
    return calls;
  }
};

}  // namespace SceneFixtures
