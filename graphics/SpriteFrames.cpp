// Sprite sequences sorted by name.
#include "graphics/SpriteFrames.h"

#include <stdexcept>

#include "core/DecimalText.h"
#include "core/OutsideText.h"
#include "core/TextFormat.h"
#include "platform/engine/LogConsole.h"

// Builds named frame lists from sprite names and hands them out by name. SetFrames adds to the
// lists already in the map, so repeated calls build up until Clear, and GetFrames only looks up.
// The capacity argument is ignored.
SpriteFrames::SpriteFrames(int /*capacity*/) {}

void SpriteFrames::SetFrames(const std::vector<std::shared_ptr<Engine::Sprite>>& sprites) {
  std::string previousName;
  std::vector<std::shared_ptr<Engine::Sprite>>* list = nullptr;  // the previous sprite's sequence
  for (const auto& sprite : sprites) {
    if (!sprite) continue;
    const std::string& name = sprite->Name();
    const auto dash = name.rfind('-');
    if (dash == std::string::npos) {
      Engine::LogConsole::LogError(Core::Format("Sprite {0} not found char '-' ", Core::QuoteOutside(name)));
      continue;
    }
    const std::string sequence = name.substr(0, dash);
    const std::string indexText = name.substr(dash + 1);
    // Neighbouring sprites of one sequence reuse the list and skip the map lookup. The null test
    // is needed for a first sprite such as "-0", whose empty sequence name equals the initial
    // previousName.
    if (list == nullptr || sequence != previousName) {
      auto& slot = frames[sequence];
      if (!slot) {
        slot = std::make_shared<std::vector<std::shared_ptr<Engine::Sprite>>>();
        slot->reserve(16);
      }
      list = slot.get();
      previousName = sequence;
    }
    const auto index = Core::DecimalText::ParseInteger<int>(indexText);
    if (!index || *index < 0 || *index > MaxFrameIndex) {
      Engine::LogConsole::LogError(
          Core::Format("Sprite {0} frame error {1}", Core::QuoteOutside(name), Core::QuoteOutside(indexText)));
      continue;
    }
    const auto at = static_cast<std::size_t>(*index);
    // With "run-5" first, the list grows to 6 entries and 0 to 4 stay null; it never shrinks here.
    if (at >= list->size()) list->resize(at + 1);
    (*list)[at] = sprite;
  }
}

const SpriteFrames::Sequence& SpriteFrames::GetFrames(const std::string& name) const {
  auto found = frames.find(name);
  if (found == frames.end()) throw std::out_of_range("SpriteFrames: no such sequence");
  return found->second;
}
