// A UI text: its text and the font it is drawn with.
#pragma once

#include "platform/ui/GObject.h"

#include <string>

namespace UI {

struct TextFormat {
  std::string font;  // empty: the toolkit's default font
  int size = 12;     // font size in design units
  bool bold = false; // bold face
};

// Main thread only.
class GTextField : public GObject {
 public:
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  const TextFormat& GetTextFormat() const { return format_; }
  void SetTextFormat(TextFormat format) { format_ = std::move(format); }

 private:
  std::string text_;    // empty; UTF-8
  TextFormat format_;   // how it is drawn
};

}  // namespace UI
