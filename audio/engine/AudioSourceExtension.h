// Fade routines on engine audio sources: fade in while starting, un-muting or resuming; fade out before stopping, muting or pausing.
#pragma once

#include "platform/engine/Routine.h"

#include <functional>
#include <optional>

namespace Engine {
class AudioSource;
}

namespace Tonalis {

// Each operation builds a routine that the caller starts on a component of its own, which owns it: the
// routine ends with that component. The first step runs when the routine is started; each later step runs
// after the next fixed step, timed on scaled game time, so fades stand still while the time scale is 0.
// A step on a source that is gone ends the routine. Linear ramps; a fade goes on while the elapsed time is
// strictly below the fade time, and its last step lands exactly on the end volume.
class AudioSourceExtension {
 public:
  // Fade-ins ramp from 0 up to `target`, or to the volume the source has when the routine starts when no
  // target is given. Play starts the source, UnMute clears its mute flag, Resume un-pauses it.
  static Engine::Routine Play(Engine::AudioSource* source, float fadeInTime, std::optional<float> target = std::nullopt);
  static Engine::Routine UnMute(Engine::AudioSource* source, float fadeInTime, std::optional<float> target = std::nullopt);
  static Engine::Routine Resume(Engine::AudioSource* source, float fadeInTime, std::optional<float> target = std::nullopt);
  // Fade-outs ramp from the source's volume down to 0 and leave it there. Stop then stops the source and
  // calls `endAction` (may be empty), Mute sets the mute flag, Pause pauses the source.
  static Engine::Routine Stop(Engine::AudioSource* source, float fadeOutTime, std::function<void()> endAction = nullptr);
  static Engine::Routine Mute(Engine::AudioSource* source, float fadeOutTime);
  static Engine::Routine Pause(Engine::AudioSource* source, float fadeOutTime);
};

}  // namespace Tonalis
