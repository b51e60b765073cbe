// The UI stage: the component that steps the toolkit's tweens once a frame with the frame's real time.
#pragma once

#include "platform/engine/Component.h"

namespace UI {

// Lives on the scene object "Stage", kept across scene loads. Main thread.
class Stage : public Engine::Component {
 public:
  // Makes the stage when there is none (also after the engine destroyed it).
  static void Ensure();

 protected:
  // GTween::Update with the frame's unscaled time: UI tweens ignore the game's time scale.
  void OnUpdate() override;
};

}  // namespace UI
