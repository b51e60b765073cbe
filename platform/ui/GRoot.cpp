// The UI root and its content scale.
#include "platform/ui/GRoot.h"

#include "platform/engine/Screen.h"
#include "platform/ui/Stage.h"

#include <algorithm>
#include <memory>

namespace UI {
namespace {

// Holds the one root, which inst() makes and scales on first use. The scale is screen pixels per
// design unit, and the root's size and safe area are the screen's values divided by it. A changed
// screen size takes effect only when ApplyContentScale runs again.
std::shared_ptr<GRoot>& Instance() {
  static std::shared_ptr<GRoot> root;
  return root;
}

}  // namespace

GRoot& GRoot::inst() {
  auto& root = Instance();
  if (!root) {
    root = std::make_shared<GRoot>();
    root->SetName("GRoot");
    root->ApplyContentScale();
  }
  Stage::Ensure();
  return *root;
}

void GRoot::SetContentScaleFactor(int designWidth, int designHeight, ScreenMatchMode mode) {
  designWidth_ = designWidth;
  designHeight_ = designHeight;
  mode_ = mode;
  ApplyContentScale();
}

void GRoot::ApplyContentScale() {
  const float screenWidth = static_cast<float>(Engine::Screen::Width());
  const float screenHeight = static_cast<float>(Engine::Screen::Height());
  scale_ = 1;
  if (designWidth_ > 0 && designHeight_ > 0) {
    const float byWidth = screenWidth / static_cast<float>(designWidth_);
    const float byHeight = screenHeight / static_cast<float>(designHeight_);
    switch (mode_) {
      // A 1000 x 500 design on a 2000 x 2000 screen has ratios 2 and 4; the smaller, 2, makes the
      // root 1000 x 1000, so the whole design fits.
      case ScreenMatchMode::MatchWidthOrHeight: scale_ = std::min(byWidth, byHeight); break;
      case ScreenMatchMode::MatchWidth: scale_ = byWidth; break;
      case ScreenMatchMode::MatchHeight: scale_ = byHeight; break;
    }
    // A screen side of 0 would give scale 0, and the divisions below need a positive one.
    if (!(scale_ > 0)) scale_ = 1;
  }
  SetSize(screenWidth / scale_, screenHeight / scale_);
}

UIRect GRoot::SafeArea() const {
  const Engine::ScreenRect area = Engine::Screen::SafeArea();
  // The screen's area counts y from the bottom edge, the root from the top: with height 1000, y
  // 100 and area height 850, the top is 50.
  const float top = static_cast<float>(Engine::Screen::Height()) - (area.y + area.height);
  return {area.x / scale_, top / scale_, area.width / scale_, area.height / scale_};
}

void GRoot::ResetForTests() {
  auto& root = Instance();
  if (root) root->RemoveChildren(true);
  root.reset();
}

}  // namespace UI
