// Instantiating templates: fields before wake, enabled flags, inactive children, references, fresh copies.
#include "platform/engine/SceneObjectTemplate.h"

#include "platform/engine/AssetBundle.h"
#include "platform/engine/ComponentTypes.h"
#include "platform/engine/TextAsset.h"
#include "tests/platform/engine/ContentFixture.h"

namespace {

using namespace ContentFixture;
using Engine::SceneObject;

// Builds object trees from templates, loaded from a bundle or made in code, and follows the
// callbacks of their components through this journal. The registered reader copies the serialized
// fields into a new component before it wakes, so each wake line shows the values present at that
// moment. Waking and enabling happen within Instantiate, while starting waits for the next
// FrameDriver step.
std::vector<std::string> journal;

class Tagged : public Engine::Component {
 public:
  std::string tag;                               // from the fields
  int count = 0;                                 // from the fields
  std::shared_ptr<Engine::TextAsset> note;       // a referenced asset

 protected:
  // Count and note are part of the line, so a wake that ran before the fields were read would
  // show: the root must give "wake root 2 n".
  void OnWake() override { journal.push_back("wake " + tag + " " + std::to_string(count) + (note ? " " + note->Text() : "")); }
  void OnEnable() override { journal.push_back("enable " + tag); }
  void OnStart() override { journal.push_back("start " + tag); }
};

// One tree holds the cases to tell apart: a fraction read as an int, a reference to the text
// asset, an inactive child, a disabled component and a type nobody registered.
const json kBundle = json::array({
    {{"type", "text"}, {"name", "Note"}, {"text", "n"}},
    {{"type", "object"},
     {"name", "Hero"},
     {"root",
      {{"layer", 5},
       {"components", {{{"type", "Tagged"}, {"fields", {{"tag", "root"}, {"count", 2.9}, {"note", {{"$asset", "Note"}}}}}}}},
       {"children",
        {{{"name", "Off"}, {"active", false}, {"components", {{{"type", "Tagged"}, {"fields", {{"tag", "off"}}}}}}},
         {{"name", "Quiet"},
          {"components", {{{"type", "Tagged"}, {"enabled", false}, {"fields", {{"tag", "quiet"}}}}, {{"type", "Unknown"}}}}}}}}}},
});

class SceneObjectTemplateTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    journal.clear();
    Engine::ComponentTypes::Register<Tagged>("Tagged", [](Tagged& c, const Engine::SerializedFields& f) {
      c.tag = f.GetString("tag");
      // 2.9 becomes 2, and an absent field gives 0, as the wake line of "quiet" shows.
      c.count = f.GetInt("count");
      c.note = f.GetAsset<Engine::TextAsset>("note");
    });
  }
  void TearDown() override {
    Engine::ComponentTypes::Unregister("Tagged");
    EngineFixture::TearDown();
  }
};

TEST_F(SceneObjectTemplateTest, InstantiateBuildsAFreshCopyWhoseComponentsWakeWithTheirFields) {
  auto bundle = Engine::AssetBundle::LoadFromStream(StreamOf(BuildBundle("hero.bytes", kBundle)));
  auto hero = bundle->LoadAsset<Engine::SceneObjectTemplate>("Hero");
  ASSERT_NE(hero, nullptr);
  auto copy = hero->Instantiate();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Name(), "Hero(Clone)");
  EXPECT_EQ(copy->Layer(), 5);
  EXPECT_EQ(copy->Parent(), nullptr);
  // Fields are set before OnWake (the float saturates toward zero); the inactive child and the disabled
  // component do not run; the unknown type is reported and skipped.
  EXPECT_EQ(journal, (std::vector<std::string>{"wake root 2 n", "enable root", "wake quiet 0"}));
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "Missing component type \"Unknown\" on \"Quiet\""), 1);
  // An inactive child is still built and can be found; only its callbacks stay away.
  SceneObject* off = copy->FindChild("Off");
  ASSERT_NE(off, nullptr);
  EXPECT_FALSE(off->ActiveSelf());
  EXPECT_FALSE(copy->FindChild("Quiet")->GetComponent<Tagged>()->Enabled());
  Engine::FrameDriver::Step();
  EXPECT_EQ(journal.back(), "start root");

  // A second copy is a new tree under the given parent; the first is untouched.
  auto holder = SceneObject::Create("Holder");
  auto second = hero->Instantiate(holder.Get());
  ASSERT_TRUE(second);
  EXPECT_NE(second.Get(), copy.Get());
  EXPECT_EQ(second->Parent(), holder.Get());
  EXPECT_EQ(holder->Children().size(), 1u);
  // Each copy has its own components, so a change to one must not reach the other or the template.
  second->GetComponent<Tagged>()->tag = "changed";
  EXPECT_EQ(copy->GetComponent<Tagged>()->tag, "root");

  // Destroyed with its bundle: nothing more to copy, but the copies live on.
  bundle->Unload(true);
  // The test still holds the template, so the pointer is valid, but the object behind it counts as
  // destroyed: the result is an empty handle and a logged error.
  EXPECT_FALSE(hero->Instantiate());
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "Cannot instantiate the destroyed template \"Hero\""), 1);
  EXPECT_TRUE(copy);
  // The component shares ownership of the text asset, so its text can be read even after the
  // bundle has unloaded it.
  EXPECT_EQ(copy->GetComponent<Tagged>()->note->Text(), "n");
}

TEST_F(SceneObjectTemplateTest, AFactoryThatThrowsIsReportedAndTheRestIsBuilt) {
  // This form of registration takes a factory that gets the object and returns the component, so
  // an exception can come from the creation itself.
  Engine::ComponentTypes::Register("Faulty", [](SceneObject&, const Engine::SerializedFields&) -> Engine::Component* {
    throw std::runtime_error("factory broke");
  });
  Engine::TemplateNode node;
  node.name = "Mixed";
  // The faulty entry comes first on purpose: finding the second component shows that building went
  // on after the exception.
  node.components = {{"Faulty", true, nullptr}, {"Tagged", true, json{{"tag", "after"}}}};
  Engine::SceneObjectTemplate made(node, {});
  auto copy = made.Instantiate();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->GetComponent<Tagged>(), nullptr);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Exception, "factory broke"), 1);
  // TearDown takes out only "Tagged", so this type has to be removed here.
  Engine::ComponentTypes::Unregister("Faulty");
}

}  // namespace
