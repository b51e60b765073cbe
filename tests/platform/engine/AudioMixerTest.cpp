// Audio mixers: group paths, exposed parameters, snapshots, descriptions, and the group chain in the render.
#include "platform/engine/AudioMixer.h"

#include <cmath>
#include <numbers>

#include "platform/engine/AudioBiquad.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/SceneObject.h"
#include "tests/platform/engine/AudioTestSignals.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::AudioMixer;
using Engine::AudioMixerProperty;
using Engine::FrameDriver;
using TestSupport::ChannelRms;
using TestSupport::Decibels;
using TestSupport::RenderFrames;

using AudioMixerTest = TestSupport::EngineFixture;

// Builds mixers from a JSON description and checks them in two ways: by asking for groups and
// values, and by measuring rendered sound. A value passes through three layers: the snapshot gives
// it, a parameter set by name overrides it until cleared, and the render adds up the decibels
// along the group's parents. Rendering also moves time on, so timed transitions advance only while
// frames are rendered. In kGame only Music has a low-pass, and UI starts at -6 dB, which several
// tests rely on.
constexpr const char* kGame = R"({
  "groups": [
    { "path": "Master" },
    { "path": "Master/SFX" },
    { "path": "Master/SFX/UI", "volume": -6 },
    { "path": "Master/Music", "lowPass": { "cutoff": 22000, "resonance": 1 } },
    { "path": "Master/Ambience" },
    { "path": "Master/Ambience/Ambience3D" }
  ],
  "parameters": [
    { "name": "SoundVolume", "group": "Master/SFX", "property": "Volume" },
    { "name": "MusicVolume", "group": "Master/Music", "property": "Volume" },
    { "name": "MusicCutoff", "group": "Master/Music", "property": "LowPassCutoff" },
    { "name": "MusicResonance", "group": "Master/Music", "property": "LowPassResonance" }
  ],
  "snapshots": [
    { "name": "Duck", "values": [ { "group": "Master/Music", "property": "Volume", "value": -20 } ] }
  ]
})";

// Turns groups into their paths, so that a failed comparison prints readable names.
std::vector<std::string> Paths(const std::vector<std::shared_ptr<Engine::AudioMixerGroup>>& groups) {
  std::vector<std::string> paths;
  for (const auto& group : groups) paths.push_back(group->Path());
  return paths;
}

TEST_F(AudioMixerTest, GroupsAreFoundByPath) {
  auto mixer = AudioMixer::FromJson("Game", kGame);
  ASSERT_NE(mixer, nullptr);
  struct Case {
    const char* subPath;
    std::vector<std::string> found;
  };
  // A sub-path matches whole names anywhere in a group's path, and the result is that group
  // followed by its descendants, parents first. So "SFX/UI" finds Master/SFX/UI without naming
  // Master.
  const Case cases[] = {
      {"Master/SFX", {"Master/SFX", "Master/SFX/UI"}},
      {"Master/Music", {"Master/Music"}},
      {"SFX/UI", {"Master/SFX/UI"}},
      {"Ambience", {"Master/Ambience", "Master/Ambience/Ambience3D"}},
      {"Master/Voice", {}},
      {"Mus", {}},  // names match whole
      {"", {"Master", "Master/SFX", "Master/SFX/UI", "Master/Music", "Master/Ambience", "Master/Ambience/Ambience3D"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Paths(mixer->FindMatchingGroups(c.subPath)), c.found) << c.subPath;
  // Children added later still list after their parent's other descendants.
  auto music = mixer->FindMatchingGroups("Master/Music").front();
  ASSERT_NE(mixer->AddGroup(*music, "Battle"), nullptr);
  EXPECT_EQ(Paths(mixer->FindMatchingGroups("Music")), (std::vector<std::string>{"Master/Music", "Master/Music/Battle"}));
  EXPECT_EQ(mixer->AddGroup(*music, "Battle"), nullptr);  // a second child of one name
  // Groups() keeps the tree order and not the order of adding: Master, SFX, UI, Music, then Battle
  // at index 4, ahead of Ambience.
  EXPECT_EQ(mixer->Groups()[4]->Path(), "Master/Music/Battle");
  EXPECT_EQ(music->Mixer(), mixer);
}

TEST_F(AudioMixerTest, ExposedParametersHoldClampedValuesUntilCleared) {
  auto mixer = AudioMixer::FromJson("Game", kGame);
  ASSERT_NE(mixer, nullptr);
  auto music = mixer->FindMatchingGroups("Master/Music").front();
  // A marker value: a failed GetFloat must leave the caller's variable as it was.
  float value = 99;
  EXPECT_FALSE(mixer->GetFloat("Unknown", value));
  EXPECT_EQ(value, 99);
  EXPECT_FALSE(mixer->SetFloat("Unknown", 1));
  EXPECT_TRUE(mixer->GetFloat("MusicVolume", value));
  EXPECT_EQ(value, 0);
  struct Case {
    const char* name;
    float set, read;
  };
  // Volume is held to -80 .. 20, cutoff to 10 .. 22000 and resonance to at least 1. A value
  // outside is clamped and SetFloat still returns true; false means the name is unknown.
  for (const Case c : {Case{"MusicVolume", -6.5f, -6.5f}, Case{"MusicVolume", -200, -80}, Case{"MusicVolume", 40, 20},
                       Case{"MusicCutoff", 2000, 2000}, Case{"MusicCutoff", 1, 10}, Case{"MusicCutoff", 90000, 22000},
                       Case{"MusicResonance", 0, 1}, Case{"MusicResonance", 3, 3}}) {
    EXPECT_TRUE(mixer->SetFloat(c.name, c.set));
    EXPECT_TRUE(mixer->GetFloat(c.name, value));
    EXPECT_EQ(value, c.read) << c.name << " set to " << c.set;
  }
  // A held parameter outlasts a snapshot transition; cleared, it follows the snapshots again.
  mixer->SetFloat("MusicVolume", -3);
  // A time of 0 applies the snapshot at once, with no frame rendered. Its -20 lies under the held
  // -3 and shows only after ClearFloat.
  mixer->FindSnapshot("Duck")->TransitionTo(0);
  EXPECT_EQ(*mixer->Value(*music, AudioMixerProperty::Volume), -3);
  EXPECT_TRUE(mixer->ClearFloat("MusicVolume"));
  EXPECT_EQ(*mixer->Value(*music, AudioMixerProperty::Volume), -20);
  // ClearFloat drops the value but not the parameter, so the name is still in use.
  EXPECT_FALSE(mixer->ExposeParameter("MusicVolume", *music, AudioMixerProperty::Volume));  // taken
  auto sfx = mixer->FindMatchingGroups("Master/SFX").front();
  EXPECT_FALSE(mixer->ExposeParameter("SoundCutoff", *sfx, AudioMixerProperty::LowPassCutoff));  // no low-pass
  auto other = AudioMixer::Create("Other");
  // A mixer exposes only its own groups; this one belongs to the first mixer.
  EXPECT_FALSE(other->ExposeParameter("Foreign", *music, AudioMixerProperty::Volume));
}

TEST_F(AudioMixerTest, DescriptionsWithFaultsAreRefused) {
  const char* faults[] = {
      "not json",
      "[]",
      R"({"groups": []})",
      R"({"groups": [{"path": "Master/SFX"}, {"path": "Master/SFX/Child/Deep"}]})",  // no parent before
      R"({"groups": [{"path": "Master"}], "parameters": [{"name": "X", "group": "Master", "property": "Pitch"}]})",
      R"({"groups": [{"path": "Master"}], "parameters": [{"name": "X", "group": "Master", "property": "LowPassCutoff"}]})",
      R"({"groups": [{"path": "Master"}], "parameters": [{"name": "X", "group": "Nowhere", "property": "Volume"}]})",
      R"({"groups": [{"path": "Master"}], "snapshots": [{"name": "S", "values": [{"group": "Master", "property": "Volume"}]}]})",
      R"({"groups": [{"path": "Master"}], "snapshots": [{"name": ""}]})",
  };
  for (const char* text : faults) EXPECT_EQ(AudioMixer::FromJson("Broken", text), nullptr) << text;
  // One error for each refused text: a description stops at its first fault.
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "AudioMixer Broken: "), static_cast<int>(std::size(faults)));
}

class MixerRenderTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    TestSupport::EngineFixture::SetUp();
    mixer = AudioMixer::FromJson("Game", kGame);
    ASSERT_NE(mixer, nullptr);
  }
  // Plays `clip` through the group at `path`. The returned pointer is not owned by the test; the
  // component lives with its scene object.
  Engine::AudioSource* Source(const char* path, std::shared_ptr<Engine::AudioClip> clip) {
    auto object = Engine::SceneObject::Create(path);
    auto* source = object->AddComponent<Engine::AudioSource>();
    source->SetClip(std::move(clip));
    // The group itself comes first in the list, ahead of its descendants.
    source->SetOutputAudioMixerGroup(mixer->FindMatchingGroups(path).front());
    source->Play();
    return source;
  }
  // The level of the last `frames` frames rendered, against a centred source of `level` on the output.
  double Level(const std::vector<float>& out, double level, std::size_t skip = 0) {
    // A centred source reaches each channel at cos(45 degrees), about 0.707 of its level, so 0.5
    // arrives as 0.354. Dividing by that makes 0 dB mean that the groups changed nothing.
    return Decibels(ChannelRms(out, 0, skip) / (level * std::cos(std::numbers::pi / 4)));
  }
  // The only owning pointer the fixture keeps; one test resets it to end the mixer's life.
  std::shared_ptr<AudioMixer> mixer;
};

TEST_F(MixerRenderTest, GroupsApplyTheirChainOfGainsInDecibels) {
  Source("Master/SFX/UI", TestSupport::LevelClip(0.5f, 96000));
  EXPECT_NEAR(Level(RenderFrames(5), 0.5), -6, 0.01);  // the UI group's own -6 dB
  mixer->SetFloat("SoundVolume", -6.0206f);            // its parent's parameter adds to it
  RenderFrames(1);                                      // the gain moves over one block
  EXPECT_NEAR(Level(RenderFrames(5), 0.5), -12.0206, 0.01);
  mixer->SetFloat("SoundVolume", -80);  // -80 dB is silence
  RenderFrames(1);
  // Compared with exactly 0: the lowest volume mutes and is not just a gain of 0.0001.
  EXPECT_EQ(ChannelRms(RenderFrames(2), 0), 0);
}

TEST_F(MixerRenderTest, AGroupLowPassAttenuatesAsTheBiquadSays) {
  Source("Master/Music", TestSupport::ToneClip(5000, 0.5f, 96000));
  mixer->SetFloat("MusicCutoff", 500);
  auto out = RenderFrames(60);
  Engine::AudioBiquad reference;
  reference.Design(Engine::AudioBiquad::Kind::LowPass, 500, 1, 48000);
  // The RMS of a sine is its peak / sqrt(2), hence the level given. Skipping 9600 frames, 0.2
  // seconds at 48000 Hz, leaves out the time in which the cutoff change and the filter settle.
  EXPECT_NEAR(Level(out, 0.5 / std::numbers::sqrt2, 9600), Decibels(reference.Magnitude(5000, 48000)), 0.5);
}

TEST_F(MixerRenderTest, SnapshotTransitionsMoveLinearlyInDecibelsOverRenderedTime) {
  Source("Master/Music", TestSupport::LevelClip(0.5f, 48000 * 3));
  RenderFrames(1);
  mixer->FindSnapshot("Duck")->TransitionTo(1);  // 0 dB to -20 dB over a second
  auto music = mixer->FindMatchingGroups("Master/Music").front();
  RenderFrames(30);
  // 30 frames are half of the second, so half of the 20 dB. A fade linear in gain would be at 0.55
  // here, about -5.2 dB.
  EXPECT_NEAR(*mixer->Value(*music, AudioMixerProperty::Volume), -10, 0.01);
  RenderFrames(30);
  EXPECT_NEAR(*mixer->Value(*music, AudioMixerProperty::Volume), -20, 0.01);
  // Skips the first 800 frames, one step of 1/60 second at 48000 Hz, so that only the settled gain
  // is measured.
  EXPECT_NEAR(Level(RenderFrames(3), 0.5, 800), -20, 0.01);
  // kGame lists no snapshot of this name; the mixer provides it, with the values the groups were
  // described with.
  mixer->FindSnapshot("Snapshot")->TransitionTo(0);  // back to the start snapshot at once
  EXPECT_EQ(*mixer->Value(*music, AudioMixerProperty::Volume), 0);
}

TEST_F(MixerRenderTest, SourcesOfAGoneMixerPlayToTheOutput) {
  auto* source = Source("Master/SFX/UI", TestSupport::LevelClip(0.5f, 48000));
  // Neither the source nor the group keeps the mixer alive, so this ends it while the source is
  // playing.
  mixer.reset();
  EXPECT_EQ(source->OutputAudioMixerGroup(), nullptr);
  // 0 dB and not -6: the UI group's gain went with the mixer, and the source is still heard.
  EXPECT_NEAR(Level(RenderFrames(2), 0.5), 0, 0.01);
}

}  // namespace
