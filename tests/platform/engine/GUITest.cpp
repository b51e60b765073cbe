// The interface pass: handlers in order of registration, a fresh label log and tint per pass, changes
// made during a pass.
#include "platform/engine/GUI.h"

#include "tests/support/EngineFixture.h"

namespace {

using GUITest = TestSupport::EngineFixture;

TEST_F(GUITest, APassRunsHandlersInOrderAndChangesDuringItTakeEffectNextPass) {
  std::vector<std::string> calls;
  int second = 0;
  const int first = Engine::GUI::AddPassHandler([&] {
    calls.push_back("first");
    Engine::GUI::SetColor({1, 0, 0, 1});
    Engine::GUI::Label({0, 0, 10, 10}, "a", {});
    Engine::GUI::RemovePassHandler(second);
    Engine::GUI::AddPassHandler([&] { calls.push_back("late"); });
  });
  second = Engine::GUI::AddPassHandler([&] { calls.push_back("second"); });
  Engine::GUI::RunPass();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  ASSERT_EQ(Engine::GUI::Labels().size(), 1u);
  EXPECT_EQ(Engine::GUI::Labels()[0].color, (Engine::Color{1, 0, 0, 1}));
  Engine::GUI::RemovePassHandler(first);
  Engine::GUI::RunPass();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
  EXPECT_TRUE(Engine::GUI::Labels().empty());
  EXPECT_EQ(Engine::GUI::GetColor(), (Engine::Color{1, 1, 1, 1}));
}

}  // namespace
