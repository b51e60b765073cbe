// On-screen read-out of the loaded bundle count, the smoothed frame time, the frame rate and the quality level.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GUI.h"

namespace Core {

// Main thread. Draws in the engine's interface pass (Engine::GUI) while enabled.
class FPS : public Engine::Component {
 public:
  static constexpr int fontSizeMultiplier = 4;  // text height in hundredths of the screen height

  float SmoothedDeltaTime() const { return m_deltaTime; }

 protected:
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void OnGUI();

  Engine::GUIStyle style;  // set at start: centred at the top, sized to the screen, no background
  float m_deltaTime = 0;   // 0; smoothed unscaled frame time, seconds
  int guiHandler = 0;      // 0; the interface pass handler while enabled
};

}  // namespace Core
