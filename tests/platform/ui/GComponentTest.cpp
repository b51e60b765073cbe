// Components: children moved between parents and reordered, groups hiding their members, disposal.
#include "platform/ui/GComponent.h"

#include "platform/ui/GGroup.h"
#include "platform/ui/GTextField.h"
#include "tests/platform/ui/UIFixture.h"

namespace {

using GComponentTest = UITest::UIFixture;

std::shared_ptr<UI::GObject> Named(const std::string& name) {
  auto object = std::make_shared<UI::GTextField>();
  object->SetName(name);
  return object;
}

TEST_F(GComponentTest, AChildHasOneParentAndKeepsItsOrder) {
  auto first = std::make_shared<UI::GComponent>();
  auto second = std::make_shared<UI::GComponent>();
  auto a = first->AddChild(Named("a"));
  first->AddChild(Named("b"));
  first->AddChildAt(Named("c"), 0);
  EXPECT_EQ(first->GetChildAt(0)->Name(), "c");
  first->SetChildIndex(a.get(), 99);
  EXPECT_EQ(first->GetChildIndex(a.get()), 2);
  second->AddChild(a);
  EXPECT_EQ(first->NumChildren(), 2);
  EXPECT_EQ(a->Parent(), second.get());
  EXPECT_EQ(second->GetChild<UI::GTextField>("a"), a.get());
  EXPECT_EQ(second->GetChild<UI::GComponent>("a"), nullptr);  // not of that type
  EXPECT_EQ(first->AddChild(first), nullptr);
}

TEST_F(GComponentTest, AHiddenGroupHidesItsMembersAndAHiddenParentItsChildren) {
  auto panel = std::make_shared<UI::GComponent>();
  auto group = std::make_shared<UI::GGroup>();
  auto member = Named("member");
  auto other = Named("other");
  panel->AddChild(group);
  panel->AddChild(member);
  panel->AddChild(other);
  member->SetGroup(group.get());
  EXPECT_FALSE(member->IsShown());  // not on the root yet
  UI::GRoot::inst().AddChild(panel);
  EXPECT_TRUE(member->IsShown());
  group->SetVisible(false);
  EXPECT_FALSE(member->IsShown());
  EXPECT_TRUE(member->Visible());
  EXPECT_TRUE(other->IsShown());
  panel->SetVisible(false);
  EXPECT_FALSE(other->IsShown());
}

TEST_F(GComponentTest, DisposingTakesTheComponentOffItsParentAndKeepsItsDisposedChildren) {
  auto panel = std::make_shared<UI::GComponent>();
  UI::GObject* child = panel->AddChild(Named("child")).get();
  UI::GRoot::inst().AddChild(panel);
  int clicks = 0;
  child->OnClick().Add([&] { ++clicks; });
  child->FireClick();
  panel->Dispose();
  EXPECT_EQ(UI::GRoot::inst().NumChildren(), 0);
  EXPECT_TRUE(child->IsDisposed());  // still readable through the component
  child->FireClick();
  EXPECT_EQ(clicks, 1);
  panel->Dispose();
}

}  // namespace
