// Drawing the UI tree as text and answering its dialogs.
#include "platform/ui/TerminalView.h"

#include "platform/ui/GButton.h"
#include "platform/ui/GProgressBar.h"
#include "platform/ui/GRoot.h"
#include "platform/ui/GTextField.h"
#include "platform/runtime/TextUtil.h"

#include <algorithm>
#include <optional>
#include <cmath>
#include <ostream>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace UI {
namespace {

constexpr int kBarWidth = 30;

std::string Bar(const GProgressBar& bar, bool coarse) {
  int percent = static_cast<int>(std::floor(bar.Fill() * 100.0f + 1e-4f));
  if (coarse && percent < 100) percent -= percent % 10;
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
    lines.push_back({bar, {}});
    return;
  }
  if (auto* button = object.As<GButton>()) {
    if (!button->OnClick().IsEmpty()) choices.push_back(button);
    return;
  }
  if (auto* text = object.As<GTextField>()) {
    if (!text->Text().empty()) lines.push_back({nullptr, text->Text()});
    return;
  }
  if (auto* component = object.As<GComponent>()) {
    auto children = component->Children();  // a copy: nothing here changes the tree, but stay safe
    for (auto& child : children) Collect(*child, lines, choices);
  }
}

}  // namespace

TerminalView::TerminalView(std::ostream& out, TerminalViewOptions options) : out_(out), options_(std::move(options)) {}

std::vector<TerminalView::Panel> TerminalView::Panels() const {
  std::vector<Panel> panels;
  for (auto& child : GRoot::inst().Children()) {
    if (!child->IsShown()) continue;
    Panel panel;
    panel.root = child.get();
    Collect(*child, panel.lines, panel.choices);
    panels.push_back(std::move(panel));
  }
  return panels;
}

std::string TerminalView::Draw(const std::vector<Panel>& panels, bool coarseBars) {
  std::ostringstream screen;
  for (const auto& panel : panels) {
    if (panel.lines.empty() && panel.choices.empty()) continue;
    if (!panel.choices.empty()) screen << "+---\n";
    for (const auto& line : panel.lines) screen << (line.bar != nullptr ? Bar(*line.bar, coarseBars) : line.text) << "\n";
    if (!panel.choices.empty()) {
      for (std::size_t i = 0; i < panel.choices.size(); ++i)
        screen << (i == 0 ? "" : "   ") << "[" << (i + 1) << "] " << panel.choices[i]->Title();
      screen << "\n+---\n";
    }
  }
  return screen.str();
}

std::string TerminalView::Render() const { return Draw(Panels(), false); }

int TerminalView::PendingDialogs() const {
  int pending = 0;
  for (const auto& panel : Panels())
    if (!panel.choices.empty() && answered_.count(panel.root->Id()) == 0) ++pending;
  return pending;
}

void TerminalView::Update() {
  auto panels = Panels();
  if (options_.redrawInPlace) {
    const std::string screen = Draw(panels, false);
    if (screen != lastDrawn_) {
      if (drawnLines_ > 0) out_ << "\x1b[" << drawnLines_ << "F\x1b[J";
      out_ << screen << std::flush;
      drawnLines_ = static_cast<int>(std::count(screen.begin(), screen.end(), '\n'));
      lastDrawn_ = screen;
      ++draws_;
    }
  } else {
    const std::string coarse = Draw(panels, true);
    if (coarse != lastDrawn_) {
      out_ << Draw(panels, false) << std::flush;
      lastDrawn_ = coarse;
      ++draws_;
    }
  }

  for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
    Panel& panel = *it;
    if (panel.choices.empty() || answered_.count(panel.root->Id()) != 0) continue;
    std::string answer;
    if (!options_.answers.empty()) {
      answer = options_.answers.front();
      options_.answers.pop_front();
    } else if (options_.keyboard) {
      if (prompted_.insert(panel.root->Id()).second) {
        out_ << "Answer with 1-" << panel.choices.size() << " and Enter: " << std::flush;
        drawnLines_ = 0;  // the prompt ends the in-place screen
        lastDrawn_.clear();
      }
      if (!ReadKeyboardLine(answer)) return;
    } else {
      return;
    }
    if (!Answer(panel, answer)) {
      out_ << "No choice \"" << answer << "\"\n";
      prompted_.erase(panel.root->Id());
      drawnLines_ = 0;
      lastDrawn_.clear();
    }
    return;  // one answer a frame: the click may change the screen
  }
}

bool TerminalView::Answer(Panel& panel, const std::string& answer) {
  GButton* chosen = nullptr;
  const std::optional<int> number = Runtime::Text::ParseInteger<int>(answer);
  if (number && *number >= 1 && *number <= static_cast<int>(panel.choices.size()))
    chosen = panel.choices[static_cast<std::size_t>(*number - 1)];
  for (GButton* button : panel.choices)
    if (chosen == nullptr && button->Title() == answer) chosen = button;
  if (chosen == nullptr) return false;
  answered_.insert(panel.root->Id());
  out_ << "> " << chosen->Title() << "\n";
  drawnLines_ = 0;
  lastDrawn_.clear();
  chosen->FireClick();
  return true;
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
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0 || (input.revents & POLLIN) == 0) return false;
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) return false;
    keyboardBuffer_.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace UI
