// Page selection of a UI controller.
#include "platform/ui/Controller.h"

#include <algorithm>

namespace UI {

// Keeps the selected index inside the page list and runs the change handler after the index is
// updated, so the handler already reads the new page.
Controller::Controller(std::string name, std::vector<std::string> pages)
    : name_(std::move(name)), pages_(std::move(pages)), selectedIndex_(pages_.empty() ? -1 : 0) {}

void Controller::SetSelectedIndex(int index) {
  if (pages_.empty()) return;
  // With three pages, 7 becomes 2 and -4 becomes 0.
  index = std::clamp(index, 0, PageCount() - 1);
  if (index == selectedIndex_) return;
  selectedIndex_ = index;
  if (onChanged_) onChanged_();
}

std::string Controller::SelectedPage() const {
  return selectedIndex_ < 0 ? std::string() : pages_[static_cast<std::size_t>(selectedIndex_)];
}

}  // namespace UI
