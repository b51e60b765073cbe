// Sprite sequences by name: frames at their index, gaps, replacements, and the names that are refused.
#include "graphics/SpriteFrames.h"

#include "tests/support/EngineFixture.h"

namespace {

using SpriteFramesTest = TestSupport::EngineFixture;

// Each call makes a new object, so two sprites with the same name can still be told apart by
// pointer, which the replacement of run-1 relies on.
std::shared_ptr<Engine::Sprite> MakeSprite(const std::string& name) {
  return std::make_shared<Engine::Sprite>(name, nullptr, Engine::Rect{}, 0.5f, 0.5f, 100.0f);
}

TEST_F(SpriteFramesTest, FramesLandAtTheirIndexWithGapsFilledLater) {
  SpriteFrames frames(4);
  auto run0 = MakeSprite("run-0"), run1 = MakeSprite("run-1"), run3 = MakeSprite("run-3");
  auto walk0 = MakeSprite("big-walk-0"), run2 = MakeSprite("run-2"), run1b = MakeSprite("run-1");
  frames.SetFrames({run0, run1, walk0, run3});
  // This reference is kept across the second SetFrames, so that call must change the same list in
  // place; a new list under the name would leave the later checks reading the old one.
  const auto& run = *frames.GetFrames("run");
  ASSERT_EQ(run.size(), 4u);
  EXPECT_EQ(run[0], run0);
  EXPECT_EQ(run[1], run1);
  // No run-2 has come yet: index 3 stretched the list to four and left a null here, so users of a
  // sequence must expect null frames.
  EXPECT_EQ(run[2], nullptr);
  EXPECT_EQ(run[3], run3);
  // The split is at the last dash: big-walk-0 is frame 0 of big-walk, not of big.
  EXPECT_EQ((*frames.GetFrames("big-walk"))[0], walk0);
  frames.SetFrames({run2, run1b});
  EXPECT_EQ(run[2], run2);
  EXPECT_EQ(run[1], run1b);
  EXPECT_EQ(run.size(), 4u);
  frames.Clear();
  EXPECT_THROW(frames.GetFrames("run"), std::out_of_range);
}

TEST_F(SpriteFramesTest, BadNamesAreLoggedAndSkippedAndTheRestIsStillSorted) {
  struct Case {
    const char* name;
    const char* logged;  // the error's text
  };
  const Case cases[] = {
      {"idle", "Sprite idle not found char '-' "},
      {"idle-x", "Sprite idle-x frame error x"},
      {"idle-", "Sprite idle- frame error "},
      {"idle-1.5", "Sprite idle-1.5 frame error 1.5"},
      // An index that would make the list allocate without bound is refused, not allocated.
      {"idle-2000000000", "Sprite idle-2000000000 frame error 2000000000"},
      {"idle-99999999999999999999", "Sprite idle-99999999999999999999 frame error 99999999999999999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteFrames frames(1);
    auto good = MakeSprite("idle-0");
    // The bad name and the null come before the good sprite, so a loop that stopped at either
    // would never store idle-0.
    frames.SetFrames({MakeSprite(c.name), nullptr, good});
    EXPECT_EQ(CountLogged(Engine::LogLevel::Error, c.logged), 1);
    ASSERT_EQ(frames.GetFrames("idle")->size(), 1u);
    EXPECT_EQ((*frames.GetFrames("idle"))[0], good);
  }
  SpriteFrames frames(1);
  // Index 4095 alone makes a list of 4096 entries, the earlier ones being gaps. The constructor's
  // 1 is therefore no limit on a sequence's length.
  frames.SetFrames({MakeSprite("top-4095")});
  EXPECT_EQ(frames.GetFrames("top")->size(), 4096u);
}

}  // namespace
