// A copy of what a material held at one moment: its shader, keywords and property values, for logs.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Vector4.h"

namespace Engine {

struct MaterialSnapshot {
  int materialId = 0;                         // 0; the material's instance id (0: no material)
  std::string name;                           // empty; the material's name
  std::string shader;                         // empty; its shader's name (empty: none)
  std::set<std::string> keywords;             // empty; enabled keywords
  std::map<std::string, float> floats;        // empty; float properties set on the material
  std::map<std::string, Color> colors;        // empty; colour properties
  std::map<std::string, Vector4> vectors;     // empty; vector properties
  std::map<std::string, Matrix4x4> matrices;  // empty; matrix properties
  std::map<std::string, int> textures;        // empty; texture properties: instance id of the texture (0: none)

  friend bool operator==(const MaterialSnapshot& a, const MaterialSnapshot& b) = default;
};

}  // namespace Engine
