// Shader state shared by every material: global float properties, global keywords and the level-of-detail cap.
#pragma once

#include <map>
#include <set>
#include <string>

namespace Engine {

// Materials' own properties take precedence over globals in a real renderer; the headless engine only
// records them for the system and its tests to read back. Main thread.
class ShaderGlobals {
 public:
  static void SetGlobalFloat(const std::string& name, float value);
  static float GetGlobalFloat(const std::string& name);  // 0 when never set

  static void EnableKeyword(const std::string& keyword);
  static void DisableKeyword(const std::string& keyword);
  static bool IsKeywordEnabled(const std::string& keyword);

  // Subshaders above this level of detail are skipped; unlimited (the largest int) by default.
  static int GlobalMaximumLOD();
  static void SetGlobalMaximumLOD(int lod);

  // Tests: every global back to its default.
  static void Reset();
};

}  // namespace Engine
