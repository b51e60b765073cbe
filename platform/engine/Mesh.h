// Meshes: vertex streams (positions, normals, tangents, colours, four texture channels, bone weights),
// index lists by submesh, bind poses and bounds, with setters that validate lengths.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Bounds.h"
#include "platform/engine/Color.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Object.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"

namespace Engine {

// Up to four bones that move one vertex, with their weights.
struct BoneWeight {
  int boneIndex0 = 0;  // 0; index into the renderer's bones and the mesh's bind poses
  int boneIndex1 = 0;  // 0
  int boneIndex2 = 0;  // 0
  int boneIndex3 = 0;  // 0
  float weight0 = 0;   // 0; share of bone 0
  float weight1 = 0;   // 0
  float weight2 = 0;   // 0
  float weight3 = 0;   // 0

  constexpr int Index(int slot) const {
    return slot == 0 ? boneIndex0 : slot == 1 ? boneIndex1 : slot == 2 ? boneIndex2 : boneIndex3;
  }
  constexpr float Weight(int slot) const {
    return slot == 0 ? weight0 : slot == 1 ? weight1 : slot == 2 ? weight2 : weight3;
  }
  constexpr void SetIndex(int slot, int index) {
    (slot == 0 ? boneIndex0 : slot == 1 ? boneIndex1 : slot == 2 ? boneIndex2 : boneIndex3) = index;
  }
  friend constexpr bool operator==(const BoneWeight& a, const BoneWeight& b) = default;
};

// Width of the stored indices: 16 bits address at most 65,535 vertices, 32 bits about four billion.
enum class IndexFormat { UInt16 = 0, UInt32 = 1 };

// A mesh made at run time or handed out by a renderer. Every per-vertex stream is either empty or
// exactly as long as the positions; a setter given another length logs an error and changes nothing.
// Index lists must be whole triangles of indices below the vertex count. Setting positions of a new
// count drops the per-vertex streams and the index lists that no longer fit. Once marked no longer
// readable (UploadMeshData(true)) the data stays for drawing but reads return empty and writes are
// refused, each with an error. Main thread only.
class Mesh : public Object {
 public:
  static constexpr int kMaxVertices16 = 65535;  // most vertices a mesh with 16-bit indices may have

  Mesh() = default;
  explicit Mesh(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  int VertexCount() const { return static_cast<int>(vertices_.size()); }
  const std::vector<Vector3>& Vertices() const;
  bool SetVertices(std::vector<Vector3> vertices);
  const std::vector<Vector3>& Normals() const;
  bool SetNormals(std::vector<Vector3> normals);
  const std::vector<Vector4>& Tangents() const;
  bool SetTangents(std::vector<Vector4> tangents);
  const std::vector<Color>& Colors() const;
  bool SetColors(std::vector<Color> colors);
  // Texture channels 0 to 3; another channel reads empty and is refused.
  const std::vector<Vector2>& UV(int channel) const;
  bool SetUV(int channel, std::vector<Vector2> uv);
  const std::vector<BoneWeight>& BoneWeights() const;
  bool SetBoneWeights(std::vector<BoneWeight> weights);
  // One bind pose (world-to-bone matrix at bind time) per bone; any count.
  const std::vector<Matrix4x4>& Bindposes() const;
  bool SetBindposes(std::vector<Matrix4x4> bindposes);

  int SubMeshCount() const { return static_cast<int>(submeshes_.size()); }
  // Grows with empty lists or drops the last ones; a negative count is refused.
  bool SetSubMeshCount(int count);
  // The index list of a submesh; empty for one out of range (logged).
  const std::vector<std::uint32_t>& GetTriangles(int submesh) const;
  // All submeshes' indices in submesh order.
  std::vector<std::uint32_t> GetAllTriangles() const;
  // Replaces a submesh's indices: a whole number of triangles, every index below the vertex count.
  // With `calculateBounds` the bounds are recomputed afterwards.
  bool SetTriangles(std::vector<std::uint32_t> indices, int submesh, bool calculateBounds = true);
  // The first index of each submesh within GetAllTriangles, and its count.
  std::uint32_t GetIndexStart(int submesh) const;
  std::uint32_t GetIndexCount(int submesh) const;

  IndexFormat GetIndexFormat() const { return indexFormat_; }
  // Switching to 16 bits while the mesh has more vertices than they address is refused.
  bool SetIndexFormat(IndexFormat format);

  const Bounds& GetBounds() const { return bounds_; }
  void SetBounds(const Bounds& bounds) { bounds_ = bounds; }
  // The box around the positions (the zero box for none).
  void RecalculateBounds();
  // Unit normals from the triangles' areas, shared by the triangles around each vertex.
  void RecalculateNormals();
  // Tangents (xyz along +u, w the handedness ±1) from positions, normals and channel 0.
  void RecalculateTangents();

  // Empties every stream and index list (one empty submesh stays) and the bounds; the index format stays.
  void Clear();
  bool IsReadable() const { return readable_; }
  // Marks the data as uploaded; with `markNoLongerReadable` further reads and writes are refused.
  void UploadMeshData(bool markNoLongerReadable) { readable_ = readable_ && !markNoLongerReadable; }

 private:
  template <class T>
  const std::vector<T>& Read(const std::vector<T>& stream, const char* what) const;
  template <class T>
  bool SetStream(std::vector<T>& stream, std::vector<T> values, const char* what);
  bool Writable(const char* what) const;

  std::string name_;                                     // empty; for logs
  std::vector<Vector3> vertices_;                        // empty; positions in the mesh's own space
  std::vector<Vector3> normals_;                         // empty or one per vertex
  std::vector<Vector4> tangents_;                        // empty or one per vertex
  std::vector<Color> colors_;                            // empty or one per vertex
  std::array<std::vector<Vector2>, 4> uv_;               // each empty or one per vertex; channels 0-3
  std::vector<BoneWeight> boneWeights_;                  // empty or one per vertex
  std::vector<Matrix4x4> bindposes_;                     // empty; one per bone
  std::vector<std::vector<std::uint32_t>> submeshes_{1}; // one empty list; indices by submesh
  IndexFormat indexFormat_ = IndexFormat::UInt16;        // 16-bit indices
  Bounds bounds_;                                        // zero box; the mesh's own bounds
  bool readable_ = true;                                 // CPU-side data may be read and written
};

}  // namespace Engine
