// Immediate-mode interface: text styles, labels drawn in a pass, and the log of what the last pass drew.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Sprite.h"

namespace Engine {

enum class TextAnchor { UpperLeft = 0, UpperCenter = 1, UpperRight = 2, MiddleLeft = 3, MiddleCenter = 4,
                        MiddleRight = 5, LowerLeft = 6, LowerCenter = 7, LowerRight = 8 };

// How a label's text is drawn.
struct GUIStyle {
  TextAnchor alignment = TextAnchor::UpperLeft;  // upper left; where the text sits in its rectangle
  int fontSize = 0;                              // 0; pixels, 0 for the font's own size
  Color textColor{0, 0, 0, 1};                   // opaque black; the normal state's text colour
  bool hasBackground = true;                     // true; false draws the text alone
};

// One label drawn in the current or last pass.
struct GUILabel {
  Rect rect;           // where, in screen pixels from the top-left corner
  std::string text;    // what
  GUIStyle style;      // the style given
  Color color;         // GUI::color when it was drawn
};

// Main thread. Components that draw register a pass handler; RunPass (the engine's interface pass,
// after the frame's late update; tests call it) clears the label log and calls every handler in order
// of registration. Handlers added or removed during a pass take effect in the next one.
class GUI {
 public:
  static void Label(const Rect& rect, const std::string& text, const GUIStyle& style);
  // The colour labels are tinted with; opaque white at the start of every pass.
  static Color GetColor();
  static void SetColor(Color color);

  static int AddPassHandler(std::function<void()> handler);  // returns an id for RemovePassHandler
  static void RemovePassHandler(int id);
  static void RunPass();
  // What the last (or current) pass drew, in order.
  static const std::vector<GUILabel>& Labels();

  // Tests: no handlers, no labels.
  static void Reset();
};

}  // namespace Engine
