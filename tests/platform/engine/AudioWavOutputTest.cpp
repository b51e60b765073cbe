// The render's WAV output: the file holds the blocks as rendered, and an outside tool measures the same level.
#include "platform/engine/AudioWavOutput.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <regex>
#include <string>

#include "platform/engine/AudioSource.h"
#include "platform/engine/SceneObject.h"
#include "tests/platform/engine/AudioTestSignals.h"
#include "tests/support/EngineFixture.h"

#include <sndfile.h>

namespace {

using Engine::AudioWavOutput;

using AudioWavOutputTest = TestSupport::EngineFixture;

// Records the render's output to a WAV file in a temporary folder and checks it against the blocks
// the test collected itself. The file is read back twice: through libsndfile for exact samples,
// and through the sox command for a level measured by other code. Recording has to start before
// the first step and stop before the file is opened, or the two sides would not cover the same
// blocks.
std::filesystem::path TempFile(const std::string& name) {
  const char* dir = std::getenv("CLIENT_TEST_TMP");
  std::filesystem::path folder = dir != nullptr ? dir : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(folder);
  return folder / name;
}

// Captures standard output only, so a command that reports on the error stream has to redirect it,
// as the sox call does. If the pipe cannot be opened the result is empty, and the caller's pattern
// match then fails.
std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 512> chunk{};
  while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr) output += chunk.data();
  pclose(pipe);
  return output;
}

TEST_F(AudioWavOutputTest, TheFileHoldsEveryBlockAndSoxMeasuresTheRenderedLevel) {
  const auto path = TempFile("mix.wav");
  ASSERT_TRUE(AudioWavOutput::Start(path.string()));
  auto object = Engine::SceneObject::Create("tone");
  auto* source = object->AddComponent<Engine::AudioSource>();
  source->SetClip(TestSupport::ToneClip(1000, 0.5f, 48000));
  source->Play();
  const auto rendered = TestSupport::RenderFrames(60);  // one second: the whole clip
  // Closes the recording first, so that the reader below finds a finished file.
  AudioWavOutput::Stop();
  EXPECT_FALSE(AudioWavOutput::IsOpen());

  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(info.samplerate, 48000);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  std::vector<float> read(rendered.size());
  EXPECT_EQ(sf_readf_float(file, read.data(), info.frames), static_cast<sf_count_t>(rendered.size() / 2));
  sf_close(file);
  EXPECT_EQ(read, rendered);  // float32 as mixed: no dither, no limiter

  // sox's "RMS amplitude" of the left channel against ours.
  const std::string stat = RunCommand("sox " + path.string() + " -n remix 1 stat 2>&1 </dev/null");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(stat, found, std::regex(R"(RMS\s+amplitude:\s+([0-9.]+))"))) << stat;
  const double soxRms = std::stod(found[1].str());
  const double ours = TestSupport::ChannelRms(rendered, 0);
  EXPECT_NEAR(TestSupport::Decibels(soxRms / ours), 0, 0.01);
  // Ties the level to theory as well: 0.3536 for the sine times 0.7071 for the centre is 0.25.
  EXPECT_NEAR(TestSupport::Decibels(ours / (0.5 / std::numbers::sqrt2 * std::cos(std::numbers::pi / 4))), 0, 0.01);
  std::filesystem::remove(path);
}

TEST_F(AudioWavOutputTest, AnUnwritablePathIsRefusedAndTheResetClosesTheFile) {
  // TempFile creates the base folder but not the folders inside the name, so the file has no
  // directory to go in.
  EXPECT_FALSE(AudioWavOutput::Start(TempFile("missing-dir/sub/mix.wav").string()));
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "Audio output: cannot write"), 1);
  EXPECT_TRUE(AudioWavOutput::Start(TempFile("reset.wav").string()));
  // The recording is still open here, and the reset has to close it without a call to Stop.
  TestSupport::ResetProcessState();
  EXPECT_FALSE(AudioWavOutput::IsOpen());
}

}  // namespace
