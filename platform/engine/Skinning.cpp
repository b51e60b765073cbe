// Linear-blend skinning of positions, normals and tangents.
#include "platform/engine/Skinning.h"

#include <string>
#include <vector>

#include "platform/engine/LogConsole.h"

namespace Engine {
namespace {

// Weighted sum of the slot matrices' 3x4 parts: one blended matrix per vertex, then one transform.
Matrix4x4 Blend(const BoneWeight& w, std::span<const Matrix4x4> bones) {
  // The weighted terms are added onto this matrix, so the blend depends on default construction
  // giving zeros.
  Matrix4x4 m;
  for (int slot = 0; slot < 4; ++slot) {
    float weight = w.Weight(slot);
    if (weight == 0) continue;
    // No range check here: SkinMesh has already tested all four indices of every vertex.
    const Matrix4x4& b = bones[static_cast<std::size_t>(w.Index(slot))];
    // Weights are not rescaled to total 1; slots of 0.5 and 0.25 give a matrix at three quarters
    // strength, which draws the position towards the origin.
    for (int k = 0; k < 16; ++k) m.m[k] += b.m[k] * weight;
  }
  return m;
}

}  // namespace

// Works in three stages: check every weight, pose into local vectors, then fill the output. Each
// refusal returns during the first stage, before the output is touched.
bool SkinMesh(const Mesh& source, std::span<const Matrix4x4> boneMatrices, Mesh& out, const char* who) {
  const auto& weights = source.BoneWeights();
  const auto& vertices = source.Vertices();
  // Vertices without bone weights are refused here, while a mesh with neither passes as 0 against
  // 0.
  if (weights.size() != vertices.size()) {
    LogConsole::LogError(std::string(who) + ": mesh '" + source.Name() + "' has " + std::to_string(weights.size()) +
                         " bone weights for " + std::to_string(vertices.size()) + " vertices");
    return false;
  }
  const int bones = static_cast<int>(boneMatrices.size());
  for (std::size_t v = 0; v < weights.size(); ++v)
    for (int slot = 0; slot < 4; ++slot) {
      int index = weights[v].Index(slot);
      // With 3 matrices the accepted indices are 0 to 2.
      if (index < 0 || index >= bones) {
        LogConsole::LogError(std::string(who) + ": vertex " + std::to_string(v) + " names bone " +
                             std::to_string(index) + " of " + std::to_string(bones));
        return false;
      }
    }
  const auto& normals = source.Normals();
  const auto& tangents = source.Tangents();
  std::vector<Vector3> posed(vertices.size());
  // An absent stream stays empty, which the loop tests before indexing; a present one is read by
  // vertex number and so needs an entry for each vertex.
  std::vector<Vector3> posedNormals(normals.size());
  std::vector<Vector4> posedTangents(tangents.size());
  for (std::size_t v = 0; v < vertices.size(); ++v) {
    Matrix4x4 m = Blend(weights[v], boneMatrices);
    posed[v] = m.MultiplyPoint3x4(vertices[v]);
    // Blending and bone scale both change a vector's length, so it is brought back to unit length.
    if (!normals.empty()) posedNormals[v] = m.MultiplyVector(normals[v]).Normalized();
    if (!tangents.empty()) posedTangents[v] = Vector4(m.MultiplyVector(tangents[v].XYZ()).Normalized(), tangents[v].w);
  }
  // Clearing first drops whatever streams and triangles the output held from earlier use.
  out.Clear();
  out.SetIndexFormat(source.GetIndexFormat());
  out.SetVertices(std::move(posed));
  out.SetNormals(std::move(posedNormals));
  out.SetTangents(std::move(posedTangents));
  out.SetColors(source.Colors());
  for (int channel = 0; channel < 4; ++channel) out.SetUV(channel, source.UV(channel));
  out.SetBoneWeights(weights);
  out.SetBindposes(source.Bindposes());
  out.SetSubMeshCount(source.SubMeshCount());
  for (int s = 0; s < source.SubMeshCount(); ++s) out.SetTriangles(source.GetTriangles(s), s, false);
  // Posing moves vertices, so the source's bounds cannot simply be copied.
  out.RecalculateBounds();
  return true;
}

}  // namespace Engine
