// Audio clips: decoding sound files from bytes, loading and unloading sample data, made clips.
#include "platform/engine/AudioClip.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include "platform/engine/AssetBundle.h"
#include "tests/platform/engine/ContentFixture.h"
#include "tests/support/EngineFixture.h"

#include <sndfile.h>

namespace {

using Engine::AudioClip;
using Engine::AudioDataLoadState;

using AudioClipTest = TestSupport::EngineFixture;

// A sound file of `format` holding a 440 Hz tone at 0.5 (right channel at -0.5 x the left), as bytes.
std::vector<std::uint8_t> SoundFile(int format, int channels, int rate, int frames) {
  const char* dir = std::getenv("CLIENT_TEST_TMP");
  std::filesystem::path folder = dir != nullptr ? dir : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(folder);
  // The name depends only on format and channels, so calls with the same pair reuse one path and
  // have to run one after another.
  const auto path = folder / ("clip-" + std::to_string(format) + "-" + std::to_string(channels) + ".snd");
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns one.
  EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
  if (file == nullptr) return {};
  // Samples are interleaved: frame i starts at i * channels, with the right channel next to the
  // left.
  std::vector<float> samples(static_cast<std::size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    const float v = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / rate));
    samples[static_cast<std::size_t>(i) * channels] = v;
    if (channels == 2) samples[static_cast<std::size_t>(i) * channels + 1] = -v;
  }
  // Counts frames, not floats: for stereo it takes 2 * frames values from the buffer.
  sf_writef_float(file, samples.data(), frames);
  // Closing completes the header and writes out what is buffered, so it must come before the file
  // is read back.
  sf_close(file);
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being read as a function declaration. The stream-buffer
  // iterators copy raw bytes and do not skip white space.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

TEST_F(AudioClipTest, DecodesWavOggAndFlacBytes) {
  struct Case {
    const char* name;
    int format;
    int channels, rate, frames;
    float tolerance;  // lossy formats differ a little from the written samples
  };
  // One 16-bit step is 1/32768, about 0.00003, so 1e-4 covers the rounding. Float WAV stores the
  // values unchanged and is allowed only the 1e-6 added at the check.
  const Case cases[] = {
      {"wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 4410, 1e-4f},
      {"wavfloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 4800, 0},
      {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 22050, 2205, 1e-4f},
      {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 48000, 48000, 0.05f},
  };
  for (const auto& c : cases) {
    auto clip = AudioClip::Decode(c.name, SoundFile(c.format, c.channels, c.rate, c.frames));
    ASSERT_NE(clip, nullptr) << c.name;
    EXPECT_EQ(clip->Name(), c.name);
    EXPECT_EQ(clip->Channels(), c.channels) << c.name;
    EXPECT_EQ(clip->Frequency(), c.rate) << c.name;
    EXPECT_EQ(clip->Samples(), c.frames) << c.name;
    EXPECT_FLOAT_EQ(clip->Length(), static_cast<float>(c.frames) / c.rate) << c.name;
    EXPECT_EQ(clip->LoadState(), AudioDataLoadState::Loaded) << c.name;
    std::vector<float> frame(static_cast<std::size_t>(c.channels));
    // The middle alone would prove little: at 48000 Hz, frame 2400 falls after exactly 22 cycles,
    // where the tone is zero. Frame 100 lies at 11/12 of a cycle, where the value is -0.25.
    for (int i : {100, c.frames / 2}) {
      clip->GetData(frame, i);
      const float expected = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / c.rate));
      EXPECT_NEAR(frame[0], expected, c.tolerance + 1e-6f) << c.name << " frame " << i;
      if (c.channels == 2) EXPECT_NEAR(frame[1], -expected, c.tolerance + 1e-6f) << c.name;
    }
  }
}

TEST_F(AudioClipTest, OggAndFlacClipsTravelCompressedInBundles) {
  const char* dir = std::getenv("CLIENT_TEST_TMP");
  const std::filesystem::path content = std::filesystem::path(dir != nullptr ? dir : "/tmp") / "clip-content";
  std::filesystem::create_directories(content);
  const auto ogg = SoundFile(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 44100);
  const auto flac = SoundFile(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 22050, 2205);
  std::ofstream(content / "theme.ogg", std::ios::binary).write(reinterpret_cast<const char*>(ogg.data()), ogg.size());
  // The extension is in capitals to check that the file type is recognised whatever its case.
  std::ofstream(content / "hit.FLAC", std::ios::binary).write(reinterpret_cast<const char*>(flac.data()), flac.size());
  const ContentFixture::json specs = ContentFixture::json::array({
      {{"type", "audio"}, {"name", "Theme"}, {"file", "theme.ogg"}},
      {{"type", "audio"}, {"name", "Hit"}, {"file", "hit.FLAC"}},
  });
  Tools::AssetCatalog catalog;
  catalog.AddBundle("audio.bytes", {});
  Tools::BundleWriter writer("audio.bytes");
  for (const auto& spec : specs) {
    // Each asset is put in the catalog before it is encoded, as EncodeAsset is given the catalog.
    catalog.Add("audio.bytes", spec.at("name"), Engine::AssetKind::AudioClip);
    auto asset = Tools::EncodeAsset(spec, "audio.bytes", catalog, content);
    // The 64 bytes leave room for the clip's own fields. Decoded to 16 bits, the one-second stereo
    // theme would take 44100 * 2 * 2 = 176400 bytes.
    EXPECT_LT(asset.body.size(), (spec.at("name") == "Theme" ? ogg : flac).size() + 64);  // stored as it is
    writer.Add(asset.kind, asset.name, asset.references, asset.body);
  }
  auto bundle = Engine::AssetBundle::LoadFromStream(ContentFixture::StreamOf(writer.Finish()));
  ASSERT_NE(bundle, nullptr);
  auto theme = bundle->LoadAsset<AudioClip>("Theme");
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(theme->Channels(), 2);
  EXPECT_EQ(theme->Frequency(), 44100);
  EXPECT_EQ(theme->Samples(), 44100);
  EXPECT_EQ(theme->LoadState(), AudioDataLoadState::Loaded);
  auto hit = bundle->LoadAsset<AudioClip>("Hit");
  ASSERT_NE(hit, nullptr);
  std::vector<float> frame(1);
  hit->GetData(frame, 100);
  EXPECT_NEAR(frame[0], 0.5f * std::sin(2 * std::numbers::pi * 440 * 100 / 22050), 1e-4);
  std::filesystem::remove_all(content);
}

TEST_F(AudioClipTest, BytesThatAreNoSoundFileGiveNoClip) {
  // No bytes at all, a WAV header cut short, and a run of one repeated byte. Each must give null
  // and log one error, hence the three counted below.
  for (const auto& bytes : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 0, 0},
                            std::vector<std::uint8_t>(1000, 0x55)}) {
    EXPECT_EQ(AudioClip::Decode("broken", bytes), nullptr);
  }
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "AudioClip broken: not a supported sound file"), 3);
}

TEST_F(AudioClipTest, UnloadDropsTheSamplesAndLoadDecodesThemAgain) {
  auto clip = AudioClip::Decode("tone", SoundFile(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, 480));
  ASSERT_NE(clip, nullptr);
  std::vector<float> before(480), after(480);
  clip->GetData(before, 0);
  EXPECT_TRUE(clip->UnloadAudioData());
  EXPECT_EQ(clip->LoadState(), AudioDataLoadState::Unloaded);
  EXPECT_TRUE(clip->Data().empty());
  EXPECT_EQ(clip->Samples(), 480);  // the clip's facts stay
  clip->GetData(after, 0);
  EXPECT_EQ(after, std::vector<float>(480, 0.0f));
  // The file on disk is gone and the byte vector was a temporary, so the clip has to keep its own
  // encoded bytes to decode from. The same bytes decode to the same samples, so the comparison can
  // be exact.
  EXPECT_TRUE(clip->LoadAudioData());
  clip->GetData(after, 0);
  EXPECT_EQ(after, before);
}

TEST_F(AudioClipTest, TheFailureSwitchFailsTheNextLoads) {
  auto clip = AudioClip::Decode("tone", SoundFile(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, 480));
  ASSERT_NE(clip, nullptr);
  clip->UnloadAudioData();
  // The switch counts down by one for each load: two fail, the third works. It acts on the class,
  // not on this clip alone.
  AudioClip::FailNextLoads(2);
  EXPECT_FALSE(clip->LoadAudioData());
  // Failed is not final; the third call below brings the same clip back to Loaded.
  EXPECT_EQ(clip->LoadState(), AudioDataLoadState::Failed);
  EXPECT_FALSE(clip->LoadAudioData());
  EXPECT_TRUE(clip->LoadAudioData());
  EXPECT_EQ(clip->LoadState(), AudioDataLoadState::Loaded);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "AudioClip tone: the sample data could not be loaded"), 2);
}

TEST_F(AudioClipTest, MadeClipsTakeDataWrappingAroundTheirEnd) {
  // No frames or no channels gives null instead of an empty clip.
  EXPECT_EQ(AudioClip::Create("none", 0, 1, 48000), nullptr);
  EXPECT_EQ(AudioClip::Create("none", 10, 0, 48000), nullptr);
  auto clip = AudioClip::Create("ring", 4, 2, 8000);
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->HasData());
  const std::vector<float> samples{1, 2, 3, 4, 5, 6};  // three frames from frame 3: 3, then 0 and 1
  // Frame 3 takes 1, 2; the rest wraps, so frame 0 takes 3, 4 and frame 1 takes 5, 6. Frame 2
  // keeps its zeros.
  EXPECT_TRUE(clip->SetData(samples, 3));
  std::vector<float> all(8);
  clip->GetData(all, 0);
  EXPECT_EQ(all, (std::vector<float>{3, 4, 5, 6, 0, 0, 1, 2}));
  EXPECT_FALSE(clip->SetData(samples, -1));
  // Filled with -1 so that the zeros must come from GetData. Unlike SetData, reading does not
  // wrap: after frame 3 comes silence, not frame 0.
  std::vector<float> tail(4, -1);
  clip->GetData(tail, 3);  // past the end: zeros
  EXPECT_EQ(tail, (std::vector<float>{1, 2, 0, 0}));
}

TEST_F(AudioClipTest, PcmClipsLoadAtOnce) {
  // 16-bit samples are divided by 32768: 16384 gives 0.5 and -32768 gives exactly -1.
  AudioClip clip("pcm", 1, 22050, 3, {16384, -32768, 0});
  EXPECT_EQ(clip.LoadState(), AudioDataLoadState::Loaded);
  std::vector<float> out(3);
  clip.GetData(out, 0);
  EXPECT_EQ(out, (std::vector<float>{0.5f, -1.0f, 0.0f}));
  // A length without samples is allowed, but there is nothing to load, so LoadAudioData returns
  // false.
  AudioClip silent("silent", 1, 22050, 100, {});
  EXPECT_FALSE(silent.HasData());
  EXPECT_FALSE(silent.LoadAudioData());
}

}  // namespace
