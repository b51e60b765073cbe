// A UI button: a component whose child "title" holds its label, clicked through its click handlers.
#pragma once

#include "platform/ui/GComponent.h"
#include "platform/ui/GTextField.h"

#include <string>

namespace UI {

// Main thread only.
class GButton : public GComponent {
 public:
  // The label: the text of the child "title"; empty when there is none.
  std::string Title() const;
  // Sets the label; creates the child "title" when there is none.
  void SetTitle(const std::string& title);
  GTextField* GetTextField() const { return GetChild<GTextField>("title"); }
};

}  // namespace UI
