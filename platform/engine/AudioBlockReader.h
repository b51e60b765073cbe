// Audio block readers: a component side that sees, and may change, each block of the sources on its object.
#pragma once

#include <span>

namespace Engine {

// A component that also derives from AudioBlockReader gets every block of each source on its object,
// after the object's filters and before the source's volume and pan: `data` holds frames x channels
// interleaved samples (the clip's channels, 1 or 2). It runs inside the render, on the main thread, at
// the start of the frame; only the first live reader on an object is called.
class AudioBlockReader {
 public:
  virtual ~AudioBlockReader() = default;
  virtual void OnAudioBlock(std::span<float> data, int channels) = 0;
};

}  // namespace Engine
