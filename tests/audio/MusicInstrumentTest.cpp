// Tests of sampled instruments: the note table, one-shot and sustained voices, and MIDI files rendered through them.
#include "audio/engine/MusicInstrument.h"

#include "audio/components/GlobalAudioEmitter.h"
#include "audio/components/MusicInstrumentInstance.h"
#include "audio/engine/AudioInitSettings.h"
#include "audio/engine/MidiManager.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioRender.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/MidiFilePlayer.h"
#include "platform/engine/MidiInputQueue.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "tests/platform/engine/AudioTestSignals.h"
#include "tests/platform/engine/MidiFileWriter.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

namespace {

using Configs = Tonalis::Configs::InstrumentSampleType;
using Engine::FrameDriver;
using Engine::MidiInputQueue;
using Tonalis::KeyboardMapping;
using Tonalis::MusicInstrument;
using Tonalis::Components::MusicInstrumentInstance;
using Tonalis::Midi::MidiManager;

// Every timing below is a whole number of these 10 ms steps, so an event that falls between two
// steps takes effect at the next one.
constexpr double Frame = 1.0 / 100;
constexpr int Rate = Engine::AudioRender::kSampleRate;

// Fixture that brings the audio system up with MIDI enabled, builds instruments listening on MIDI
// channel 1, feeds them a file or single messages, and measures what comes out. Make, Play and the
// two measuring helpers share the frame length, so test times convert to sample positions through
// Rate.
class MusicInstrumentTest : public TestSupport::EngineFixture {
 protected:
  // UseMidi has to be set before Initialize so that initialization sees it. The assertion stops a
  // test early if there is no rack to hold the instruments' sources.
  void SetUp() override {
    EngineFixture::SetUp();
    Tonalis::AudioInitSettings::Instance()->UseMidi = true;
    Tonalis::AudioInitSettings::Initialize(false);
    ASSERT_NE(Tonalis::Components::GlobalAudioEmitter::InstrumentRack(), nullptr);
  }

  // An instrument whose notes 36..95 play `sample` pitched from note 60.
  std::shared_ptr<MusicInstrument> Make(Configs type, std::shared_ptr<Engine::AudioClip> sample, int voices = 4,
                                        int attack = 0, int release = 100) {
    auto instrument = std::make_shared<MusicInstrument>();
    instrument->SampleType = type;
    // The cast narrows to a byte, so voices must stay within 0 to 255.
    instrument->MaxPolyphonicVoices = static_cast<std::uint8_t>(voices);
    instrument->Attack = attack;
    instrument->Release = release;
    KeyboardMapping mapping;
    mapping.MultiNote = true;
    mapping.LowestNote = 36;
    mapping.CenterNote = 60;
    // The upper bound is exclusive: 96 makes 95 the last playable note.
    mapping.HighestNote = 96;
    mapping.Samples = {std::move(sample)};
    instrument->KeyboardMappings = {mapping};
    // Init comes last because it builds the note table and the sources from the fields set above.
    // A mapping changed afterwards needs another Init.
    instrument->Init(1);
    return instrument;
  }
  static std::shared_ptr<Engine::AudioClip> MiddleC(double seconds = 2, float amplitude = 0.25f) {
    // The tone has the frequency of the mapping's center note, so at pitch 1 note 60 sounds at its
    // own frequency and each other note can be compared directly with NoteToFrequency.
    return TestSupport::ToneClip(MidiManager::NoteToFrequency(60), amplitude, static_cast<std::int64_t>(seconds * Rate));
  }
  // Gives null once the component is gone, which the deactivation test relies on.
  static MusicInstrumentInstance* Instance(const MusicInstrument& instrument) { return instrument._instrument.Get(); }

  // Plays the file from the next frame on and returns the left channel rendered over `seconds`.
  std::vector<float> Play(const std::vector<std::uint8_t>& file, double seconds) {
    Engine::MidiFilePlayer player;
    // EXPECT rather than ASSERT, because a fatal assertion does not compile in a function that
    // returns a value.
    EXPECT_TRUE(player.Load(file));
    // Event times count from this moment, so a second file in the same test also starts at its own
    // beginning.
    const float start = Engine::Time::TimeSinceStart();
    std::vector<float> left;
    // Rounding keeps a quotient that lands just below a whole number from losing a frame.
    for (int i = 0, frames = static_cast<int>(std::lround(seconds / Frame)); i < frames; ++i) {
      // Events are queued before the step: those at time 0 are already waiting when the first
      // frame runs. Events later than the rendered time are not queued at all, so a note can still
      // be held when Play returns.
      player.QueueUntil(Engine::Time::TimeSinceStart() - start);
      FrameDriver::Step(Frame);
      auto block = Engine::AudioRender::LastBlock();
      // The block is interleaved stereo, so every second sample belongs to the left channel.
      for (std::size_t s = 0; s < block.size(); s += 2) left.push_back(block[s]);
    }
    return left;
  }
  // Root mean square over the window from `from` up to but excluding `to`, cut at the end of the
  // samples. An empty window also gives 0, so a check for silence must lie inside the rendered
  // time.
  static double Rms(const std::vector<float>& samples, double from, double to) {
    double sum = 0;
    std::size_t n = 0;
    for (auto i = static_cast<std::size_t>(from * Rate); i < static_cast<std::size_t>(to * Rate) && i < samples.size(); ++i, ++n)
      sum += static_cast<double>(samples[i]) * samples[i];
    return n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0;
  }
  // Frequency from the zero crossings between `from` and `to` seconds.
  static double Frequency(const std::vector<float>& samples, double from, double to) {
    // A cycle has two sign changes, hence the division by 2. Zero counts as positive, so silence
    // has no crossings. The result is divided by the full window, which must therefore lie within
    // the samples. Over 0.18 s one crossing more or less shifts the result by 1 / 0.36, about 2.8
    // Hz, or 1% at middle C.
    int crossings = 0;
    const auto a = static_cast<std::size_t>(from * Rate), b = static_cast<std::size_t>(to * Rate);
    for (std::size_t i = a + 1; i < b && i < samples.size(); ++i)
      if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
    return crossings / 2.0 / (to - from);
  }
};

TEST_F(MusicInstrumentTest, MappingsBuildTheNoteTable) {
  auto instrument = std::make_shared<MusicInstrument>();
  // The clips have the same content, so only pointer identity tells which mapping supplied a note.
  auto low = MiddleC(0.1), single = MiddleC(0.1), later = MiddleC(0.1), wide = MiddleC(0.1);
  // The values are MultiNote, LowestNote, CenterNote, HighestNote and Samples. This one covers 48
  // to 71.
  KeyboardMapping range{true, 48, 60, 72, {low}};
  // Without MultiNote only the center note, 100, is filled; the two zero bounds play no part.
  KeyboardMapping one{false, 0, 100, 0, {single}};
  KeyboardMapping overlap{true, 70, 70, 72, {later}};  // later mappings win on shared notes
  // The range runs beyond the last MIDI note: 127 must be filled, while lookups of 128 and 255
  // must give an empty mapping.
  KeyboardMapping pastTheTable{true, 120, 120, 250, {wide}};
  instrument->KeyboardMappings = {range, one, overlap, pastTheTable};
  instrument->Init(1);
  struct Case {
    int note;
    std::shared_ptr<Engine::AudioClip> clip;
    float pitch;
  };
  // The pitch is 2^((note - center) / 12): note 48 lies 12 semitones below 60 and gives 0.5, note
  // 69 lies 9 above and gives about 1.68. The pitch in the null rows is not checked.
  const Case cases[] = {{47, nullptr, 1},  {48, low, 0.5f},  {60, low, 1},        {69, low, std::pow(2.0f, 9 / 12.0f)},
                        {70, later, 1},    {71, later, std::pow(2.0f, 1 / 12.0f)}, {72, nullptr, 1},
                        {100, single, 1},  {101, nullptr, 1}, {127, wide, std::pow(2.0f, 7 / 12.0f)},
                        {128, nullptr, 1}, {255, nullptr, 1}};
  for (const auto& c : cases) {
    const auto& mapping = instrument->GetClip(c.note);
    if (c.clip == nullptr) {
      EXPECT_TRUE(mapping.NoteClips.empty()) << c.note;
      continue;
    }
    ASSERT_EQ(mapping.NoteClips.size(), 1u) << c.note;
    EXPECT_EQ(mapping.NoteClips[0], c.clip) << c.note;
    EXPECT_NEAR(mapping.Pitch, c.pitch, 1e-5f) << c.note;
  }
  // Without the overlap, 71 sounds at about 1.888 of the range's sample.
  instrument->KeyboardMappings = {range};
  // Init replaces the old table. Note 71 falls back from the overlap's sample to the range's, 11
  // semitones above 60: 2^(11/12).
  instrument->Init(1);
  EXPECT_NEAR(instrument->GetClip(71).Pitch, 1.8877f, 1e-4f);

  EXPECT_EQ(&instrument->GetMappingByCenterNote(60), &instrument->KeyboardMappings[0]);
  // No mapping has center 33, so the lookup adds one and returns a reference to it.
  KeyboardMapping& added = instrument->GetMappingByCenterNote(33);
  EXPECT_EQ(added.CenterNote, 33);
  EXPECT_EQ(instrument->KeyboardMappings.size(), 2u);
}

TEST_F(MusicInstrumentTest, ActivationMakesSourcesOnTheRackAndDeactivationRemovesThem) {
  auto sustained = Make(Configs::SustainLooping, MiddleC(), 3);
  auto* instance = Instance(*sustained);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->Owner(), Tonalis::Components::GlobalAudioEmitter::InstrumentRack());
  // A sustained instrument has one source per voice and no shared source; a one-shot instrument is
  // the reverse.
  EXPECT_EQ(instance->Voices().size(), 3u);
  EXPECT_EQ(instance->Source(), nullptr);
  auto oneShot = Make(Configs::OneShotTrigger, MiddleC());
  EXPECT_NE(Instance(*oneShot)->Source(), nullptr);
  EXPECT_TRUE(Instance(*oneShot)->Voices().empty());

  // Holding the sample here lets its load state be read after the instrument has let go of it.
  auto sample = sustained->KeyboardMappings[0].Samples[0];
  const auto* rack = Tonalis::Components::GlobalAudioEmitter::InstrumentRack();
  // Counted while both instruments exist, so a drop of exactly 3 also shows that the one-shot's
  // source stays.
  const auto sourcesBefore = rack->GetComponents<Engine::AudioSource>().size();
  sustained->Dispose();
  // The checks follow a whole frame, so removal at the end of a frame passes too.
  FrameDriver::Step(Frame);
  EXPECT_EQ(Instance(*sustained), nullptr);
  EXPECT_EQ(rack->GetComponents<Engine::AudioSource>().size(), sourcesBefore - 3);
  EXPECT_NE(sample->LoadState(), Engine::AudioDataLoadState::Loaded);
}

TEST_F(MusicInstrumentTest, AScaleSoundsEachNoteAtItsPitchFromTheFrameAfterItsDrain) {
  auto instrument = Make(Configs::SustainSingle, MiddleC(), 4, 0, 50);
  TestSupport::MidiTrackWriter track;
  const int scale[] = {60, 62, 64, 65, 67, 69, 71, 72};
  // 480 ticks last 0.5 s, so notes start every 0.25 s and are held for about 0.208 s. With the 50
  // ms release a tail reaches about 8 ms into the next note.
  for (int i = 0; i < 8; ++i) track.Note(static_cast<std::uint32_t>(240 * i), 200, static_cast<std::uint8_t>(scale[i]));
  const auto left = Play(TestSupport::MidiFile({track}), 2.2);
  // Queued before frame 1, drained in its late phase, played in frame 2's update, heard from frame 3's block.
  const auto first = std::find_if(left.begin(), left.end(), [](float v) { return v != 0; }) - left.begin();
  EXPECT_GE(first, static_cast<long>(2 * Frame * Rate));
  EXPECT_LE(first, static_cast<long>(2 * Frame * Rate) + 1);  // a sine starts at 0
  for (int i = 0; i < 8; ++i) {
    // The measuring window starts 20 ms after the onset, past the previous note's tail, and ends
    // at 0.2 s, before the note's own release begins.
    const double onset = 0.25 * i + 2 * Frame;
    EXPECT_NEAR(Frequency(left, onset + 0.02, onset + 0.2) / MidiManager::NoteToFrequency(static_cast<float>(scale[i])), 1.0, 0.02)
        << scale[i];
    // All notes have the same velocity, and pitch must not change the level, so each is compared
    // with the first.
    EXPECT_NEAR(Rms(left, onset + 0.02, onset + 0.2), Rms(left, 2 * Frame + 0.02, 2 * Frame + 0.2), 0.03) << scale[i];
  }
  // The last note starts at 1.77 s, is held until about 1.978 s and fades by about 2.028 s.
  EXPECT_EQ(Rms(left, 2.1, 2.2), 0.0);  // every release is over
}

TEST_F(MusicInstrumentTest, AChordBeyondThePolyphonyPlaysItsNewestNotes) {
  // One note alone first, for its level.
  auto instrument = Make(Configs::SustainLooping, MiddleC(0.5), 4);
  TestSupport::MidiTrackWriter one;
  one.Note(0, 480, 60);
  const double single = Rms(Play(TestSupport::MidiFile({one}), 0.3), 0.05, 0.3);
  ASSERT_GT(single, 0.05);
  // Play stopped at 0.3 s, before the note-off at 0.5 s, so the note is still held. Disposing the
  // instrument and running 30 frames keeps it out of the chord's measurement.
  instrument->Dispose();
  FrameDriver::StepFrames(30, Frame);

  instrument = Make(Configs::SustainLooping, MiddleC(0.5), 4);
  TestSupport::MidiTrackWriter track;
  for (int note : {60, 64, 67, 71, 74}) track.Note(0, 480, static_cast<std::uint8_t>(note));
  const auto left = Play(TestSupport::MidiFile({track}), 0.3);
  std::vector<int> playing;
  for (const auto& voice : Instance(*instrument)->Voices())
    if (voice.AudioSource->IsPlaying()) playing.push_back(voice.Note);
  // The order matters as well: voice 0 holds the newest note and voice 3 the oldest that still
  // sounds.
  EXPECT_EQ(playing, (std::vector<int>{74, 71, 67, 64}));  // the oldest note-on, 60, was dropped
  // Four tones of one level: their powers add, twice the level of one.
  EXPECT_NEAR(Rms(left, 0.05, 0.3) / single, 2.0, 0.15);
}

TEST_F(MusicInstrumentTest, ReleaseTailLastsTheReleaseTime) {
  for (int release : {0, 100, 300}) {
    SCOPED_TRACE(release);
    // Each release time starts from a fresh engine. The framework calls SetUp only once per test,
    // so it is called by hand after the reset.
    TestSupport::ResetProcessState();
    SetUp();
    auto instrument = Make(Configs::SustainLooping, MiddleC(0.5), 2, 0, release);
    TestSupport::MidiTrackWriter track;
    track.Note(0, 480, 60);  // held 0.5 s
    const auto left = Play(TestSupport::MidiFile({track}), 1.2);
    // The note-off is heard two frames after 0.5 s; the tail ends `release` later.
    std::size_t last = 0;
    for (std::size_t i = 0; i < left.size(); ++i)
      if (left[i] != 0) last = i;
    // With a release of 100 ms the last sound is due near 0.62 s. A voice that never stopped would
    // sound to the end of the 1.2 s and fail for every release time here.
    const double tail = static_cast<double>(last) / Rate - (0.5 + 2 * Frame);
    EXPECT_NEAR(tail, release / 1000.0, 0.025);
    EXPECT_FALSE(Instance(*instrument)->Voices()[0].AudioSource->IsPlaying());
  }
}

TEST_F(MusicInstrumentTest, AttackRampsTheNoteUpToItsVelocityVolume) {
  // A constant-level clip and a 200 ms attack: 20 frames from silence to full volume.
  auto instrument = Make(Configs::SustainLooping, TestSupport::LevelClip(0.5f, Rate), 1, 200, 0);
  MidiInputQueue::Enqueue(1, 0x90, 60, 127);
  FrameDriver::Step(Frame);  // drained
  FrameDriver::Step(Frame);  // played
  auto* source = Instance(*instrument)->Voices()[0].AudioSource.Get();
  EXPECT_EQ(source->Volume(), 0.0f);
  FrameDriver::StepFrames(10, Frame);
  // Ten frames are half the attack; the tolerance allows for about one frame, which is a step of
  // 0.05.
  EXPECT_NEAR(source->Volume(), 0.5f, 0.06f);
  FrameDriver::StepFrames(12, Frame);
  EXPECT_FLOAT_EQ(source->Volume(), 1.0f);
}

TEST_F(MusicInstrumentTest, NoteOffAndOnOfOneNoteInOneFrameKeepsTheNewNoteSounding) {
  auto instrument = Make(Configs::SustainLooping, MiddleC(0.5), 2, 0, 0);
  MidiInputQueue::Enqueue(1, 0x90, 60, 100);
  // Both messages drain in the same frame. The note-off is queued last, yet the note must go on
  // sounding; with a release of 0, a note-off applied to it would show at once.
  MidiInputQueue::Enqueue(1, 0x80, 60, 0);
  FrameDriver::StepFrames(2, Frame);
  auto* instance = Instance(*instrument);
  EXPECT_TRUE(instance->Voices()[0].AudioSource->IsPlaying());
  // Waiting longer rules out a stop that merely comes late.
  FrameDriver::StepFrames(20, Frame);
  EXPECT_TRUE(instance->Voices()[0].AudioSource->IsPlaying());
  // Alone in a later frame, the same note-off does end the note.
  MidiInputQueue::Enqueue(1, 0x80, 60, 0);
  FrameDriver::StepFrames(3, Frame);
  EXPECT_FALSE(instance->Voices()[0].AudioSource->IsPlaying());
}

TEST_F(MusicInstrumentTest, NotesWithoutSamplesAndOtherChannelsAreIgnored) {
  // With a single voice, an ignored note that claimed it anyway would show up on this one source.
  auto instrument = Make(Configs::SustainSingle, MiddleC(), 1);
  MidiInputQueue::Enqueue(1, 0x90, 100, 100);  // outside the mapping
  MidiInputQueue::Enqueue(1, 0x90, 20, 100);
  MidiInputQueue::Enqueue(1, 0x93, 60, 100);   // channel 4
  FrameDriver::StepFrames(3, Frame);
  auto* voice = Instance(*instrument)->Voices()[0].AudioSource.Get();
  EXPECT_FALSE(voice->IsPlaying());
  MidiInputQueue::Enqueue(1, 0x90, 62, 100);   // the voice is still free for a note with samples
  FrameDriver::StepFrames(2, Frame);
  EXPECT_TRUE(voice->IsPlaying());
  // Two semitones above the center, about 1.122, which shows that the voice plays 62 and none of
  // the ignored notes.
  EXPECT_NEAR(voice->Pitch(), std::pow(2.0f, 2 / 12.0f), 1e-5f);
}

TEST_F(MusicInstrumentTest, OneShotsPlayOnceAtTheVelocityCurvesVolume) {
  auto instrument = Make(Configs::OneShotTrigger, TestSupport::LevelClip(0.5f, Rate / 10));
  // Set after Init and still effective, because the curve is read when a note is played. Velocity
  // 127 gives a volume of 0.5.
  instrument->VelocityCurve = Engine::AnimationCurve::Linear(0, 0, 1, 0.5f);
  MidiInputQueue::Enqueue(1, 0x90, 72, 127);
  FrameDriver::StepFrames(2, Frame);
  auto* source = Instance(*instrument)->Source();
  EXPECT_TRUE(source->IsPlaying());
  // Note 72 is an octave above the center, so the 0.1 s clip is over in 0.05 s, or 5 frames.
  EXPECT_FLOAT_EQ(source->Pitch(), 2.0f);
  FrameDriver::Step(Frame);
  const double full = TestSupport::ChannelRms(Engine::AudioRender::LastBlock(), 0, 240);  // past the resampler's onset
  ASSERT_GT(full, 0.1);
  FrameDriver::StepFrames(30, Frame);
  EXPECT_FALSE(source->IsPlaying());  // played once (0.1 s at double speed)
  // Velocity 64 reads the curve at about half: half the level of velocity 127.
  MidiInputQueue::Enqueue(1, 0x90, 60, 64);
  FrameDriver::StepFrames(3, Frame);
  // Comparing the two levels cancels the clip's level and the curve's scale: 64 / 127 is about
  // 0.504.
  EXPECT_NEAR(TestSupport::ChannelRms(Engine::AudioRender::LastBlock(), 0, 240) / full, 64.0 / 127, 0.01);
}

TEST_F(MusicInstrumentTest, FieldsAreReadFromTheAsset) {
  auto clip = MiddleC(0.1);
  auto asset = Engine::SettingsAsset::Create(MusicInstrument::TypeName);
  auto instrument = std::dynamic_pointer_cast<MusicInstrument>(asset);
  ASSERT_NE(instrument, nullptr);
  // A "$ref" is an index into the list of objects passed as the last argument, so 0 stands for the
  // clip.
  asset->Assign(MusicInstrument::TypeName,
                nlohmann::json{{"SampleType", "SustainLooping"},
                               {"MaxPolyphonicVoices", 6},
                               {"Attack", 20},
                               {"Release", 250},
                               {"VelocityCurve", nlohmann::json::array({{{"time", 0}, {"value", 1}}, {{"time", 1}, {"value", 1}}})},
                               {"KeyboardMappings", nlohmann::json::array({{{"MultiNote", true}, {"LowestNote", 40},
                                                                            {"CenterNote", 50}, {"HighestNote", 300},
                                                                            {"Samples", nlohmann::json::array({{{"$ref", 0}}})}}})}},
                {clip});
  EXPECT_EQ(instrument->SampleType, Configs::SustainLooping);
  EXPECT_EQ(instrument->MaxPolyphonicVoices, 6);
  EXPECT_EQ(instrument->Attack, 20);
  EXPECT_EQ(instrument->Release, 250);
  // The flat curve reads 1 at 0.3, where a line rising from 0 to 1 would read 0.3.
  EXPECT_FLOAT_EQ(instrument->VelocityCurve.Evaluate(0.3f), 1.0f);
  ASSERT_EQ(instrument->KeyboardMappings.size(), 1u);
  const auto& mapping = instrument->KeyboardMappings[0];
  EXPECT_TRUE(mapping.MultiNote);
  EXPECT_EQ(mapping.LowestNote, 40);
  // The asset says 300, which is limited to 255, the largest value of a byte, and does not wrap
  // around to 44.
  EXPECT_EQ(mapping.HighestNote, 255);
  ASSERT_EQ(mapping.Samples.size(), 1u);
  EXPECT_EQ(mapping.Samples[0], clip);
}

}  // namespace
