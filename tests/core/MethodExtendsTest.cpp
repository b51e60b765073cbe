// Trimming empty entries off the end of a list, and layers set down a scene tree.
#include "core/MethodExtends.h"

#include <gtest/gtest.h>

#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"

#include <memory>
#include <vector>

namespace {

// Only nulls after the last set entry go. A null before it must stay, since removing it would
// shift the entries behind it: {a, null, b, null, null} keeps its first three places.
TEST(MethodExtendsTest, TrimSizeRemovesOnlyTheTrailingEmptyRun) {
  auto a = std::make_shared<int>(1);
  auto b = std::make_shared<int>(2);
  using List = std::vector<std::shared_ptr<int>>;
  struct Case {
    List list;
    List expected;
  };
  const Case cases[] = {
      {{a, nullptr, b, nullptr, nullptr}, {a, nullptr, b}},
      {{nullptr, a}, {nullptr, a}},
      {{nullptr, nullptr}, {}},
      {{}, {}},
  };
  // Each case is copied because TrimSize edits the list in place and the table is const.
  for (Case c : cases) {
    MethodExtends::TrimSize(c.list);
    EXPECT_EQ(c.list, c.expected);
  }
  std::vector<int> numbers{1, 0, 0};
  MethodExtends::TrimSize(numbers);  // numbers are never empty
  EXPECT_EQ(numbers, (std::vector<int>{1, 0, 0}));
}

using MethodExtendsSceneTest = TestSupport::EngineFixture;

TEST_F(MethodExtendsSceneTest, SetLayerRecursivelyReachesEveryDescendant) {
  auto root = Engine::SceneObject::Create("root");
  auto child = Engine::SceneObject::Create("child");
  auto grandchild = Engine::SceneObject::Create("grandchild");
  auto outside = Engine::SceneObject::Create("outside");
  // The chain is two levels deep, so a version that visits only direct children would fail at
  // grandchild. The object named outside has no parent and must keep layer 0.
  child->SetParent(root.Get());
  grandchild->SetParent(child.Get());
  MethodExtends::SetLayerRecursively(root.Get(), 5);
  EXPECT_EQ(root->Layer(), 5);
  EXPECT_EQ(child->Layer(), 5);
  EXPECT_EQ(grandchild->Layer(), 5);
  EXPECT_EQ(outside->Layer(), 0);
  // A null root must be accepted; returning without a crash is the whole check.
  MethodExtends::SetLayerRecursively(nullptr, 1);  // nothing to do
}

}  // namespace
