// Transforms in the scene tree: world poses composed through parents against glm, reparenting that keeps
// the world pose, and the moves and conversions built on them.
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include "platform/engine/SceneObject.h"
#include "tests/platform/engine/GlmOracle.h"
#include "tests/support/EngineFixture.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

using Engine::Handle;
using Engine::Matrix4x4;
using Engine::Quaternion;
using Engine::SceneObject;
using Engine::Space;
using Engine::Transform;
using Engine::Vector3;
using GlmOracle::Near;
using GlmOracle::SameRotation;
using GlmOracle::ToGlm;

class TransformTest : public TestSupport::EngineFixture {
 protected:
  // A chain root -> middle -> leaf with random local poses (uniform scales, so the world stays shear-free).
  struct Chain {
    Handle<SceneObject> root, middle, leaf;
  };
  // Each call draws on from the state of `samples`, so two chains built from the same source get
  // different poses. With `uniformScale` false each object gets a scale per axis, and rotation
  // between such scales can shear the world matrix.
  Chain MakeChain(GlmOracle::Samples& samples, bool uniformScale = true) {
    Chain c{SceneObject::Create("root"), SceneObject::Create("middle"), SceneObject::Create("leaf")};
    // Link first, pose second: the scene object's SetParent keeps the world pose by rewriting the
    // local one, so local values written before it would not stay as drawn.
    c.middle->SetParent(c.root.Get());
    c.leaf->SetParent(c.middle.Get());
    for (SceneObject* o : {c.root.Get(), c.middle.Get(), c.leaf.Get()}) {
      Transform* t = o->GetTransform();
      t->SetLocalPosition(samples.Vector());
      t->SetLocalRotation(samples.Rotation());
      float s = samples.Uniform(0.5f, 2);
      t->SetLocalScale(uniformScale ? Vector3{s, s, s} : samples.Scale());
    }
    return c;
  }
  // The expected local matrix, built by glm alone. With column vectors the rightmost factor acts
  // first: scale, then rotation, then translation.
  static glm::mat4 LocalGlm(const Transform* t) {
    return glm::translate(glm::mat4(1), ToGlm(t->LocalPosition())) * glm::mat4_cast(ToGlm(t->LocalRotation())) *
           glm::scale(glm::mat4(1), ToGlm(t->LocalScale()));
  }
};

TEST_F(TransformTest, WorldPoseComposesTheParentsLocalPoses) {
  GlmOracle::Samples samples;
  for (bool uniform : {true, false}) {
    Chain c = MakeChain(samples, uniform);
    Transform* root = c.root->GetTransform();
    Transform* middle = c.middle->GetTransform();
    Transform* leaf = c.leaf->GetTransform();
    // Same order for the chain: a point in leaf space passes through the leaf's local matrix first
    // and the root's last.
    glm::mat4 world = LocalGlm(root) * LocalGlm(middle) * LocalGlm(leaf);
    EXPECT_TRUE(Near(leaf->LocalToWorldMatrix(), world, 1e-3f));
    EXPECT_TRUE(Near(leaf->WorldToLocalMatrix(), glm::inverse(world), 1e-3f));
    // glm stores columns, so world[3] is the translation column.
    EXPECT_TRUE(Near(leaf->Position(), glm::vec3(world[3]), 1e-3f));
    // World rotation is the product of the local rotations with scale left out. In the pass with
    // uneven scales the matrix may be sheared and holds no plain rotation to compare with, hence
    // the quaternions.
    EXPECT_TRUE(SameRotation(leaf->Rotation(), ToGlm(root->LocalRotation()) * ToGlm(middle->LocalRotation()) *
                                                   ToGlm(leaf->LocalRotation())));
    Vector3 p = samples.Vector();
    // w = 1 lets the translation act on a point; the vector check below uses w = 0, which drops it
    // but keeps rotation and scale.
    EXPECT_TRUE(Near(leaf->TransformPoint(p), glm::vec3(world * glm::vec4(ToGlm(p), 1)), 1e-3f));
    EXPECT_TRUE(Near(leaf->InverseTransformPoint(leaf->TransformPoint(p)), p, 1e-3f));
    EXPECT_TRUE(Near(leaf->TransformVector(p), glm::vec3(world * glm::vec4(ToGlm(p), 0)), 1e-3f));
    // A direction is only rotated: its length stays the same although the chain is scaled.
    EXPECT_NEAR(leaf->TransformDirection(p).Magnitude(), p.Magnitude(), 1e-3f);
    EXPECT_TRUE(Near(leaf->InverseTransformDirection(leaf->TransformDirection(p)), p, 1e-3f));
    EXPECT_TRUE(Near(leaf->Forward(), leaf->Rotation() * Vector3::Forward(), 1e-6f));
    EXPECT_EQ(leaf->Root(), root);
    EXPECT_TRUE(leaf->IsChildOf(middle));
    EXPECT_FALSE(middle->IsChildOf(leaf));
  }
}

// The leaf sits under two rotated and scaled parents, so a world value has to be converted into a
// local one before it is stored. Reading the world value back shows that the conversion undoes the
// whole chain.
TEST_F(TransformTest, WorldSettersInvertTheParentChain) {
  GlmOracle::Samples samples;
  Chain c = MakeChain(samples);
  Transform* leaf = c.leaf->GetTransform();
  Vector3 position{3, -2, 7};
  Quaternion rotation = Quaternion::Euler(10, 20, 30);
  leaf->SetPositionAndRotation(position, rotation);
  EXPECT_TRUE(Near(leaf->Position(), position, 1e-3f));
  EXPECT_TRUE(SameRotation(leaf->Rotation(), ToGlm(rotation)));
  // A world yaw of 90 degrees turns +Z to +X whatever the parents' rotations are.
  leaf->SetEulerAngles({0, 90, 0});
  EXPECT_TRUE(Near(leaf->Forward(), Vector3::Right(), 1e-4f));
  // Moving the parent moves the child at once: nothing is cached.
  Vector3 before = leaf->Position();
  // The root has no parent, so its local position is in world axes, and a shift of 1 along X
  // reaches the leaf unrotated and unscaled.
  c.root->GetTransform()->SetLocalPosition(c.root->GetTransform()->LocalPosition() + Vector3{1, 0, 0});
  EXPECT_TRUE(Near(leaf->Position(), before + Vector3{1, 0, 0}, 1e-3f));
}

// Uniform scales matter here: under them the leaf's world pose can be expressed again as position,
// rotation and scale below any of the parents used. A sheared pose could not.
TEST_F(TransformTest, ReparentingKeepsTheWorldPoseUnlessAskedToKeepTheLocalOne) {
  GlmOracle::Samples samples;
  Chain c = MakeChain(samples);
  auto other = SceneObject::Create("other");
  Transform* t = other->GetTransform();
  t->SetLocalPosition({5, 0, 0});
  t->SetLocalRotation(Quaternion::Euler(0, 45, 0));
  t->SetLocalScale({2, 2, 2});
  Transform* leaf = c.leaf->GetTransform();
  // Taken before the first move; both reparentings below are compared with this one matrix, so
  // drift from the first would show in the second too.
  Matrix4x4 world = leaf->LocalToWorldMatrix();

  c.leaf->SetParent(other.Get());  // the scene object's reparenting keeps the world pose
  EXPECT_EQ(leaf->Parent(), t);
  EXPECT_TRUE(Near(leaf->LocalToWorldMatrix(), ToGlm(world), 1e-3f));
  leaf->SetParent(nullptr);
  EXPECT_EQ(leaf->Parent(), nullptr);
  EXPECT_TRUE(Near(leaf->LocalToWorldMatrix(), ToGlm(world), 1e-3f));

  // Without a parent, the leaf's local position is also its world position.
  Vector3 local = leaf->LocalPosition();
  leaf->SetParent(t, false);  // keep the local pose instead
  EXPECT_EQ(leaf->LocalPosition(), local);
  // The same local numbers are now read through `other`: doubled, turned by 45 degrees about Y and
  // shifted by 5 along X, so the leaf moves in the world.
  EXPECT_TRUE(Near(leaf->Position(), t->TransformPoint(local), 1e-4f));

  // A cycle is refused and changes nothing.
  t->SetParent(leaf);
  // `t` is already the leaf's parent, so hanging it under the leaf would close a loop. It stays a
  // root with the leaf as its one child, and an index past that child gives null.
  EXPECT_EQ(t->Parent(), nullptr);
  EXPECT_EQ(t->ChildCount(), 1);
  EXPECT_EQ(t->GetChild(0), leaf);
  EXPECT_EQ(t->GetChild(1), nullptr);
}

TEST_F(TransformTest, LossyScaleOfARotatedScaledChain) {
  auto parent = SceneObject::Create("parent");
  auto child = SceneObject::Create("child");
  child->SetParent(parent.Get());
  parent->GetTransform()->SetLocalScale({2, 2, 2});
  parent->GetTransform()->SetLocalRotation(Quaternion::Euler(30, 60, 0));
  child->GetTransform()->SetLocalScale({1, 3, 0.5f});
  // The child has no rotation of its own and the parent scales all axes alike, so the parent's
  // turn does not mix the axes: 2*1, 2*3 and 2*0.5.
  EXPECT_TRUE(Near(child->GetTransform()->LossyScale(), Vector3{2, 6, 1}, 1e-4f));
}

TEST_F(TransformTest, MovesAndTurnsInOwnOrWorldAxes) {
  auto object = SceneObject::Create("mover");
  Transform* t = object->GetTransform();
  t->SetRotation(Quaternion::Euler(0, 90, 0));  // facing +X
  t->Translate({0, 0, 2});                      // forward in its own axes
  EXPECT_TRUE(Near(t->Position(), Vector3{2, 0, 0}, 1e-5f));
  t->Translate({0, 0, 2}, Space::World);
  EXPECT_TRUE(Near(t->Position(), Vector3{2, 0, 2}, 1e-5f));
  t->Rotate({90, 0, 0});  // pitch about its own right axis (world -Z): forward turns down
  EXPECT_TRUE(Near(t->Forward(), Vector3::Down(), 1e-5f));
  t->SetRotation(Quaternion::Euler(0, 90, 0));
  t->Rotate({90, 0, 0}, Space::World);  // about world +X: its forward (+X) stays
  EXPECT_TRUE(Near(t->Forward(), Vector3::Right(), 1e-5f));
  // A positive turn about +Y takes forward to right, so -90 brings the +X heading back to +Z.
  t->Rotate(Vector3::Up(), -90, Space::World);
  EXPECT_TRUE(Near(t->Forward(), Vector3::Forward(), 1e-5f));
  // The target is straight above (2, 0, 2), parallel to world up, so up cannot settle the roll;
  // only the forward axis is checked.
  t->LookAt({2, 5, 2});  // straight up from where it stands
  EXPECT_TRUE(Near(t->Forward(), Vector3::Up(), 1e-5f));
  // Resets to a known heading, so that the unchanged forward after the next call must be +Z.
  t->SetLocalEulerAngles({0, 0, 0});
  t->LookAt(t->Position());  // no direction: unchanged
  EXPECT_TRUE(Near(t->Forward(), Vector3::Forward(), 1e-6f));
}

TEST_F(TransformTest, FindFollowsChildNamesAndHandlesExpireWithTheObject) {
  GlmOracle::Samples samples;
  Chain c = MakeChain(samples);
  Transform* root = c.root->GetTransform();
  EXPECT_EQ(root->Find("middle/leaf"), c.leaf->GetTransform());
  EXPECT_EQ(root->Find("middle"), c.middle->GetTransform());
  // Each path part names a direct child of the object reached so far; a grandchild is not found by
  // its bare name.
  EXPECT_EQ(root->Find("leaf"), nullptr);
  EXPECT_EQ(root->Find("middle/nothing"), nullptr);
  EXPECT_EQ(c.leaf->GetTransform()->Owner(), c.leaf.Get());
  Handle<Transform> handle(c.leaf->GetTransform());
  ASSERT_TRUE(handle);
  // Destroying the middle object takes the leaf below it along, which expires the handle to the
  // leaf's transform, and removes the middle from the root's children, all without a frame step.
  SceneObject::DestroyNow(c.middle.Get());
  EXPECT_FALSE(handle);
  EXPECT_EQ(root->ChildCount(), 0);
}

}  // namespace
