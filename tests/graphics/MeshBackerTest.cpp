// The mesh combiner: static sources merged vertex by vertex with one submesh per material, world-space
// rewrites against glm, skinned skeletons merged and renumbered, and the refusals that keep the
// combined lists whole.
#include "graphics/MeshBacker.h"

#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/RenderLog.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SkinnedMeshRenderer.h"
#include "tests/platform/engine/GlmOracle.h"
#include "tests/support/EngineFixture.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

using Core::MeshBacker;
using Core::MeshBackerType;
using Engine::BoneWeight;
using Engine::LogLevel;
using Engine::Material;
using Engine::Matrix4x4;
using Engine::Mesh;
using Engine::MeshFilter;
using Engine::MeshRenderer;
using Engine::Quaternion;
using Engine::SceneObject;
using Engine::SkinnedMeshRenderer;
using Engine::Transform;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;
using GlmOracle::Near;
using GlmOracle::ToGlm;
using Indices = std::vector<std::uint32_t>;

// A mesh of `count` distinct vertices (each tagged by `tag` so sources are told apart), normals, tangents,
// UVs and colours, with `submeshes` submeshes of one triangle each.
std::shared_ptr<Mesh> MakeMesh(const std::string& name, float tag, int count = 4, int submeshes = 1) {
  // The tag becomes the x of each position and also shifts normals, UVs and colours, so a vertex
  // copied from the wrong source shows up in a comparison. Tangent w alternates between 1 and -1,
  // which lets a lost or altered sign be noticed.
  auto mesh = std::make_shared<Mesh>(name);
  std::vector<Vector3> vertices, normals;
  std::vector<Vector4> tangents;
  std::vector<Vector2> uv;
  std::vector<Engine::Color> colors;
  for (int i = 0; i < count; ++i) {
    vertices.push_back({tag, static_cast<float>(i), 0.5f * i});
    normals.push_back(Vector3{0.1f * i, 1, tag}.Normalized());
    tangents.push_back(Vector4(Vector3{1, 0.2f * i, 0}.Normalized(), i % 2 ? -1.0f : 1.0f));
    uv.push_back({tag / 10, 0.1f * i});
    colors.push_back({tag / 10, 0, 0, 1});
  }
  mesh->SetVertices(vertices);
  mesh->SetNormals(normals);
  mesh->SetTangents(tangents);
  mesh->SetUV(0, uv);
  mesh->SetColors(colors);
  mesh->SetSubMeshCount(submeshes);
  // The triangles fan out from vertex 0: with five vertices, submeshes 0, 1 and 2 get (0,1,2),
  // (0,2,3) and (0,3,4). The modulo keeps indices inside the mesh by repeating triangles when
  // there are more submeshes than count - 2. The count must be at least 3, since 2 would divide by
  // zero.
  for (int s = 0; s < submeshes; ++s)
    mesh->SetTriangles({0, static_cast<std::uint32_t>(1 + s % (count - 2)), static_cast<std::uint32_t>(2 + s % (count - 2))}, s);
  return mesh;
}

// Each call yields a separate object, and the tests compare materials by pointer, so a test that
// wants two sources to share a submesh must pass them the same pointer.
std::shared_ptr<Material> MakeMaterial(const std::string& name) {
  auto material = std::make_shared<Material>();
  material->SetName(name);
  return material;
}

// Builds sources and finds what the combiner made of them. The combiner's output is recognised
// only by its empty name, so a source created in these tests must be given a name.
class MeshBackerTest : public TestSupport::EngineFixture {
 protected:
  MeshRenderer* MakeStatic(const std::string& name, std::shared_ptr<Mesh> mesh,
                           std::vector<std::shared_ptr<Material>> materials, const Vector3& position = {},
                           const Quaternion& rotation = {}, const Vector3& scale = Vector3::One()) {
    auto object = SceneObject::Create(name);
    object->GetTransform()->SetLocalPosition(position);
    object->GetTransform()->SetLocalRotation(rotation);
    object->GetTransform()->SetLocalScale(scale);
    // A null mesh leaves the object without a MeshFilter, which is how the tests make a renderer
    // that has nothing to combine.
    if (mesh != nullptr) object->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterials(std::move(materials));
    return renderer;
  }
  // The combiner's output object: the unnamed one created last.
  static SceneObject* Output() {
    // The loop runs to the end instead of stopping at the first match, because an output from
    // before a Clear still exists and the newest one is wanted.
    SceneObject* found = nullptr;
    for (SceneObject* o : SceneObject::All())
      if (o->Name().empty()) found = o;
    return found;
  }
  // A static output keeps its mesh in a MeshFilter, a skinned one in the renderer itself, so both
  // places are tried. The result is null when no output object has been made.
  static std::shared_ptr<Mesh> OutputMesh() {
    SceneObject* o = Output();
    if (o == nullptr) return nullptr;
    if (auto* filter = o->GetComponent<MeshFilter>()) return filter->SharedMesh();
    if (auto* skinned = o->GetComponent<SkinnedMeshRenderer>()) return skinned->SharedMesh();
    return nullptr;
  }
  // The kind is set here because adds are refused until it is known. The four streams are switched
  // on so that the merge tests can compare them with the sources.
  static MeshBacker StaticBacker() {
    MeshBacker backer;
    backer.SetBackerType(MeshBackerType::MESH_RENDER);
    backer.SetDoNormal(true);
    backer.SetDoTangents(true);
    backer.SetDoUV(true);
    backer.SetDoColor(true);
    return backer;
  }
};

// The list is walked from its end, so third takes vertices 0 to 3, second 4 to 8 and first 9 to
// 12. The index values expected below all follow from these bases.
TEST_F(MeshBackerTest, StaticSourcesAreMergedVertexByVertexWithOneSubmeshPerMaterial) {
  auto a = MakeMaterial("a"), b = MakeMaterial("b");
  auto meshA = MakeMesh("A", 1);
  auto meshB = MakeMesh("B", 2, 5, 2);
  MeshRenderer* first = MakeStatic("first", meshA, {a}, {}, {}, {-1, 1, 1});  // mirrored
  MeshRenderer* second = MakeStatic("second", meshB, {b, a}, {3, 0, 0});
  MeshRenderer* third = MakeStatic("third", meshA, {b}, {0, 4, 0});
  MeshBacker backer = StaticBacker();
  backer.AddSceneObjects({first, second, third});  // combined last to first
  backer.Apply();

  auto out = OutputMesh();
  ASSERT_NE(out, nullptr);
  // The output stands at the identity and Apply copies positions untransformed, so the sources'
  // offsets and the mirroring scale must not appear in the vertices compared below.
  EXPECT_EQ(Output()->GetTransform()->LocalToWorldMatrix(), Matrix4x4::Identity());
  // third (A), second (B), first (A), each in its own space.
  std::vector<std::pair<std::shared_ptr<Mesh>, int>> ranges = {{meshA, 0}, {meshB, 4}, {meshA, 9}};
  ASSERT_EQ(out->VertexCount(), 13);
  for (const auto& [source, base] : ranges)
    for (int i = 0; i < source->VertexCount(); ++i) {
      EXPECT_EQ(out->Vertices()[base + i], source->Vertices()[i]) << base + i;
      EXPECT_EQ(out->Normals()[base + i], source->Normals()[i]);
      EXPECT_EQ(out->Tangents()[base + i], source->Tangents()[i]);
      EXPECT_EQ(out->UV(0)[base + i], source->UV(0)[i]);
      EXPECT_EQ(out->Colors()[base + i], source->Colors()[i]);
    }
  // Materials in order of first use: b (third, second's submesh 0), then a (second's submesh 1, first).
  auto* renderer = Output()->GetComponent<MeshRenderer>();
  EXPECT_TRUE(renderer->Enabled());
  EXPECT_EQ(renderer->SharedMaterials(), (std::vector<std::shared_ptr<Material>>{b, a}));
  ASSERT_EQ(out->SubMeshCount(), 2);
  // Material b collects third's (0,1,2) at base 0 and second's submesh 0, the same triangle moved
  // by 4 to (4,5,6).
  EXPECT_EQ(out->GetTriangles(0), (Indices{0, 1, 2, 4, 5, 6}));
  // Second's submesh 1 is (0,2,3), which base 4 turns into (4,6,7). First's (0,1,2) becomes
  // (9,10,11) at base 9, and its negative scale swaps the first two indices to (10,9,11).
  EXPECT_EQ(out->GetTriangles(1), (Indices{4, 6, 7, 10, 9, 11}));  // first's triangle is flipped: mirrored
  // The sources are switched off by Apply, otherwise they would be drawn as well as the combined
  // object.
  for (MeshRenderer* source : {first, second, third}) EXPECT_FALSE(source->Enabled());
  EXPECT_EQ(out->GetBounds(), Engine::Bounds::FromPoints(out->Vertices().data(), out->Vertices().size()));
}

// Expected values are computed with glm from the local position, rotation and scale, so an error
// in the engine's own matrices cannot cancel itself out.
TEST_F(MeshBackerTest, WorldSpaceRewriteMatchesTheSourcesTransformsComputedWithGlm) {
  auto a = MakeMaterial("a");
  auto parent = SceneObject::Create("parent");
  parent->GetTransform()->SetLocalRotation(Quaternion::Euler(0, 30, 0));
  parent->GetTransform()->SetLocalPosition({10, 0, 0});
  MeshRenderer* one = MakeStatic("one", MakeMesh("A", 1), {a}, {1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
  MeshRenderer* two = MakeStatic("two", MakeMesh("B", 2, 6), {a}, {-4, 0, 1}, Quaternion::Euler(0, 0, 90), {1, 3, 0.5f});
  // Passing false keeps two's local values as they are under the new parent, so its world matrix
  // is the parent's local matrix times its own, as the table below computes it.
  two->Owner()->SetParent(parent.Get(), false);
  MeshBacker backer = StaticBacker();
  backer.AddSceneObjects({one, two});
  // Apply must come first because it lays out the range that each rewrite then replaces. The
  // results are read from the mesh only after ApplyUpdate.
  backer.Apply();
  backer.UpdateMeshRenderObject(one);
  backer.UpdateMeshRenderObject(two);
  backer.ApplyUpdate();

  auto out = OutputMesh();
  // The product applies scale first, then rotation, then translation. Another order would give
  // different positions for these rotated and scaled objects.
  auto localGlm = [](const Transform* t) {
    return glm::translate(glm::mat4(1), ToGlm(t->LocalPosition())) * glm::mat4_cast(ToGlm(t->LocalRotation())) *
           glm::scale(glm::mat4(1), ToGlm(t->LocalScale()));
  };
  struct Source { MeshRenderer* renderer; glm::mat4 world; int base; };
  // Two was added last and is combined first, so its six vertices start at 0 and those of one
  // start at 6.
  const Source sources[] = {{two, localGlm(parent->GetTransform()) * localGlm(two->Owner()->GetTransform()), 0},
                            {one, localGlm(one->Owner()->GetTransform()), 6}};
  for (const Source& s : sources) {
    auto mesh = s.renderer->Owner()->GetComponent<MeshFilter>()->SharedMesh();
    // The 3x3 part drops the translation, which must not affect directions. Normals are expected
    // at unit length after it, while tangents keep the scale: under one's scale of 2 a unit
    // tangent comes out with length 2.
    glm::mat3 n(s.world);
    for (int i = 0; i < mesh->VertexCount(); ++i) {
      int at = s.base + i;
      EXPECT_TRUE(Near(out->Vertices()[at], glm::vec3(s.world * glm::vec4(ToGlm(mesh->Vertices()[i]), 1)), 1e-4f)) << at;
      EXPECT_TRUE(Near(out->Normals()[at], glm::normalize(n * ToGlm(mesh->Normals()[i])), 1e-4f)) << at;
      EXPECT_TRUE(Near(out->Tangents()[at].XYZ(), n * ToGlm(mesh->Tangents()[i].XYZ()), 1e-4f)) << at;
      // The sign in w is not a direction, so the matrix must leave it alone.
      EXPECT_EQ(out->Tangents()[at].w, mesh->Tangents()[i].w);
      EXPECT_EQ(out->UV(0)[at], mesh->UV(0)[i]);  // other streams stay as uploaded
    }
  }
}

// A new backer has no kind. The single add and the list add log one error each, hence two, and
// both stop before an output object is created or the source is disabled.
TEST_F(MeshBackerTest, AddsAreRefusedWhileTheKindIsUnset) {
  MeshBacker backer;
  MeshRenderer* r = MakeStatic("r", MakeMesh("A", 1), {MakeMaterial("a")});
  backer.AddSceneObject(r);
  backer.AddSceneObjects({r});
  EXPECT_EQ(CountLogged(LogLevel::Error, "set BackerType before adding"), 2);
  EXPECT_EQ(Output(), nullptr);  // no output object made
  EXPECT_TRUE(r->Enabled());
}

// The first add counts. The list then offers the same renderer twice and is refused twice, leaving
// four vertices and one triangle of three indices.
TEST_F(MeshBackerTest, ARendererAddedTwiceIsCombinedOnce) {
  auto a = MakeMaterial("a");
  MeshRenderer* r = MakeStatic("r", MakeMesh("A", 1), {a});
  MeshBacker backer = StaticBacker();
  backer.AddSceneObject(r);
  backer.AddSceneObjects({r, r});
  backer.Apply();
  EXPECT_EQ(OutputMesh()->VertexCount(), 4);
  EXPECT_EQ(OutputMesh()->GetTriangles(0).size(), 3u);
  EXPECT_EQ(CountLogged(LogLevel::Error, "was already added"), 2);
}

// The list is combined from its end: meshless is skipped, fewer takes vertices 0 to 4, and more
// starts at base 5.
TEST_F(MeshBackerTest, SubmeshIPairsWithMaterialIAndUnpairedOnesAreDropped) {
  auto a = MakeMaterial("a"), b = MakeMaterial("b"), c = MakeMaterial("c");
  MeshRenderer* fewerMaterials = MakeStatic("fewer", MakeMesh("three", 1, 5, 3), {a, b});
  MeshRenderer* moreMaterials = MakeStatic("more", MakeMesh("two", 2, 4, 2), {c, a, b});
  MeshRenderer* meshless = MakeStatic("meshless", nullptr, {a});
  MeshBacker backer = StaticBacker();
  backer.AddSceneObjects({moreMaterials, fewerMaterials, meshless});
  backer.Apply();
  auto out = OutputMesh();
  // Fewer is combined first and brings a and b, and more then adds only c. The order is that of
  // first use, not the order in which more lists its materials.
  EXPECT_EQ(Output()->GetComponent<MeshRenderer>()->SharedMaterials(), (std::vector<std::shared_ptr<Material>>{a, b, c}));
  ASSERT_EQ(out->SubMeshCount(), 3);
  // More's submesh 1 is (0,2,3), and base 5 turns it into (5,7,8). It joins fewer's triangle
  // because both pair with the same material pointer.
  EXPECT_EQ(out->GetTriangles(0), (Indices{0, 1, 2, 5, 7, 8}));  // a: fewer's submesh 0, more's submesh 1
  EXPECT_EQ(out->GetTriangles(1), (Indices{0, 2, 3}));           // b: fewer's submesh 1 (its submesh 2 is dropped)
  EXPECT_EQ(out->GetTriangles(2), (Indices{5, 6, 7}));           // c: more's submesh 0 (its material b has no submesh)
  EXPECT_EQ(CountLogged(LogLevel::Warning, "\"meshless\" has no mesh and is skipped"), 1);
  // A skipped renderer has to stay enabled, because the output holds nothing that would be drawn
  // in its place.
  EXPECT_TRUE(meshless->Enabled());
}

// The combined lists are joined end to end, so one source without normals shifts the normals of
// the source after it. A rewrite has to check that its range exists in each list it is about to
// touch.
TEST_F(MeshBackerTest, AWorldSpaceRewriteOverListsTooShortIsRefused) {
  auto a = MakeMaterial("a");
  // The 3 is the tag, not the vertex count, so this mesh has the default four vertices.
  auto bare = MakeMesh("bare", 3);
  bare->SetNormals({});  // the caller switched normals on though this source has none
  MeshRenderer* full = MakeStatic("full", MakeMesh("full", 1), {a}, {5, 0, 0});
  MeshRenderer* lacking = MakeStatic("lacking", bare, {a}, {7, 0, 0});
  MeshBacker backer = StaticBacker();
  backer.AddSceneObjects({full, lacking});  // lacking first: the normals list is 4 short of 8 positions
  backer.Apply();
  EXPECT_GE(CountLogged(LogLevel::Error, "same size as the Mesh.vertices"), 1);  // the upload refuses them
  // Full occupies positions 4 to 7, but the normals list holds only four entries, 0 to 3. Writing
  // at its base would run past the end.
  backer.UpdateMeshRenderObject(full);
  EXPECT_EQ(CountLogged(LogLevel::Error, "the combined normals are too short for \"full\""), 1);
  backer.ApplyUpdate();
  // The refusal comes before positions are touched: vertex 4 still has full's local value, without
  // the offset of 5 in x.
  EXPECT_EQ(OutputMesh()->Vertices()[4], full->Owner()->GetComponent<MeshFilter>()->SharedMesh()->Vertices()[0]);
  // The source without normals is rewritten: its normals are not asked for.
  backer.UpdateMeshRenderObject(lacking);
  backer.ApplyUpdate();
  // Lacking has no rotation or scale, so its rewrite is a plain shift by 7 in x. It starts at
  // vertex 0 because it was last in the list.
  EXPECT_TRUE(Near(OutputMesh()->Vertices()[0], bare->Vertices()[0] + Vector3{7, 0, 0}));
}

// Two conditions are covered: a renderer that was never added has no range to rewrite, and the
// skinned kind does not support the call at all.
TEST_F(MeshBackerTest, WorldSpaceRewriteIsForTheStaticKindAndAddedRenderersOnly) {
  auto a = MakeMaterial("a");
  MeshRenderer* added = MakeStatic("added", MakeMesh("A", 1), {a}, {1, 0, 0});
  MeshRenderer* stranger = MakeStatic("stranger", MakeMesh("B", 2), {a}, {1, 0, 0});
  MeshBacker backer = StaticBacker();
  backer.AddSceneObject(added);
  backer.Apply();
  backer.UpdateMeshRenderObject(stranger);
  backer.ApplyUpdate();
  // Rewriting the stranger must leave the combined mesh alone. Vertex 0 still has added's local
  // position, where a rewrite of added would have moved it by 1 in x.
  EXPECT_EQ(OutputMesh()->Vertices()[0], added->Owner()->GetComponent<MeshFilter>()->SharedMesh()->Vertices()[0]);
  backer.SetBackerType(MeshBackerType::SKINNED_MESH_RENDER);
  backer.UpdateMeshRenderObject(added);
  EXPECT_EQ(CountLogged(LogLevel::Error, "UpdateMeshRenderObject Only for MeshRender"), 1);
}

// The two counts sit on either side of the switch: 65534 vertices still use 16-bit indices, while
// 65535 already use 32-bit ones. Each pass makes its own output, and Output() picks the newest.
TEST_F(MeshBackerTest, IndexWidthFollowsTheCombinedVertexCount) {
  auto a = MakeMaterial("a");
  for (int count : {65534, 65535}) {
    MeshRenderer* r = MakeStatic("big", MakeMesh("big", 1, count), {a});
    MeshBacker backer = StaticBacker();
    backer.AddSceneObject(r);
    backer.Apply();
    EXPECT_EQ(OutputMesh()->GetIndexFormat(), count >= 65535 ? Engine::IndexFormat::UInt32 : Engine::IndexFormat::UInt16)
        << count;
    EXPECT_EQ(OutputMesh()->VertexCount(), count);
    backer.Clear();
  }
}

// Clear lets go of the output without destroying it, so the combined object stays in the scene
// while the backer starts over. A second combination must not reuse it or carry over old vertices
// or indices.
TEST_F(MeshBackerTest, ClearLeavesTheOutputAndTheNextAddMakesANewOne) {
  auto a = MakeMaterial("a");
  MeshBacker backer = StaticBacker();
  backer.AddSceneObject(MakeStatic("r", MakeMesh("A", 1), {a}));
  backer.Apply();
  // This pointer stays valid across Clear because the object survives, which is what allows the
  // comparison and the IsDestroyed check further down.
  SceneObject* previous = Output();
  auto previousMesh = OutputMesh();
  backer.Clear();
  EXPECT_FALSE(previousMesh->IsReadable());  // its CPU-side copy is released
  EXPECT_EQ(previousMesh->VertexCount(), 4);
  MeshRenderer* again = MakeStatic("again", MakeMesh("B", 2), {a});
  backer.AddSceneObject(again);
  backer.Apply();
  EXPECT_NE(Output(), previous);
  EXPECT_FALSE(previous->IsDestroyed());
  EXPECT_EQ(OutputMesh()->VertexCount(), 4);
  EXPECT_EQ(OutputMesh()->GetTriangles(0), (Indices{0, 1, 2}));  // the reused index list starts empty

  // Apply without vertices: the output renderer is disabled and its mesh empty.
  backer.Clear();
  MeshBacker empty = StaticBacker();
  // The only source has no mesh, so an output object exists but receives no vertices.
  empty.AddSceneObject(MakeStatic("meshless", nullptr, {a}));
  empty.Apply();
  EXPECT_FALSE(Output()->GetComponent<MeshRenderer>()->Enabled());
  EXPECT_EQ(OutputMesh()->VertexCount(), 0);
  empty.Clear();
  // Dispose is final, unlike Clear: an add after Clear starts a new combination, while one after
  // Dispose is refused with an error.
  empty.Dispose();
  empty.AddSceneObject(again);
  EXPECT_EQ(CountLogged(LogLevel::Error, "MeshBacker: disposed"), 1);
}

// Two sources with one submesh each become two submeshes of a single renderer. Exactly two log
// entries show that the disabled sources were not drawn too, since that would give four.
TEST_F(MeshBackerTest, OneFrameDrawsTheCombinedObjectInsteadOfItsSources) {
  auto a = MakeMaterial("a"), b = MakeMaterial("b");
  auto camera = SceneObject::Create("camera");
  camera->GetTransform()->SetPosition({0, 0, -20});
  camera->AddComponent<Engine::Camera>()->SetAspect(1);
  MeshBacker backer = StaticBacker();
  backer.AddSceneObjects({MakeStatic("one", MakeMesh("A", 1), {a}), MakeStatic("two", MakeMesh("B", 2), {b})});
  backer.Apply();
  Engine::FrameDriver::Step();
  const auto& entries = Engine::RenderLog::Entries();
  ASSERT_EQ(entries.size(), 2u);
  // Both entries must carry this one renderer id and differ only in submesh and material.
  int output = Output()->GetComponent<MeshRenderer>()->InstanceId();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(entries[i].rendererId, output);
    EXPECT_EQ(entries[i].meshId, OutputMesh()->InstanceId());
    EXPECT_EQ(entries[i].submesh, i);
    EXPECT_EQ(entries[i].cameraName, "camera");
  }
  EXPECT_EQ(entries[0].material.name, "b");  // combined last to first
  EXPECT_EQ(entries[1].material.name, "a");
}

// Skinned characters: a root holding the renderer, with a chain of bones beneath it.
class SkinnedMeshBackerTest : public MeshBackerTest {
 protected:
  // The bones run from the root outwards, and a position in this vector is the source bone index
  // that the mesh's weights refer to. The pointers belong to scene objects and go stale when those
  // are destroyed.
  struct Character {
    SkinnedMeshRenderer* renderer;
    std::vector<Transform*> bones;
  };
  // Each bone is a child of the one before and sits one unit above it, so with an unrotated chain
  // bone 0 is at height 1 and bone 1 at height 2 in the root's space. A boneCount of 1 leaves out
  // a bone that MakeSkinnedMesh's weights name.
  Character MakeCharacter(const std::string& name, std::shared_ptr<Mesh> mesh, const Vector3& at, int boneCount = 2) {
    auto root = SceneObject::Create(name);
    root->GetTransform()->SetPositionAndRotation(at, Quaternion::Euler(0, 20, 0));
    Character c{root->AddComponent<SkinnedMeshRenderer>(), {}};
    Transform* parent = root->GetTransform();
    for (int i = 0; i < boneCount; ++i) {
      // The name is needed as well as helpful in a log: an unnamed bone would be taken for the
      // combiner's output by Output().
      auto bone = SceneObject::Create(name + "-bone" + std::to_string(i));
      bone->SetParent(parent->Owner(), false);
      bone->GetTransform()->SetLocalPosition({0, 1, 0});
      c.bones.push_back(bone->GetTransform());
      parent = bone->GetTransform();
    }
    c.renderer->SetSharedMesh(std::move(mesh));
    c.renderer->SetBones(c.bones);
    c.renderer->SetLocalBounds(Engine::Bounds({0, 1, 0}, {1, 2, 1}));
    c.renderer->SetSharedMaterial(material);
    return c;
  }
  // A mesh skinned to two bones whose first weight names source bone 1 in both of its first slots, so
  // the output bones come out in the order source bone 1, source bone 0.
  std::shared_ptr<Mesh> MakeSkinnedMesh(const std::string& name, float tag) {
    auto mesh = MakeMesh(name, tag);
    // Each entry lists four bone indices, then their four weights. There is one entry for each of
    // the four vertices MakeMesh creates by default, and each entry's weights add up to 1.
    mesh->SetBoneWeights({{1, 1, 0, 0, 0.25f, 0.25f, 0.5f, 0},
                          {0, 1, 0, 0, 0.5f, 0.5f, 0, 0},
                          {0, 0, 0, 0, 1, 0, 0, 0},
                          {1, 0, 0, 0, 0.75f, 0.25f, 0, 0}});
    // The bind poses undo the heights at which MakeCharacter places the two bones, 1 and 2, so a
    // character in its starting pose keeps the mesh's shape.
    mesh->SetBindposes({Matrix4x4::Translate({0, -1, 0}), Matrix4x4::Translate({0, -2, 0})});
    return mesh;
  }
  static MeshBacker SkinnedBacker() {
    MeshBacker backer;
    backer.SetBackerType(MeshBackerType::SKINNED_MESH_RENDER);
    backer.SetDoNormal(true);
    backer.SetDoUV(true);
    return backer;
  }
  // Characters share this one material, so their triangles can go into the same submesh.
  std::shared_ptr<Material> material = MakeMaterial("skin");
};

// Output bones are numbered in the order in which the weights first name them, separately for each
// source. Three sources with two bones each therefore give six output bones, even though third
// borrows first's.
TEST_F(SkinnedMeshBackerTest, SkeletonsAreMergedAndWeightsRenumbered) {
  auto shared = MakeSkinnedMesh("shared", 1);
  auto other = MakeSkinnedMesh("other", 2);
  Character first = MakeCharacter("first", shared, {0, 0, 0});
  Character second = MakeCharacter("second", shared, {5, 0, 0});
  Character third = MakeCharacter("third", other, {0, 0, 5});
  third.renderer->SetBones(first.bones);  // the same bones under another mesh
  MeshBacker backer = SkinnedBacker();
  // Adding one at a time keeps the order first, second, third. A single AddSceneObjects call would
  // combine them from last to first and reverse the ranges checked below.
  for (Character* c : {&first, &second, &third}) backer.AddSceneObject(c->renderer);
  backer.Apply();

  auto* output = Output()->GetComponent<SkinnedMeshRenderer>();
  ASSERT_NE(output, nullptr);
  EXPECT_TRUE(output->UpdateWhenOffscreen());
  // First: source bones 1, 0 (the two slots naming bone 1 map to one output bone); second replays that
  // order with its own bones; third maps first's bones again as new output bones.
  EXPECT_EQ(output->Bones(), (std::vector<Transform*>{first.bones[1], first.bones[0], second.bones[1], second.bones[0],
                                                      first.bones[1], first.bones[0]}));
  const auto& poses = shared->Bindposes();
  auto out = OutputMesh();
  // The bind poses must follow the same order as the bones, because a weight index selects both.
  // The last pair comes from the other mesh, whose poses have equal values.
  EXPECT_EQ(out->Bindposes(), (std::vector<Matrix4x4>{poses[1], poses[0], poses[1], poses[0], poses[1], poses[0]}));
  // Source bone 1 becomes 0 and source bone 0 becomes 1, so the first vertex's indices (1,1,0,0)
  // turn into (0,0,1,1). Slots with zero weight are renumbered too, and the weights themselves do
  // not change.
  const std::vector<BoneWeight> firstWeights = {{0, 0, 1, 1, 0.25f, 0.25f, 0.5f, 0},
                                                {1, 0, 1, 1, 0.5f, 0.5f, 0, 0},
                                                {1, 1, 1, 1, 1, 0, 0, 0},
                                                {0, 1, 1, 1, 0.75f, 0.25f, 0, 0}};
  ASSERT_EQ(out->BoneWeights().size(), 12u);
  for (int v = 0; v < 4; ++v)
    for (int copy = 0; copy < 3; ++copy) {
      BoneWeight expected = firstWeights[v];
      // Each source brings two output bones, so a later copy's indices move up by two per copy.
      // For copy 2, vertex 3 goes from (0,1,1,1) to (4,5,5,5).
      for (int slot = 0; slot < 4; ++slot) expected.SetIndex(slot, expected.Index(slot) + 2 * copy);
      EXPECT_EQ(out->BoneWeights()[4 * copy + v], expected) << copy << " " << v;
    }
  // The combined bounds hold every source's world bounds (up to rounding at the faces).
  Engine::Bounds combined = output->LocalBounds();
  combined.Expand(1e-4f);
  for (Character* c : {&first, &second, &third}) {
    Engine::Bounds world = c->renderer->WorldBounds();
    EXPECT_TRUE(combined.Contains(world.Min()) && combined.Contains(world.Max()));
    EXPECT_FALSE(c->renderer->Enabled());
  }
}

// The bones are moved only after Apply. The output refers to the sources' own bone transforms, so
// it has to follow the new pose without being combined again.
TEST_F(SkinnedMeshBackerTest, TheCombinedMeshSkinsLikeItsSources) {
  auto mesh = MakeSkinnedMesh("body", 1);
  Character a = MakeCharacter("a", mesh, {0, 0, 0});
  Character b = MakeCharacter("b", mesh, {3, 0, 2});
  MeshBacker backer = SkinnedBacker();
  backer.AddSceneObjects({a.renderer, b.renderer});
  backer.Apply();
  for (Character* c : {&a, &b}) {
    c->bones[0]->SetLocalRotation(Quaternion::Euler(30, 0, 0));
    c->bones[1]->SetLocalRotation(Quaternion::Euler(0, 0, 45));
  }
  // Scaling a bone of b alone makes the two characters differ, so a mix-up of their bones would
  // not go unnoticed.
  b.bones[1]->SetLocalScale({2, 1, 1});
  Mesh combined;
  ASSERT_TRUE(Output()->GetComponent<SkinnedMeshRenderer>()->BakeMesh(combined));
  int base = 0;
  for (Character* c : {&b, &a}) {  // combined last to first
    Mesh own;
    ASSERT_TRUE(c->renderer->BakeMesh(own));
    const Transform* t = c->renderer->Owner()->GetTransform();
    // A source bakes into its own space, and position and rotation without scale bring that to the
    // world. The combined bake is compared directly with these world positions.
    Matrix4x4 space = Matrix4x4::TRS(t->Position(), t->Rotation(), Vector3::One());
    for (int v = 0; v < own.VertexCount(); ++v)
      EXPECT_TRUE(Near(combined.Vertices()[base + v], space.MultiplyPoint3x4(own.Vertices()[v]), 1e-4f)) << base + v;
    // Both ranges have four vertices: b fills 0 to 3 and a follows from 4.
    base += own.VertexCount();
  }
}

TEST_F(SkinnedMeshBackerTest, DifferentBonesNeverShareAKey) {
  // Bind poses chosen so that id(a) XOR trunc(pose a) equals id(b) XOR trunc(pose b): a key made of
  // the two mixed in 32 bits would merge two different bones into one.
  auto mesh = MakeMesh("pair", 1);
  Character c = MakeCharacter("pair", mesh, {0, 0, 0});
  int idA = c.bones[0]->InstanceId(), idB = c.bones[1]->InstanceId();
  Matrix4x4 poseA = Matrix4x4::Identity(), poseB = Matrix4x4::Identity();
  poseA(0, 0) = 0;
  // The first pose value truncates to 0, so a's mixed key is just idA, and idB XOR (idA XOR idB)
  // gives idA as well. With ids 5 and 9 the value is 12, and 9 XOR 12 is 5 again.
  poseB(0, 0) = static_cast<float>(idA ^ idB);
  // The collision is the premise of this test. The XOR passes through a float, which cannot hold
  // every large integer exactly, so the equality is checked before anything is built on it.
  ASSERT_EQ(idA ^ static_cast<int>(poseA(0, 0)), idB ^ static_cast<int>(poseB(0, 0)));
  mesh->SetBindposes({poseA, poseB});
  mesh->SetBoneWeights(std::vector<BoneWeight>(4, {0, 1, 0, 0, 0.5f, 0.5f, 0, 0}));
  MeshBacker backer = SkinnedBacker();
  backer.AddSceneObject(c.renderer);
  backer.Apply();
  // Two separate entries show that the bones were told apart despite the equal mixed keys. A merge
  // would leave one bone and make both weight slots name it.
  EXPECT_EQ(Output()->GetComponent<SkinnedMeshRenderer>()->Bones(), (std::vector<Transform*>{c.bones[0], c.bones[1]}));
  EXPECT_EQ(OutputMesh()->BoneWeights()[0], (BoneWeight{0, 1, 0, 0, 0.5f, 0.5f, 0, 0}));
}

// The four refused renderers fail in different ways: too few bones, too few bind poses, a
// destroyed bone, and too few bones on a mesh that is already in use. A refusal must add nothing
// to the combined lists.
TEST_F(SkinnedMeshBackerTest, RenderersNamingBonesTheyLackAreRefusedAndOthersCombined) {
  auto good = MakeSkinnedMesh("good", 1);
  auto beyondBones = MakeSkinnedMesh("beyond", 2);
  auto fewPoses = MakeSkinnedMesh("poses", 3);
  fewPoses->SetBindposes({Matrix4x4::Identity()});
  Character ok = MakeCharacter("ok", good, {0, 0, 0});
  Character shortBones = MakeCharacter("short", beyondBones, {1, 0, 0}, 1);
  Character shortPoses = MakeCharacter("poses", fewPoses, {2, 0, 0});
  Character gone = MakeCharacter("gone", MakeSkinnedMesh("gone", 4), {3, 0, 0});
  // This leaves a dead entry in the renderer's bone list. The list still has the right length, so
  // checking its size alone would not catch it.
  SceneObject::DestroyNow(gone.bones[1]->Owner());
  Character twice = MakeCharacter("sharer", good, {4, 0, 0}, 1);  // shares good's mesh with too few bones
  MeshBacker backer = SkinnedBacker();
  // Ok goes in first, so its mesh has already been accepted when the sharer arrives. The bones
  // must be checked for each renderer, not once for each mesh.
  backer.AddSceneObject(ok.renderer);
  backer.AddSceneObjects({shortBones.renderer, shortPoses.renderer, gone.renderer, twice.renderer, ok.renderer});
  backer.Apply();
  // Only ok's four vertices, four weights and two bones may be present; anything more would be
  // left over from a refused source.
  EXPECT_EQ(OutputMesh()->VertexCount(), 4);
  EXPECT_EQ(OutputMesh()->BoneWeights().size(), 4u);
  EXPECT_EQ(Output()->GetComponent<SkinnedMeshRenderer>()->BoneCount(), 2);
  EXPECT_EQ(CountLogged(LogLevel::Error, "refused"), 4);
  EXPECT_EQ(CountLogged(LogLevel::Error, "\"ok\" was already added"), 1);
  // Refused characters stay enabled, since they are missing from the output and would otherwise
  // vanish.
  for (Character* c : {&shortBones, &shortPoses, &gone, &twice}) EXPECT_TRUE(c->renderer->Enabled());
  // A static renderer is not of this kind.
  backer.AddSceneObject(MakeStatic("static", MakeMesh("s", 1), {material}));
  EXPECT_EQ(CountLogged(LogLevel::Error, "is not of the kind being combined"), 1);
}

}  // namespace
