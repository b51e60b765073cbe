// Baked crowd animation: frames baked by our skinning checked against a skinning computed with glm,
// frames shared by characters with the same mesh and clip, recycling, clip switches and restarts,
// guarded frame arithmetic, refusals, and the engine's lifetime by its user count.
#include "graphics/MorphAnimation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/MorphAnimationClip.h"
#include "graphics/MorphBehaviour.h"
#include "graphics/MorphEngine.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/MeshRenderer.h"
#include "tests/platform/engine/GlmOracle.h"
#include "tests/support/EngineFixture.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

using Core::MorphAnimation;
using Core::MorphAnimationClip;
using Core::MorphBehaviour;
using Core::MorphEngine;
using Engine::AnimationClip;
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
using Engine::WrapMode;
using GlmOracle::Near;
using GlmOracle::ToGlm;

constexpr double kStep = 0.125;  // one frame of an 8-frames-per-second clip, exact in binary

glm::mat4 LocalGlm(const Vector3& p, const Quaternion& q) {
  return glm::translate(glm::mat4(1), ToGlm(p)) * glm::mat4_cast(ToGlm(q));
}

class MorphAnimationTest : public TestSupport::EngineFixture {
 protected:
  // The arm's turn and the hips' height at frame f of a clip whose keys sit on every frame.
  static float ArmAngle(int f, float sign) { return sign * 20.0f * static_cast<float>(f + 1); }
  static float HipsHeight(int f) { return 1 + 0.25f * static_cast<float>(f); }

  // A clip of four frames at 8 per second: keys at 0, 0.125, ..., 0.5 s.
  static std::shared_ptr<AnimationClip> MakeClip(const std::string& name, float sign, WrapMode mode = WrapMode::Loop) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->SetFrameRate(8);
    clip->SetWrapMode(mode);
    Engine::TransformTrack hips{"hips", {}, {}, {}}, arm{"hips/arm", {}, {}, {}};
    for (int f = 0; f <= 4; ++f) {
      float t = static_cast<float>(f * kStep);
      hips.positions.push_back({t, {0, HipsHeight(f), 0}});
      arm.rotations.push_back({t, Quaternion::Euler(0, 0, ArmAngle(f, sign))});
    }
    arm.positions.push_back({0, {0, 1, 0}});
    clip->SetTrack(hips);
    clip->SetTrack(arm);
    return clip;
  }

  // A mesh of 12 vertices weighted over two bones (hips, arm), bind poses from the rest pose.
  static std::shared_ptr<Mesh> MakeBodyMesh(const std::string& name) {
    auto mesh = std::make_shared<Mesh>(name);
    GlmOracle::Samples samples;
    std::vector<Vector3> vertices, normals;
    std::vector<BoneWeight> weights;
    std::vector<Engine::Vector2> uv;
    for (int v = 0; v < 12; ++v) {
      vertices.push_back(samples.Vector(1) + Vector3{0, 1.5f, 0});
      normals.push_back(samples.Vector().Normalized());
      uv.push_back({0.1f * v, 0});
      float w = samples.Uniform(0, 1);
      weights.push_back({0, 1, 0, 0, w, 1 - w, 0, 0});
    }
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetUV(0, uv);
    std::vector<std::uint32_t> indices;
    for (std::uint32_t i = 0; i + 2 < 12; i += 3) indices.insert(indices.end(), {i, i + 1, i + 2});
    mesh->SetTriangles(indices, 0);
    mesh->SetBoneWeights(weights);
    // Rest pose: hips at (0, 1, 0) under the root, arm 1 above the hips; the body at the root.
    mesh->SetBindposes({Matrix4x4::Translate({0, -1, 0}), Matrix4x4::Translate({0, -2, 0})});
    return mesh;
  }

  struct Character {
    Handle<SceneObject> root;
    SkinnedMeshRenderer* smr;
    Engine::Animation* anim;
    Transform* hips;
    Transform* arm;
    MorphAnimation* morph;
  };
  // root (animation) -> body (skinned renderer), root -> hips -> arm (the skeleton, root bone hips).
  Character MakeCharacter(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<AnimationClip> clip,
                          const Vector3& at = {}, bool addMorph = true) {
    Character c{};
    c.root = SceneObject::Create(name);
    c.root->GetTransform()->SetPositionAndRotation(at, Quaternion::Euler(0, 45, 0));
    auto body = SceneObject::Create("body");
    body->SetParent(c.root.Get(), false);
    auto hips = SceneObject::Create("hips");
    hips->SetParent(c.root.Get(), false);
    hips->GetTransform()->SetLocalPosition({0, 1, 0});
    auto arm = SceneObject::Create("arm");
    arm->SetParent(hips.Get(), false);
    arm->GetTransform()->SetLocalPosition({0, 1, 0});
    c.hips = hips->GetTransform();
    c.arm = arm->GetTransform();
    c.smr = body->AddComponent<SkinnedMeshRenderer>();
    c.smr->SetSharedMesh(std::move(mesh));
    c.smr->SetBones({c.hips, c.arm});
    c.smr->SetRootBone(c.hips);
    c.smr->SetSharedMaterial(material);
    c.anim = c.root->AddComponent<Engine::Animation>();
    if (clip != nullptr) {
      c.anim->AddClip(clip, clip->Name());
      c.anim->SetClip(clip);
    }
    if (addMorph) c.morph = c.root->AddComponent<MorphAnimation>();
    return c;
  }

  // glm's linear-blend skinning of `mesh` at frame f of the clip, in the body's space (position and
  // rotation of the body removed; the character's scale is one while baking).
  static std::vector<glm::vec3> GlmFrame(const Character& c, const Mesh& mesh, int f, float sign) {
    glm::mat4 root = LocalGlm(c.root->GetTransform()->Position(), c.root->GetTransform()->Rotation());
    glm::mat4 hips = root * LocalGlm({0, HipsHeight(f), 0}, Quaternion::Identity());
    glm::mat4 arm = hips * LocalGlm({0, 1, 0}, Quaternion::Euler(0, 0, ArmAngle(f, sign)));
    glm::mat4 space = glm::inverse(root);  // the body sits at the root with no offset
    glm::mat4 skin[2] = {space * hips * ToGlm(mesh.Bindposes()[0]), space * arm * ToGlm(mesh.Bindposes()[1])};
    std::vector<glm::vec3> out;
    for (int v = 0; v < mesh.VertexCount(); ++v) {
      const BoneWeight& w = mesh.BoneWeights()[v];
      glm::vec4 p(ToGlm(mesh.Vertices()[v]), 1);
      out.push_back(glm::vec3(w.weight0 * (skin[w.boneIndex0] * p) + w.weight1 * (skin[w.boneIndex1] * p)));
    }
    return out;
  }

  static MorphBehaviour* BehaviourOf(const Character& c) {
    return MorphEngine::Instance()->GetMorphBehaviour(*c.morph);
  }
  static std::shared_ptr<Mesh> Shown(const Character& c) { return c.morph->Display()->SharedMesh(); }

  std::shared_ptr<Engine::Material> material = std::make_shared<Engine::Material>();
};

TEST_F(MorphAnimationTest, SetUpHidesTheSkeletonAndShowsAPlainRendererInItsPlace) {
  Character c = MakeCharacter("walker", MakeBodyMesh("body"), MakeClip("walk", 1));
  EXPECT_FALSE(c.smr->Enabled());
  EXPECT_FALSE(c.hips->Owner()->ActiveSelf());
  EXPECT_FALSE(c.anim->Enabled());
  EXPECT_EQ(c.anim->CullingType(), Engine::AnimationCullingType::BasedOnRenderers);
  Engine::MeshFilter* display = c.morph->Display();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->Owner()->Parent(), c.smr->Owner());
  EXPECT_EQ(display->Owner()->GetTransform()->LocalToWorldMatrix(), c.smr->Owner()->GetTransform()->LocalToWorldMatrix());
  EXPECT_EQ(display->SharedMesh(), c.smr->SharedMesh());
  EXPECT_EQ(display->Owner()->GetComponent<Engine::MeshRenderer>()->SharedMaterials(), c.smr->SharedMaterials());
  ASSERT_NE(MorphEngine::Instance(), nullptr);
  EXPECT_EQ(MorphEngine::Instance()->Owner()->Name(), "MorphEngine");
}

TEST_F(MorphAnimationTest, BakedFramesMatchASkinningComputedWithGlm) {
  auto mesh = MakeBodyMesh("body");
  Character c = MakeCharacter("walker", mesh, MakeClip("walk", 1), {3, 0, -2});
  c.root->GetTransform()->SetLocalScale({2, 2, 2});  // baked at scale one, restored after
  for (int step = 0; step < 6; ++step) {
    Engine::FrameDriver::Step(kStep);
    int f = step % 4;  // the first frame takes the clip at 0 s, then one frame per step, looping
    EXPECT_EQ(c.morph->NowFrame(), step) << step;
    std::shared_ptr<Mesh> shown = Shown(c);
    ASSERT_NE(shown, mesh);
    std::vector<glm::vec3> expected = GlmFrame(c, *mesh, f, 1);
    ASSERT_EQ(shown->VertexCount(), mesh->VertexCount());
    for (int v = 0; v < mesh->VertexCount(); ++v) EXPECT_TRUE(Near(shown->Vertices()[v], expected[v], 1e-4f)) << f << ":" << v;
    EXPECT_EQ(shown->Normals(), mesh->Normals());  // rest-pose normals
    EXPECT_TRUE(shown->BoneWeights().empty());
    EXPECT_TRUE(shown->Bindposes().empty());
    EXPECT_EQ(shown->GetTriangles(0), mesh->GetTriangles(0));
  }
  EXPECT_EQ(c.root->GetTransform()->LocalScale(), (Vector3{2, 2, 2}));
}

TEST_F(MorphAnimationTest, CharactersWithTheSameMeshAndClipShareFrames) {
  auto mesh = MakeBodyMesh("body");
  auto walk = MakeClip("walk", 1);
  Character a = MakeCharacter("a", mesh, walk, {0, 0, 0});
  Character b = MakeCharacter("b", mesh, walk, {5, 0, 0});
  Character other = MakeCharacter("other", mesh, MakeClip("run", -1), {0, 0, 5});
  Character elsewhere = MakeCharacter("elsewhere", MakeBodyMesh("another body"), walk, {5, 0, 5});
  Engine::FrameDriver::Step(kStep);
  EXPECT_EQ(BehaviourOf(a), BehaviourOf(b));
  EXPECT_EQ(BehaviourOf(a), BehaviourOf(other));
  EXPECT_NE(BehaviourOf(a), BehaviourOf(elsewhere));
  EXPECT_EQ(BehaviourOf(a)->Clips().size(), 2u);
  EXPECT_EQ(BehaviourOf(a)->AnimationCount(), 3u);
  EXPECT_EQ(Shown(a), Shown(b));      // one baked frame mesh for both
  EXPECT_NE(Shown(a), Shown(other));  // another clip bakes its own
  EXPECT_NE(Shown(a), Shown(elsewhere));
  const MorphAnimationClip& shared = *BehaviourOf(a)->Clips()[0];
  EXPECT_EQ(shared.NameHash(), walk->InstanceId());
  EXPECT_EQ(shared.RefCount(), 2);
  EXPECT_TRUE(shared.IsBaked(0));
  EXPECT_FALSE(shared.IsBaked(1));
  // The other clip's frame differs in pose: its arm turns the other way.
  EXPECT_NE(Shown(a)->Vertices(), Shown(other)->Vertices());
}

TEST_F(MorphAnimationTest, FramesNoOneAskedForReturnToThePoolAndAreReusedWithoutBaking) {
  auto mesh = MakeBodyMesh("body");
  Character c = MakeCharacter("walker", mesh, MakeClip("walk", 1));
  Engine::FrameDriver::Step(kStep);  // frame 0
  std::shared_ptr<Mesh> only = Shown(c);
  MorphBehaviour* behaviour = BehaviourOf(c);
  const MorphAnimationClip& clip = *behaviour->Clips()[0];
  // Each pass recycles the frame left behind before drawing, so one character needs one mesh only.
  Engine::FrameDriver::Step(kStep);  // frame 1
  EXPECT_EQ(clip.FrameMesh(0), nullptr);
  EXPECT_TRUE(clip.IsBaked(0));
  EXPECT_EQ(clip.FrameMesh(1), only);
  EXPECT_TRUE(behaviour->Recycles().empty());
  Engine::FrameDriver::StepFrames(3, kStep);  // frames 2, 3 and 0 again: positions copied, no bake
  EXPECT_EQ(c.morph->NowFrame(), 4);
  EXPECT_EQ(Shown(c), only);
  std::vector<glm::vec3> expected = GlmFrame(c, *mesh, 0, 1);
  for (int v = 0; v < mesh->VertexCount(); ++v) EXPECT_TRUE(Near(Shown(c)->Vertices()[v], expected[v], 1e-4f));
  EXPECT_EQ(Shown(c)->GetTriangles(0), mesh->GetTriangles(0));  // a pooled mesh keeps the topology

  // An inactive display is neither advanced nor drawn, and its frame goes to the pool.
  c.morph->Display()->Owner()->SetActive(false);
  float time = c.morph->PlayTime();
  Engine::FrameDriver::Step(kStep);
  EXPECT_EQ(c.morph->PlayTime(), time);
  EXPECT_EQ(clip.FrameMesh(0), nullptr);
  ASSERT_EQ(behaviour->Recycles().size(), 1u);
  EXPECT_EQ(behaviour->Recycles()[0], only);
}

TEST_F(MorphAnimationTest, AClipSwitchOrARestartShowsTheNewFrameEvenAtTheSameNumber) {
  auto mesh = MakeBodyMesh("body");
  auto walk = MakeClip("walk", 1), run = MakeClip("run", -1);
  Character c = MakeCharacter("walker", mesh, walk);
  c.anim->AddClip(run, "run");
  Engine::FrameDriver::Step(kStep);
  ASSERT_EQ(c.morph->NowFrame(), 0);
  c.anim->SetClip(run);  // frame 0 again, of another clip
  Engine::FrameDriver::Step(kStep);
  EXPECT_EQ(c.morph->NextFrame(), 0);
  std::vector<glm::vec3> expected = GlmFrame(c, *mesh, 0, -1);
  for (int v = 0; v < mesh->VertexCount(); ++v) EXPECT_TRUE(Near(Shown(c)->Vertices()[v], expected[v], 1e-4f));
  EXPECT_EQ(BehaviourOf(c)->Clips()[0]->RefCount(), 0);  // walk's count went down
  EXPECT_EQ(BehaviourOf(c)->Clips()[1]->RefCount(), 1);

  // A switch starts at StartTime without the frame's delta; StartTime is then spent.
  c.morph->SetStartTime(0.25f);
  c.anim->SetClip(walk);
  Engine::FrameDriver::Step(kStep);
  EXPECT_EQ(c.morph->PlayTime(), 0.25f);
  EXPECT_EQ(c.morph->NowFrame(), 2);
  EXPECT_EQ(c.morph->StartTime(), 0);
  Engine::FrameDriver::Step(kStep);
  EXPECT_EQ(c.morph->NowFrame(), 3);

  // Enabling again restarts the clip and draws its first frame afresh.
  c.morph->SetEnabled(false);
  c.morph->SetEnabled(true);
  EXPECT_EQ(c.morph->PlayTime(), 0);
  EXPECT_EQ(c.morph->NowFrame(), -1);
  Engine::FrameDriver::Step(kStep);
  EXPECT_EQ(c.morph->PlayTime(), 0.125f);
  EXPECT_EQ(c.morph->NowFrame(), 1);
}

TEST_F(MorphAnimationTest, FrameArithmeticIsGuarded) {
  auto mesh = MakeBodyMesh("body");
  auto pool = std::make_shared<Core::MorphMeshPool>();
  auto clipOf = [&](float length, float fps, WrapMode mode) {
    AnimationClip c("c");
    c.SetLength(length);
    c.SetFrameRate(fps);
    c.SetWrapMode(mode);
    return MorphAnimationClip(mesh, c, pool);
  };
  MorphAnimationClip once = clipOf(0.5f, 8, WrapMode::Once);
  MorphAnimationClip loop = clipOf(0.5f, 8, WrapMode::Loop);
  EXPECT_EQ(once.TotulFrames(), 4);
  EXPECT_TRUE(once.IsOnce());
  EXPECT_FALSE(loop.IsOnce());
  struct Case { float time; int onceFrame, loopFrame; };
  const Case cases[] = {{0, 0, 0}, {0.2f, 1, 1}, {0.5f, 3, 4}, {9, 3, 72}, {-1, 0, 0}, {NAN, 0, 0}, {1e30f, 3, INT32_MAX}};
  for (const Case& c : cases) {
    EXPECT_EQ(once.TimeToFrame(c.time), c.onceFrame) << c.time;
    EXPECT_EQ(loop.TimeToFrame(c.time), c.loopFrame) << c.time;
  }
  // No frames: one frame at 0 s. Too many: cut at 32,767. Each logged.
  EXPECT_EQ(clipOf(0, 30, WrapMode::Loop).TotulFrames(), 1);
  EXPECT_EQ(clipOf(5000, 30, WrapMode::Loop).TotulFrames(), MorphAnimationClip::kMaxFrames);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "has no frame"), 1);
  EXPECT_EQ(CountLogged(LogLevel::Error, "only the first 32767 are used"), 1);
  // Frame numbers outside the clip, negative ones included, wrap into it.
  loop.OrderFrame(-1);
  loop.OrderFrame(INT32_MAX);
  EXPECT_EQ(loop.FrameMesh(-5), nullptr);
  loop.RecycleMesh();
  loop.Dispose();
  EXPECT_EQ(loop.FrameMesh(2), nullptr);
}

TEST_F(MorphAnimationTest, CharactersMissingTheirPartsAreRefused) {
  auto noAnimation = SceneObject::Create("no animation");
  auto body = SceneObject::Create("body");
  body->SetParent(noAnimation.Get());
  body->AddComponent<SkinnedMeshRenderer>()->SetSharedMesh(MakeBodyMesh("body"));
  auto* refused = noAnimation->AddComponent<MorphAnimation>();
  EXPECT_FALSE(refused->Enabled());
  EXPECT_EQ(CountLogged(LogLevel::Error, "needs a legacy animation component"), 1);
  Character noSkin = MakeCharacter("no skin", nullptr, MakeClip("walk", 1));
  EXPECT_FALSE(noSkin.morph->Enabled());
  EXPECT_EQ(CountLogged(LogLevel::Error, "needs a skinned mesh renderer with a mesh"), 1);
  Engine::FrameDriver::Step(kStep);  // nothing to drive, nothing breaks
  EXPECT_EQ(MorphEngine::Instance(), nullptr);
}

TEST_F(MorphAnimationTest, TheLastReleaseDestroysTheEngineWithItsCharactersComponents) {
  auto mesh = MakeBodyMesh("body");
  Character a = MakeCharacter("a", mesh, MakeClip("walk", 1));
  MorphEngine* engine = MorphEngine::Instance();
  engine->Retain();
  engine->Retain();
  Engine::FrameDriver::Step(kStep);
  engine->Release();
  Engine::FrameDriver::Step(kStep);
  ASSERT_EQ(MorphEngine::Instance(), engine);
  Handle<MorphBehaviour> behaviour(BehaviourOf(a));
  Handle<MorphAnimation> morph(a.morph);
  engine->Release();
  Engine::FrameDriver::Step(kStep);  // destroyed at the frame's end: engine, behaviour, then the character's component
  EXPECT_EQ(MorphEngine::Instance(), nullptr);
  EXPECT_FALSE(behaviour);
  EXPECT_FALSE(morph);
  EXPECT_FALSE(a.root->ActiveSelf());  // the character is deactivated
  EXPECT_EQ(a.anim->Clip(), nullptr);
  EXPECT_NE(SceneObject::Find("MorphEngine"), nullptr);  // the object stays
  // The next character to wake makes a new engine.
  Character b = MakeCharacter("b", mesh, MakeClip("walk", 1));
  ASSERT_NE(MorphEngine::Instance(), nullptr);
  EXPECT_NE(MorphEngine::Instance(), engine);
  Engine::FrameDriver::Step(kStep);
  EXPECT_NE(Shown(b), mesh);
}

TEST_F(MorphAnimationTest, ACharacterDestroyedAfterItsBehaviourDoesNotTouchIt) {
  Character a = MakeCharacter("a", MakeBodyMesh("body"), MakeClip("walk", 1));
  Engine::FrameDriver::Step(kStep);
  SceneObject::DestroyNow(BehaviourOf(a));  // its characters' components go at the frame's end
  SceneObject::DestroyNow(a.morph);         // but this one goes first, with its behaviour already gone
  Engine::FrameDriver::Step(kStep);
  EXPECT_FALSE(a.root->ActiveSelf());
}

}  // namespace
