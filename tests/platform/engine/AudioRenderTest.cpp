// The audio render on the manual clock: levels through the pan law, filters, muting, sample-exact positions and ends.
#include "platform/engine/AudioRender.h"

#include <complex>
#include <numbers>

#include "platform/engine/AudioBlockReader.h"
#include "platform/engine/AudioHighPassFilter.h"
#include "platform/engine/AudioLowPassFilter.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/SceneObject.h"
#include "tests/platform/engine/AudioTestSignals.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::AudioRender;
using Engine::AudioSource;
using Engine::FrameDriver;
using Engine::SceneObject;
using TestSupport::ChannelRms;
using TestSupport::Decibels;
using TestSupport::RenderFrames;

// Drives the audio render by hand: a test builds sources on scene objects, steps the frame clock
// by a fixed time, then reads the block that step mixed as interleaved stereo at 48000 Hz. The
// shape of the clip decides what can be read back: a constant level shows gains, a ramp shows
// sample positions, and a tone shows RMS level, pitch or spectrum. Calls on a source come before
// the step whose block should show them, and a later step replaces the last block. Tests that loop
// over a table reset the process state before each case, so sources of an earlier case cannot add
// to the mix.
class AudioRenderTest : public TestSupport::EngineFixture {
 protected:
  // Returns a plain pointer that stays usable after the local handle goes out of scope, until the
  // object is destroyed or the state is reset. Tests reach the object again through Owner() to add
  // filters or readers beside the source.
  AudioSource* MakeSource(std::shared_ptr<Engine::AudioClip> clip, const std::string& name = "source") {
    auto object = SceneObject::Create(name);
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(std::move(clip));
    return source;
  }
};

// The biquad's magnitude at `hz`, from the textbook forms (independent of the render's code).
double TextbookMagnitude(bool lowPass, double cutoff, double q, double hz, double rate = 48000) {
  // w0 is the cutoff in radians per sample, about 0.0654 for 500 Hz at 48000. A higher q makes
  // alpha smaller and so the peak at the cutoff sharper; at the cutoff itself the magnitude equals
  // q.
  const double w0 = 2 * std::numbers::pi * cutoff / rate, cosw = std::cos(w0), alpha = std::sin(w0) / (2 * q);
  // In both forms the third numerator coefficient equals the first, which is why b0 also
  // multiplies z2 below.
  const double b0 = lowPass ? (1 - cosw) / 2 : (1 + cosw) / 2, b1 = lowPass ? 1 - cosw : -(1 + cosw);
  const double a0 = 1 + alpha, a1 = -2 * cosw, a2 = 1 - alpha;
  // Evaluates the transfer function on the unit circle at the tone's frequency. The coefficients
  // need no division by a0, because numerator and denominator share that scale.
  const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * hz / rate), z2 = z1 * z1;
  return std::abs((b0 + b1 * z1 + b0 * z2) / (a0 + a1 * z1 + a2 * z2));
}

TEST_F(AudioRenderTest, BlocksAreOneFrameOfSamplesCarryingTheRemainder) {
  // 1/44 s is 1090.909... frames: blocks of 1090 and 1091 whose sum never drifts from the clock.
  std::int64_t total = 0;
  for (int k = 1; k <= 44; ++k) {
    FrameDriver::Step(1.0 / 44);
    total += AudioRender::LastBlockFrames();
    // Compares the running total rather than single block sizes: after step 1 it is 1090, after
    // step 2 floor(2181.8) = 2181, so the second block has 1091 frames. Rounding each block on its
    // own would drift away from this.
    EXPECT_EQ(total, static_cast<std::int64_t>(std::floor(k * 48000.0 / 44 + 1e-9))) << "frame " << k;
    EXPECT_EQ(AudioRender::LastBlock().size(), static_cast<std::size_t>(AudioRender::LastBlockFrames()) * 2);
  }
  EXPECT_EQ(total, 48000);
  EXPECT_EQ(AudioRender::RenderedFrames(), 48000);
  FrameDriver::Step(3.0);  // a frame longer than a second renders one second
  EXPECT_EQ(AudioRender::LastBlockFrames(), 48000);
}

TEST_F(AudioRenderTest, TwoDimensionalSourcesFollowTheConstantPowerPanLaw) {
  struct Case {
    float pan;
    int channels;
    float volume;
  };
  // Mono and stereo clips take different pan rules, so both are tried at the centre, at hard left
  // and part way to the right. The volumes below 1 show that volume multiplies the pan gain.
  const Case cases[] = {{0, 1, 1}, {-1, 1, 1}, {1, 1, 1}, {0.5f, 1, 1}, {-0.25f, 1, 0.5f},
                        {0, 2, 1}, {-1, 2, 1}, {0.5f, 2, 0.8f}};
  for (const auto& c : cases) {
    TestSupport::ResetProcessState();
    auto clip = Engine::AudioClip::Create("level", 48000, c.channels, 48000);
    std::vector<float> samples(48000 * c.channels, 0.5f);
    clip->SetData(samples, 0);
    auto* source = MakeSource(clip);
    source->SetPanStereo(c.pan);
    source->SetVolume(c.volume);
    source->Play();
    auto out = RenderFrames(3);
    // Maps pan -1..1 to an angle of 0..90 degrees. Pan 0 gives 0.7071 on both sides; pan 0.5 gives
    // 67.5 degrees, so left is 0.3827 and right 0.9239.
    const double angle = (c.pan + 1) * std::numbers::pi / 4;
    double left = std::cos(angle), right = std::sin(angle);
    if (c.channels == 2) {  // a stereo clip is balanced: unity at the centre
      // Scaling by the square root of 2 lifts the centre to 1, and the cap keeps the nearer side
      // from rising above it. For pan 0.5 left becomes 0.5412 and right 1.3066 is cut to 1; at
      // volume 0.8 the 0.5 clip then gives 0.2165 and 0.4.
      left = std::min(1.0, left * std::numbers::sqrt2);
      right = std::min(1.0, right * std::numbers::sqrt2);
    }
    // Starts at frame 0, so a source has to begin at its full gain with no fade-in. ASSERT ends
    // the test at the first bad sample instead of reporting thousands.
    for (std::size_t i = 0; i < out.size() / 2; ++i) {
      ASSERT_NEAR(out[2 * i], 0.5 * c.volume * left, 1e-6) << "pan " << c.pan << " channels " << c.channels;
      ASSERT_NEAR(out[2 * i + 1], 0.5 * c.volume * right, 1e-6) << "pan " << c.pan << " channels " << c.channels;
    }
  }
}

TEST_F(AudioRenderTest, CentredToneRendersTheClipLevelMinusThreeDecibels) {
  auto* source = MakeSource(TestSupport::ToneClip(1000, 0.5f, 96000));
  source->Play();
  // Sixty steps give 48000 frames, exactly 1000 periods of the tone, so no partial period skews
  // the RMS. The clip is twice as long and cannot end during the measurement.
  auto out = RenderFrames(60);
  // A sine of peak 0.5 has an RMS of 0.3536, and the centre pan gain of 0.7071 brings it to 0.25.
  const double expected = 0.5 / std::numbers::sqrt2 * std::cos(std::numbers::pi / 4);
  EXPECT_NEAR(Decibels(ChannelRms(out, 0) / expected), 0, 0.01);
  EXPECT_NEAR(Decibels(ChannelRms(out, 1) / expected), 0, 0.01);
}

TEST_F(AudioRenderTest, FiltersAttenuateAsTheBiquadResponseSays) {
  struct Case {
    bool lowPass;
    float cutoff, q;
    double tone;
  };
  // The first and third cases put the tone a decade outside the pass band, about 40 dB down. The
  // other two sit close to the cutoff with a higher q, where the filter boosts the tone by about 6
  // and 2.6 dB, so a wrong resonance shows up too.
  const Case cases[] = {{true, 500, 1, 5000}, {true, 2000, 3, 1500}, {false, 1000, 1, 100}, {false, 300, 2, 250}};
  for (const auto& c : cases) {
    TestSupport::ResetProcessState();
    auto* source = MakeSource(TestSupport::ToneClip(c.tone, 0.5f, 96000));
    if (c.lowPass) {
      // The filter goes on the source's own object, which is how the render connects the two.
      auto* filter = source->Owner()->AddComponent<Engine::AudioLowPassFilter>();
      filter->SetCutoffFrequency(c.cutoff);
      filter->SetLowpassResonanceQ(c.q);
    } else {
      auto* filter = source->Owner()->AddComponent<Engine::AudioHighPassFilter>();
      filter->SetCutoffFrequency(c.cutoff);
      filter->SetHighpassResonanceQ(c.q);
    }
    source->Play();
    auto out = RenderFrames(60);
    const double unfiltered = 0.5 / std::numbers::sqrt2 * std::cos(std::numbers::pi / 4);
    // Dividing by the unfiltered level of 0.25 removes the clip and pan gains and leaves the
    // filter's response alone. The remaining 38400 frames hold whole periods of each tone in the
    // table.
    const double measured = Decibels(ChannelRms(out, 0, 9600) / unfiltered);  // after 0.2 s of settling
    EXPECT_NEAR(measured, Decibels(TextbookMagnitude(c.lowPass, c.cutoff, c.q, c.tone)), 0.5)
        << (c.lowPass ? "low" : "high") << "-pass at " << c.cutoff << " Hz, tone " << c.tone << " Hz";
  }
}

TEST_F(AudioRenderTest, ABypassingSourceOrADisabledFilterLeavesTheSignalAlone) {
  auto* source = MakeSource(TestSupport::ToneClip(5000, 0.5f, 96000));
  auto* filter = source->Owner()->AddComponent<Engine::AudioLowPassFilter>();
  // With this cutoff the 5000 Hz tone would drop by about 40 dB, so a filter still in the path
  // could not pass the 0.05 dB check.
  filter->SetCutoffFrequency(500);
  source->SetBypassEffects(true);
  source->Play();
  const double unfiltered = 0.5 / std::numbers::sqrt2 * std::cos(std::numbers::pi / 4);
  EXPECT_NEAR(Decibels(ChannelRms(RenderFrames(10), 0) / unfiltered), 0, 0.05);
  // Both switches change before the next step, so no block is rendered with the filter active. The
  // second measurement then rests on the disabled filter alone.
  source->SetBypassEffects(false);
  filter->SetEnabled(false);
  EXPECT_NEAR(Decibels(ChannelRms(RenderFrames(10), 0) / unfiltered), 0, 0.05);
}

TEST_F(AudioRenderTest, MutingRendersSilenceWhileThePositionAdvances) {
  auto* muted = MakeSource(TestSupport::ToneClip(440, 0.9f, 48000), "muted");
  auto* heard = MakeSource(TestSupport::ToneClip(440, 0.9f, 48000), "heard");
  muted->SetMute(true);
  muted->Play();
  heard->Play();
  // The second source is silenced by volume instead of mute. It adds nothing to the mix and serves
  // as the reference for how far an unmuted source advances.
  heard->SetVolume(0);
  for (int frame = 0; frame < 10; ++frame) {
    FrameDriver::Step(1.0 / 60);
    for (float sample : AudioRender::LastBlock()) ASSERT_EQ(sample, 0.0f);
    EXPECT_EQ(muted->TimeSamples(), heard->TimeSamples());
  }
  // Ten steps of 800 frames.
  EXPECT_EQ(muted->TimeSamples(), 8000);
  muted->SetMute(false);
  FrameDriver::Step(1.0 / 60);  // the gain ramps up over this block
  FrameDriver::Step(1.0 / 60);
  // Full level is 0.9 / sqrt(2) * 0.7071 = 0.45. The looser bound allows for a block of 800 frames
  // holding 7.33 periods of 440 Hz; the ramping block before it is not measured.
  EXPECT_GT(ChannelRms(AudioRender::LastBlock(), 0), 0.4);
}

TEST_F(AudioRenderTest, PositionsAreSampleExactAcrossFrames) {
  auto* source = MakeSource(TestSupport::RampClip(96000));
  source->Play();
  EXPECT_EQ(source->TimeSamples(), 0);  // nothing is rendered before the next frame
  // Runs on across blocks without a reset, so a sample repeated or skipped at a block boundary
  // shifts the comparisons after it.
  std::int64_t expected = 0;
  const double centre = std::cos(std::numbers::pi / 4);
  for (int k = 1; k <= 50; ++k) {
    FrameDriver::Step(1.0 / 44);
    // Undoing the pan gain and the ramp's scale turns a sample back into its clip index: the first
    // one, 1 / 2^20 * 0.7071, comes out as 0. The tolerance of 0.25 is under one sample, so an
    // offset of one fails.
    auto block = AudioRender::LastBlock();
    for (std::size_t i = 0; i < block.size() / 2; ++i, ++expected)
      ASSERT_NEAR(block[2 * i] / centre * 1048576.0 - 1, static_cast<double>(expected), 0.25) << "frame " << k;
    // After the inner loop the counter is one past the last sample heard, and the source reports
    // the same next position.
    EXPECT_EQ(source->TimeSamples(), expected);
    EXPECT_NEAR(source->Time(), expected / 48000.0, 1e-6);
  }
}

TEST_F(AudioRenderTest, EndsAndLoopsAreTheRendersOwn) {
  auto* once = MakeSource(TestSupport::RampClip(1000), "once");
  auto* looped = MakeSource(TestSupport::RampClip(1000), "looped");
  looped->SetLoop(true);
  once->Play();
  looped->Play();
  FrameDriver::Step(1.0 / 60);  // 800 frames
  EXPECT_TRUE(once->IsPlaying());
  EXPECT_EQ(once->TimeSamples(), 800);
  FrameDriver::Step(1.0 / 60);  // the clip ends 200 frames in
  EXPECT_FALSE(once->IsPlaying());
  // A clip that ends by itself goes back to position 0, so its position alone cannot tell an ended
  // source from one not yet started.
  EXPECT_EQ(once->TimeSamples(), 0);
  EXPECT_TRUE(looped->IsPlaying());
  // The wrap happens inside the block: 200 frames finish the first pass and the other 600 belong
  // to the second.
  EXPECT_EQ(looped->TimeSamples(), 600);
  // The block: both clips for 200 frames, then only the looped one from its start again.
  auto block = AudioRender::LastBlock();
  const double centre = std::cos(std::numbers::pi / 4);
  // Frame 199 carries clip sample 999, whose ramp value is 1000, once from each source. Frame 200
  // must then read 1, the first ramp value from the looped source alone, so the loop has no gap;
  // frame 799 reads its sample 599, value 600.
  EXPECT_NEAR(block[2 * 199] / centre * 1048576.0, 2 * 1000.0, 0.5);
  EXPECT_NEAR(block[2 * 200] / centre * 1048576.0, 1.0, 0.01);
  EXPECT_NEAR(block[2 * 799] / centre * 1048576.0, 600.0, 0.1);
}

TEST_F(AudioRenderTest, PauseHoldsStopRewindsAndPlayStartsWhereTheSourceWasSet) {
  auto* source = MakeSource(TestSupport::RampClip(48000));
  source->Play();
  FrameDriver::Step(1.0 / 60);
  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  FrameDriver::Step(1.0 / 60);
  // The paused step still renders a block, but the position stays at the 800 reached before it.
  EXPECT_EQ(source->TimeSamples(), 800);
  for (float sample : AudioRender::LastBlock()) ASSERT_EQ(sample, 0.0f);
  source->UnPause();
  FrameDriver::Step(1.0 / 60);
  EXPECT_EQ(source->TimeSamples(), 1600);
  source->Stop();
  EXPECT_EQ(source->TimeSamples(), 0);
  source->SetTimeSamples(10000);
  source->Play();  // stopped: starts where it was set
  FrameDriver::Step(1.0 / 60);
  EXPECT_EQ(source->TimeSamples(), 10800);
  source->Play();  // playing: starts again from the start
  FrameDriver::Step(1.0 / 60);
  // Going on from the old position would have given 11600.
  EXPECT_EQ(source->TimeSamples(), 800);
  source->SetTime(0.5f);  // moves a playing source at the next block
  FrameDriver::Step(1.0 / 60);
  // Half a second is sample 24000, and the block that applies the move also plays 800 frames from
  // there.
  EXPECT_EQ(source->TimeSamples(), 24800);
}

TEST_F(AudioRenderTest, OneShotsPlayBesideTheClipWithTheirScale) {
  auto* source = MakeSource(TestSupport::LevelClip(0.25f, 48000));
  source->SetVolume(0.8f);
  source->Play();
  source->PlayOneShot(TestSupport::LevelClip(0.5f, 1000), 0.5f);
  FrameDriver::Step(1.0 / 60);
  const double centre = std::cos(std::numbers::pi / 4);
  // The one-shot contributes 0.5 * 0.5 = 0.25 beside the clip's 0.25. The source volume then
  // scales both, giving 0.8 * 0.5 * 0.7071 = 0.283.
  EXPECT_NEAR(AudioRender::LastBlock()[0], 0.8 * (0.25 + 0.25) * centre, 1e-6);
  FrameDriver::Step(1.0 / 60);  // the one-shot ends 200 frames in; the clip goes on
  EXPECT_NEAR(AudioRender::LastBlock()[2 * 199], 0.8 * 0.5 * centre, 1e-6);
  EXPECT_NEAR(AudioRender::LastBlock()[2 * 200], 0.8 * 0.25 * centre, 1e-6);
  EXPECT_EQ(source->TimeSamples(), 1600);  // a one-shot never moves the clip's position
  // Stopping removes the clip from the mix, so the next level check sees one-shots alone.
  source->Stop();
  // Sixteen at a time: the seventeenth replaces the first, which was louder than the rest.
  source->PlayOneShot(TestSupport::LevelClip(0.5f, 10000));
  for (int i = 0; i < 16; ++i) source->PlayOneShot(TestSupport::LevelClip(0.01f, 10000));
  FrameDriver::Step(1.0 / 60);
  // Sixteen quiet one-shots sum to 0.16 before volume and pan. Had the loud one stayed and the
  // last been refused, the sum would be 0.65.
  EXPECT_NEAR(AudioRender::LastBlock()[0], 0.8 * 16 * 0.01 * centre, 1e-6);
  source->Stop();
  source->PlayOneShot(TestSupport::LevelClip(0.5f, 10000));
  EXPECT_TRUE(source->IsPlaying());  // a one-shot alone plays
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  FrameDriver::Step(1.0 / 60);
  for (float sample : AudioRender::LastBlock()) ASSERT_EQ(sample, 0.0f);
}

TEST_F(AudioRenderTest, ResamplingKeepsPitchLevelAndPositionsInTheClipsRate) {
  struct Case {
    int clipRate;
    float pitch;
  };
  // Clip frames used per output frame are 0.5, 0.91875, 2 and 0.5, so none of the cases is a plain
  // copy. After half a second the positions should be near 12000, 22050, 48000 and 12000, counted
  // in clip frames.
  for (const Case c : {Case{24000, 1}, Case{44100, 1}, Case{48000, 2}, Case{48000, 0.5f}}) {
    TestSupport::ResetProcessState();
    // Four seconds of clip, so even pitch 2 uses just a quarter of it in the half second rendered.
    auto* source = MakeSource(TestSupport::ToneClip(500, 0.5f, c.clipRate * 4, c.clipRate));
    source->SetPitch(c.pitch);
    source->Play();
    std::vector<float> out = RenderFrames(30);  // half a second
    // Heard at 500 Hz x pitch, at the clip's level through the centre.
    const double expected = 0.5 / std::numbers::sqrt2 * std::cos(std::numbers::pi / 4);
    EXPECT_NEAR(Decibels(ChannelRms(out, 0, 2400) / expected), 0, 0.1) << c.clipRate << " Hz x " << c.pitch;
    int crossings = 0;
    // Counts sign changes between neighbouring left samples, after 2400 frames in which the
    // converter settles.
    for (std::size_t i = 2400 + 1; i < out.size() / 2; ++i) crossings += (out[2 * i - 2] < 0) != (out[2 * i] < 0);
    // A period has two sign changes, and the 21599 pairs compared span 0.45 s, so 450 changes mean
    // 500 Hz. One change more or less moves the result by about 1.1 Hz, inside the tolerance of 5.
    const double heardHz = crossings / 2.0 / ((out.size() / 2 - 2401) / 48000.0);
    EXPECT_NEAR(heardHz, 500 * c.pitch, 5) << c.clipRate << " Hz x " << c.pitch;
    // Half a second heard of the clip, whatever the converter has read ahead.
    EXPECT_NEAR(source->TimeSamples(), c.clipRate * c.pitch * 0.5, 1) << c.clipRate << " Hz x " << c.pitch;
  }
}

TEST_F(AudioRenderTest, AResampledClipEndsWhenAllOfItWasHeard) {
  auto* source = MakeSource(TestSupport::LevelClip(0.5f, 2205, 22050));  // 0.1 s, 4800 output frames
  source->Play();
  RenderFrames(6);  // 4800 frames: the converter still holds the last input
  EXPECT_NEAR(source->TimeSamples(), 2205, 2);
  RenderFrames(1);  // the converter's last samples, then silence
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->TimeSamples(), 0);
  auto block = AudioRender::LastBlock();
  // Index 20 is frame 10 in stereo, which leaves the converter's tail up to ten output frames.
  for (std::size_t i = 20; i < block.size(); ++i) ASSERT_EQ(block[i], 0.0f) << i;
}

TEST_F(AudioRenderTest, ANewClipOrAnUnloadedOneStopsTheSource) {
  auto* source = MakeSource(TestSupport::LevelClip(0.5f, 48000));
  source->Play();
  FrameDriver::Step(1.0 / 60);
  source->SetClip(TestSupport::LevelClip(0.25f, 48000));
  // A change of clip stops the source at once, with no step in between.
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->TimeSamples(), 0);
  source->Play();
  FrameDriver::Step(1.0 / 60);
  source->Clip()->UnloadAudioData();
  // The stop after an unload is checked only once another block has been rendered.
  FrameDriver::Step(1.0 / 60);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();  // playing loads it again (a made clip comes back silent)
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->Clip()->LoadState(), Engine::AudioDataLoadState::Loaded);
}

TEST_F(AudioRenderTest, PitchZeroHoldsTheSourceSilent) {
  auto* source = MakeSource(TestSupport::LevelClip(0.5f, 48000));
  source->Play();
  FrameDriver::Step(1.0 / 60);
  source->SetPitch(0);
  FrameDriver::Step(1.0 / 60);
  EXPECT_EQ(source->TimeSamples(), 800);
  // Unlike a pause, pitch 0 leaves the source playing. It also mixes silence rather than repeating
  // the sample it stands on.
  EXPECT_TRUE(source->IsPlaying());
  for (float sample : AudioRender::LastBlock()) ASSERT_EQ(sample, 0.0f);
}

TEST_F(AudioRenderTest, DisabledOrInactiveSourcesDoNotPlay) {
  auto* source = MakeSource(TestSupport::LevelClip(0.5f, 48000));
  source->Play();
  FrameDriver::Step(1.0 / 60);
  source->SetEnabled(false);  // disabling stops
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->TimeSamples(), 0);
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  // Play on a disabled source is refused with one warning and leaves the source stopped.
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "Can not play a disabled audio source"), 1);
  source->SetEnabled(true);
  // The component is enabled again here, so the inactive object alone has to keep the one-shot
  // from playing.
  source->Owner()->SetActive(false);
  source->PlayOneShot(TestSupport::LevelClip(0.5f, 100));
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioRenderTest, ASourceDestroyedWhilePlayingLeavesTheMix) {
  auto* kept = MakeSource(TestSupport::LevelClip(0.5f, 48000), "kept");
  auto* gone = MakeSource(TestSupport::LevelClip(0.5f, 48000), "gone");
  kept->Play();
  gone->Play();
  FrameDriver::Step(1.0 / 60);
  SceneObject::DestroyNow(gone->Owner());
  FrameDriver::Step(1.0 / 60);
  // One source gives 0.354 and two would give 0.707. Checking the very first sample shows that the
  // destroyed source leaves no tail in the next block.
  EXPECT_NEAR(AudioRender::LastBlock()[0], 0.5 * std::cos(std::numbers::pi / 4), 1e-6);
}

// Changes the samples in place, so doubling them shows in the mix, while the counters record how
// often it was called and with what layout.
class BlockDoubler : public Engine::Component, public Engine::AudioBlockReader {
 public:
  int blocks = 0;
  int lastChannels = 0;
  void OnAudioBlock(std::span<float> data, int channels) override {
    ++blocks;
    lastChannels = channels;
    for (float& sample : data) sample *= 2;
  }
};

TEST_F(AudioRenderTest, ABlockReaderOnTheObjectSeesAndMayChangeEachBlock) {
  auto* source = MakeSource(TestSupport::LevelClip(0.25f, 48000));
  auto* reader = source->Owner()->AddComponent<BlockDoubler>();
  source->Play();
  FrameDriver::Step(1.0 / 60);
  EXPECT_EQ(reader->blocks, 1);
  // The output is stereo but the reader gets one channel: it works on the mono clip's signal
  // before panning spreads it to two sides.
  EXPECT_EQ(reader->lastChannels, 1);
  EXPECT_NEAR(AudioRender::LastBlock()[0], 0.5 * std::cos(std::numbers::pi / 4), 1e-6);
  reader->SetEnabled(false);
  FrameDriver::Step(1.0 / 60);
  EXPECT_EQ(reader->blocks, 1);
}

// Destroys its own object, and so itself and the source being rendered, from inside the render's
// callback. The body touches no member after that call.
class SelfDestroyer : public Engine::Component, public Engine::AudioBlockReader {
 public:
  void OnAudioBlock(std::span<float>, int) override { SceneObject::DestroyNow(Owner()); }
};

TEST_F(AudioRenderTest, ABlockReaderThatDestroysItsObjectEndsOnlyThatSource) {
  auto* kept = MakeSource(TestSupport::LevelClip(0.5f, 48000), "kept");
  auto* gone = MakeSource(TestSupport::LevelClip(0.5f, 48000), "gone");
  gone->Owner()->AddComponent<SelfDestroyer>();
  kept->Play();
  gone->Play();
  FrameDriver::Step(1.0 / 60);
  EXPECT_EQ(SceneObject::Find("gone"), nullptr);
  // The block during which the object goes holds the kept source alone, 0.354; the destroyed one
  // adds nothing to it.
  EXPECT_NEAR(AudioRender::LastBlock()[0], 0.5 * std::cos(std::numbers::pi / 4), 1e-6);
  FrameDriver::Step(1.0 / 60);
  EXPECT_EQ(kept->TimeSamples(), 1600);
}

TEST_F(AudioRenderTest, SpectrumPeaksAtTheToneUnderABlackmanWindow) {
  auto* source = MakeSource(TestSupport::ToneClip(3000, 0.5f, 96000));
  source->Play();
  std::vector<float> spectrum(512);
  // The first call has no kept output to analyse and yields zeros, so it has to come before the
  // frames that are to be measured.
  source->GetSpectrumData(spectrum, 0, Engine::FFTWindow::Blackman);  // starts keeping the output
  for (float value : spectrum) EXPECT_EQ(value, 0.0f);
  // Bins of 46.875 Hz need 1024 samples at 48000 Hz. Three blocks give 2400, while one block of
  // 800 would not fill the window.
  RenderFrames(3);
  source->GetSpectrumData(spectrum, 0, Engine::FFTWindow::Blackman);
  const auto peak = std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin();
  EXPECT_EQ(peak, 64);  // 3000 Hz at 24000 / 512 Hz a bin
  // The tone falls exactly on bin 64, so the peak reads its amplitude after panning, 0.5 * 0.7071
  // = 0.354, with the window's own loss made up for.
  EXPECT_NEAR(spectrum[peak], 0.5 * std::cos(std::numbers::pi / 4), 0.01);
  EXPECT_LT(spectrum[peak + 8], spectrum[peak] * 1e-3);  // the window's side lobes are far down
  std::vector<float> odd(500, -1);
  source->GetSpectrumData(odd, 0, Engine::FFTWindow::Blackman);  // not a power of two: untouched
  EXPECT_EQ(odd[0], -1);
}

}  // namespace
