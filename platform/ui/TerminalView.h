// A view of the UI for people: draws the shown UI in a terminal and answers its dialogs from the keyboard or a script.
#pragma once

#include <deque>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace UI {

class GButton;
class GObject;

struct TerminalViewOptions {
  bool redrawInPlace = false;       // false: a line whenever the screen's bars or texts change, each dialog
                                    // appended once; true (on a terminal): the screen redrawn in place on
                                    // the terminal's alternate screen, which Finish leaves
  std::deque<std::string> answers;  // empty; scripted answers, one per dialog: a button's number from 1
                                    // or its title
  bool keyboard = false;            // false; once the script is used up, read answers from `input`
  int input = 0;                    // 0 (standard input); where typed answers come from, a line each
};

// Each shown child of the UI root is a panel. A panel shows, in drawing order, its progress bars with their
// percentage, its non-empty texts, and its shown buttons that have click handlers as numbered choices; a
// bar right after one filled alike (layered bars) and a text that is only a percentage after a bar (which
// shows its own) are left out. A panel
// with choices is a dialog, answered once by a click on the chosen button; dialogs are drawn under the
// screen.
// In place, the screen is drawn again whenever it changed, except while a dialog waits for a typed answer:
// that dialog is drawn once with its prompt and nothing is drawn until it is answered. Off a terminal,
// the panels without choices make one line, written whenever it differs from the last one written.
// Main thread; Update once a frame, Finish once at the end (on a signal too: the program's stop path).
class TerminalView {
 public:
  TerminalView(std::ostream& out, TerminalViewOptions options);
  // Finishes.
  ~TerminalView();
  TerminalView(const TerminalView&) = delete;
  TerminalView& operator=(const TerminalView&) = delete;

  // Draws what changed, then answers the newest unanswered dialog: from the script, else (with the
  // keyboard on) from a line already typed. Never blocks.
  void Update();
  // In place: shows the cursor again, leaves the alternate screen and writes the last screen once, so it
  // stays in the terminal's history. Once; nothing is drawn afterwards.
  void Finish();
  // The screen as drawn in place, without the terminal's escapes.
  std::string Render() const;
  // Dialogs shown and still waiting for an answer.
  int PendingDialogs() const;
  // Screens, lines and dialogs drawn so far.
  int Draws() const { return draws_; }

 private:
  struct Line {
    int percent = -1;                 // a bar's percentage, or -1 for a text
    std::string text;                 // as drawn: the bar or the text
  };
  struct Panel {
    GObject* root = nullptr;          // the root child the panel shows
    std::vector<Line> lines;          // bars and texts, in drawing order
    std::vector<GButton*> choices;    // clickable buttons, numbered from 1
  };
  std::vector<Panel> Panels() const;
  static std::string Draw(const std::vector<Panel>& panels);
  static std::string DrawDialog(const Panel& panel);
  static std::string StatusLine(const std::vector<Panel>& panels);
  void DrawInPlace(const std::vector<Panel>& panels);
  void DrawLines(const std::vector<Panel>& panels);
  void AnswerNewestDialog(std::vector<Panel>& panels);
  bool Answer(Panel& panel, const std::string& answer);
  bool ReadKeyboardLine(std::string& line);

  std::ostream& out_;                 // where the screens go
  TerminalViewOptions options_;       // how it draws and answers
  bool entered_ = false;              // in place: the alternate screen is on
  bool finished_ = false;             // Finish ran
  int waitingFor_ = -1;               // in place: the id of the dialog whose prompt is out (the screen
                                      // stays as it is until it is answered or closed); -1: none
  bool stale_ = false;                // in place: an answer was written under the screen; draw it again
  std::string lastDrawn_;             // in place: the last screen drawn; else the last line written
  std::map<int, std::string> dialogsDrawn_;  // off a terminal: each dialog's id and its text as last written
  int draws_ = 0;                     // screens, lines and dialogs drawn
  std::set<int> answered_;            // ids of the dialogs answered
  std::set<int> prompted_;            // ids of the dialogs whose prompt was written
  std::string keyboardBuffer_;        // typed characters without their line end yet
};

}  // namespace UI
