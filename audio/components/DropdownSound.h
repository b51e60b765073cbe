// The events a dropdown sounds when its value changes, its list pops up and closes again.
#pragma once

#include "audio/components/TnUIHandler.h"

#include <vector>

namespace Tonalis::Components {

class DropdownSound : public TnUIHandler {
 public:
  std::vector<Configs::PostEventReference> ValueChangeEvents;  // empty
  std::vector<Configs::PostEventReference> PopupEvents;        // empty
  std::vector<Configs::PostEventReference> CloseEvents;        // empty
  bool _isPoppedUp = false;                                    // false; the list is shown

  bool IsValid() const override { return AnyValid(PopupEvents) || AnyValid(ValueChangeEvents) || AnyValid(CloseEvents); }
  void PlayPopupSound() {
    PostEvents(PopupEvents, Tools::AudioTriggerSource::DropdownSound, Owner());
    _isPoppedUp = true;
  }
  // Only after a popup.
  void PlayCloseSound() {
    if (!_isPoppedUp) return;
    PostEvents(CloseEvents, Tools::AudioTriggerSource::DropdownSound, Owner());
    _isPoppedUp = false;
  }
};

}  // namespace Tonalis::Components
