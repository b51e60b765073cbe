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

// The whole process fresh on the manual clock; a global emitter; probe sounds "Sfx_Hit", "Sfx_Step",
// "Sfx_Wind", voice "Vo_Line", music "Music_A", switch "Ground" and parameter "Force" that record
// their calls in AudioFixtures::Calls(), cleared after set-up.
class SceneFixture : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Engine::FrameDriver::UseManualClock();
    Tonalis::Tools::TnEngineHelper::DebugLogLevel = Tonalis::Tools::Severity::Notification;
    auto global = Engine::SceneObject::Create("Global Audio Emitter");
    global->AddComponent<Tonalis::Components::GlobalAudioEmitter>();
    bank_ = Make<Tonalis::Configs::SoundBank>("SceneTest");
    bank_->AudioEvents = {Make<AudioFixtures::ProbeSound>("Sfx_Hit"), Make<AudioFixtures::ProbeSound>("Sfx_Step"),
                          Make<AudioFixtures::ProbeSound>("Sfx_Wind"), Make<AudioFixtures::ProbeVoice>("Vo_Line"),
                          Make<AudioFixtures::ProbeMusic>("Music_A")};
    bank_->AudioControllers = {Make<AudioFixtures::ProbeSwitch>("Ground"), Make<AudioFixtures::ProbeParameter>("Force")};
    Tonalis::TnAssetLoader::DoLoadBank(bank_);
    Engine::FrameDriver::Step();
    Calls().clear();
  }
  void TearDown() override {
    Tonalis::TnAssetLoader::UnloadBank(bank_);
    bank_ = nullptr;
    Calls().clear();
    EngineFixture::TearDown();
  }

  template <class T>
  static std::shared_ptr<T> Make(const std::string& name) {
    auto made = std::make_shared<T>();
    made->SetName(name);
    return made;
  }
  static Engine::SceneObject* Object(const std::string& name) { return Engine::SceneObject::Create(name).Get(); }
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

  std::shared_ptr<Tonalis::Configs::SoundBank> bank_;
};

}  // namespace SceneFixtures
