// The microphone stand-in: recording from a test device into a looping clip, on the render's clock.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip;

// A headless machine has no microphone: Devices() is empty and Start answers null. Tests install a
// device that produces a signal (sample index -> value); a recording then fills its clip at each
// frame's render with the frame's worth of samples at the clip's rate, wrapping around when looping
// (else stopping at the end). Main thread only.
class Microphone {
 public:
  using Signal = std::function<float(std::int64_t sampleIndex)>;

  static std::vector<std::string> Devices();
  // Starts recording on `device` ("" is the first device) into a new mono clip of `lengthSeconds` x
  // `frequency` samples; null when there is no such device or the length is below 1 sample.
  static std::shared_ptr<AudioClip> Start(const std::string& device, bool loop, int lengthSeconds, int frequency);
  static void End(const std::string& device);
  static bool IsRecording(const std::string& device);
  // The recording's write position in its clip's samples; 0 when not recording.
  static int GetPosition(const std::string& device);

  // Tests: adds a device with `signal`; RemoveTestDevices (the frame driver's reset does) takes them away.
  static void AddTestDevice(std::string name, Signal signal);
  static void RemoveTestDevices();
  // The render's call: records `seconds` of audio on every recording device.
  static void Advance(double seconds);
};

}  // namespace Engine
