// Drawing the UI tree as text and answering its dialogs.
#include "platform/ui/TerminalView.h"

#include "platform/runtime/TextUtil.h"
#include "platform/ui/GButton.h"
#include "platform/ui/GProgressBar.h"
#include "platform/ui/GRoot.h"
#include "platform/ui/GTextField.h"

#include <cmath>
#include <optional>
#include <ostream>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace UI {
namespace {

constexpr int kBarWidth = 30;
constexpr std::size_t kMaxTypedLine = 4096;  // bytes of a typed line without its end kept before it is dropped

// The terminal's escapes: the alternate screen (the terminal keeps what was there and shows it again when
// it is left), the cursor's visibility, and the whole screen cleared from its top left corner.
constexpr const char* kEnterAlternate = "\x1b[?1049h";
constexpr const char* kLeaveAlternate = "\x1b[?1049l";
constexpr const char* kHideCursor = "\x1b[?25l";
constexpr const char* kShowCursor = "\x1b[?25h";
constexpr const char* kClear = "\x1b[H\x1b[J";

int Percent(const GProgressBar& bar) { return static_cast<int>(std::floor(bar.Fill() * 100.0f + 1e-4f)); }

std::string BarText(int percent) {
  const int filled = percent * kBarWidth / 100;
  std::string line = "[";
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(kBarWidth - filled), '-');
  line += "] ";
  if (percent < 100) line += ' ';
  if (percent < 10) line += ' ';
  line += std::to_string(percent) + "%";
  return line;
}

// Walks `object` in drawing order, adding bars and texts to `lines` and clickable buttons to `choices`.
template <class Line>
void Collect(GObject& object, std::vector<Line>& lines, std::vector<GButton*>& choices) {
  if (!object.Visible()) return;
  if (object.Group() != nullptr && !object.IsShown()) return;
  if (auto* bar = object.As<GProgressBar>()) {
    const int percent = Percent(*bar);
    lines.push_back({percent, BarText(percent)});
    return;
  }
  if (auto* button = object.As<GButton>()) {
    if (!button->OnClick().IsEmpty()) choices.push_back(button);
    return;
  }
  if (auto* text = object.As<GTextField>()) {
    if (!text->Text().empty()) lines.push_back({-1, text->Text()});
    return;
  }
  if (auto* component = object.As<GComponent>()) {
    auto children = component->Children();  // a copy: nothing here changes the tree, but stay safe
    for (auto& child : children) Collect(*child, lines, choices);
  }
}

// A text that is only a percentage ("45%").
bool IsPercentage(const std::string& text) {
  return text.size() >= 2 && text.back() == '%' &&
         Runtime::Text::ParseInteger<int>(std::string_view(text).substr(0, text.size() - 1)).has_value();
}

// Drops what says nothing new: a bar right after one filled alike (layered bars), and a text that is only a
// percentage after a bar, which shows its own (a label that follows the bar's tween may lag it a frame).
template <class Line>
void Condense(std::vector<Line>& lines) {
  std::vector<Line> kept;
  bool afterBar = false;
  for (Line& line : lines) {
    if (line.percent >= 0) {
      if (!kept.empty() && kept.back().percent == line.percent) continue;
      afterBar = true;
    } else if (afterBar && IsPercentage(line.text)) {
      continue;
    }
    kept.push_back(std::move(line));
  }
  lines = std::move(kept);
}

}  // namespace

TerminalView::TerminalView(std::ostream& out, TerminalViewOptions options) : out_(out), options_(std::move(options)) {}

TerminalView::~TerminalView() { Finish(); }

std::vector<TerminalView::Panel> TerminalView::Panels() const {
  std::vector<Panel> panels;
  for (auto& child : GRoot::inst().Children()) {
    if (!child->IsShown()) continue;
    Panel panel;
    panel.root = child.get();
    Collect(*child, panel.lines, panel.choices);
    Condense(panel.lines);
    panels.push_back(std::move(panel));
  }
  return panels;
}

std::string TerminalView::DrawDialog(const Panel& panel) {
  std::string text = "+---\n";
  for (const auto& line : panel.lines) text += line.text + "\n";
  for (std::size_t i = 0; i < panel.choices.size(); ++i)
    text += (i == 0 ? "" : "   ") + ("[" + std::to_string(i + 1) + "] ") + panel.choices[i]->Title();
  return text + "\n+---\n";
}

std::string TerminalView::Draw(const std::vector<Panel>& panels) {
  std::string screen;
  for (const auto& panel : panels)
    if (panel.choices.empty())
      for (const auto& line : panel.lines) screen += line.text + "\n";
  for (const auto& panel : panels)
    if (!panel.choices.empty()) screen += DrawDialog(panel);
  return screen;
}

std::string TerminalView::StatusLine(const std::vector<Panel>& panels) {
  std::string status;
  for (const auto& panel : panels)
    if (panel.choices.empty())
      for (const auto& line : panel.lines) status += (status.empty() ? "" : "  ") + line.text;
  return status;
}

std::string TerminalView::Render() const { return Draw(Panels()); }

int TerminalView::PendingDialogs() const {
  int pending = 0;
  for (const auto& panel : Panels())
    if (!panel.choices.empty() && answered_.count(panel.root->Id()) == 0) ++pending;
  return pending;
}

void TerminalView::Update() {
  if (finished_) return;
  auto panels = Panels();
  // A dialog that is no longer shown is done with: shown again, it asks again.
  std::set<int> shown;
  for (const auto& panel : panels)
    if (!panel.choices.empty()) shown.insert(panel.root->Id());
  std::erase_if(answered_, [&](int id) { return shown.count(id) == 0; });
  std::erase_if(prompted_, [&](int id) { return shown.count(id) == 0; });
  std::erase_if(dialogsDrawn_, [&](const auto& drawn) { return shown.count(drawn.first) == 0; });
  if (waitingFor_ >= 0 && shown.count(waitingFor_) == 0) {  // closed without an answer
    waitingFor_ = -1;
    stale_ = options_.redrawInPlace;
  }

  if (options_.redrawInPlace) DrawInPlace(panels);
  else DrawLines(panels);
  AnswerNewestDialog(panels);
}

void TerminalView::DrawInPlace(const std::vector<Panel>& panels) {
  if (waitingFor_ >= 0) return;  // the prompt and what is typed after it stay where they are
  const std::string screen = Draw(panels);
  if (entered_ ? !stale_ && screen == lastDrawn_ : screen.empty()) return;
  if (!entered_) out_ << kEnterAlternate << kHideCursor;
  if (stale_) out_ << kHideCursor;
  out_ << kClear << screen << std::flush;
  entered_ = true;
  stale_ = false;
  lastDrawn_ = screen;
  ++draws_;
}

void TerminalView::DrawLines(const std::vector<Panel>& panels) {
  const std::string status = StatusLine(panels);
  if (!status.empty() && status != lastDrawn_) {
    out_ << status << "\n";
    lastDrawn_ = status;
    ++draws_;
  }
  for (const auto& panel : panels) {
    if (panel.choices.empty()) continue;
    const std::string dialog = DrawDialog(panel);
    std::string& drawn = dialogsDrawn_[panel.root->Id()];
    if (drawn == dialog) continue;
    out_ << dialog;
    drawn = dialog;
    ++draws_;
  }
  out_ << std::flush;
}

void TerminalView::AnswerNewestDialog(std::vector<Panel>& panels) {
  for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
    Panel& panel = *it;
    if (panel.choices.empty() || answered_.count(panel.root->Id()) != 0) continue;
    std::string answer;
    if (!options_.answers.empty()) {
      answer = options_.answers.front();
      options_.answers.pop_front();
    } else if (options_.keyboard) {
      const bool terminal = ::isatty(options_.input) != 0;
      if (prompted_.insert(panel.root->Id()).second) {
        if (options_.redrawInPlace) out_ << kShowCursor;
        out_ << "Answer with 1-" << panel.choices.size() << " and Enter: " << std::flush;
        if (options_.redrawInPlace) waitingFor_ = panel.root->Id();
        // Keys pressed before the question was shown do not answer it (lines piped in ahead do).
        if (terminal) {
          keyboardBuffer_.clear();
          ::tcflush(options_.input, TCIFLUSH);
        }
      }
      if (!ReadKeyboardLine(answer)) return;
      if (!terminal) out_ << answer << "\n";  // a terminal shows what was typed itself
    } else {
      return;
    }
    if (!Answer(panel, answer)) {
      out_ << "No choice \"" << answer << "\"\n" << std::flush;
      prompted_.erase(panel.root->Id());
    }
    return;  // one answer a frame: the click may change the screen
  }
}

bool TerminalView::Answer(Panel& panel, const std::string& answer) {
  GButton* chosen = nullptr;
  const std::optional<int> number = Runtime::Text::ParseInteger<int>(Runtime::Text::Trim(answer));
  if (number && *number >= 1 && *number <= static_cast<int>(panel.choices.size()))
    chosen = panel.choices[static_cast<std::size_t>(*number - 1)];
  for (GButton* button : panel.choices)
    if (chosen == nullptr && button->Title() == answer) chosen = button;
  if (chosen == nullptr) return false;
  answered_.insert(panel.root->Id());
  out_ << "> " << chosen->Title() << "\n" << std::flush;
  waitingFor_ = -1;
  stale_ = options_.redrawInPlace;
  chosen->FireClick();
  return true;
}

void TerminalView::Finish() {
  if (finished_) return;
  finished_ = true;
  if (entered_) out_ << kShowCursor << kLeaveAlternate << lastDrawn_ << std::flush;
}

bool TerminalView::ReadKeyboardLine(std::string& line) {
  for (;;) {
    auto newline = keyboardBuffer_.find('\n');
    if (newline != std::string::npos) {
      line = keyboardBuffer_.substr(0, newline);
      keyboardBuffer_.erase(0, newline + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    pollfd input{options_.input, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0 || (input.revents & POLLIN) == 0) return false;
    char buffer[256];
    const ssize_t got = ::read(options_.input, buffer, sizeof buffer);
    if (got <= 0) return false;
    keyboardBuffer_.append(buffer, static_cast<std::size_t>(got));
    if (keyboardBuffer_.size() > kMaxTypedLine && keyboardBuffer_.find('\n') == std::string::npos)
      keyboardBuffer_.clear();  // no answer is that long
  }
}

}  // namespace UI
