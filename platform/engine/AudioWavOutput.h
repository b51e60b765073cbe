// The render's WAV output: every block written to a float32 stereo 48 kHz WAV file as it is mixed.
#pragma once

#include <string>

namespace Engine {

// One file at a time; the file is complete (its header up to date) after Stop. Main thread only.
class AudioWavOutput {
 public:
  // Opens (truncates) `path` and writes every following block to it; false, with an error line, when
  // it cannot be opened. A file already open is closed first.
  static bool Start(const std::string& path);
  static void Stop();
  static bool IsOpen();
  // The render's call: appends `frames` stereo frames.
  static void Write(const float* interleaved, int frames);
};

}  // namespace Engine
