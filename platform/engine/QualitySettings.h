// The engine's quality levels: the current level, the level names and the per-pixel light budget.
#pragma once

#include <string>
#include <vector>

namespace Engine {

// Main thread. The headless engine draws nothing; components read the level to choose their work.
class QualitySettings {
 public:
  // The current level, an index into Names(); 2 ("High") by default.
  static int GetQualityLevel();
  // Clamped to 0 .. Names().size() - 1.
  static void SetQualityLevel(int level);
  // Level names, lowest first; "Low", "Medium", "High" by default.
  static const std::vector<std::string>& Names();
  // Replaces the names (at least one); the current level is clamped to the new range.
  static void SetNames(std::vector<std::string> names);
  // Name of the current level.
  static const std::string& CurrentName();

  // Lights drawn per pixel at most; 4 by default, never below 0.
  static int PixelLightCount();
  static void SetPixelLightCount(int count);

  // Tests: defaults back.
  static void Reset();
};

}  // namespace Engine
