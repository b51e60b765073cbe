// A view of the UI for people: draws the shown UI in a terminal and answers its dialogs from the keyboard or a script.
#pragma once

#include <deque>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

namespace UI {

class GButton;
class GObject;
class GProgressBar;

struct TerminalViewOptions {
  bool redrawInPlace = false;       // false; redraw the screen in place with terminal escapes (a live
                                    // progress bar) instead of appending each changed screen
  std::deque<std::string> answers;  // empty; scripted answers, one per dialog: a button's number from 1
                                    // or its title
  bool keyboard = false;            // false; once the script is used up, read answers from standard input
};

// Each shown child of the UI root is a panel. A panel lists, in drawing order, its progress bars as bars
// with their percentage, its non-empty texts, and its shown buttons that have click handlers as
// numbered choices; a panel with choices is a dialog, answered once by a click on the chosen button.
// Main thread; Update once a frame.
class TerminalView {
 public:
  TerminalView(std::ostream& out, TerminalViewOptions options);

  // Draws the screen when it changed (appended screens only when something other than a bar changed,
  // or a bar crossed a tenth or filled), then answers the newest unanswered dialog: from the script,
  // else (with the keyboard on) from a line already typed on standard input. Never blocks.
  void Update();
  // The screen as Update draws it.
  std::string Render() const;
  // Dialogs shown and still waiting for an answer.
  int PendingDialogs() const;
  // Screens drawn so far.
  int Draws() const { return draws_; }

 private:
  struct Line {
    GProgressBar* bar = nullptr;      // a bar, or null for a text
    std::string text;                 // the text when not a bar
  };
  struct Panel {
    GObject* root = nullptr;          // the root child the panel shows
    std::vector<Line> lines;          // bars and texts, in drawing order
    std::vector<GButton*> choices;    // clickable buttons, numbered from 1
  };
  std::vector<Panel> Panels() const;
  static std::string Draw(const std::vector<Panel>& panels, bool coarseBars);
  bool Answer(Panel& panel, const std::string& answer);
  bool ReadKeyboardLine(std::string& line);

  std::ostream& out_;                 // where the screens go
  TerminalViewOptions options_;       // how it draws and answers
  std::string lastDrawn_;             // the last screen drawn (coarse when appended)
  int drawnLines_ = 0;                // lines of the last in-place screen
  int draws_ = 0;                     // screens drawn
  std::set<int> answered_;            // ids of the dialogs answered
  std::set<int> prompted_;            // ids of the dialogs whose prompt was written
  std::string keyboardBuffer_;        // typed characters without their line end yet
};

}  // namespace UI
