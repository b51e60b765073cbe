// The middleware's log line: its fields, the level filter, the engine's log switch; the component and asset utilities.
#include "audio/engine/TnEngineHelper.h"

#include "audio/engine/AudioPathSettings.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using Tonalis::Tools::AudioAction;
using Tonalis::Tools::AudioObjectType;
using Tonalis::Tools::AudioTriggerSource;
using Tonalis::Tools::Severity;
using Tonalis::Tools::TnEngineHelper;
using Engine::LogLevel;

// Checks the audio log line from the call to the engine's console, and a few helpers for
// components and settings. A call passes severity, object type, action, trigger, name, object and
// message; the helper drops it or writes one line, which the tests read back from the captured log
// or count with a listener. The level filter is a static setting shared by all callers, so each
// test that relies on it sets it first.
class TnEngineHelperTest : public TestSupport::EngineFixture {
 protected:
  // All fields but severity and object are fixed, so a test varies just what it is about. Without
  // an object the line names the global audio emitter.
  void Write(Severity severity, const Engine::SceneObject* object = nullptr) {
    TnEngineHelper::DebugToProfiler(severity, AudioObjectType::SoundBank, AudioAction::Load, AudioTriggerSource::Code,
                                    "Battle", object, "Bank not found");
  }
};

TEST_F(TnEngineHelperTest, LineNamesEveryFieldByMemberName) {
  // The lowest threshold, so that all three severities written below get through.
  TnEngineHelper::DebugLogLevel = Severity::Notification;
  Write(Severity::Error);
  auto object = Engine::SceneObject::Create("Hero");
  TnEngineHelper::DebugToProfiler(Severity::Warning, AudioObjectType::AudioMixer, AudioAction::TransitionEnter,
                                  AudioTriggerSource::AudioTimelineClip, "", object.Get(), "");
  // Destroyed between the second and third line, so that the same handle is used once with a
  // living object and once after its end.
  Engine::SceneObject::DestroyNow(object.Get());
  TnEngineHelper::DebugToProfiler(Severity::Notification, AudioObjectType::Music, AudioAction::Play,
                                  AudioTriggerSource::ButtonSound, "Music_A", object.Get(), "x");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  // Fields are separated by tabs and keep their labels even when empty, as the next line shows
  // with its missing name and message.
  EXPECT_EQ(lines[0].message,
            "AudioError: SoundBank_Load\tName: Battle\tTrigger: Code\tGameObject: Global Audio Emitter\tMessage: Bank not found");
  EXPECT_EQ(lines[1].level, LogLevel::Warning);
  EXPECT_EQ(lines[1].message,
            "AudioWarning: AudioMixer_TransitionEnter\tName: \tTrigger: AudioTimelineClip\tGameObject: Hero\tMessage: ");
  EXPECT_EQ(lines[2].level, LogLevel::Log);
  // A destroyed object is named as the global emitter.
  EXPECT_EQ(lines[2].message,
            "AudioNotification: Music_Play\tName: Music_A\tTrigger: ButtonSound\tGameObject: Global Audio Emitter\tMessage: x");
}

// Severity against level: a line is written when the level is at most the severity; None never writes.
TEST_F(TnEngineHelperTest, LevelFiltersBySeverity) {
  // The order here is also the order of the table's rows and columns, so the loop indices select
  // both the enum value and the expected result.
  const Severity all[] = {Severity::Notification, Severity::Warning, Severity::Error, Severity::None};
  const bool written[4][4] = {
      // severity:  Notification Warning Error None     (rows: DebugLogLevel)
      /* Notification */ {true, true, true, false},
      /* Warning      */ {false, true, true, false},
      /* Error        */ {false, false, true, false},
      /* None         */ {false, false, false, false},
  };
  for (int level = 0; level < 4; ++level)
    for (int severity = 0; severity < 4; ++severity) {
      Engine::LogConsole::Reset();
      Engine::LogConsole::SetEcho(false);
      // A counter for each of the 16 combinations, so that a line written in one cannot count for
      // another.
      int count = 0;
      Engine::LogConsole::AddListener([&](const std::string&, const std::string&, LogLevel) { ++count; });
      TnEngineHelper::DebugLogLevel = all[level];
      Write(all[severity]);
      // For example, level Warning with severity Notification reads written[1][0] and expects no
      // line. Severity None stays unwritten even at level None, where comparing the values alone
      // would let it through.
      EXPECT_EQ(count, written[level][severity] ? 1 : 0) << "level " << level << " severity " << severity;
    }
}

TEST_F(TnEngineHelperTest, DisabledEngineLogWritesNothing) {
  // The level would admit the error, so only the engine's own switch can hold it back.
  TnEngineHelper::DebugLogLevel = Severity::Notification;
  Engine::LogConsole::SetEnabled(false);
  Write(Severity::Error);
  // The switch is global and is turned on again before the check, so that a failure cannot leave
  // later tests without a log.
  Engine::LogConsole::SetEnabled(true);
  EXPECT_TRUE(Lines().empty());
}

// An empty component type of its own, so that no other component on the object can be mistaken for
// it.
class Marker : public Engine::Component {};

TEST_F(TnEngineHelperTest, GetOrAddComponentReusesTheExistingOne) {
  auto object = Engine::SceneObject::Create("Holder");
  Marker* first = TnEngineHelper::GetOrAddComponent<Marker>(object.Get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TnEngineHelper::GetOrAddComponent<Marker>(object.Get()), first);
  // The same pointer twice could still hide an extra component, so the number on the object is
  // checked too.
  EXPECT_EQ(object->GetComponents<Marker>().size(), 1u);
  // Without an object there is nothing to add to, and the answer is null.
  EXPECT_EQ(TnEngineHelper::GetOrAddComponent<Marker>(nullptr), nullptr);
}

TEST_F(TnEngineHelperTest, SettingsAskedForBeforeInstallationAreEmptyAndAnnounced) {
  auto settings = Tonalis::AudioPathSettings::Instance();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->BuildAssetsPath, "Resources/Audio");
  EXPECT_EQ(Tonalis::AudioPathSettings::Instance(), settings);  // created once
  // Two calls to Instance give one warning, because only the first has to create the settings.
  EXPECT_EQ(CountLogged(LogLevel::Warning, "AudioPathSettings config not found, creating an empty one instead"), 1);
}

}  // namespace
