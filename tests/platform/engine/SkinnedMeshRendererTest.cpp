// Skinned mesh renderers: a bake posed by a three-bone skeleton checked against linear-blend skinning
// computed with glm, refusal of bones that are missing or gone, and bounds in the root bone's space.
#include "platform/engine/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include "platform/engine/SceneObject.h"
#include "tests/platform/engine/GlmOracle.h"
#include "tests/support/EngineFixture.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

using Engine::BoneWeight;
using Engine::Handle;
using Engine::LogLevel;
using Engine::Matrix4x4;
using Engine::Mesh;
using Engine::Quaternion;
using Engine::SceneObject;
using Engine::SkinnedMeshRenderer;
using Engine::Transform;
using Engine::Vector3;
using GlmOracle::Near;
using GlmOracle::ToGlm;

// Poses a mesh of 40 vertices with a chain of three bones and compares the bake with the same
// skinning done in glm. The two functions here rebuild a transform's matrix from its local parts,
// with scale applied first, then rotation, then translation. The fixture builds the skeleton,
// takes the bind poses at rest and hands mesh and bones to the renderer; the tests then change the
// pose or break the setup.
glm::mat4 LocalGlm(const Transform* t) {
  return glm::translate(glm::mat4(1), ToGlm(t->LocalPosition())) * glm::mat4_cast(ToGlm(t->LocalRotation())) *
         glm::scale(glm::mat4(1), ToGlm(t->LocalScale()));
}
// Each parent is multiplied on the left up to the root, so the last bone gives character * bone0 *
// bone1 * bone2.
glm::mat4 WorldGlm(const Transform* t) {
  return t->Parent() != nullptr ? WorldGlm(t->Parent()) * LocalGlm(t) : LocalGlm(t);
}

class SkinnedMeshRendererTest : public TestSupport::EngineFixture {
 protected:
  // A character: root (holding the renderer) with a chain of three bones, a mesh of `count` vertices
  // weighted over the bones, bind poses taken in the rest pose.
  void SetUp() override {
    EngineFixture::SetUp();
    character = SceneObject::Create("character");
    Transform* parent = character->GetTransform();
    for (int i = 0; i < 3; ++i) {
      auto bone = SceneObject::Create("bone" + std::to_string(i));
      bone->SetParent(parent->Owner());
      // The first bone sits at the character's origin and each later one a unit above its parent,
      // so at rest they stand at heights 0, 1 and 2.
      bone->GetTransform()->SetLocalPosition({0, i == 0 ? 0.0f : 1.0f, 0});
      bones.push_back(bone->GetTransform());
      parent = bone->GetTransform();
    }
    // Away from the origin and turned, a step that mixes up world space and the renderer's space
    // shows as an error.
    character->GetTransform()->SetPositionAndRotation({2, 0, 1}, Quaternion::Euler(0, 30, 0));
    mesh = std::make_shared<Mesh>("body");
    GlmOracle::Samples samples;
    std::vector<Vector3> vertices, normals;
    std::vector<Engine::Vector4> tangents;
    std::vector<BoneWeight> weights;
    for (int v = 0; v < 40; ++v) {
      vertices.push_back(samples.Vector(2));
      normals.push_back(samples.Vector().Normalized());
      // The sign in w alternates, so a bake that loses or fixes it fails on half of the vertices.
      tangents.push_back(Engine::Vector4(samples.Vector().Normalized(), v % 2 ? 1.0f : -1.0f));
      // The second weight is drawn from what the first leaves, so the third is not negative and
      // the sum is one: 0.5 and 0.25 leave 0.25.
      float a = samples.Uniform(0, 1), b = samples.Uniform(0, 1 - a);
      // Vertex 4 names bones 1, 2 and 0; the fourth slot has no weight.
      weights.push_back({v % 3, (v + 1) % 3, (v + 2) % 3, 0, a, b, 1 - a - b, 0});
    }
    ASSERT_TRUE(mesh->SetVertices(vertices));
    ASSERT_TRUE(mesh->SetNormals(normals));
    ASSERT_TRUE(mesh->SetTangents(tangents));
    ASSERT_TRUE(mesh->SetBoneWeights(weights));
    ASSERT_TRUE(mesh->SetBindposes(RestBindposes()));
    renderer = character->AddComponent<SkinnedMeshRenderer>();
    renderer->SetSharedMesh(mesh);
    renderer->SetBones(bones);
    renderer->SetRootBone(bones[0]);
  }

  // Bind poses as the engine defines them: the mesh's space (the renderer's object) to each bone's.
  std::vector<Matrix4x4> RestBindposes() const {
    std::vector<Matrix4x4> bindposes;
    // The order must be that of the bones, since one index in the weights picks both the bone and
    // its bind pose.
    for (Transform* bone : bones)
      bindposes.push_back(bone->WorldToLocalMatrix() * character->GetTransform()->LocalToWorldMatrix());
    return bindposes;
  }

  Handle<SceneObject> character;
  // These pointers do not own the transforms; once a bone's object is destroyed, its entry must
  // not be followed.
  std::vector<Transform*> bones;
  std::shared_ptr<Mesh> mesh;
  SkinnedMeshRenderer* renderer = nullptr;
};

TEST_F(SkinnedMeshRendererTest, BakeMatchesLinearBlendSkinningComputedWithGlm) {
  bones[1]->SetLocalRotation(Quaternion::Euler(40, 0, 10));
  bones[2]->SetLocalRotation(Quaternion::Euler(0, 70, -25));
  bones[2]->SetLocalScale({1.5f, 1, 1});
  character->GetTransform()->SetLocalScale({2, 2, 2});  // world scale stays in the bake
  Mesh baked;
  ASSERT_TRUE(renderer->BakeMesh(baked));

  // The bake's space: the renderer's position and rotation taken out, its scale kept.
  const Transform* own = character->GetTransform();
  glm::mat4 space = glm::inverse(glm::translate(glm::mat4(1), ToGlm(own->Position())) * glm::mat4_cast(ToGlm(own->Rotation())));
  std::vector<glm::mat4> skin;
  // Read from the right: mesh to bone at rest, bone to world as posed now, world to the space of
  // the bake.
  for (std::size_t i = 0; i < bones.size(); ++i) skin.push_back(space * WorldGlm(bones[i]) * ToGlm(mesh->Bindposes()[i]));
  ASSERT_EQ(baked.VertexCount(), mesh->VertexCount());
  for (int v = 0; v < mesh->VertexCount(); ++v) {
    const BoneWeight& w = mesh->BoneWeights()[v];
    glm::vec3 p(0), n(0), t(0);
    for (int slot = 0; slot < 4; ++slot) {
      const glm::mat4& m = skin[w.Index(slot)];
      p += w.Weight(slot) * glm::vec3(m * glm::vec4(ToGlm(mesh->Vertices()[v]), 1));
      // The fourth component is 0 for directions and 1 for points, so translation moves the
      // vertices but not normals or tangents. Normals use the same matrix as the points, not an
      // inverse transpose.
      n += w.Weight(slot) * glm::vec3(m * glm::vec4(ToGlm(mesh->Normals()[v]), 0));
      t += w.Weight(slot) * glm::vec3(m * glm::vec4(ToGlm(mesh->Tangents()[v].XYZ()), 0));
    }
    EXPECT_TRUE(Near(baked.Vertices()[v], p, 1e-3f)) << v;
    // Blending and the character's scale of 2 change the length of the sum, so it is normalized
    // before it is compared with the bake's unit normal.
    EXPECT_TRUE(Near(baked.Normals()[v], glm::normalize(n), 1e-3f)) << v;
    EXPECT_TRUE(Near(baked.Tangents()[v].XYZ(), glm::normalize(t), 1e-3f)) << v;
    EXPECT_EQ(baked.Tangents()[v].w, mesh->Tangents()[v].w);
  }
  EXPECT_EQ(baked.BoneWeights(), mesh->BoneWeights());
  // The bounds must be those of the posed vertices, not a copy of the mesh's own.
  EXPECT_EQ(baked.GetBounds(), Engine::Bounds::FromPoints(baked.Vertices().data(), baked.Vertices().size()));
}

TEST_F(SkinnedMeshRendererTest, TheRestPoseBakesTheMeshUnmovedInTheRenderersSpace) {
  Mesh baked;
  ASSERT_TRUE(renderer->BakeMesh(baked));
  // At rest each bone's matrix cancels its bind pose, so every vertex returns to its place
  // whatever its weights.
  for (int v = 0; v < mesh->VertexCount(); ++v) EXPECT_TRUE(Near(baked.Vertices()[v], mesh->Vertices()[v], 1e-4f));
}

TEST_F(SkinnedMeshRendererTest, BonesBeyondTheSkeletonOrGoneAreRefused) {
  Mesh out("out");
  // One vertex marks the target: a refused bake leaves the count at 1, where a finished one would
  // make it 40.
  ASSERT_TRUE(out.SetVertices({{9, 9, 9}}));
  // Two bones for three bind poses: weights naming bone 2 cannot be posed.
  renderer->SetBones({bones[0], bones[1]});
  EXPECT_FALSE(renderer->BakeMesh(out));
  EXPECT_EQ(CountLogged(LogLevel::Error, "names bone 2 of 2"), 1);
  // Three bones for two bind poses: the same.
  renderer->SetBones(bones);
  auto bindposes = mesh->Bindposes();
  bindposes.pop_back();
  ASSERT_TRUE(mesh->SetBindposes(bindposes));
  EXPECT_FALSE(renderer->BakeMesh(out));
  EXPECT_EQ(out.VertexCount(), 1);  // untouched
  // The full set is put back so that the next refusal comes from the missing bone alone. It has to
  // happen before the bone is destroyed, because the calculation reads all three.
  ASSERT_TRUE(mesh->SetBindposes(RestBindposes()));
  SceneObject::DestroyNow(bones[2]->Owner());
  // The slot stays and reads as null, so the indices of the other bones do not shift.
  EXPECT_EQ(renderer->Bones()[2], nullptr);
  EXPECT_FALSE(renderer->BakeMesh(out));
  EXPECT_EQ(CountLogged(LogLevel::Error, "bone 2 is gone"), 1);
  renderer->SetSharedMesh(nullptr);
  EXPECT_FALSE(renderer->BakeMesh(out));
  EXPECT_EQ(out.VertexCount(), 1);
}

TEST_F(SkinnedMeshRendererTest, WorldBoundsFollowTheRootBone) {
  renderer->SetLocalBounds(Engine::Bounds({0, 1, 0}, {2, 2, 2}));
  Engine::Bounds world = renderer->WorldBounds();
  Engine::Bounds expected = renderer->LocalBounds().Transformed(bones[0]->LocalToWorldMatrix());
  EXPECT_TRUE(Near(world.center, expected.center));
  bones[0]->SetLocalPosition({0, 5, 0});
  // The bone now stands at height 5 and the bounds are centred 1 above it, which gives 6; the
  // character itself is at height 0.
  EXPECT_NEAR(renderer->WorldBounds().center.y, 6, 1e-4f);
  renderer->SetRootBone(nullptr);  // measured in the renderer's own space
  EXPECT_NEAR(renderer->WorldBounds().center.y, 1, 1e-4f);
}

}  // namespace
