// The render's WAV output.
#include "platform/engine/AudioWavOutput.h"

namespace Engine {

bool AudioWavOutput::Start(const std::string&) { return false; }
void AudioWavOutput::Stop() {}
bool AudioWavOutput::IsOpen() { return false; }
void AudioWavOutput::Write(const float*, int) {}

}  // namespace Engine
