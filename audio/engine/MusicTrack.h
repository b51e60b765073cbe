// A music track: a clip with its musical grid (markers, pick-up, exit position) and its loop style.
#pragma once

#include "audio/engine/BarAndBeat.h"
#include "audio/engine/MusicContainer.h"
#include "audio/engine/MusicMarker.h"

#include <memory>
#include <vector>

namespace Engine {
class AudioClip;
}

namespace Tonalis {
class MusicTrackInstance;
}

namespace Tonalis::Configs {

class MusicTrack : public MusicContainer {
 public:
  std::vector<MusicMarker> Markers = std::vector<MusicMarker>(1);  // one default marker; never empty in a loaded bank
  float PickupBeats = 0;                    // 0; pick-up before the first downbeat, in beats of the first marker
  BarAndBeat ExitPosition;                  // (0, 0); where the looped part ends, counted like marker bars
  bool UseDefaultLoopStyle = false;         // false; the clip loops by itself as a whole
  std::shared_ptr<Engine::AudioClip> Clip;  // none; the engine clip

  // Loads the clip's audio data (error without a clip).
  void Init() override;
  void Dispose() override;
  void CleanUp() override;
  bool IsValid() const override;
  void AddInstance(MusicTrackInstance* instance);
  void RemoveInstance(MusicTrackInstance* instance);
  // Called by the transport at every loop start; nothing here.
  virtual void OnPlay() {}
  // The clip's sample count in the default loop style, else the marker loop from the first bar to the exit.
  int LoopDurationSamples() const;
  // The clip's frequency; 48000 without a clip.
  int SampleRate() const;
  // The clip's sample count; 0 without a clip.
  int SampleCount() const;

 protected:
  void Deserialize(const Engine::SerializedFields& fields) override;
  std::string CheckSelf() const override;
};

}  // namespace Tonalis::Configs
