// The terminal view: a download with a dialog drawn on a terminal (a pseudo-terminal) and off one, and dialogs answered.
#include "platform/ui/TerminalView.h"

#include "platform/ui/GButton.h"
#include "platform/ui/GGroup.h"
#include "platform/ui/GProgressBar.h"
#include "platform/ui/GTextField.h"
#include "tests/platform/ui/UIFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <utility>

namespace {

using TerminalViewTest = UITest::UIFixture;

template <class T>
T* Add(UI::GComponent& parent, const std::string& name) {
  auto object = std::make_shared<T>();
  object->SetName(name);
  parent.AddChild(object);
  return object.get();
}

// A loading screen as the launcher's: two layered bars, the percentage and the tip.
struct Loading {
  std::shared_ptr<UI::GComponent> screen = std::make_shared<UI::GComponent>();
  UI::GProgressBar* bar = Add<UI::GProgressBar>(*screen, "bar");
  UI::GProgressBar* glow = Add<UI::GProgressBar>(*screen, "glow");
  UI::GTextField* percent = Add<UI::GTextField>(*screen, "percent");
  UI::GTextField* tip = Add<UI::GTextField>(*screen, "tip");
  Loading() {
    UI::GRoot::inst().AddChild(screen);
    Show(0, "Loading the game");
  }
  void Show(int value, const std::string& text) {
    bar->SetValue(value);
    glow->SetValue(value);
    percent->SetText(std::to_string(value) + "%");
    tip->SetText(text);
  }
};

// A dialog with a message and two buttons; a click is recorded and closes it.
struct Dialog {
  std::shared_ptr<UI::GComponent> window = std::make_shared<UI::GComponent>();
  std::vector<int> clicks;
  Dialog(const std::string& message, const std::string& yes, const std::string& no) {
    Add<UI::GTextField>(*window, "msg")->SetText(message);
    for (int i = 1; i <= 2; ++i) {
      auto* button = Add<UI::GButton>(*window, "b" + std::to_string(i));
      button->SetTitle(i == 1 ? yes : no);
      button->OnClick().Add([this, i] {
        clicks.push_back(i);
        window->SetVisible(false);
      });
    }
    Add<UI::GButton>(*window, "inert")->SetTitle("no handler");
    UI::GRoot::inst().AddChild(window);
  }
};

// The download as the launcher shows it, a frame at a time (some frames change nothing): the loading
// screen, the big-download question answered with its first button by `answer`, and three steps.
void Download(UI::TerminalView& view, const std::function<void()>& answer) {
  Loading loading;
  view.Update();
  view.Update();
  Dialog question("The update needs 8.20MB. Download it now?", "Download", "Quit");
  view.Update();
  answer();
  view.Update();
  EXPECT_EQ(question.clicks, (std::vector<int>{1}));
  const std::pair<int, const char*> steps[] = {
      {30, "2.46MB/8.20MB (1.00MB/s)"}, {60, "4.92MB/8.20MB (1.00MB/s)"}, {100, "Starting the game"}};
  for (const auto& [value, tip] : steps) {
    loading.Show(value, tip);
    view.Update();
    view.Update();
  }
  view.Finish();
  view.Update();  // nothing after the end
}

// The terminal's escapes by name, and its line ends as "\n", so an expected text reads as the screen.
std::string Readable(std::string text) {
  const std::pair<const char*, const char*> names[] = {
      {"\x1b[?1049h", "<alternate screen>"}, {"\x1b[?1049l", "<normal screen>"}, {"\x1b[?25l", "<hide cursor>"},
      {"\x1b[?25h", "<show cursor>"},        {"\x1b[H\x1b[J", "<clear>"},         {"\r\n", "\n"}};
  for (const auto& [escape, name] : names)
    for (auto at = text.find(escape); at != std::string::npos; at = text.find(escape, at))
      text.replace(at, std::string(escape).size(), name);
  return text;
}

// A pseudo-terminal: the view writes to and reads from its terminal end; the test types on the other end
// and reads there what the terminal shows, as a terminal program would.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    controller_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (controller_ < 0 || ::grantpt(controller_) != 0 || ::unlockpt(controller_) != 0) return;
    terminal_ = ::open(::ptsname(controller_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  ~PseudoTerminal() {
    if (terminal_ >= 0) ::close(terminal_);
    if (controller_ >= 0) ::close(controller_);
  }
  bool Ok() const { return terminal_ >= 0; }
  int Terminal() const { return terminal_; }
  // Types `line` and Enter, and waits until the terminal end can read the line.
  void TypeLine(const std::string& line) {
    const std::string typed = line + "\n";
    ASSERT_EQ(::write(controller_, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    pollfd ready{terminal_, POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 10000), 1);
  }
  // All the terminal showed: its end is closed, and the other end read until it reports the close.
  std::string Shown() {
    ::close(terminal_);
    terminal_ = -1;
    std::string shown;
    char buffer[4096];
    for (ssize_t got; (got = ::read(controller_, buffer, sizeof buffer)) > 0;) shown.append(buffer, got);
    return shown;
  }

 private:
  int controller_ = -1;  // the terminal program's end
  int terminal_ = -1;    // the program's end: its standard input and output
};

// Writes straight to a file descriptor, unbuffered.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) {}

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char byte = static_cast<char>(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    std::streamsize written = 0;
    while (written < size) {
      const ssize_t got = ::write(fd_, data + written, static_cast<std::size_t>(size - written));
      if (got <= 0) break;
      written += got;
    }
    return written;
  }

 private:
  int fd_;  // not owned
};

TEST_F(TerminalViewTest, OnATerminalTheScreenIsRedrawnInPlaceAndADialogDrawnOnceUnderIt) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.Ok());
  DescriptorBuffer buffer(terminal.Terminal());
  std::ostream out(&buffer);
  UI::TerminalViewOptions options;
  options.redrawInPlace = true;
  options.keyboard = true;
  options.input = terminal.Terminal();
  {
    UI::TerminalView view(out, options);
    Download(view, [&] { terminal.TypeLine("1"); });
  }
  EXPECT_EQ(Readable(terminal.Shown()),
            "<alternate screen><hide cursor><clear>[------------------------------]   0%\n"
            "Loading the game\n"
            "<clear>[------------------------------]   0%\n"
            "Loading the game\n"
            "+---\n"
            "The update needs 8.20MB. Download it now?\n"
            "[1] Download   [2] Quit\n"
            "+---\n"
            "<show cursor>Answer with 1-2 and Enter: 1\n"
            "> Download\n"
            "<hide cursor><clear>[#########---------------------]  30%\n"
            "2.46MB/8.20MB (1.00MB/s)\n"
            "<clear>[##################------------]  60%\n"
            "4.92MB/8.20MB (1.00MB/s)\n"
            "<clear>[##############################] 100%\n"
            "Starting the game\n"
            "<show cursor><normal screen>[##############################] 100%\n"
            "Starting the game\n");
}

TEST_F(TerminalViewTest, OffATerminalALineOnlyWhenTheTipOrThePercentageChanges) {
  int answers[2];
  ASSERT_EQ(::pipe2(answers, O_CLOEXEC), 0);
  std::ostringstream out;
  UI::TerminalViewOptions options;
  options.keyboard = true;
  options.input = answers[0];
  {
    UI::TerminalView view(out, options);
    Download(view, [&] { ASSERT_EQ(::write(answers[1], "1\n", 2), 2); });
    EXPECT_EQ(view.Draws(), 5);
  }
  ::close(answers[0]);
  ::close(answers[1]);
  EXPECT_EQ(out.str(),
            "[------------------------------]   0%  Loading the game\n"
            "+---\n"
            "The update needs 8.20MB. Download it now?\n"
            "[1] Download   [2] Quit\n"
            "+---\n"
            "Answer with 1-2 and Enter: 1\n"
            "> Download\n"
            "[#########---------------------]  30%  2.46MB/8.20MB (1.00MB/s)\n"
            "[##################------------]  60%  4.92MB/8.20MB (1.00MB/s)\n"
            "[##############################] 100%  Starting the game\n");
}

TEST_F(TerminalViewTest, TheSameLineIsNeverWrittenTwice) {
  Loading loading;
  std::ostringstream out;
  UI::TerminalView view(out, {});
  view.Update();
  loading.bar->SetValue(0.4f);  // still 0%
  loading.glow->SetValue(0.4f);
  view.Update();
  loading.Show(45, "Loading the game");
  view.Update();
  loading.glow->SetValue(20);  // a layered bar of its own fill is shown
  view.Update();
  EXPECT_EQ(out.str(),
            "[------------------------------]   0%  Loading the game\n"
            "[#############-----------------]  45%  Loading the game\n"
            "[#############-----------------]  45%  [######------------------------]  20%  Loading the game\n");
}

// In place, nothing is drawn while a dialog waits for a typed answer; once the dialog closes without one, the
// screen is drawn again.
TEST_F(TerminalViewTest, InPlaceTheScreenWaitsForTheDialogOrItsClosing) {
  int keyboard[2];
  ASSERT_EQ(::pipe2(keyboard, O_CLOEXEC), 0);
  Loading loading;
  std::ostringstream out;
  UI::TerminalViewOptions options;
  options.redrawInPlace = true;
  options.keyboard = true;
  options.input = keyboard[0];
  UI::TerminalView view(out, options);
  Dialog question("Retry?", "Retry", "Quit");
  view.Update();
  EXPECT_EQ(view.Draws(), 1);
  loading.Show(50, "Waiting");
  view.Update();
  EXPECT_EQ(view.Draws(), 1);
  question.window->SetVisible(false);
  view.Update();
  EXPECT_EQ(view.Draws(), 2);
  EXPECT_EQ(out.str().substr(out.str().rfind("\x1b[J") + 3), "[###############---------------]  50%\nWaiting\n");
  ::close(keyboard[0]);
  ::close(keyboard[1]);
}

TEST_F(TerminalViewTest, AnswersDialogsFromTheScriptByNumberOrTitle) {
  Loading loading;
  Dialog first("Config failed", "Retry", "Quit");
  UI::TerminalViewOptions options;
  options.answers = {"7", "Quit", "1"};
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

  // Shown again, the same dialog asks again.
  first.window->SetVisible(true);
  view.Update();
  EXPECT_EQ(first.clicks, (std::vector<int>{2, 1}));

  // Without answers left a dialog waits.
  Dialog second("Again", "Retry", "Quit");
  view.Update();
  EXPECT_EQ(view.PendingDialogs(), 1);
  EXPECT_TRUE(second.clicks.empty());
}

}  // namespace
