// Linear-blend skinning: a mesh posed by its bones' matrices, baked into another mesh.
#pragma once

#include <span>

#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Mesh.h"

namespace Engine {

// Skins `source` into `out`: each position becomes the weighted sum over its four slots of
// boneMatrices[index] applied to it, normals and tangents likewise by the matrices' upper 3x3 (then
// normalised; a tangent keeps its w). Every other stream, the index lists, bone weights and bind poses
// are copied; the bounds are recomputed. A slot whose index lies outside `boneMatrices` refuses the
// whole bake (logged with `who`), leaving `out` unchanged; slots are used whatever their weight, as a
// zero weight adds nothing. Returns whether it baked. `out` may not be `source`.
bool SkinMesh(const Mesh& source, std::span<const Matrix4x4> boneMatrices, Mesh& out, const char* who);

}  // namespace Engine
