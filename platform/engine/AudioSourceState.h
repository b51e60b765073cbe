// The render's state of one audio source: its voices with their read positions and resamplers, filters and history.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/AudioBiquad.h"

typedef struct SRC_STATE_tag SRC_STATE;

namespace Engine {

class AudioClip;

namespace detail {

// One clip being read: the source's own clip or a one-shot.
struct AudioVoice {
  AudioVoice() = default;
  AudioVoice(const AudioVoice&) = delete;
  AudioVoice& operator=(const AudioVoice&) = delete;
  ~AudioVoice();

  // Starts reading from `at` with a fresh resampler.
  void Restart(std::int64_t at);
  // The position the listener has reached, in whole clip frames.
  std::int64_t Heard() const { return static_cast<std::int64_t>(heard); }
  // Reads `frames` output frames at the output rate into `out` (clip channels interleaved, zero past
  // the end), reading the clip at `ratio` output frames per clip frame. Sets `ended` when a clip
  // without `loop` has been read and flushed out. Returns the frames written before the end.
  int Read(const AudioClip& clip, bool loop, double ratio, float* out, int frames);

  std::shared_ptr<AudioClip> clip;  // none; the one-shot's clip (the source's own voice reads the source's)
  float volumeScale = 1;            // 1; a one-shot's scale of the source's volume
  std::int64_t position = 0;        // 0; clip frames read (the resampler reads ahead of what is heard)
  double heard = 0;                 // 0; clip frames heard: the output so far in clip frames, wrapped
  std::int64_t order = 0;           // 0; when a one-shot started (oldest is replaced first)
  bool active = false;              // false; the voice sounds in the render
  bool ended = false;               // false; the clip ran out (no loop)
  bool fresh = true;                // true; the resampler holds nothing yet
  SRC_STATE* resampler = nullptr;   // none until first resampled read; owned
  int resamplerChannels = 0;        // 0; channels the resampler was made for
};

struct AudioSourceState {
  static constexpr int kMaxOneShots = 16;
  static constexpr int kHistoryFrames = 16384;  // enough for the largest spectrum (2 x 8192)

  AudioVoice main;                      // the source's own clip
  std::vector<std::unique_ptr<AudioVoice>> oneShots;  // up to kMaxOneShots, reused
  std::int64_t oneShotCount = 0;        // 0; one-shots started, for their order
  AudioBiquad lowPass, highPass;        // the object's filters as applied to this source
  bool gainsKnown = false;              // false; the last block's gains hold, to ramp from
  float lastLeft = 0, lastRight = 0;    // 0; the last block's output gains
  std::vector<float> history;           // empty until asked for; stereo output ring
  int historyAt = 0;                    // 0; next frame to write in the ring
  std::vector<std::complex<double>> fft;  // the spectrum's scratch
  std::vector<float> window;            // the spectrum's input scratch
};

}  // namespace detail
}  // namespace Engine
