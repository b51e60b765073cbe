// The engine's audio render: mixes every playing source into one block of float32 stereo at 48 kHz a frame.
#pragma once

#include <cstdint>
#include <span>

namespace Engine {

// At the start of each frame (FrameDriver.h, phase 1) the render mixes exactly that frame's worth of
// audio: the unscaled delta x 48000 sample frames, the fractional remainder carried into the next frame,
// so a run on the manual clock is sample-exact and repeats itself. At most one second is mixed in one
// frame; the rest of a longer frame is dropped, as the fixed steps drop their backlog. Per source: clip
// read and resampled (clip rate x pitch to 48 kHz), the object's filters, then volume, roll-off and pan
// (AudioSpatial.h), into its mixer group; the groups' sums run through their low-pass and volume up to
// the master and the output. No limiter, no dither: the block holds the exact sums.
// The steady state allocates nothing: buffers grow to the largest block seen and stay.
class AudioRender {
 public:
  static constexpr int kSampleRate = 48000;  // output sample frames per second
  static constexpr int kChannels = 2;        // interleaved left, right
  static constexpr int kMaxBlockFrames = kSampleRate;  // at most one second per frame

  // The last frame's block: LastBlockFrames() x 2 interleaved samples (empty before the first frame).
  static std::span<const float> LastBlock();
  static int LastBlockFrames();
  // Sample frames rendered since start-up (or the last reset).
  static std::int64_t RenderedFrames();

  // The frame driver's step: mixes the block for a frame of `unscaledDelta` real seconds.
  static void RenderFrame(double unscaledDelta);
  // The frame driver's reset: stops the WAV output, forgets the remainder, the block and the counters,
  // and the listeners' and sources' registries' stale entries; clip load failures are off again.
  static void ResetState();

 private:
  class Access;
};

}  // namespace Engine
