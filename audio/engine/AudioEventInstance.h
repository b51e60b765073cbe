// Per-play scene components as the registry and the frame pass see them: the hooks that playback fills in.
#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace Tonalis {

// One live play of an event on a scene object; destroyed when the play ends.
class AudioEventInstance : public Engine::Component {
 public:
  // Stops the play, fading out over `fadeOutTime` seconds.
  virtual void Stop(float fadeOutTime) { (void)fadeOutTime; }
  // Checks the play's state against its sources once per late frame (end detection, fades).
  virtual void UpdatePlayingStatus() {}
};

// A play of one sound clip.
class SoundClipInstance : public AudioEventInstance {
 public:
  // The asset name of the clip node played; empty when none.
  virtual std::string ClipName() const { return {}; }
  // Whether the clip node played is still a live object.
  virtual bool ClipIsLive() const { return false; }
};

// A play of a voice event.
class VoiceEventInstance : public AudioEventInstance {
 public:
  virtual std::string ClipName() const { return {}; }
};

// A play of a music track.
class MusicTrackInstance : public AudioEventInstance {
 public:
  virtual std::string TrackName() const { return {}; }
};

}  // namespace Tonalis
