// Writes a character's sound events into the clips of its legacy animation when it starts, and takes them out when destroyed.
#pragma once

#include "audio/components/AnimationAudioEvent.h"
#include "audio/components/AnimationSound.h"

#include <vector>

namespace Tonalis::Components {

// A clip shared by several objects gets each event once (matched by its text, the event name).
class LegacyAnimationSound : public AnimationSound {
 public:
  int FrameRate = 30;                        // 30; frames per second of the Frame numbers
  std::vector<AnimationAudioEvent> AudioEvents;  // empty

  // Some event reference has a name.
  bool IsValid() const override;
  // The animation event function for an action and kind: "PlaySound" ... "StopVoice"; empty for other actions.
  static std::string FunctionName(Configs::AudioEventAction action, Configs::AudioEventType type);

 protected:
  // The enable protocol first, then the events are added to the clips.
  void HandleStartEvent() override;
  // Without a legacy animation component nothing happens; otherwise the events are taken out, last
  // first, then the trigger handler's destroy step runs.
  void HandleDestroyEvent() override;
};

}  // namespace Tonalis::Components
