// Meshes: setters refuse streams and indices that do not fit, a new vertex count drops what no longer
// fits, 16-bit indices are limited, unreadable meshes refuse access, and recomputed normals and tangents.
#include "platform/engine/Mesh.h"

#include <gtest/gtest.h>

#include "tests/platform/engine/GlmOracle.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::BoneWeight;
using Engine::Color;
using Engine::IndexFormat;
using Engine::LogLevel;
using Engine::Mesh;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;
using GlmOracle::Near;

class MeshTest : public TestSupport::EngineFixture {
 protected:
  // A unit quad in the XY plane facing -Z, two triangles.
  static void MakeQuad(Mesh& mesh) {
    // Vertices must come first, since UVs are checked against their count and indices against
    // their range. A failed ASSERT leaves just this helper; the calling test carries on.
    ASSERT_TRUE(mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    ASSERT_TRUE(mesh.SetUV(0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    // The order 0, 2, 1 sets the facing: (v2 - v0) x (v1 - v0) = (1,1,0) x (1,0,0) = (0,0,-1).
    // Swapping two indices would turn the triangle over.
    ASSERT_TRUE(mesh.SetTriangles({0, 2, 1, 0, 3, 2}, 0));
  }
};

TEST_F(MeshTest, StreamsOfAnotherLengthAreRefused) {
  Mesh mesh("quad");
  MakeQuad(mesh);
  EXPECT_FALSE(mesh.SetNormals({{0, 0, 1}}));
  EXPECT_FALSE(mesh.SetTangents(std::vector<Vector4>(5)));
  EXPECT_FALSE(mesh.SetColors(std::vector<Color>(3)));
  EXPECT_FALSE(mesh.SetUV(1, std::vector<Vector2>(2)));
  // The length is right here, 4 for 4 vertices; it is the channel that does not exist. This
  // refusal is therefore not among the five size errors counted below.
  EXPECT_FALSE(mesh.SetUV(4, std::vector<Vector2>(4)));
  EXPECT_FALSE(mesh.SetBoneWeights(std::vector<BoneWeight>(1)));
  EXPECT_EQ(CountLogged(LogLevel::Error, "same size as the Mesh.vertices"), 5);
  EXPECT_TRUE(mesh.Normals().empty());
  EXPECT_TRUE(mesh.SetNormals(std::vector<Vector3>(4, {0, 0, -1})));
  EXPECT_TRUE(mesh.SetNormals({}));  // empty always fits
  // The refused calls on other channels left the UVs already stored in channel 0 untouched.
  EXPECT_EQ(mesh.UV(0).size(), 4u);
}

TEST_F(MeshTest, IndicesMustBeWholeTrianglesOfExistingVertices) {
  Mesh mesh;
  MakeQuad(mesh);
  struct Case { std::vector<std::uint32_t> indices; int submesh; bool ok; };
  // The quad has four vertices and one submesh, so index 4 and submeshes 1 and -1 are out of
  // range, and two indices do not make a triangle. An empty list is valid and clears the submesh.
  const Case cases[] = {{{0, 1, 2}, 0, true}, {{0, 1}, 0, false}, {{0, 1, 4}, 0, false}, {{0, 1, 2}, 1, false},
                        {{0, 1, 2}, -1, false}, {{}, 0, true}};
  for (const Case& c : cases) EXPECT_EQ(mesh.SetTriangles(c.indices, c.submesh), c.ok) << c.indices.size();
  ASSERT_TRUE(mesh.SetSubMeshCount(3));
  ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}, 0));
  ASSERT_TRUE(mesh.SetTriangles({0, 2, 3, 1, 2, 3}, 2));
  // Submeshes lie one after another: submesh 0 takes 3 indices and the empty submesh 1 none, so
  // submesh 2 starts at 3.
  EXPECT_EQ(mesh.GetIndexStart(2), 3u);
  EXPECT_EQ(mesh.GetIndexCount(2), 6u);
  EXPECT_EQ(mesh.GetAllTriangles(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 1, 2, 3}));
  // Reading a submesh that does not exist gives an empty list, where writing to one is refused.
  EXPECT_TRUE(mesh.GetTriangles(3).empty());
  EXPECT_FALSE(mesh.SetSubMeshCount(-1));
}

TEST_F(MeshTest, ANewVertexCountDropsWhatNoLongerFits) {
  Mesh mesh;
  MakeQuad(mesh);
  ASSERT_TRUE(mesh.SetSubMeshCount(2));
  ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}, 1));
  ASSERT_TRUE(mesh.SetNormals(std::vector<Vector3>(4, {0, 0, -1})));
  // Going from 4 vertices to 3 clears the per-vertex streams, as their lengths no longer match.
  // Triangles are judged per submesh: submesh 0 loses its whole list, including the triangle 0, 2,
  // 1 that would still fit, while submesh 1 keeps its own.
  ASSERT_TRUE(mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  EXPECT_TRUE(mesh.Normals().empty());
  EXPECT_TRUE(mesh.UV(0).empty());
  EXPECT_TRUE(mesh.GetTriangles(0).empty());  // used vertex 3
  EXPECT_EQ(mesh.GetTriangles(1).size(), 3u);  // still fits
  // The same count keeps everything.
  ASSERT_TRUE(mesh.SetNormals(std::vector<Vector3>(3, {0, 0, -1})));
  ASSERT_TRUE(mesh.SetVertices({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}));
  EXPECT_EQ(mesh.Normals().size(), 3u);
}

TEST_F(MeshTest, SixteenBitIndicesAddressAtMost65535Vertices) {
  Mesh mesh;
  EXPECT_TRUE(mesh.SetVertices(std::vector<Vector3>(Mesh::kMaxVertices16)));
  EXPECT_FALSE(mesh.SetVertices(std::vector<Vector3>(Mesh::kMaxVertices16 + 1)));
  ASSERT_TRUE(mesh.SetIndexFormat(IndexFormat::UInt32));
  EXPECT_TRUE(mesh.SetVertices(std::vector<Vector3>(Mesh::kMaxVertices16 + 1)));
  // With 65536 vertices in place the narrower format cannot address them all, so the switch is
  // refused and the format stays as it was.
  EXPECT_FALSE(mesh.SetIndexFormat(IndexFormat::UInt16));
  EXPECT_EQ(mesh.GetIndexFormat(), IndexFormat::UInt32);
}

TEST_F(MeshTest, AnUnreadableMeshRefusesReadsAndWrites) {
  Mesh mesh("baked");
  MakeQuad(mesh);
  // Uploading with false keeps the mesh readable; just the call with true gives up access.
  mesh.UploadMeshData(false);
  EXPECT_TRUE(mesh.IsReadable());
  mesh.UploadMeshData(true);
  EXPECT_FALSE(mesh.IsReadable());
  EXPECT_EQ(mesh.VertexCount(), 4);  // the data stays for drawing
  EXPECT_TRUE(mesh.Vertices().empty());
  EXPECT_TRUE(mesh.GetTriangles(0).empty());
  EXPECT_FALSE(mesh.SetVertices({}));
  // At least one error for each of the three refused calls above: two reads and one write.
  EXPECT_GE(CountLogged(LogLevel::Error, "mesh 'baked' (not readable)"), 3);
}

TEST_F(MeshTest, BoundsNormalsAndTangentsAreRecomputedFromTheTriangles) {
  Mesh mesh;
  MakeQuad(mesh);
  EXPECT_EQ(mesh.GetBounds(), Engine::Bounds::MinMax({0, 0, 0}, {1, 1, 0}));  // SetTriangles recomputed them
  // The normals follow from the winding of the triangles, so they come out as -Z, the side the
  // quad faces.
  mesh.RecalculateNormals();
  for (const Vector3& n : mesh.Normals()) EXPECT_TRUE(Near(n, Vector3{0, 0, -1}, 1e-6f));
  mesh.RecalculateTangents();
  for (const Vector4& t : mesh.Tangents()) {
    // In the quad's UVs u grows with x, so the tangent is +X. The w component carries the
    // handedness of the bitangent and must be exactly 1 or -1.
    EXPECT_TRUE(Near(t.XYZ(), Vector3{1, 0, 0}, 1e-5f));  // along +u
    EXPECT_EQ(std::fabs(t.w), 1.0f);
  }
  mesh.Clear();
  EXPECT_EQ(mesh.VertexCount(), 0);
  // Clear leaves one empty submesh, as in a new mesh, so triangles can be set for submesh 0 again
  // without calling SetSubMeshCount first.
  EXPECT_EQ(mesh.SubMeshCount(), 1);
  EXPECT_EQ(mesh.GetBounds(), Engine::Bounds{});
}

}  // namespace
