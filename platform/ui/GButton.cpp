// The label of a UI button.
#include "platform/ui/GButton.h"

#include <memory>

namespace UI {

// Reads and writes the label through the child named "title", which SetTitle makes on first need
// and the child list then keeps alive.
std::string GButton::Title() const {
  auto* field = GetTextField();
  return field != nullptr ? field->Text() : std::string();
}

void GButton::SetTitle(const std::string& title) {
  auto* field = GetTextField();
  if (field == nullptr) {
    auto created = std::make_shared<GTextField>();
    created->SetName("title");
    AddChild(created);
    field = created.get();
  }
  field->SetText(title);
}

}  // namespace UI
