// The concrete trigger components: effects on wake, enable and disable, contact sounds with the impact force, switches, the empty warning.
#include "audio/components/ColliderSound.h"

#include "audio/components/EffectSound.h"
#include "audio/components/SetSwitch.h"
#include "platform/engine/Physics.h"
#include "tests/audio/SceneFixtures.h"

namespace {

using namespace SceneFixtures;
using Tonalis::Components::ColliderSound;
using Tonalis::Components::EffectSound;
using Tonalis::Components::PostFrom;
using Tonalis::Components::SetSwitch;
using Tonalis::Components::TriggerCondition;
using V = std::vector<std::string>;

// The component is filled in before it is attached, because waking happens inside AddComponent:
// the first test finds the wake event already posted when Add returns. Fields set afterwards would
// miss the wake.
template <class T>
T* Add(Engine::SceneObject* object, const std::function<void(T&)>& setUp) {
  auto made = std::make_shared<T>();
  setUp(*made);
  return static_cast<T*>(object->AddComponent(made));
}

class SceneComponentsTest : public SceneFixture {};

TEST_F(SceneComponentsTest, EffectPostsOnWakeEnableAfterItsDelayAndDisable) {
  auto* torch = Object("Torch");
  auto* effect = Add<EffectSound>(torch, [](EffectSound& e) {
    e.AwakeEvents = {Post("Sfx_Hit")};
    e.EnableEvents = {Post("Sfx_Step")};
    e.DisableEvents = {Post("Sfx_Wind", AudioEventAction::Stop)};
    e.DelayTime = 0.5f;
  });
  EXPECT_EQ(Take(), V{"Play Sfx_Hit Torch"});
  // Fourteen steps of 1/30 s reach about 0.467 s, short of the 0.5 s delay, so nothing may have
  // posted yet. The two steps after that reach 0.533 s, which leaves room for rounding at the
  // 15th.
  for (int i = 0; i < 14; ++i) Engine::FrameDriver::Step(1.0 / 30);
  EXPECT_TRUE(Take().empty());
  Engine::FrameDriver::Step(1.0 / 30);
  Engine::FrameDriver::Step(1.0 / 30);
  EXPECT_EQ(Take(), V{"Play Sfx_Step Torch"});
  // No frame runs between the disable and the check, so the disable events must post within
  // SetEnabled itself.
  effect->SetEnabled(false);
  EXPECT_EQ(Take(), (V{"Stop Sfx_Wind Torch", "Stop Sfx_Wind Global Audio Emitter"}));  // a stop reference stops both
}

TEST_F(SceneComponentsTest, ColliderSoundSetsTheForceBeforeTheEnterEvents) {
  struct Row {
    PostFrom from;
    std::function<void(Engine::Collider&, Engine::Collider&)> contact;
    V calls;
  };
  // The force is the length of the contact velocity times ValueScale: {3, 0, 0} and {0, 0, -3}
  // both have length 3, and 3 * 2 gives 6 whatever the direction. Each list is compared whole and
  // in order, so the exit and trigger rows also prove that no force is set there.
  const Row rows[] = {
      {PostFrom::Other, [](auto& a, auto& b) { Engine::Physics::CollisionEnter(a, b, {3, 0, 0}); },
       {"SetValue Force Walker 6", "Play Sfx_Hit Walker"}},
      {PostFrom::Self, [](auto& a, auto& b) { Engine::Physics::CollisionEnter(a, b, {0, 0, -3}); },
       {"SetValue Force Crate 6", "Play Sfx_Hit Crate"}},
      {PostFrom::Self, [](auto& a, auto& b) { Engine::Physics::CollisionExit(a, b); }, {"Play Sfx_Step Crate"}},
      {PostFrom::Other, [](auto& a, auto& b) { Engine::Physics::TriggerEnter(a, b); }, {"Play Sfx_Hit Walker"}},
      {PostFrom::Other, [](auto& a, auto& b) { Engine::Physics::TriggerExit(a, b); }, {"Play Sfx_Step Walker"}},
  };
  for (const auto& row : rows) {
    auto* crate = Body("Crate");
    auto* walker = Body("Walker");
    Add<ColliderSound>(crate->Owner(), [&](ColliderSound& c) {
      c.EnterEvents = {Post("Sfx_Hit")};
      c.ExitEvents = {Post("Sfx_Step")};
      c.CollisionForceParameter.Name = "Force";
      c.ValueScale = 2;
      c.PostFrom = row.from;
      c.SetOn = TriggerCondition::ManuallyControl;  // contact sounds do not look at SetOn
    });
    // The component gets a frame to start, and Take drops whatever that recorded, so the
    // comparison sees the calls of the contact alone.
    Engine::FrameDriver::Step();
    Take();
    row.contact(*crate, *walker);
    EXPECT_EQ(Take(), row.calls);
    Engine::SceneObject::DestroyNow(crate->Owner());
    Engine::SceneObject::DestroyNow(walker->Owner());
  }
}

TEST_F(SceneComponentsTest, SwitchesOnAnObjectOrForEveryObject) {
  for (bool global : {false, true}) {
    SCOPED_TRACE(global);
    auto* gate = Body("Gate", true);
    auto* walker = Body("Walker");
    auto* setter = Add<SetSwitch>(gate->Owner(), [&](SetSwitch& s) {
      // "Skipped" is in none of the expected lists: the setter must pass over that entry and still
      // apply the one before it.
      s.OnSwitches = {Switch("Ground", "Stone"), Switch("", "Skipped")};
      s.OffSwitches = {Switch("Ground", "Grass")};
      s.IsGlobal = global;
    });
    Engine::FrameDriver::Step();
    // The disable has to come before SetOn changes. Under the initial condition the start sets
    // Stone and this disable sets Grass, which are the two calls expected below.
    setter->SetEnabled(false);
    setter->SetOn = TriggerCondition::TriggerEnterExit;
    Engine::Physics::TriggerEnter(*gate, *walker);
    const V expected = global ? V{"SetSwitchGlobal Ground Stone", "SetSwitchGlobal Ground Grass"}
                              : V{"SetSwitch Ground Gate Stone", "SetSwitch Ground Gate Grass"};
    EXPECT_EQ(Take(), expected);  // the contact reached a disabled component: nothing
    setter->SetEnabled(true);     // EnableDisable no longer: the enable sets nothing either
    Engine::Physics::TriggerEnter(*gate, *walker);
    Engine::Physics::TriggerExit(*gate, *walker);
    const V contacts = global ? V{"SetSwitchGlobal Ground Stone", "SetSwitchGlobal Ground Grass"}
                              : V{"SetSwitch Ground Gate Stone", "SetSwitch Ground Gate Grass"};
    // The texts match the first list, but these calls come from the contacts: the enter sets Stone
    // and the exit sets Grass, on the gate that owns the setter and not on the walker.
    EXPECT_EQ(Take(), contacts);
    Engine::SceneObject::DestroyNow(gate->Owner());
    Engine::SceneObject::DestroyNow(walker->Owner());
  }
}

TEST_F(SceneComponentsTest, AnEmptyComponentWarnsOnceWhenItWakesAndRunsOn) {
  auto* crate = Body("Crate");
  Add<ColliderSound>(crate->Owner(), [](ColliderSound&) {});
  // The barrel's component has an event, so it must stay quiet; a total of one warning below then
  // belongs to the crate.
  Add<ColliderSound>(Object("Barrel"), [](ColliderSound& c) { c.EnterEvents = {Post("Sfx_Hit")}; });
  Engine::FrameDriver::Step();
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "Component is empty"), 1);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "ColliderSound"), 1);
  EXPECT_NE(crate->Owner()->GetComponent<ColliderSound>(), nullptr);
}

}  // namespace
