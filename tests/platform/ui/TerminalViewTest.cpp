// The terminal view: bars, texts and dialogs drawn from the UI tree, and dialogs answered from a script.
#include "platform/ui/TerminalView.h"

#include "platform/ui/GButton.h"
#include "platform/ui/GGroup.h"
#include "platform/ui/GProgressBar.h"
#include "platform/ui/GTextField.h"
#include "tests/platform/ui/UIFixture.h"

#include <sstream>

namespace {

using TerminalViewTest = UITest::UIFixture;

template <class T>
T* Add(UI::GComponent& parent, const std::string& name) {
  auto object = std::make_shared<T>();
  object->SetName(name);
  parent.AddChild(object);
  return object.get();
}

// A loading screen: a bar with its percentage and tip.
struct Loading {
  std::shared_ptr<UI::GComponent> screen = std::make_shared<UI::GComponent>();
  UI::GProgressBar* bar = Add<UI::GProgressBar>(*screen, "bar");
  UI::GTextField* percent = Add<UI::GTextField>(*screen, "percent");
  UI::GTextField* tip = Add<UI::GTextField>(*screen, "tip");
  Loading() {
    UI::GRoot::inst().AddChild(screen);
    bar->SetValue(0);
    tip->SetText("Loading the game");
  }
};

// A dialog with a message and two buttons whose clicks are recorded.
struct Dialog {
  std::shared_ptr<UI::GComponent> window = std::make_shared<UI::GComponent>();
  std::vector<int> clicks;
  explicit Dialog(const std::string& message) {
    Add<UI::GTextField>(*window, "msg")->SetText(message);
    for (int i = 1; i <= 2; ++i) {
      auto* button = Add<UI::GButton>(*window, "b" + std::to_string(i));
      button->SetTitle(i == 1 ? "Retry" : "Quit");
      button->OnClick().Add([this, i] { clicks.push_back(i); });
    }
    Add<UI::GButton>(*window, "inert")->SetTitle("no handler");
    UI::GRoot::inst().AddChild(window);
  }
};

TEST_F(TerminalViewTest, DrawsBarsAndTextsAndAppendsAScreenOnlyWhenItChangedEnough) {
  Loading loading;
  std::ostringstream out;
  UI::TerminalView view(out, {});
  view.Update();
  EXPECT_EQ(out.str(), "[------------------------------]   0%\nLoading the game\n");
  loading.bar->SetValue(4);  // within the same tenth: not drawn again
  view.Update();
  EXPECT_EQ(view.Draws(), 1);
  loading.bar->SetValue(45);
  loading.percent->SetText("45%");
  view.Update();
  EXPECT_EQ(view.Draws(), 2);
  EXPECT_EQ(view.Render(), "[#############-----------------]  45%\n45%\nLoading the game\n");
  loading.tip->SetText("1.20MB/s");
  view.Update();
  EXPECT_EQ(view.Draws(), 3);
}

TEST_F(TerminalViewTest, RedrawsInPlaceWithTerminalEscapes) {
  Loading loading;
  std::ostringstream out;
  UI::TerminalViewOptions options;
  options.redrawInPlace = true;
  UI::TerminalView view(out, options);
  view.Update();
  loading.bar->SetValue(1);
  view.Update();
  EXPECT_NE(out.str().find("\x1b[2F\x1b[J[------------------------------]   1%\n"), std::string::npos);
}

TEST_F(TerminalViewTest, AnswersDialogsFromTheScriptByNumberOrTitle) {
  Loading loading;
  Dialog first("Config failed");
  UI::TerminalViewOptions options;
  options.answers = {"7", "Quit"};
  std::ostringstream out;
  UI::TerminalView view(out, options);
  EXPECT_NE(view.Render().find("+---\nConfig failed\n[1] Retry   [2] Quit\n+---\n"), std::string::npos);
  EXPECT_EQ(view.PendingDialogs(), 1);
  view.Update();  // "7" is no choice
  EXPECT_TRUE(first.clicks.empty());
  EXPECT_NE(out.str().find("No choice \"7\""), std::string::npos);
  view.Update();
  EXPECT_EQ(first.clicks, (std::vector<int>{2}));
  EXPECT_EQ(view.PendingDialogs(), 0);
  view.Update();  // answered once only
  EXPECT_EQ(first.clicks, (std::vector<int>{2}));

  // Without answers left a dialog waits.
  Dialog second("Again");
  view.Update();
  EXPECT_EQ(view.PendingDialogs(), 1);
  EXPECT_TRUE(second.clicks.empty());
}

}  // namespace
