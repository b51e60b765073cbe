// The microphone stand-in.
#include "platform/engine/Microphone.h"

#include "platform/engine/AudioClip.h"

namespace Engine {

std::vector<std::string> Microphone::Devices() { return {}; }
std::shared_ptr<AudioClip> Microphone::Start(const std::string&, bool, int, int) { return nullptr; }
void Microphone::End(const std::string&) {}
bool Microphone::IsRecording(const std::string&) { return false; }
int Microphone::GetPosition(const std::string&) { return 0; }
void Microphone::AddTestDevice(std::string, Signal) {}
void Microphone::RemoveTestDevices() {}
void Microphone::Advance(double) {}

}  // namespace Engine
