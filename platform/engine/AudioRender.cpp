// The engine's audio render.
#include "platform/engine/AudioRender.h"

namespace Engine {

std::span<const float> AudioRender::LastBlock() { return {}; }
int AudioRender::LastBlockFrames() { return 0; }
std::int64_t AudioRender::RenderedFrames() { return 0; }
void AudioRender::RenderFrame(double) {}
void AudioRender::ResetState() {}

}  // namespace Engine
