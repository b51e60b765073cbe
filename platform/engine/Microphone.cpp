// The microphone stand-in: test devices that produce a signal, recorded into looping clips on the render's clock.
#include "platform/engine/Microphone.h"

#include "platform/engine/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Engine {
namespace {

struct Device {
  std::string name;
  Microphone::Signal signal;
};

struct Recording {
  std::string device;                 // the device's name
  std::shared_ptr<AudioClip> clip;    // the clip being written
  bool loop = false;                  // wraps around at the clip's end, else stops there
  std::int64_t written = 0;           // samples produced since the start (the signal's index)
  double remainder = 0;               // fraction of a sample carried into the next advance
  std::vector<float> scratch;         // one advance's samples, reused
};

struct State {
  std::vector<Device> devices;        // in order of adding; the first is the default
  std::vector<Recording> recordings;  // at most one per device
};

State& state() {
  static State s;
  return s;
}

const Device* FindDevice(const std::string& name) {
  auto& devices = state().devices;
  if (devices.empty()) return nullptr;
  if (name.empty()) return &devices.front();
  for (const auto& device : devices)
    if (device.name == name) return &device;
  return nullptr;
}

Recording* FindRecording(const std::string& name) {
  const Device* device = FindDevice(name);
  if (device == nullptr) return nullptr;
  for (auto& recording : state().recordings)
    if (recording.device == device->name) return &recording;
  return nullptr;
}

}  // namespace

std::vector<std::string> Microphone::Devices() {
  std::vector<std::string> names;
  for (const auto& device : state().devices) names.push_back(device.name);
  return names;
}

std::shared_ptr<AudioClip> Microphone::Start(const std::string& device, bool loop, int lengthSeconds, int frequency) {
  const Device* found = FindDevice(device);
  if (found == nullptr || frequency < 1) return nullptr;
  const std::int64_t frames = static_cast<std::int64_t>(std::max(0, lengthSeconds)) * frequency;
  if (frames < 1) return nullptr;
  End(found->name);
  auto clip = AudioClip::Create("Microphone", frames, 1, frequency);
  if (clip == nullptr) return nullptr;
  Recording recording;
  recording.device = found->name;
  recording.clip = clip;
  recording.loop = loop;
  state().recordings.push_back(std::move(recording));
  return clip;
}

void Microphone::End(const std::string& device) {
  const Device* found = FindDevice(device);
  if (found == nullptr) return;
  std::erase_if(state().recordings, [&](const Recording& r) { return r.device == found->name; });
}

bool Microphone::IsRecording(const std::string& device) { return FindRecording(device) != nullptr; }

int Microphone::GetPosition(const std::string& device) {
  const Recording* recording = FindRecording(device);
  if (recording == nullptr) return 0;
  const std::int64_t frames = recording->clip->Samples();
  const std::int64_t position = recording->loop ? recording->written % frames : std::min(recording->written, frames);
  return static_cast<int>(position);
}

void Microphone::AddTestDevice(std::string name, Signal signal) {
  state().devices.push_back({std::move(name), std::move(signal)});
}

void Microphone::RemoveTestDevices() {
  state().recordings.clear();
  state().devices.clear();
}

void Microphone::Advance(double seconds) {
  if (!(seconds > 0)) return;
  auto& s = state();
  for (auto& recording : s.recordings) {
    const Device* device = FindDevice(recording.device);
    const std::int64_t frames = recording.clip->Samples();
    const double exact = seconds * recording.clip->Frequency() + recording.remainder;
    // Never more than one clip's length in one advance: a looping clip would only overwrite itself.
    std::int64_t count = std::min(static_cast<std::int64_t>(std::floor(exact)), frames);
    recording.remainder = exact - std::floor(exact);
    if (!recording.loop) count = std::min(count, frames - recording.written);
    if (count <= 0 || device == nullptr || !device->signal) continue;
    recording.scratch.resize(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i)
      recording.scratch[static_cast<std::size_t>(i)] = device->signal(recording.written + i);
    recording.clip->SetData(recording.scratch, recording.written % frames);
    recording.written += count;
  }
}

}  // namespace Engine
