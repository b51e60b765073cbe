// Quality levels: clamped to the named levels, names replaced.
#include "platform/engine/QualitySettings.h"

#include "tests/support/EngineFixture.h"

namespace {

using QualitySettingsTest = TestSupport::EngineFixture;

// Checks that the level is held inside the current list of names: with the three initial ones, 7
// becomes 2 and -1 becomes the lowest.
TEST_F(QualitySettingsTest, TheLevelStaysWithinTheNamedLevels) {
  using Engine::QualitySettings;
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_EQ(QualitySettings::CurrentName(), "High");
  QualitySettings::SetQualityLevel(7);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  QualitySettings::SetQualityLevel(-1);
  EXPECT_EQ(QualitySettings::CurrentName(), "Low");
  QualitySettings::SetNames({"Fastest", "Fast", "Good", "Beautiful"});
  QualitySettings::SetQualityLevel(3);
  EXPECT_EQ(QualitySettings::CurrentName(), "Beautiful");
  // Shortening the list pulls the current level 3 down to 0.
  QualitySettings::SetNames({"Only"});
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  // An empty list is ignored, so there is still a name to return.
  QualitySettings::SetNames({});
  EXPECT_EQ(QualitySettings::CurrentName(), "Only");
  QualitySettings::SetPixelLightCount(-3);
  EXPECT_EQ(QualitySettings::PixelLightCount(), 0);
}

}  // namespace
