// Sprite sequences sorted by name: "run-0", "run-1", ... make the sequence "run" with frames at 0, 1, ...
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Sprite.h"

// A plain object shared by sprite players. Main thread.
class SpriteFrames {
 public:
  // One sequence: shared, so a player keeps the list it plays even after Clear (and sees frames a later
  // SetFrames adds to it).
  using Sequence = std::shared_ptr<std::vector<std::shared_ptr<Engine::Sprite>>>;

  // Frame indices above this are refused: a sprite name cannot make the list allocate without bound.
  static constexpr int MaxFrameIndex = 4095;

  explicit SpriteFrames(int capacity);

  // Sorts the sprites into sequences: the name is split at its last "-" into the sequence name and the
  // frame index. A frame lands at its index (gaps stay as null entries until filled; a repeated index
  // replaces the earlier sprite). A name without "-", an index that is no integer, or an index beyond
  // MaxFrameIndex is logged as an error and the sprite is skipped. Null sprites are skipped.
  void SetFrames(const std::vector<std::shared_ptr<Engine::Sprite>>& sprites);
  // The sequence of that name; throws std::out_of_range ("SpriteFrames: no such sequence") for a name
  // never set.
  const Sequence& GetFrames(const std::string& name) const;
  void Clear() { frames.clear(); }

 private:
  std::map<std::string, Sequence> frames;  // empty; sequences by name (never null)
};
