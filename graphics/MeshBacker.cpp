// The mesh combiner: reading sources once, merging streams, submeshes by material and skeletons.
#include "graphics/MeshBacker.h"

#include <algorithm>
#include <bit>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SkinnedMeshRenderer.h"

namespace Core {
namespace {

using Engine::LogConsole;

// The bone's instance id in the high 32 bits and the exact bits of the bind pose's entry (0, 0) in the
// low 32: two different bones, or one bone with two different bind poses, never share a key.
std::int64_t BoneKey(int boneId, const Engine::Matrix4x4& bindpose) {
  // Bone id 5 with an entry of 1.0 (bits 0x3F800000) gives the key 0x000000053F800000.
  std::uint64_t high = static_cast<std::uint64_t>(static_cast<std::uint32_t>(boneId)) << 32;
  std::uint64_t low = std::bit_cast<std::uint32_t>(bindpose(0, 0));
  return static_cast<std::int64_t>(high | low);
}

template <class T>
void Append(std::vector<T>& to, const std::vector<T>& from) {
  // The two lists must be different objects: inserting a vector's own range into itself is
  // undefined.
  to.insert(to.end(), from.begin(), from.end());
}

// Raises the capacity to exactly count + extra when it is smaller.
template <class T>
void Grow(std::vector<T>& list, std::size_t extra) {
  if (list.capacity() < list.size() + extra) list.reserve(list.size() + extra);
}

std::string NameOf(const Engine::Renderer& renderer) {
  return renderer.Owner() != nullptr ? "\"" + renderer.Owner()->Name() + "\"" : std::string("a renderer");
}

}  // namespace

MeshBacker::MeshBacker() {
  meshs.reserve(4);
  triangles.reserve(2);
  materials.reserve(2);
  objectIndexs.reserve(64);
  boneIndexs.reserve(32);
}

// Does nothing while an output exists, so adds share one object until Clear lets go of it. The
// kind is read here to choose the output's components, so it has to be set before the first add.
void MeshBacker::Initialize() {
  if (renderMesh != nullptr) return;
  renderMesh = std::make_shared<Engine::Mesh>();
  auto object = Engine::SceneObject::Create("");
  if (Engine::Transform* root = root_.Get()) object->SetParent(root->Owner(), true);
  if (backerType_ == MeshBackerType::MESH_RENDER) {
    render = Engine::Handle<Engine::Renderer>(object->AddComponent<Engine::MeshRenderer>());
    object->AddComponent<Engine::MeshFilter>()->SetSharedMesh(renderMesh);
  } else {
    auto* skinned = object->AddComponent<Engine::SkinnedMeshRenderer>();
    skinned->SetSharedMesh(renderMesh);
    skinned->SetUpdateWhenOffscreen(true);
    render = Engine::Handle<Engine::Renderer>(skinned);
  }
}

bool MeshBacker::OfTheKind(Engine::Renderer& renderer) const {
  // NONE would be tested as skinned here, but both add methods turn it away before they get this
  // far.
  bool fits = backerType_ == MeshBackerType::MESH_RENDER ? dynamic_cast<Engine::MeshRenderer*>(&renderer) != nullptr
                                                         : dynamic_cast<Engine::SkinnedMeshRenderer*>(&renderer) != nullptr;
  if (!fits) LogConsole::LogError("MeshBacker: " + NameOf(renderer) + " is not of the kind being combined");
  return fits;
}

// A static renderer's mesh sits in the MeshFilter beside it, a skinned renderer holds its own. The
// capacity pass calls this before the kind is checked, so a renderer of the other kind must be
// survivable: the cast is tested and null stands for no mesh.
std::shared_ptr<Engine::Mesh> MeshBacker::GetRenderMesh(Engine::Renderer& renderer) const {
  if (backerType_ == MeshBackerType::MESH_RENDER) {
    Engine::SceneObject* owner = renderer.Owner();
    auto* filter = owner != nullptr ? owner->GetComponent<Engine::MeshFilter>() : nullptr;
    return filter != nullptr ? filter->SharedMesh() : nullptr;
  }
  auto* skinned = dynamic_cast<Engine::SkinnedMeshRenderer*>(&renderer);
  return skinned != nullptr ? skinned->SharedMesh() : nullptr;
}

// Reads a mesh on first sight and answers later calls from the cache. Only the streams switched on
// at that moment are read, so a switch turned on later does not reach a mesh already cached. The
// returned pointer survives further insertions, because an unordered_map does not move its
// elements when it rehashes; it ends with Clear or Dispose.
MeshStruct* MeshBacker::GetMesh(const Engine::Mesh& mesh) {
  auto found = meshs.find(mesh.InstanceId());
  if (found != meshs.end()) return &found->second;
  MeshStruct record;
  record.Vertices = mesh.Vertices();
  record.VertexCount = static_cast<int>(record.Vertices.size());
  if (doNormal_) {
    record.Normals = mesh.Normals();
    if (record.Normals.empty() && Engine::Application::IsEditor()) LogConsole::LogWarning(mesh.Name() + " NO Normal");
  }
  if (doTangents_) record.Tangents = mesh.Tangents();
  for (int s = 0; s < mesh.SubMeshCount(); ++s) record.Triangles.push_back(mesh.GetTriangles(s));
  auto filled = [&](int channel, std::vector<Engine::Vector2>& into, const char* name) {
    into = mesh.UV(channel);
    if (!into.empty()) return;
    LogConsole::LogError(mesh.Name() + " has no " + name + " generating...");
    // One value per vertex keeps this channel in step with the positions when it is appended to
    // the combined list.
    into.assign(static_cast<std::size_t>(record.VertexCount), Engine::Vector2{0.5f, 0.5f});
  };
  if (doUV_) filled(0, record.UV, "UV");
  if (doUV2_) filled(1, record.UV2, "UV2");
  if (doUV3_) record.UV3 = mesh.UV(2);
  if (doUV4_) record.UV4 = mesh.UV(3);
  if (doColor_) record.Colors = mesh.Colors();
  if (backerType_ == MeshBackerType::SKINNED_MESH_RENDER) record.BoneWeights = mesh.BoneWeights();
  return &meshs.emplace(mesh.InstanceId(), std::move(record)).first->second;
}

// Adds the renderer's bones, bind poses and weights to the combined skeleton. The first renderer
// of a mesh builds the mapping and stores it in the record; later ones replay it with their own
// transforms. Each path finishes its checks before it changes anything, so a refusal leaves the
// skeleton as it was and the record can still be mapped by another renderer.
bool MeshBacker::MapBones(Engine::Renderer& renderer, const Engine::Mesh& source, MeshStruct& record) {
  // The static cast relies on CombieObject having called OfTheKind first.
  auto& skinned = static_cast<Engine::SkinnedMeshRenderer&>(renderer);
  std::vector<Engine::Transform*> sourceBones = skinned.Bones();
  auto refuse = [&](const std::string& why) {
    LogConsole::LogError("MeshBacker: " + NameOf(renderer) + " refused: " + why);
    return false;
  };
  // Weights are appended one per vertex, so a different count would shift the weights of every
  // source added later.
  if (record.BoneWeights.size() != record.Vertices.size())
    return refuse(std::to_string(record.BoneWeights.size()) + " bone weights for " +
                  std::to_string(record.Vertices.size()) + " vertices");

  if (record.IsMappingedBones) {
    // Another renderer sharing the mesh: its own bones in the first renderer's order.
    for (int b : record.BoneIndexs)
      if (b >= static_cast<int>(sourceBones.size()) || sourceBones[b] == nullptr)
        return refuse("bone " + std::to_string(b) + " is missing or gone");
    bounds.Encapsulate(skinned.WorldBounds());
    int start = static_cast<int>(bones.size());
    for (int b : record.BoneIndexs) bones.emplace_back(sourceBones[b]);
    Append(bindPoses, record.Bindposes);
    // The first mapping made one unbroken run of output bones from BoneBegin, and this renderer's
    // run has the same order, so one offset serves all weights. With BoneBegin 4 and 10 bones now
    // present, the offset is 6 and index 5 becomes 11.
    int offset = start - record.BoneBegin;
    // Taken by value: the record must keep the first mapping's numbers, as the next replay
    // measures its offset from them.
    for (Engine::BoneWeight w : record.BoneWeights) {
      for (int slot = 0; slot < 4; ++slot) w.SetIndex(slot, w.Index(slot) + offset);
      boneWeights.push_back(w);
    }
    return true;
  }

  const std::vector<Engine::Matrix4x4>& sourcePoses = source.Bindposes();
  // A bone needs both a transform and a bind pose. With 40 bones and 38 poses, indices 0 to 37 are
  // accepted and 38 is refused.
  const int usable = static_cast<int>(std::min(sourceBones.size(), sourcePoses.size()));
  for (const Engine::BoneWeight& w : record.BoneWeights)
    for (int slot = 0; slot < 4; ++slot) {
      // All four slots are checked, even those whose weight is zero, because the mapping below
      // looks up a bone for each of them.
      int b = w.Index(slot);
      if (b < 0 || b >= usable)
        return refuse("a weight names bone " + std::to_string(b) + " of " + std::to_string(sourceBones.size()) +
                      " bones and " + std::to_string(sourcePoses.size()) + " bind poses");
      if (sourceBones[b] == nullptr) return refuse("bone " + std::to_string(b) + " is gone");
    }

  // Nothing below can refuse, so the record is marked only once its mapping is certain to be
  // completed.
  record.IsMappingedBones = true;
  bounds.Encapsulate(skinned.WorldBounds());
  record.Bounds = source.GetBounds();
  record.BoneIndexs.reserve(sourceBones.size());
  record.Bindposes.reserve(sourcePoses.size());
  record.BoneBegin = static_cast<int>(bones.size());
  // Taken by reference, so the record's own weights change from source bone numbers to output bone
  // numbers.
  for (Engine::BoneWeight& w : record.BoneWeights) {
    for (int slot = 0; slot < 4; ++slot) {
      int b = w.Index(slot);
      Engine::Transform* bone = sourceBones[b];
      const Engine::Matrix4x4& pose = sourcePoses[b];
      // An output bone is made the first time a key turns up, so bones that no weight names are
      // left out. If the slots name distinct bones 7, 2, 7, 0 and BoneBegin is 4, they become 4,
      // 5, 4, 6 and BoneIndexs holds 7, 2, 0.
      auto [entry, added] = boneIndexs.try_emplace(BoneKey(bone->InstanceId(), pose), static_cast<int>(bones.size()));
      if (added) {
        bones.emplace_back(bone);
        bindPoses.push_back(pose);
        record.BoneIndexs.push_back(b);
        record.Bindposes.push_back(pose);
      }
      w.SetIndex(slot, entry->second);
    }
    boneWeights.push_back(w);
  }
  // Keys last for one source only. If the next mesh could find bones made for this one, its bones
  // would no longer form an unbroken run from its BoneBegin, and the replay by offset would fail.
  boneIndexs.clear();
  return true;
}

// Everything that can refuse the renderer comes first; once MapBones has succeeded, the streams
// are appended and the result is true. Only then is the source disabled and its id remembered, so
// a refused renderer stays visible and may be added again.
bool MeshBacker::CombieObject(Engine::Renderer& renderer) {
  if (!OfTheKind(renderer)) return false;
  const int id = renderer.InstanceId();
  if (added_.count(id) != 0) {
    LogConsole::LogError("MeshBacker: " + NameOf(renderer) + " was already added");
    return false;
  }
  std::shared_ptr<Engine::Mesh> mesh = GetRenderMesh(renderer);
  if (mesh == nullptr) {
    LogConsole::LogWarning("MeshBacker: " + NameOf(renderer) + " has no mesh and is skipped");
    return false;
  }
  MeshStruct& record = *GetMesh(*mesh);
  if (backerType_ == MeshBackerType::SKINNED_MESH_RENDER && !MapBones(renderer, *mesh, record)) return false;

  renderer.SetEnabled(false);
  added_.insert(id);
  // Taken before the positions are appended. With 100 vertices already combined, this source
  // starts at 100 and its index 3 becomes 103.
  const auto vertexBase = static_cast<std::uint32_t>(vertices.size());
  // UpdateMeshRenderObject finds the renderer's vertex range through this entry.
  if (backerType_ == MeshBackerType::MESH_RENDER) objectIndexs.emplace(id, static_cast<int>(vertexBase));
  Append(vertices, record.Vertices);
  if (doNormal_) Append(normals, record.Normals);
  if (doTangents_) Append(tangents, record.Tangents);
  if (doUV_) Append(uv, record.UV);
  if (doUV2_) Append(uv2, record.UV2);
  if (doUV3_) Append(uv3, record.UV3);
  if (doUV4_) Append(uv4, record.UV4);
  if (doColor_) Append(colors, record.Colors);

  // A mirroring transform turns the triangles inside out, so their winding is reversed to keep the
  // front faces in front. The matrix is read once, at the time of the add.
  bool flip = IsMatrixMirrored(renderer.LocalToWorldMatrix());
  if (record.Triangles.size() <= 1) {
    if (!record.Triangles.empty()) CollectTrianglesAndMaterials(record, 0, flip, vertexBase, renderer.SharedMaterial());
  } else {
    // Submesh i with material i; submeshes beyond the material list, or materials beyond the submeshes,
    // have no partner and are dropped.
    const auto& shared = renderer.SharedMaterials();
    std::size_t pairs = std::min(shared.size(), record.Triangles.size());
    for (std::size_t i = 0; i < pairs; ++i)
      CollectTrianglesAndMaterials(record, static_cast<int>(i), flip, vertexBase, shared[i]);
  }
  return true;
}

// Appends one source submesh to the index list of its material, keeping triangles[i] paired with
// materials[i].
void MeshBacker::CollectTrianglesAndMaterials(const MeshStruct& record, int submesh, bool flip,
                                              std::uint32_t vertexBase,
                                              const std::shared_ptr<Engine::Material>& material) {
  const std::vector<std::uint32_t>& source = record.Triangles[static_cast<std::size_t>(submesh)];
  // Materials are compared by pointer: two separate materials with equal settings get separate
  // submeshes, while all null materials share one.
  auto found = std::find(materials.begin(), materials.end(), material);
  std::vector<std::uint32_t>* list;
  if (found == materials.end()) {
    // Clear empties the index lists but keeps them, so there can be more lists than materials. The
    // next free list has the index materials.size(), which is why the material is pushed only
    // afterwards.
    if (triangles.size() > materials.size()) {
      list = &triangles[materials.size()];  // a list emptied by Clear, reused in order
    } else {
      triangles.emplace_back();
      triangles.back().reserve(source.size() * 2);
      list = &triangles.back();
    }
    materials.push_back(material);
  } else {
    list = &triangles[static_cast<std::size_t>(found - materials.begin())];
    // Doubling the larger of the two always makes enough room. With capacity 300, 250 used and 90
    // to come, 50 are free, so 600 are reserved.
    if (list->capacity() - list->size() < source.size()) list->reserve(std::max(list->capacity(), source.size()) * 2);
  }
  // Marks where this submesh begins, so that the flip leaves triangles of earlier sources alone.
  std::size_t first = list->size();
  for (std::uint32_t index : source) list->push_back(index + vertexBase);
  // Swapping two corners reverses the winding: 0, 1, 2 becomes 1, 0, 2.
  if (flip)
    for (std::size_t t = first; t + 2 < list->size(); t += 3) std::swap((*list)[t], (*list)[t + 1]);
}

// The sign of this triple product is the sign of the determinant of the upper 3x3 part;
// normalising changes its size, not its sign. A scale of (-1, 1, 1) gives -1 and counts as
// mirrored, while (-1, -1, 1) gives +1, because two mirrorings cancel out.
bool MeshBacker::IsMatrixMirrored(const Engine::Matrix4x4& matrix) {
  Engine::Vector3 r0 = matrix.GetRow(0).Normalized().XYZ();
  Engine::Vector3 r1 = matrix.GetRow(1).Normalized().XYZ();
  Engine::Vector3 r2 = matrix.GetRow(2).Normalized().XYZ();
  return Engine::Vector3::Dot(r2, Engine::Vector3::Cross(r0, r1)) < 0;
}

void MeshBacker::AddSceneObjects(const std::vector<Engine::Renderer*>& renderers) {
  if (disposed_ || backerType_ == MeshBackerType::NONE) {
    LogConsole::LogError(disposed_ ? "MeshBacker: disposed" : "MeshBacker: set BackerType before adding renderers");
    return;
  }
  Initialize();
  // This pass also fills the mesh cache, so the loop below finds its records ready.
  GrowUpCapacity(renderers);
  // The order decides the layout: the last renderer in the list gets the lowest vertex range and
  // its materials the first submeshes.
  for (auto it = renderers.rbegin(); it != renderers.rend(); ++it)
    if (*it != nullptr) CombieObject(**it);
}

void MeshBacker::AddSceneObject(Engine::Renderer* renderer) {
  if (disposed_ || backerType_ == MeshBackerType::NONE) {
    LogConsole::LogError(disposed_ ? "MeshBacker: disposed" : "MeshBacker: set BackerType before adding renderers");
    return;
  }
  // The output object is created even when the renderer is null or gets refused.
  Initialize();
  if (renderer != nullptr) CombieObject(*renderer);
}

// Sums over every renderer that has a mesh, including ones that CombieObject will refuse, so the
// result is an upper estimate. That costs only some spare capacity.
void MeshBacker::GrowUpCapacity(const std::vector<Engine::Renderer*>& renderers) {
  std::size_t vertexCount = 0;
  std::size_t weightCount = 0;
  for (auto it = renderers.rbegin(); it != renderers.rend(); ++it) {
    if (*it == nullptr) continue;
    std::shared_ptr<Engine::Mesh> mesh = GetRenderMesh(**it);
    if (mesh == nullptr) continue;
    const MeshStruct& record = *GetMesh(*mesh);
    vertexCount += static_cast<std::size_t>(record.VertexCount);
    weightCount += record.BoneWeights.size();
  }
  GrowUpCapacity(static_cast<int>(renderers.size()), static_cast<int>(vertexCount), static_cast<int>(weightCount));
}

void MeshBacker::GrowUpCapacity(int rendererCount, int vertexCount, int boneWeightCount) {
  // A negative count is taken as zero, since the cast would turn it into a huge size.
  std::size_t extra = static_cast<std::size_t>(std::max(0, vertexCount));
  Grow(vertices, extra);
  if (doNormal_) Grow(normals, extra);
  if (doTangents_) Grow(tangents, extra);
  if (doUV_) Grow(uv, extra);
  if (doUV2_) Grow(uv2, extra);
  if (doUV3_) Grow(uv3, extra);
  if (doUV4_) Grow(uv4, extra);
  if (doColor_) Grow(colors, extra);
  if (backerType_ != MeshBackerType::SKINNED_MESH_RENDER) return;
  Grow(boneWeights, static_cast<std::size_t>(std::max(0, boneWeightCount)));
  // Bones and bind poses grow together, so one target fits both. With 10 present and 3 renderers
  // to come it is 10 + 96 = 106.
  std::size_t boneSlots = bindPoses.size() + 32 * static_cast<std::size_t>(std::max(0, rendererCount));
  if (bindPoses.capacity() < boneSlots) bindPoses.reserve(boneSlots);
  if (bones.capacity() < boneSlots) bones.reserve(boneSlots);
}

// Starts from the cached source streams, not from the combined lists, so it can be repeated after
// the renderer moves without adding one transform to another. Only the lists change here;
// ApplyUpdate or Apply brings the result into the mesh. A renderer not combined since the last
// Clear is passed over silently.
void MeshBacker::UpdateMeshRenderObject(Engine::Renderer* renderer) {
  if (backerType_ != MeshBackerType::MESH_RENDER) {
    LogConsole::LogError("UpdateMeshRenderObject Only for MeshRender");
    return;
  }
  if (renderer == nullptr) return;
  std::shared_ptr<Engine::Mesh> mesh = GetRenderMesh(*renderer);
  if (mesh == nullptr) return;
  auto record = meshs.find(mesh->InstanceId());
  auto base = objectIndexs.find(renderer->InstanceId());
  if (record == meshs.end() || base == objectIndexs.end()) return;
  const MeshStruct& r = record->second;
  const auto first = static_cast<std::size_t>(base->second);
  const std::size_t count = r.Vertices.size();
  const bool doNormals = doNormal_ && !r.Normals.empty();
  const bool doTangents = doTangents_ && !r.Tangents.empty();
  // A stream a source did not supply leaves the combined list shorter than the positions.
  auto tooShort = [&](std::size_t size, std::size_t need, const char* what) {
    if (first + need <= size) return false;
    LogConsole::LogError(std::string("MeshBacker: the combined ") + what + " are too short for " + NameOf(*renderer));
    return true;
  };
  // All lengths are checked before the first write, so a range is never rewritten for positions
  // but not for normals.
  if (tooShort(vertices.size(), count, "positions") || (doNormals && tooShort(normals.size(), r.Normals.size(), "normals")) ||
      (doTangents && tooShort(tangents.size(), r.Tangents.size(), "tangents")))
    return;
  Engine::Matrix4x4 m = renderer->LocalToWorldMatrix();
  Engine::Matrix4x4 n = m;
  // Column 3 is the translation, which must not act on normals and tangents, as they are
  // directions.
  n.SetColumn(3, {});
  for (std::size_t i = 0; i < count; ++i) vertices[first + i] = m.MultiplyPoint3x4(r.Vertices[i]);
  if (doNormals)
    for (std::size_t i = 0; i < r.Normals.size(); ++i) normals[first + i] = n.MultiplyVector(r.Normals[i]).Normalized();
  if (doTangents)
    for (std::size_t i = 0; i < r.Tangents.size(); ++i)
      tangents[first + i] = Engine::Vector4(n.MultiplyVector(r.Tangents[i].XYZ()), r.Tangents[i].w);
}

// Rebuilds the output mesh from the combined lists, which stay filled, so more renderers can be
// added and Apply called again.
void MeshBacker::Apply() {
  if (renderMesh == nullptr) return;
  Engine::Renderer* output = render.Get();
  renderMesh->Clear();
  // With nothing combined, the mesh stays empty and its renderer is switched off; a later Apply
  // with vertices switches it on again.
  if (vertices.empty()) {
    if (output != nullptr) output->SetEnabled(false);
    return;
  }
  if (output != nullptr) {
    output->SetEnabled(true);
    output->SetSharedMaterials(materials);
  }
  // The index width is settled before any index list is uploaded. With 65534 vertices the highest
  // index is 65533 and 16 bits are used; from 65535 vertices on it is 32 bits. The second branch
  // goes back when a later Apply has fewer.
  if (vertices.size() >= 65535 && renderMesh->GetIndexFormat() == Engine::IndexFormat::UInt16)
    renderMesh->SetIndexFormat(Engine::IndexFormat::UInt32);
  else if (vertices.size() <= 65534 && renderMesh->GetIndexFormat() == Engine::IndexFormat::UInt32)
    renderMesh->SetIndexFormat(Engine::IndexFormat::UInt16);
  // Positions go in before the index lists and the other streams, which refer to them.
  renderMesh->SetVertices(vertices);
  renderMesh->SetSubMeshCount(static_cast<int>(materials.size()));
  int submesh = 0;
  for (const auto& list : triangles) {
    if (list.empty()) continue;
    if (submesh >= renderMesh->SubMeshCount()) {
      LogConsole::LogError("MeshBacker: more index lists than materials");
      break;
    }
    renderMesh->SetTriangles(list, submesh++, false);
  }
  if (doNormal_ && !normals.empty()) renderMesh->SetNormals(normals);
  if (doTangents_ && !tangents.empty()) renderMesh->SetTangents(tangents);
  if (doUV_ && !uv.empty()) renderMesh->SetUV(0, uv);
  if (doUV2_ && !uv2.empty()) renderMesh->SetUV(1, uv2);
  if (doUV3_ && !uv3.empty()) renderMesh->SetUV(2, uv3);
  if (doUV4_ && !uv4.empty()) renderMesh->SetUV(3, uv4);
  if (doColor_ && !colors.empty()) renderMesh->SetColors(colors);
  if (backerType_ == MeshBackerType::SKINNED_MESH_RENDER) {
    if (auto* skinned = dynamic_cast<Engine::SkinnedMeshRenderer*>(output)) {
      std::vector<Engine::Transform*> skeleton;
      skeleton.reserve(bones.size());
      // A bone that has been destroyed stays in the list as null, because removing it would shift
      // the numbers the weights use.
      for (const auto& bone : bones) skeleton.push_back(bone.Get());
      skinned->SetBones(skeleton);
      skinned->SetLocalBounds(bounds);
    }
    renderMesh->SetBindposes(bindPoses);
    renderMesh->SetBoneWeights(boneWeights);
  }
  renderMesh->RecalculateBounds();
}

// Meant for use after Apply with the same set of renderers: indices, materials, texture channels
// and bones are not sent again, so the vertex count must not have changed since.
void MeshBacker::ApplyUpdate() {
  if (renderMesh == nullptr) return;
  renderMesh->SetVertices(vertices);
  if (doNormal_ && !normals.empty()) renderMesh->SetNormals(normals);
  if (doTangents_ && !tangents.empty()) renderMesh->SetTangents(tangents);
  renderMesh->RecalculateBounds();
}

// The kind, the switches and the root are kept, so the next add starts a new output object with
// the same settings.
void MeshBacker::Clear() {
  meshs.clear();
  objectIndexs.clear();
  boneIndexs.clear();
  added_.clear();
  materials.clear();
  for (auto* list : {&vertices, &normals}) list->clear();
  tangents.clear();
  for (auto* list : {&uv, &uv2, &uv3, &uv4}) list->clear();
  colors.clear();
  // The inner lists are emptied one by one instead of dropped, which keeps their memory for
  // CollectTrianglesAndMaterials to reuse.
  for (auto& list : triangles) list.clear();
  bones.clear();
  boneWeights.clear();
  bindPoses.clear();
  render = nullptr;
  if (renderMesh != nullptr) {
    renderMesh->UploadMeshData(true);
    renderMesh = nullptr;
  }
  bounds = Engine::Bounds{};
}

// The output mesh and renderer are not let go here, which is why Clear has to come first. The
// reminder is logged in the editor only, and the lists are dropped either way. Nothing resets the
// flag, so a disposed combiner cannot be used again.
void MeshBacker::Dispose() {
  if (Engine::Application::IsEditor() && !vertices.empty()) LogConsole::LogError("Please invoke Clear first.");
  disposed_ = true;
  meshs = {};
  objectIndexs = {};
  boneIndexs = {};
  added_ = {};
  materials = {};
  vertices = {};
  normals = {};
  tangents = {};
  uv = uv2 = uv3 = uv4 = {};
  colors = {};
  triangles = {};
  bones = {};
  boneWeights = {};
  bindPoses = {};
}

}  // namespace Core
