// A UI controller: a named set of pages of which one is selected (a button's on and off states).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace UI {

// Main thread only.
class Controller {
 public:
  Controller(std::string name, std::vector<std::string> pages);

  const std::string& Name() const { return name_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // -1 while the controller has no page.
  int SelectedIndex() const { return selectedIndex_; }
  // Clamped to the pages; runs the change handler when the index changes.
  void SetSelectedIndex(int index);
  // The selected page's name; empty when none.
  std::string SelectedPage() const;
  void SetOnChanged(std::function<void()> handler) { onChanged_ = std::move(handler); }

 private:
  std::string name_;                // the controller's name in its component
  std::vector<std::string> pages_;  // page names, in order
  int selectedIndex_;               // 0, or -1 without pages
  std::function<void()> onChanged_; // empty; runs after a change
};

}  // namespace UI
