// The mesh combiner: merges the meshes of many static or skinned renderers into one mesh drawn by one
// renderer on one new scene object, one submesh per distinct material.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "graphics/MeshStruct.h"
#include "platform/engine/Bounds.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Transform.h"

namespace Core {

enum class MeshBackerType : std::int32_t { NONE = 0, MESH_RENDER = 1, SKINNED_MESH_RENDER = 2 };

// Used by the downloaded game logic: set the kind and switches, add renderers, Apply, then Clear, which
// leaves the finished object in the scene. Positions are kept in each source's own space until
// UpdateMeshRenderObject rewrites a static source's range into world space. Every distinct source mesh
// is read once (keyed by its instance id); a skinned source's bones are mapped once and replayed for
// later renderers sharing its mesh as an index offset.
//
// Refusals, each logged as an error and leaving the combination as it was: an add while the kind is
// NONE; a renderer of the other kind; a renderer already added since the last Clear; a skinned
// renderer whose weights name a bone beyond its bones or its mesh's bind poses (or a bone that is
// gone); a world-space rewrite over lists too short for the renderer's range. A renderer without a
// mesh is skipped with a warning. Main thread only.
class MeshBacker {
 public:
  MeshBacker();

  MeshBackerType BackerType() const { return backerType_; }
  void SetBackerType(MeshBackerType type) { backerType_ = type; }
  Engine::Transform* Root() const { return root_.Get(); }
  void SetRoot(Engine::Transform* root) { root_ = Engine::Handle<Engine::Transform>(root); }
  bool DoNormal() const { return doNormal_; }
  void SetDoNormal(bool on) { doNormal_ = on; }
  bool DoTangents() const { return doTangents_; }
  void SetDoTangents(bool on) { doTangents_ = on; }
  bool DoUV() const { return doUV_; }
  void SetDoUV(bool on) { doUV_ = on; }
  bool DoUV2() const { return doUV2_; }
  void SetDoUV2(bool on) { doUV2_ = on; }
  bool DoUV3() const { return doUV3_; }
  void SetDoUV3(bool on) { doUV3_ = on; }
  bool DoUV4() const { return doUV4_; }
  void SetDoUV4(bool on) { doUV4_ = on; }
  bool DoColor() const { return doColor_; }
  void SetDoColor(bool on) { doColor_ = on; }

  // Creates the output if needed, reserves capacity for the whole list, then combines the renderers
  // from the last to the first.
  void AddSceneObjects(const std::vector<Engine::Renderer*>& renderers);
  // Creates the output if needed and combines one renderer.
  void AddSceneObject(Engine::Renderer* renderer);
  // Raises the capacity of the vertex lists that are gathered to their count plus `vertexCount`; in the
  // skinned kind the bone weights by `boneWeightCount` and bones and bind poses by 32 per renderer.
  void GrowUpCapacity(int rendererCount, int vertexCount, int boneWeightCount);
  // Static kind: rewrites that renderer's range of positions, normals and tangents into world space.
  void UpdateMeshRenderObject(Engine::Renderer* renderer);
  // Uploads everything into the output mesh and renderer.
  void Apply();
  // Uploads positions, normals and tangents only.
  void ApplyUpdate();
  // Empties every collection and lets go of the output object and mesh (which stay in the scene).
  void Clear();
  // Drops every collection for good (call Clear first); later adds are refused.
  void Dispose();

 private:
  void Initialize();
  std::shared_ptr<Engine::Mesh> GetRenderMesh(Engine::Renderer& renderer) const;
  MeshStruct* GetMesh(const Engine::Mesh& mesh);
  bool CombieObject(Engine::Renderer& renderer);
  bool MapBones(Engine::Renderer& renderer, const Engine::Mesh& source, MeshStruct& record);
  void CollectTrianglesAndMaterials(const MeshStruct& record, int submesh, bool flip, std::uint32_t vertexBase,
                                    const std::shared_ptr<Engine::Material>& material);
  static bool IsMatrixMirrored(const Engine::Matrix4x4& matrix);
  // Whether the renderer is of the kind being combined (logged when not).
  bool OfTheKind(Engine::Renderer& renderer) const;
  void GrowUpCapacity(const std::vector<Engine::Renderer*>& renderers);

  MeshBackerType backerType_ = MeshBackerType::NONE;             // NONE; kind of renderer combined
  std::unordered_map<int, MeshStruct> meshs;                     // source mesh instance id -> record
  Engine::Handle<Engine::Renderer> render;                       // null; the output object's renderer
  std::shared_ptr<Engine::Mesh> renderMesh;                      // null until the first add and after Clear
  Engine::Handle<Engine::Transform> root_;                       // null; parent of the output object
  bool doNormal_ = false;                                        // false; gather normals
  bool doTangents_ = false;                                      // false; gather tangents
  bool doUV_ = false;                                            // false; gather texture channel 0
  bool doUV2_ = false;                                           // false; channel 1
  bool doUV3_ = false;                                           // false; channel 2
  bool doUV4_ = false;                                           // false; channel 3
  bool doColor_ = false;                                         // false; gather vertex colours
  std::vector<Engine::Vector3> vertices;                         // combined positions
  std::vector<Engine::Vector3> normals;                          // combined normals
  std::vector<Engine::Vector4> tangents;                         // combined tangents
  std::vector<Engine::Vector2> uv, uv2, uv3, uv4;                // combined texture channels 0-3
  std::vector<Engine::Color> colors;                             // combined vertex colours
  std::vector<std::vector<std::uint32_t>> triangles;             // one list per output submesh; list i for material i
  std::vector<std::shared_ptr<Engine::Material>> materials;      // distinct materials in order of first use
  std::unordered_map<int, int> objectIndexs;                     // static kind: renderer id -> its first vertex
  std::unordered_map<std::int64_t, int> boneIndexs;              // bone key -> output bone, while one source maps
  std::unordered_set<int> added_;                                // renderer ids combined since the last Clear
  Engine::Bounds bounds;                                         // zero box; union of skinned sources' world bounds
  std::vector<Engine::Handle<Engine::Transform>> bones;          // combined skeleton
  std::vector<Engine::BoneWeight> boneWeights;                   // one per combined vertex (skinned kind)
  std::vector<Engine::Matrix4x4> bindPoses;                      // one per bone
  bool disposed_ = false;                                        // false; Dispose ran
};

}  // namespace Core
