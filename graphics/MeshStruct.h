// The combiner's cache record of one source mesh: its streams as read once, and its bone mapping.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Bounds.h"
#include "platform/engine/Color.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"

namespace Core {

// Every field is empty, zero or false at creation.
struct MeshStruct final {
  int VertexCount = 0;                                   // 0; positions of the source mesh
  std::vector<Engine::Vector3> Vertices;                 // positions as stored in the source mesh
  std::vector<Engine::Vector3> Normals;                  // read when normals are gathered
  std::vector<Engine::Vector4> Tangents;                 // read when tangents are gathered
  std::vector<Engine::Vector2> UV;                       // channel 0; filled with (0.5, 0.5) when missing
  std::vector<Engine::Vector2> UV2;                      // channel 1; filled the same way
  std::vector<Engine::Vector2> UV3;                      // channel 2, as the source has it
  std::vector<Engine::Vector2> UV4;                      // channel 3, as the source has it
  std::vector<Engine::Color> Colors;                     // as the source has them
  std::vector<std::vector<std::uint32_t>> Triangles;     // one index list per source submesh
  bool IsMappingedBones = false;                         // false; the bones were mapped once
  Engine::Bounds Bounds;                                 // zero box; the source mesh's own bounds
  int BoneBegin = 0;                                     // 0; count of output bones at the first mapping
  std::vector<int> BoneIndexs;                           // source bone index of each output bone made
  std::vector<Engine::Matrix4x4> Bindposes;              // their bind poses, same order
  std::vector<Engine::BoneWeight> BoneWeights;           // read at creation; renumbered at the first mapping
};

}  // namespace Core
