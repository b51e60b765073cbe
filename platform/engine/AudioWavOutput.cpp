// The render's WAV output, through libsndfile.
#include "platform/engine/AudioWavOutput.h"

#include "platform/engine/AudioRender.h"
#include "platform/engine/LogConsole.h"

#include <sndfile.h>

namespace Engine {
namespace {

// A single file handle is the whole state, and null means closed: Start replaces it, Write appends
// to it, and Stop closes and clears it, so Stop may be called repeatedly.
SNDFILE* file = nullptr;  // none; the open output file, owned

}  // namespace

bool AudioWavOutput::Start(const std::string& path) {
  Stop();
  SF_INFO info{};
  info.samplerate = AudioRender::kSampleRate;
  info.channels = AudioRender::kChannels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    LogConsole::LogError("Audio output: cannot write " + path.substr(0, 1024) + ": " + sf_strerror(nullptr));
    return false;
  }
  return true;
}

void AudioWavOutput::Stop() {
  if (file == nullptr) return;
  sf_close(file);
  file = nullptr;
}

bool AudioWavOutput::IsOpen() { return file != nullptr; }

void AudioWavOutput::Write(const float* interleaved, int frames) {
  if (file == nullptr || frames <= 0) return;
  if (sf_writef_float(file, interleaved, frames) != frames) {
    // The error text is read from the handle before Stop closes it. After that the handle is null,
    // so one failure logs once and later blocks are ignored until Start.
    LogConsole::LogError(std::string("Audio output: write failed: ") + sf_strerror(file));
    Stop();
  }
}

}  // namespace Engine
