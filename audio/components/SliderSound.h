// A slider's sound: a parameter that follows its value and the event of a drag.
#pragma once

#include "audio/components/TnUIHandler.h"

namespace Tonalis::Components {

class SliderSound : public TnUIHandler {
 public:
  Configs::PostEventReference DragEvent;            // empty name; posted on every change
  Configs::PostEventReference PressEvent;           // empty name
  Configs::AudioParameterReference ConnectedParameter;  // empty name; set to ValueScale × the value
  float ValueScale = 1;                             // 1

  bool IsValid() const override { return ConnectedParameter.IsValid() || DragEvent.IsValid(); }
  // The parameter on the slider's object first, then the drag event.
  void OnSliderChanged(float value) {
    ConnectedParameter.SetValue(ValueScale * value, Owner(), Tools::AudioTriggerSource::SliderSound);
    PostEvents({DragEvent}, Tools::AudioTriggerSource::SliderSound, Owner());
  }
};

}  // namespace Tonalis::Components
