// Meshes: validated stream and index setters, bounds, normals and tangents, clearing and upload.
#include "platform/engine/Mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/LogConsole.h"

namespace Engine {
namespace {

// Keeps a mesh's vertex streams and index lists consistent, so that code walking the triangles can
// index positions without checking. Setters test readability, range and length before they move
// new data in, so a refused call leaves the mesh unchanged. Positions come first: the other vertex
// streams are measured against them, and indices must lie below their count. Normals and tangents
// are derived from the stored triangles, and tangents also use the stored normals, so normals
// should be up to date before tangents are computed.
const std::vector<std::uint32_t> kNoIndices;
// Static storage lets the getters return a reference even when the channel or submesh doesn't
// exist.
const std::vector<Vector2> kNoUV;

}  // namespace

// Returns the member vector itself, not a copy, so a later setter changes what the caller's
// reference shows.
template <class T>
const std::vector<T>& Mesh::Read(const std::vector<T>& stream, const char* what) const {
  // One empty vector per element type, living until the program ends, so the returned reference
  // stays valid.
  static const std::vector<T> empty;
  if (readable_) return stream;
  LogConsole::LogError(std::string("Not allowed to access ") + what + " on mesh '" + name_ + "' (not readable)");
  return empty;
}

// Called before any change by the data setters, the normal and tangent calculations and Clear.
// SetIndexFormat and RecalculateBounds don't ask it and also work on an unreadable mesh.
bool Mesh::Writable(const char* what) const {
  if (readable_) return true;
  LogConsole::LogError(std::string("Not allowed to set ") + what + " on mesh '" + name_ + "' (not readable)");
  return false;
}

template <class T>
bool Mesh::SetStream(std::vector<T>& stream, std::vector<T> values, const char* what) {
  if (!Writable(what)) return false;
  // An empty list is accepted at any vertex count and removes the stream. Four normals on a mesh
  // without positions are refused.
  if (!values.empty() && values.size() != vertices_.size()) {
    LogConsole::LogError(std::string("Mesh.") + what + " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array (" +
                         std::to_string(values.size()) + " for " + std::to_string(vertices_.size()) + ")");
    return false;
  }
  stream = std::move(values);
  return true;
}

const std::vector<Vector3>& Mesh::Vertices() const { return Read(vertices_, "vertices"); }
const std::vector<Vector3>& Mesh::Normals() const { return Read(normals_, "normals"); }
bool Mesh::SetNormals(std::vector<Vector3> normals) { return SetStream(normals_, std::move(normals), "normals"); }
const std::vector<Vector4>& Mesh::Tangents() const { return Read(tangents_, "tangents"); }
bool Mesh::SetTangents(std::vector<Vector4> tangents) { return SetStream(tangents_, std::move(tangents), "tangents"); }
const std::vector<Color>& Mesh::Colors() const { return Read(colors_, "colors"); }
bool Mesh::SetColors(std::vector<Color> colors) { return SetStream(colors_, std::move(colors), "colors"); }
const std::vector<BoneWeight>& Mesh::BoneWeights() const { return Read(boneWeights_, "boneWeights"); }
bool Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
  return SetStream(boneWeights_, std::move(weights), "boneWeights");
}
const std::vector<Matrix4x4>& Mesh::Bindposes() const { return Read(bindposes_, "bindposes"); }

// Swaps in new positions and drops what no longer fits them. The bounds are left alone;
// SetTriangles recomputes them by default, or RecalculateBounds does on request.
bool Mesh::SetVertices(std::vector<Vector3> vertices) {
  if (!Writable("vertices")) return false;
  if (indexFormat_ == IndexFormat::UInt16 && vertices.size() > static_cast<std::size_t>(kMaxVertices16)) {
    LogConsole::LogError("Mesh '" + name_ + "': " + std::to_string(vertices.size()) +
                         " vertices need 32-bit indices");
    return false;
  }
  std::size_t count = vertices.size();
  // With an unchanged count every stream and index list still fits, so moving the positions of a
  // mesh keeps its normals, colours and triangles.
  if (count != vertices_.size()) {
    auto fit = [count](auto& stream) {
      if (stream.size() != count) stream.clear();
    };
    fit(normals_);
    fit(tangents_);
    fit(colors_);
    for (auto& channel : uv_) fit(channel);
    fit(boneWeights_);
    // A list with one index too high is emptied whole, but its submesh slot stays. Going from 8
    // vertices to 4 keeps the list 0, 1, 2 and empties 4, 5, 6.
    for (auto& indices : submeshes_)
      if (std::any_of(indices.begin(), indices.end(), [count](std::uint32_t i) { return i >= count; })) indices.clear();
  }
  vertices_ = std::move(vertices);
  return true;
}

const std::vector<Vector2>& Mesh::UV(int channel) const {
  // Must come before the array access, which does no range check. Unlike a bad submesh in
  // GetTriangles, a bad channel is not logged here.
  if (channel < 0 || channel > 3) return kNoUV;
  return Read(uv_[channel], "uv");
}

bool Mesh::SetUV(int channel, std::vector<Vector2> uv) {
  if (channel < 0 || channel > 3) {
    LogConsole::LogError("Mesh '" + name_ + "': texture channel " + std::to_string(channel) + " out of range");
    return false;
  }
  return SetStream(uv_[channel], std::move(uv), "uv");
}

// The length isn't compared with the vertex count, because these belong to bones and not to
// vertices.
bool Mesh::SetBindposes(std::vector<Matrix4x4> bindposes) {
  if (!Writable("bindposes")) return false;
  bindposes_ = std::move(bindposes);
  return true;
}

bool Mesh::SetSubMeshCount(int count) {
  if (!Writable("subMeshCount")) return false;
  if (count < 0) {
    LogConsole::LogError("Mesh '" + name_ + "': negative submesh count");
    return false;
  }
  submeshes_.resize(static_cast<std::size_t>(count));
  return true;
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int submesh) const {
  if (submesh < 0 || submesh >= SubMeshCount()) {
    LogConsole::LogError("Mesh '" + name_ + "': submesh " + std::to_string(submesh) + " out of range");
    return kNoIndices;
  }
  return Read(submeshes_[submesh], "triangles");
}

std::vector<std::uint32_t> Mesh::GetAllTriangles() const {
  std::vector<std::uint32_t> all;
  // Read is used here for its error message and hands back an empty list.
  if (!readable_) return Read(all, "triangles");
  // All submeshes index the same positions, so the lists are joined without adding offsets.
  for (const auto& indices : submeshes_) all.insert(all.end(), indices.begin(), indices.end());
  return all;
}

bool Mesh::SetTriangles(std::vector<std::uint32_t> indices, int submesh, bool calculateBounds) {
  if (!Writable("triangles")) return false;
  if (submesh < 0 || submesh >= SubMeshCount()) {
    LogConsole::LogError("Mesh '" + name_ + "': submesh " + std::to_string(submesh) + " out of range (" +
                         std::to_string(SubMeshCount()) + " submeshes)");
    return false;
  }
  // An empty list passes, which is how a submesh is cleared.
  if (indices.size() % 3 != 0) {
    LogConsole::LogError("Mesh '" + name_ + "': the index count " + std::to_string(indices.size()) +
                         " is not a whole number of triangles");
    return false;
  }
  // The whole list is checked before it is stored, since the normal and tangent loops use these
  // indices unchecked.
  for (std::uint32_t i : indices)
    if (i >= vertices_.size()) {
      LogConsole::LogError("Mesh '" + name_ + "': index " + std::to_string(i) + " references a vertex beyond " +
                           std::to_string(vertices_.size()));
      return false;
    }
  submeshes_[submesh] = std::move(indices);
  if (calculateBounds) RecalculateBounds();
  return true;
}

// Sums the lengths of the earlier lists: with 6, 3 and 12 indices, submesh 2 starts at 9. A
// negative submesh gives 0 and one past the end gives the total.
std::uint32_t Mesh::GetIndexStart(int submesh) const {
  std::uint32_t start = 0;
  for (int s = 0; s < submesh && s < SubMeshCount(); ++s) start += static_cast<std::uint32_t>(submeshes_[s].size());
  return start;
}

std::uint32_t Mesh::GetIndexCount(int submesh) const {
  if (submesh < 0 || submesh >= SubMeshCount()) return 0;
  return static_cast<std::uint32_t>(submeshes_[submesh].size());
}

// The lists are held as 32-bit values in either format; the format only sets the vertex limit that
// is enforced here and in SetVertices.
bool Mesh::SetIndexFormat(IndexFormat format) {
  if (format == IndexFormat::UInt16 && vertices_.size() > static_cast<std::size_t>(kMaxVertices16)) {
    LogConsole::LogError("Mesh '" + name_ + "': " + std::to_string(vertices_.size()) +
                         " vertices cannot use 16-bit indices");
    return false;
  }
  indexFormat_ = format;
  return true;
}

void Mesh::RecalculateBounds() { bounds_ = Bounds::FromPoints(vertices_.data(), vertices_.size()); }

void Mesh::RecalculateNormals() {
  if (!Writable("normals")) return;
  std::vector<Vector3> normals(vertices_.size());
  for (const auto& indices : submeshes_)
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
      const Vector3& a = vertices_[indices[t]];
      const Vector3& b = vertices_[indices[t + 1]];
      const Vector3& c = vertices_[indices[t + 2]];
      // The order of the corners decides the side: (0,0,0), (1,0,0), (0,1,0) gives +z, and
      // swapping the last two gives -z.
      Vector3 face = Vector3::Cross(b - a, c - a);  // length is twice the area: larger faces weigh more
      for (int k = 0; k < 3; ++k) normals[indices[t + k]] += face;
    }
  // Scaling to unit length has to wait until all faces are summed, or the area weights would be
  // lost.
  for (auto& n : normals) n.Normalize();
  normals_ = std::move(normals);
}

void Mesh::RecalculateTangents() {
  if (!Writable("tangents")) return;
  const auto& uv = uv_[0];
  std::size_t count = vertices_.size();
  if (uv.size() != count) {
    // Without texture coordinates there is no u direction to follow, so every vertex gets the same
    // +x tangent.
    tangents_.assign(count, Vector4{1, 0, 0, 1});
    return;
  }
  std::vector<Vector3> tan(count), bitan(count);
  for (const auto& indices : submeshes_)
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
      std::uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
      Vector3 e1 = vertices_[i1] - vertices_[i0], e2 = vertices_[i2] - vertices_[i0];
      Vector2 d1 = uv[i1] - uv[i0], d2 = uv[i2] - uv[i0];
      // Twice the signed area of the triangle in texture space. Near zero the u and v directions
      // are undefined, so the triangle is skipped and adds nothing to its vertices.
      float det = d1.x * d2.y - d2.x * d1.y;
      if (std::fabs(det) < 1e-12f) continue;
      float r = 1.0f / det;
      // Solves the two edges for the change in position per unit of u, and the next line per unit
      // of v. If e1 = (2,0,0) spans 0.5 in u and e2 = (0,2,0) spans 0.5 in v, det is 0.25, r is 4
      // and sdir is (4,0,0).
      Vector3 sdir = (e1 * d2.y - e2 * d1.y) * r;
      Vector3 tdir = (e2 * d1.x - e1 * d2.x) * r;
      for (std::uint32_t i : {i0, i1, i2}) {
        tan[i] += sdir;
        bitan[i] += tdir;
      }
    }
  std::vector<Vector4> tangents(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Without stored normals a zero vector stands in: nothing is projected out and w ends up as 1.
    Vector3 n = normals_.size() == count ? normals_[i] : Vector3{};
    // Gram-Schmidt: the tangent at right angles to the normal, handedness from the bitangent.
    Vector3 t = (tan[i] - n * Vector3::Dot(n, tan[i])).Normalized();
    // Reached by vertices that no usable triangle touched, or whose summed tangent vanished.
    if (t == Vector3{}) t = Vector3::Right();
    // Mirrored texture coordinates turn the bitangent against the cross product: n = +z and t = -x
    // give -y, so a bitangent along +y yields -1.
    float w = Vector3::Dot(Vector3::Cross(n, t), bitan[i]) < 0 ? -1.0f : 1.0f;
    tangents[i] = Vector4(t, w);
  }
  tangents_ = std::move(tangents);
}

void Mesh::Clear() {
  if (!Writable("data")) return;
  vertices_.clear();
  normals_.clear();
  tangents_.clear();
  colors_.clear();
  for (auto& channel : uv_) channel.clear();
  boneWeights_.clear();
  bindposes_.clear();
  // One empty submesh is kept so that SetTriangles on submesh 0 works straight after clearing.
  submeshes_.assign(1, {});
  bounds_ = {};
}

}  // namespace Engine
