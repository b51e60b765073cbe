// The microphone stand-in: test devices whose signal the render records into looping clips.
#include "platform/engine/Microphone.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/AudioClip.h"
#include "platform/engine/LogConsole.h"

namespace Engine {
namespace {

struct Device {
  std::string name;                    // the device's name
  Microphone::Signal signal;           // sample index -> value
  std::shared_ptr<AudioClip> clip;     // none while not recording; the clip recorded into
  bool loop = false;                   // false; wraps around the clip's end
  std::int64_t recorded = 0;           // 0; samples recorded since Start
  double remainder = 0;                // 0; fractional samples carried to the next frame
  std::vector<float> chunk;            // one frame's samples; grows only
};

std::vector<Device>& Devices() {
  static std::vector<Device> devices;
  return devices;
}

Device* Find(const std::string& name) {
  auto& devices = Devices();
  if (devices.empty()) return nullptr;
  if (name.empty()) return &devices.front();
  for (auto& device : devices)
    if (device.name == name) return &device;
  return nullptr;
}

}  // namespace

std::vector<std::string> Microphone::Devices() {
  std::vector<std::string> names;
  for (const auto& device : Engine::Devices()) names.push_back(device.name);
  return names;
}

std::shared_ptr<AudioClip> Microphone::Start(const std::string& device, bool loop, int lengthSeconds, int frequency) {
  Device* found = Find(device);
  if (found == nullptr) {
    LogConsole::LogError("Microphone: no device " + device.substr(0, 256));
    return nullptr;
  }
  auto clip = AudioClip::Create("Microphone", static_cast<std::int64_t>(lengthSeconds) * frequency, 1, frequency);
  if (!clip) return nullptr;
  found->clip = clip;
  found->loop = loop;
  found->recorded = 0;
  found->remainder = 0;
  return clip;
}

void Microphone::End(const std::string& device) {
  if (Device* found = Find(device)) found->clip.reset();
}

bool Microphone::IsRecording(const std::string& device) {
  const Device* found = Find(device);
  return found != nullptr && found->clip != nullptr;
}

int Microphone::GetPosition(const std::string& device) {
  const Device* found = Find(device);
  if (found == nullptr || !found->clip) return 0;
  return static_cast<int>(found->recorded % found->clip->Samples());
}

void Microphone::AddTestDevice(std::string name, Signal signal) {
  Engine::Devices().push_back(Device{std::move(name), std::move(signal)});
}

void Microphone::RemoveTestDevices() { Engine::Devices().clear(); }

void Microphone::Advance(double seconds) {
  for (auto& device : Engine::Devices()) {
    if (!device.clip || !(seconds > 0)) continue;
    const double exact = seconds * device.clip->Frequency() + device.remainder;
    std::int64_t count = static_cast<std::int64_t>(std::floor(exact + 1e-6));
    device.remainder = std::max(0.0, exact - static_cast<double>(count));
    const std::int64_t length = device.clip->Samples();
    if (!device.loop) count = std::min(count, length - device.recorded);
    count = std::min(count, length);  // more than the clip holds would only overwrite itself
    if (count <= 0) {
      if (!device.loop) device.clip.reset();  // a full clip without looping ends the recording
      continue;
    }
    if (device.chunk.size() < static_cast<std::size_t>(count)) device.chunk.resize(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i)
      device.chunk[static_cast<std::size_t>(i)] = device.signal ? device.signal(device.recorded + i) : 0.0f;
    device.clip->SetData(std::span<const float>(device.chunk.data(), static_cast<std::size_t>(count)),
                         device.recorded % length);
    device.recorded += count;
  }
}

}  // namespace Engine
