// UI packages: descriptions read from bundles and by path, objects made from items, component classes bound by URL.
#include "platform/ui/UIPackage.h"

#include "platform/engine/AssetBundle.h"
#include "platform/runtime/MemoryStream.h"
#include "platform/ui/GButton.h"
#include "platform/ui/GGroup.h"
#include "platform/ui/GLoader.h"
#include "platform/ui/GProgressBar.h"
#include "platform/ui/GTextField.h"
#include "tests/platform/engine/ContentFixture.h"
#include "tests/platform/ui/UIFixture.h"

namespace {

using nlohmann::json;
using UIPackageTest = UITest::UIFixture;

json Description() {
  json children = json::array({
      {{"name", "g"}, {"type", "group"}, {"visible", false}},
      {{"name", "bar"}, {"type", "progressBar"}, {"group", "g"}, {"max", 50}, {"value", 10}},
      {{"name", "label"}, {"type", "text"}, {"text", "hello"}, {"bold", true}, {"x", 5}, {"y", 6}},
      {{"name", "ok"}, {"src", "btn01"}, {"title", "OK"}},
      {{"name", "pic"}, {"type", "loader"}, {"url", "ui://pkg00001img"}},
      {{"name", "inner"}, {"src", "main1"}},
  });
  json main = {{"id", "main1"},
               {"name", "Main"},
               {"width", 800},
               {"height", 600},
               {"controllers", json::array({{{"name", "c1"}, {"pages", {"on", "off"}}, {"selected", 1}}})},
               {"transitions", json::array({{{"name", "t1"}, {"duration", 0.25}}})},
               {"children", children}};
  json button = {{"id", "btn01"},
                 {"name", "Button"},
                 {"type", "button"},
                 {"width", 100},
                 {"children", json::array({{{"name", "title"}, {"type", "text"}}})}};
  return {{"id", "pkg00001"}, {"name", "Sample"}, {"items", json::array({main, button})}};
}

// A component class bound to the button item, which records what it found when it was constructed.
class BoundButton : public UI::GButton {
 public:
  bool sawTitle = false;

 protected:
  void OnConstruct() override { sawTitle = GetTextField() != nullptr; }
};

TEST_F(UIPackageTest, ItemsMakeObjectsWithTheirChildrenControllersTransitionsAndGroups) {
  UI::UIObjectFactory::SetPackageItemExtension("ui://pkg00001btn01", [] { return std::make_shared<BoundButton>(); });
  UI::UIPackage* package = UI::UIPackage::AddPackageFromDescription(Description().dump(), "UI/Sample", nullptr);
  ASSERT_NE(package, nullptr);
  EXPECT_EQ(UI::UIPackage::AddPackageFromDescription(Description().dump(), "again", nullptr), package);
  auto main = std::dynamic_pointer_cast<UI::GComponent>(UI::UIPackage::CreateObject("Sample", "Main"));
  ASSERT_TRUE(main);
  EXPECT_EQ(main->ResourceURL(), "ui://pkg00001main1");
  EXPECT_FLOAT_EQ(main->Width(), 800);
  EXPECT_EQ(main->GetController("c1")->SelectedPage(), "off");
  EXPECT_FLOAT_EQ(main->GetTransition("t1")->Duration(), 0.25f);
  auto* bar = main->GetChild<UI::GProgressBar>("bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(bar->Fill(), 0.2f);
  EXPECT_EQ(bar->Group(), main->GetChild<UI::GGroup>("g"));
  auto* label = main->GetChild<UI::GTextField>("label");
  EXPECT_EQ(label->Text(), "hello");
  EXPECT_TRUE(label->GetTextFormat().bold);
  EXPECT_FLOAT_EQ(label->Y(), 6);
  auto* ok = main->GetChild<BoundButton>("ok");
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->sawTitle);
  EXPECT_EQ(ok->Title(), "OK");
  EXPECT_FLOAT_EQ(ok->Width(), 100);
  EXPECT_EQ(main->GetChild<UI::GLoader>("pic")->URL(), "ui://pkg00001img");
  EXPECT_NE(main->GetChild<UI::GComponent>("inner"), nullptr);  // an item may hold a copy of itself...
  // ...but not without end: the nesting stops with an error.
  EXPECT_GT(CountLogged(Engine::LogLevel::Error, "nested too deep"), 0);
  EXPECT_NE(UI::UIPackage::CreateObjectFromURL("ui://pkg00001btn01"), nullptr);
  EXPECT_EQ(UI::UIPackage::CreateObject("Sample", "Missing"), nullptr);
  EXPECT_EQ(UI::UIPackage::CreateObject("Missing", "Main"), nullptr);
}

TEST_F(UIPackageTest, AnInvalidDescriptionAddsNothing) {
  for (const char* text : {"", "not json", "[]", R"({"name":"x","items":[]})", R"({"id":"p","items":{}})"})
    EXPECT_EQ(UI::UIPackage::AddPackageFromDescription(text, "bad", nullptr), nullptr) << text;
  EXPECT_TRUE(UI::UIPackage::GetPackages().empty());
  EXPECT_EQ(UI::UIPackage::AddPackage("UI/NotMounted"), nullptr);
}

TEST_F(UIPackageTest, APackageFromABundleUnloadsItWhenRemovedUnlessTheCallerDoes) {
  for (bool toolkitUnloads : {true, false}) {
    SCOPED_TRACE(toolkitUnloads);
    UI::UIPackage::unloadBundleByToolkit = toolkitUnloads;
    auto bytes = ContentFixture::BuildBundle(
        "ui/sample.bytes", json::array({{{"type", "text"}, {"name", "Sample_fui"}, {"text", Description().dump()}}}));
    auto bundle = Engine::AssetBundle::LoadFromStream(std::make_unique<Runtime::MemoryStream>(bytes));
    ASSERT_TRUE(bundle);
    UI::UIPackage* package = UI::UIPackage::AddPackage(bundle);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->Bundle(), bundle);
    UI::UIPackage::RemovePackage("Sample");
    EXPECT_EQ(UI::UIPackage::GetByName("Sample"), nullptr);
    EXPECT_EQ(bundle->IsDestroyed(), toolkitUnloads);
    bundle->Unload(true);
  }
  auto empty = Engine::AssetBundle::LoadFromStream(std::make_unique<Runtime::MemoryStream>(
      ContentFixture::BuildBundle("ui/empty.bytes", json::array({{{"type", "text"}, {"name", "readme"}, {"text", "x"}}}))));
  EXPECT_EQ(UI::UIPackage::AddPackage(empty), nullptr);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "no package description"), 1);
}

}  // namespace
