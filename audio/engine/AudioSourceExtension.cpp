// Fade routines on engine audio sources.
#include "audio/engine/AudioSourceExtension.h"

#include "platform/engine/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

#include <algorithm>

namespace Tonalis {
namespace {

// Builds coroutines that ramp a source's volume over time, with one shared routine for fading in
// and one for fading out. The public methods only wrap the source in a handle and pick what
// happens at the start of a fade-in or the end of a fade-out. The handle is resolved again after
// each wait, because the source can be destroyed while a routine is suspended.
enum class Begin { Play, UnMute, Resume };
enum class End { Stop, Mute, Pause };

float Elapsed(float since) { return Engine::Time::TimeSinceStart() - since; }

// The parameters are taken by value because the coroutine outlives the call that created it;
// references to the caller's arguments could dangle after the first wait.
Engine::Routine FadeIn(Engine::Handle<Engine::AudioSource> handle, float fade, std::optional<float> target, Begin begin) {
  auto* source = handle.Get();
  if (source == nullptr) co_return;
  // Read before the volume is set to 0 below; otherwise a fade without a target would ramp from 0
  // to 0.
  const float to = target.value_or(source->Volume());
  const float since = Engine::Time::TimeSinceStart();
  // Silenced before the source starts, un-mutes or resumes, so nothing is heard at the old volume
  // before the ramp begins.
  source->SetVolume(0);
  switch (begin) {
    case Begin::Play: source->Play(); break;
    case Begin::UnMute: source->SetMute(false); break;
    case Begin::Resume: source->UnPause(); break;
  }
  while (true) {
    source = handle.Get();
    if (source == nullptr) co_return;
    const float elapsed = Elapsed(since);
    // A fade time of 0 leaves here on the first pass, before the division below, and the volume
    // goes straight to the target.
    if (!(elapsed < fade)) break;
    // With a target of 0.8 and a fade of 2 seconds, 0.5 seconds in gives 0.8 * 0.25 = 0.2.
    source->SetVolume(to * std::clamp(elapsed / fade, 0.0f, 1.0f));
    co_yield Engine::Wait::NextFixedStep();
  }
  source->SetVolume(to);
}

Engine::Routine FadeOut(Engine::Handle<Engine::AudioSource> handle, float fade, End end, std::function<void()> endAction) {
  auto* source = handle.Get();
  if (source == nullptr) co_return;
  const float from = source->Volume();
  const float since = Engine::Time::TimeSinceStart();
  while (true) {
    source = handle.Get();
    if (source == nullptr) co_return;
    const float elapsed = Elapsed(since);
    if (!(elapsed < fade)) break;
    // Scales the volume found at the start, not the current one, so the ramp stays linear: from
    // 0.8 over 2 seconds, 0.5 seconds in gives 0.8 * 0.75 = 0.6.
    source->SetVolume(from * (1 - std::clamp(elapsed / fade, 0.0f, 1.0f)));
    co_yield Engine::Wait::NextFixedStep();
  }
  switch (end) {
    case End::Stop:
      source->Stop();
      // Runs after the source has stopped. It is not called when the source disappears during the
      // fade, so cleanup that must happen in that case cannot rely on it.
      if (endAction) endAction();
      break;
    case End::Mute: source->SetMute(true); break;
    case End::Pause: source->Pause(); break;
  }
}

}  // namespace

Engine::Routine AudioSourceExtension::Play(Engine::AudioSource* source, float fadeInTime, std::optional<float> target) {
  return FadeIn(Engine::Handle<Engine::AudioSource>(source), fadeInTime, target, Begin::Play);
}
Engine::Routine AudioSourceExtension::UnMute(Engine::AudioSource* source, float fadeInTime, std::optional<float> target) {
  return FadeIn(Engine::Handle<Engine::AudioSource>(source), fadeInTime, target, Begin::UnMute);
}
Engine::Routine AudioSourceExtension::Resume(Engine::AudioSource* source, float fadeInTime, std::optional<float> target) {
  return FadeIn(Engine::Handle<Engine::AudioSource>(source), fadeInTime, target, Begin::Resume);
}
Engine::Routine AudioSourceExtension::Stop(Engine::AudioSource* source, float fadeOutTime, std::function<void()> endAction) {
  return FadeOut(Engine::Handle<Engine::AudioSource>(source), fadeOutTime, End::Stop, std::move(endAction));
}
Engine::Routine AudioSourceExtension::Mute(Engine::AudioSource* source, float fadeOutTime) {
  return FadeOut(Engine::Handle<Engine::AudioSource>(source), fadeOutTime, End::Mute, nullptr);
}
Engine::Routine AudioSourceExtension::Pause(Engine::AudioSource* source, float fadeOutTime) {
  return FadeOut(Engine::Handle<Engine::AudioSource>(source), fadeOutTime, End::Pause, nullptr);
}

}  // namespace Tonalis
