// Switches and parameters: per-object states, cooldowns, global values, slews, mappings onto playing sounds.
#include "audio/engine/AudioSwitch.h"

#include "audio/engine/AudioControllerInstance.h"
#include "audio/engine/AudioManager.h"
#include "audio/engine/AudioParameter.h"
#include "audio/engine/ParameterMapping.h"
#include "platform/engine/Time.h"
#include "tests/audio/PlaybackFixtures.h"

namespace {

using namespace PlaybackFixtures;
using Tonalis::AudioManager;
using Tonalis::AudioParameterInstance;
using Tonalis::AudioSwitchInstance;
using Tonalis::Configs::AudioParameter;
using Tonalis::Configs::AudioSwitch;
using Tonalis::Configs::ParameterMapping;
using Tonalis::Configs::TargetType;

class AudioSwitchTest : public PlaybackFixture {
 protected:
  std::shared_ptr<AudioSwitch> Surface(float cooldown = 0) {
    auto group = Config<AudioSwitch>("Surface");
    group->SwitchNames = {"Grass", "Wood", "Stone"};
    group->DefaultSwitch = "Grass";
    // With the default of 0 a switch change is never held back; the cooldown test passes 1 second.
    group->CooldownTime = cooldown;
    Register({}, {group});
    return group;
  }
  // A new state of this parameter starts at 50, as the slew rows show: with slew on, setting 60
  // gives 50.4 first.
  std::shared_ptr<AudioParameter> Speed(bool slew = false, float rate = 20) {
    auto parameter = Config<AudioParameter>("Speed");
    parameter->Slew = slew;
    parameter->SlewRate = rate;
    Register({}, {parameter});
    return parameter;
  }
  // Frames until scaled time reaches `seconds` (frames of 1/30 s from where the clock stands).
  static void Until(double seconds) {
    while (Engine::Time::TimeSinceStart() + 1e-6 < seconds) Frames(1);
  }
  int Warnings(const std::string& text) { return CountLogged(Engine::LogLevel::Warning, text); }
};

TEST_F(AudioSwitchTest, NewStatesTakeTheDefaultOrTheGlobalValueAndInvalidNamesChangeNothing) {
  auto group = Surface();
  auto* a = Object("A");
  EXPECT_EQ(group->GetSwitch(a), "Grass");
  // The global value has to reach the state that object A already has and also the one B gets
  // later, which then starts from Stone instead of the default Grass.
  AudioManager::SetSwitchGlobal("Surface", "Stone");
  EXPECT_EQ(group->GetSwitch(a), "Stone");
  auto* b = Object("B");
  EXPECT_EQ(group->GetSwitch(b), "Stone");
  group->SetSwitch("Lava", b, Tonalis::Tools::AudioTriggerSource::Code);
  EXPECT_EQ(group->GetSwitch(b), "Stone");
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "Invalid Switch name"), 1);
  // Asking several times reuses the one state component on the object instead of adding another.
  EXPECT_EQ(a->GetComponents<AudioSwitchInstance>().size(), 1u);
}

TEST_F(AudioSwitchTest, GlobalValueLeavesStatesOnInactiveObjectsAlone) {
  auto group = Surface();
  auto* awake = Object("Awake");
  auto* asleep = Object("Asleep");
  group->GetSwitch(awake);
  group->GetSwitch(asleep);
  asleep->SetActive(false);
  group->SetSwitchGlobal("Wood", Tonalis::Tools::AudioTriggerSource::Code);
  EXPECT_EQ(group->GetSwitch(awake), "Wood");
  // Read from the state itself: the global change passed it by while its object was inactive, so
  // the earlier Grass is kept.
  EXPECT_EQ(group->GetSwitchInstance(asleep)->CurrentSwitch, "Grass");
}

TEST_F(AudioSwitchTest, CooldownHoldsTheLatestRequestUntilItHasPassed) {
  auto group = Surface(1);
  auto* object = Object("Walker");
  auto* state = group->GetOrAddSwitchInstance(object);
  std::vector<std::string> changes;
  // Records the value at each change that takes effect, so a request that is held and then
  // replaced leaves no entry.
  state->OnSwitchChanged = Tonalis::Configs::EndCallback([&changes, state](Engine::SceneObject*) {
    changes.push_back(state->CurrentSwitch);
  });
  Until(10);
  // At 10 s nothing is cooling down, so Wood applies at once and opens a cooldown that lasts until
  // 11 s.
  state->SetSwitch("Wood", Tonalis::Tools::AudioTriggerSource::Code);
  EXPECT_EQ(state->CurrentSwitch, "Wood");
  Until(10.5);
  state->SetSwitch("Stone", Tonalis::Tools::AudioTriggerSource::Code);
  EXPECT_EQ(Warnings("Switch still in cooldown"), 1);
  Until(10.7);
  state->SetSwitch("Grass", Tonalis::Tools::AudioTriggerSource::Code);  // replaces Stone
  // Frames fall on multiples of 1/30 s, so this stops at about 10.967 s and the next frame is the
  // one at 11 s. Only the latest request comes out there: Grass, while Stone is dropped without a
  // callback.
  Until(10.95);  // the last frame before 11
  EXPECT_EQ(state->CurrentSwitch, "Wood");
  Until(11);      // the first frame at or after 11
  EXPECT_EQ(state->CurrentSwitch, "Grass");
  EXPECT_EQ(changes, (std::vector<std::string>{"Wood", "Grass"}));

  // A request for the current value cancels the one pending.
  Until(11.5);
  // Grass took effect at 11 s and opened a new cooldown up to 12 s, so Stone is held at 11.5 s.
  state->SetSwitch("Stone", Tonalis::Tools::AudioTriggerSource::Code);
  state->SetSwitch("Grass", Tonalis::Tools::AudioTriggerSource::Code);
  EXPECT_EQ(Warnings("Same switch already set"), 1);
  // Well past 12 s, when a request still pending would have come out and added a third change.
  Until(13);
  EXPECT_EQ(state->CurrentSwitch, "Grass");
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(AudioSwitchTest, DisposeDestroysEveryState) {
  auto group = Surface();
  auto* object = Object("A");
  group->GetSwitch(object);
  group->Dispose();
  // Dispose removes the state components from the scene objects as well as emptying the group's
  // own list of them.
  EXPECT_EQ(object->GetComponent<AudioSwitchInstance>(), nullptr);
  EXPECT_TRUE(group->_activeInstances.empty());
}

TEST_F(AudioSwitchTest, SlewMovesOneFixedStepsWorthPerFrameAndLands) {
  struct Row {
    const char* name;
    bool slew;
    float rate;
    std::vector<float> values;  // after the set, then after each of the following frames
  };
  // Setting 60 on a state at 50 with rate 20 moves 20 * 0.02 = 0.4 in the set itself, then 0.4 per
  // frame. A rate of zero or less does not freeze the value; it jumps straight to 60.
  const Row rows[] = {
      {"no slew", false, 20, {60, 60}},
      {"rate 20, step 0.02", true, 20, {50.4f, 50.8f, 51.2f}},
      {"rate 0: at once", true, 0, {60, 60}},
      {"negative rate: at once", true, -5, {60, 60}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto parameter = Speed(row.slew, row.rate);
    auto* object = Object("Car");
    parameter->SetValue(60, object);
    auto* state = parameter->GetOrAddParameterInstance(object);
    for (std::size_t i = 0; i < row.values.size(); ++i) {
      // Checked before the frame is run, so entry 0 is the value right after the set and entry i
      // the value i frames later.
      EXPECT_NEAR(state->CurrentValue(), row.values[i], 1e-4f) << i;
      Frames(1);
    }
    // The next row gets a new parameter and a new object, so its state starts from the default
    // again.
    Engine::SceneObject::DestroyNow(object);
  }
  // A rate-20 slew lands once within 0.2 of the value set.
  auto parameter = Speed(true, 20);
  auto* object = Object("Bike");
  // 50.4 right after the set, 50.8 after one frame and still slewing; the next frame lands on
  // exactly 51 instead of overshooting to 51.2.
  parameter->SetValue(51, object);
  auto* state = parameter->GetOrAddParameterInstance(object);
  Frames(1);
  EXPECT_NEAR(state->CurrentValue(), 50.8f, 1e-4f);
  EXPECT_TRUE(state->IsSlewing());
  Frames(1);
  EXPECT_FLOAT_EQ(state->CurrentValue(), 51);
  EXPECT_FALSE(state->IsSlewing());
}

TEST_F(AudioSwitchTest, SameValueTwiceLogsAndAppliesOnce) {
  auto parameter = Speed();
  auto* object = Object("Car");
  parameter->SetValue(50, object);  // the default of a new state: nothing
  parameter->SetValue(70, object);
  parameter->SetValue(70, object);
  // Three calls but one log line: the first asks for the value the state already has, the third
  // repeats the second.
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "Parameter_SetValue"), 1);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "70.000"), 1);
}

TEST_F(AudioSwitchTest, MappingCurve) {
  struct Row {
    float value, exponent, expected;
  };
  // The value's share of the 0 to 100 range is raised to the exponent: 50 with exponent 2 gives
  // 0.5 * 0.5 = 0.25, and 25 with exponent 0.5 gives the square root of 0.25. Values outside the
  // range are clamped, so 150 gives 1 and -10 gives 0.
  for (const Row& row : {Row{50, 2, 0.25f}, Row{150, 2, 1}, Row{-10, 2, 0}, Row{50, 1, 0.5f}, Row{25, 0.5f, 0.5f}}) {
    SCOPED_TRACE(row.value);
    EXPECT_FLOAT_EQ(ParameterMapping::ConvertParameterToTarget(row.value, 0, 100, 0, 1, row.exponent), row.expected);
  }
  // Neither range starts at 0 here: 75 lies halfway from 50 to 100, which gives 200 + 0.5 * 800 =
  // 600.
  EXPECT_FLOAT_EQ(ParameterMapping::ConvertParameterToTarget(75, 50, 100, 200, 1000, 1), 600);
}

// A parameter mapped to volume changes the rendered level of a playing sound by the mapped amount; the
// mapping drives nothing once the play is gone.
TEST_F(AudioSwitchTest, MappedVolumeChangesTheRenderedLevel) {
  auto parameter = Speed();
  auto mapping = std::make_shared<ParameterMapping>();
  // The mapping finds its parameter by this name, so it must match the one registered above.
  mapping->AudioParameterReference.Name = "Speed";
  mapping->Target = TargetType::Volume;
  mapping->MinTargetValue = 0;
  mapping->MaxTargetValue = 1;
  auto clip = ClipConfig("Sfx_Engine", Tone("engine", 48000 * 10, 0.5f));
  // Looping keeps the sound going, so that its level changes only through the mapping.
  clip->Loop = true;
  clip->Mappings = {mapping};
  Register({clip});
  auto* object = Object("Car");
  // Set before the play starts, so the first measurement is taken with the mapping at its maximum
  // of 1.
  parameter->SetValue(100, object);
  ASSERT_FALSE(clip->Play(object, 0, nullptr).empty());
  Frames(2);
  const float full = Peak();
  // Makes sure that something audible was rendered before it is used as a divisor.
  EXPECT_GT(full, 0.1f);
  parameter->SetValue(40, object);
  Frames(2);
  // Going from 100 to 40 moves the mapped volume from 1 to 0.4. The ratio is compared, not the
  // level, so the clip's own amplitude drops out.
  EXPECT_NEAR(Peak() / full, 0.4f, 1e-3f);
  auto* state = parameter->GetOrAddParameterInstance(object);
  EXPECT_EQ(state->ParameterMappings.size(), 1u);
  clip->Stop(object, 0);
  // The stop has no fade; after one frame the state has let go of the mapping, and the mapping of
  // the sound it was driving.
  Frames(1);
  EXPECT_TRUE(state->ParameterMappings.empty());
  EXPECT_FALSE(mapping->_affectedEventInstance);
}

}  // namespace
