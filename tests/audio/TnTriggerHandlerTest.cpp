// Trigger conditions: which step activates and deactivates, on which object, and which tagged contacts count.
#include "audio/components/TnTriggerHandler.h"

#include "audio/components/AudioTag.h"
#include "audio/engine/AudioManager.h"
#include "platform/engine/Physics.h"
#include "tests/audio/SceneFixtures.h"

#include <sstream>

namespace {

using namespace SceneFixtures;
using Tonalis::AudioTags;
using Tonalis::Components::PostFrom;
using Tonalis::Components::TriggerCondition;

// Runs a trigger component through its life steps and physics contacts and records which of them
// activate or deactivate it. The probe overrides the two hooks and writes each call with its
// object's name into a shared list. A short script of words drives the steps, and the recorded
// calls are compared with a table. The list outlives a single run, so each run takes its calls and
// leaves the list empty. Tag matching is checked apart from this, by asking the comparison
// directly.
class ProbeTrigger : public Tonalis::Components::TnTriggerHandler {
 public:
  void Activate(Engine::SceneObject* source) override { Calls().push_back("Activate " + AudioFixtures::ObjectName(source)); }
  void Deactivate(Engine::SceneObject* source) override {
    Calls().push_back("Deactivate " + AudioFixtures::ObjectName(source));
  }
};

// Lets a test describe a sequence of steps as a line of text, so that a new case is one more table
// row.
class TnTriggerHandlerTest : public SceneFixture {
 protected:
  // Runs the words of `script` on a fresh "Door" trigger volume with a probe and a "Walker" body:
  // add (the probe wakes), frame, disable, enable, destroy, enter, exit, hit, part.
  std::vector<std::string> Run(TriggerCondition setOn, PostFrom from, const std::string& script) {
    auto* volume = Body("Door", true);
    auto* walker = Body("Walker");
    // Null until the word "add", so a script must add the probe before it disables, enables or
    // destroys it.
    ProbeTrigger* probe = nullptr;
    std::istringstream words(script);
    // The words run strictly in order, and a frame passes only where the script says "frame". A
    // word that matches no branch does nothing.
    for (std::string word; words >> word;) {
      if (word == "add") {
        // Fields are set before the wake, as a scene or template would.
        auto made = std::make_shared<ProbeTrigger>();
        made->SetOn = setOn;
        made->PostFrom = from;
        probe = static_cast<ProbeTrigger*>(volume->Owner()->AddComponent(made));
      } else if (word == "frame") {
        Engine::FrameDriver::Step();
      } else if (word == "disable") {
        probe->SetEnabled(false);
      } else if (word == "enable") {
        probe->SetEnabled(true);
      } else if (word == "destroy") {
        Engine::SceneObject::DestroyNow(probe);
      } else if (word == "enter") {
        Engine::Physics::TriggerEnter(*volume, *walker);
      } else if (word == "exit") {
        Engine::Physics::TriggerExit(*volume, *walker);
      } else if (word == "hit") {
        Engine::Physics::CollisionEnter(*volume, *walker, {1, 0, 0});
      } else if (word == "part") {
        Engine::Physics::CollisionExit(*volume, *walker);
      }
    }
    // The calls are taken before the clean-up, because destroying a door whose probe is still
    // active adds a "Deactivate Door" that is not part of the script. The script "add" under
    // AwakeDestroy would otherwise show two calls.
    auto calls = Take();
    Engine::SceneObject::DestroyNow(volume->Owner());
    Engine::SceneObject::DestroyNow(walker->Owner());
    // Throws away what the clean-up recorded, so the next script starts with an empty list.
    Calls().clear();
    return calls;
  }
};

// Each condition must react to its own pair of steps and ignore the others, so many scripts mix in
// foreign steps. Under EnableDisable, "add disable enable frame" gives one activation, since the
// start step has not yet run when the probe is switched off and on.
TEST_F(TnTriggerHandlerTest, ConditionsTable) {
  using V = std::vector<std::string>;
  struct Row {
    TriggerCondition setOn;
    PostFrom from;
    const char* script;
    V calls;
  };
  const Row rows[] = {
      // The first enable is handled at the start step; a repeated disable does nothing.
      {TriggerCondition::EnableDisable, PostFrom::Self, "add", {}},
      {TriggerCondition::EnableDisable, PostFrom::Self, "add frame disable disable enable",
       {"Activate Door", "Deactivate Door", "Activate Door"}},
      {TriggerCondition::EnableDisable, PostFrom::Self, "add disable enable frame", {"Activate Door"}},
      {TriggerCondition::EnableDisable, PostFrom::Self, "add frame enter hit destroy", {"Activate Door", "Deactivate Door"}},
      {TriggerCondition::AwakeDestroy, PostFrom::Self, "add", {"Activate Door"}},
      {TriggerCondition::AwakeDestroy, PostFrom::Self, "add frame disable enable enter destroy",
       {"Activate Door", "Deactivate Door"}},
      // Contacts act on every entry and exit, on the own or the other object.
      {TriggerCondition::TriggerEnterExit, PostFrom::Self, "add frame enter enter exit hit disable",
       {"Activate Door", "Activate Door", "Deactivate Door"}},
      {TriggerCondition::TriggerEnterExit, PostFrom::Other, "add frame enter exit", {"Activate Walker", "Deactivate Walker"}},
      {TriggerCondition::CollisionEnterExit, PostFrom::Other, "add frame enter hit part exit",
       {"Activate Walker", "Deactivate Walker"}},
      {TriggerCondition::ManuallyControl, PostFrom::Self, "add frame enter hit part exit disable enable destroy", {}},
  };
  for (const auto& row : rows) {
    // The trace names condition and script, since the rows differ in nothing else that a failure
    // would show.
    SCOPED_TRACE(std::string(Tonalis::NameOf(row.setOn)) + " / " + row.script);
    EXPECT_EQ(Run(row.setOn, row.from, row.script), row.calls);
  }
}

TEST_F(TnTriggerHandlerTest, DisabledAudioDestroysTheComponentAndSkipsTheWakeActivation) {
  Tonalis::AudioManager::DisableAudio = true;
  auto* door = Object("Door");
  auto made = std::make_shared<ProbeTrigger>();
  // The condition that would activate during the add and deactivate at the destruction, so an
  // empty list rules out both.
  made->SetOn = TriggerCondition::AwakeDestroy;
  door->AddComponent(made);
  // The component is looked for only after a frame has passed, by which time it has removed
  // itself.
  Engine::FrameDriver::Step();
  EXPECT_EQ(door->GetComponent<ProbeTrigger>(), nullptr);
  EXPECT_TRUE(Take().empty());  // neither the wake activation nor the destroy step
}

// None as the wanted tag lets in every body, even one without a tag component. Otherwise one
// shared tag is enough: Water and Ground together match a walker tagged Ground alone, while a
// component with no tags matches nothing.
TEST_F(TnTriggerHandlerTest, TagMatching) {
  struct Row {
    AudioTags match;
    int walkerTags;  // -2: no AudioTag component
    bool counts;
  };
  const Row rows[] = {
      {AudioTags::None, -2, true},
      {AudioTags::Player, -2, false},
      {AudioTags::Player, int(AudioTags::Player), true},
      {AudioTags::Player, int(AudioTags::Player) | int(AudioTags::Enemy), true},
      {AudioTags::Player, int(AudioTags::Enemy), false},
      {AudioTags::Player, int(AudioTags::None), false},
      {static_cast<AudioTags>(int(AudioTags::Water) | int(AudioTags::Ground)), int(AudioTags::Ground), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(int(row.match)) + " vs " + std::to_string(row.walkerTags));
    auto* walker = Body("Walker");
    // The value -2 leaves the component off altogether, which is a different case from a component
    // whose tags are None.
    if (row.walkerTags != -2) walker->Owner()->AddComponent<Tonalis::Components::AudioTag>()->Tags = AudioTags(row.walkerTags);
    // The probe stands alone and is attached to no object: the comparison is called directly with
    // the walker's body, without a physics contact.
    ProbeTrigger probe;
    probe.MatchTags = row.match;
    EXPECT_EQ(probe.CompareAudioTag(*walker), row.counts);
    Engine::SceneObject::DestroyNow(walker->Owner());
  }
}

}  // namespace
