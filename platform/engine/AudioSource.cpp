// Audio sources.
#include "platform/engine/AudioSource.h"

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioRegistry.h"

namespace Engine {
namespace detail {
struct AudioSourceState {};
}  // namespace detail

AudioSource::AudioSource() { detail::AudioRegistry::Get().Add(this); }
AudioSource::~AudioSource() { detail::AudioRegistry::Get().Remove(this); }
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
void AudioSource::SetVolume(float volume) { volume_ = volume; }
void AudioSource::SetPitch(float pitch) { pitch_ = pitch; }
void AudioSource::SetPriority(int priority) { priority_ = priority; }
void AudioSource::SetPanStereo(float pan) { panStereo_ = pan; }
void AudioSource::SetSpatialBlend(float blend) { spatialBlend_ = blend; }
void AudioSource::SetSpread(float degrees) { spread_ = degrees; }
void AudioSource::SetDopplerLevel(float level) { dopplerLevel_ = level; }
void AudioSource::SetMinDistance(float distance) { minDistance_ = distance; }
void AudioSource::SetMaxDistance(float distance) { maxDistance_ = distance; }
void AudioSource::Play() {}
void AudioSource::Stop() {}
void AudioSource::Pause() {}
void AudioSource::UnPause() {}
void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>&, float) {}
bool AudioSource::IsPlaying() const { return false; }
float AudioSource::Time() const { return 0; }
void AudioSource::SetTime(float) {}
int AudioSource::TimeSamples() const { return 0; }
void AudioSource::SetTimeSamples(int) {}
void AudioSource::GetSpectrumData(std::span<float>, int, FFTWindow) {}
void AudioSource::GetOutputData(std::span<float>, int) {}
void AudioSource::OnEnable() {}
void AudioSource::OnDisable() {}

}  // namespace Engine
