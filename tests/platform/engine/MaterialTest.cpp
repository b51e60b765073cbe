// Materials: properties by name and by id, declared by the shader or set, the supported flag, snapshots.
#include "platform/engine/Material.h"

#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"

namespace {

using Engine::Material;
using Engine::Shader;

using MaterialTest = TestSupport::EngineFixture;

// A property exists once the shader declares it or a setter stores it. Names and ids address the
// same entry, so a value written through one is read back through the other.
TEST_F(MaterialTest, PropertiesByIdReachTheSameValuesAsByName) {
  auto shader = std::make_shared<Shader>("Mobile/Bloom", std::vector<std::string>{"_Threshold"},
                                         std::vector<std::string>{}, std::vector<std::string>{"p0"});
  Material material(shader);
  int threshold = Shader::PropertyToID("_Threshold");
  int tint = Shader::PropertyToID("_Tint");
  EXPECT_TRUE(material.HasProperty(threshold));  // declared by the shader
  EXPECT_FALSE(material.HasProperty(tint));
  material.SetFloat(threshold, 0.25f);
  EXPECT_EQ(material.GetFloat("_Threshold"), 0.25f);
  material.SetColor(tint, {1, 0.5f, 0, 1});
  EXPECT_TRUE(material.HasProperty("_Tint"));
  material.SetVector("_Offsets", {1, 2, 3, 4});
  EXPECT_EQ(material.GetVector(Shader::PropertyToID("_Offsets")), (Engine::Vector4{1, 2, 3, 4}));
  // Reading a property that was never set gives a default: a zero vector here, but the identity
  // for a matrix, not a zero one.
  EXPECT_EQ(material.GetVector("_None"), Engine::Vector4{});
  EXPECT_EQ(material.GetMatrix("_None"), Engine::Matrix4x4::Identity());
  // Id 0 stands for no property, even on a material that already holds several values.
  EXPECT_FALSE(material.HasProperty(0));
}

// The flag is read through the shared shader each time it is asked for, so switching the shader
// off after the material was built shows at once. A material without a shader is unsupported.
TEST_F(MaterialTest, SupportedNeedsAShaderTheDeviceRuns) {
  auto shader = std::make_shared<Shader>();
  Material material(shader);
  EXPECT_TRUE(material.IsSupported());
  shader->SetSupported(false);
  EXPECT_FALSE(material.IsSupported());
  EXPECT_FALSE(Material().IsSupported());
}

TEST_F(MaterialTest, ASnapshotCopiesShaderKeywordsAndValues) {
  auto shader = std::make_shared<Shader>("Unlit", std::vector<std::string>{}, std::vector<std::string>{},
                                         std::vector<std::string>{});
  Material material(shader);
  material.SetName("ground");
  material.EnableKeyword("PLANE_REFLECTION");
  material.SetFloat("_Glow", 2);
  // The pixel data must match the size: 4 x 4 pixels at 4 bytes each make 64.
  auto texture = std::make_shared<Engine::Texture>("ref", 4, 4, "RGBA32", std::vector<std::uint8_t>(64));
  material.SetTexture("_Ref", texture);
  // A texture set to null still gets an entry in the snapshot, with id 0, so at("_Empty") below
  // finds the key and does not throw.
  material.SetTexture("_Empty", nullptr);
  Engine::MaterialSnapshot snapshot = material.Snapshot();
  EXPECT_EQ(snapshot.materialId, material.InstanceId());
  EXPECT_EQ(snapshot.name, "ground");
  EXPECT_EQ(snapshot.shader, "Unlit");
  EXPECT_EQ(snapshot.keywords, std::set<std::string>{"PLANE_REFLECTION"});
  EXPECT_EQ(snapshot.floats.at("_Glow"), 2);
  EXPECT_EQ(snapshot.textures.at("_Ref"), texture->InstanceId());
  EXPECT_EQ(snapshot.textures.at("_Empty"), 0);
  // The snapshot holds its own values, so a later change to the material must not reach it: it
  // keeps 2 while the material moves on to 3.
  material.SetFloat("_Glow", 3);
  EXPECT_EQ(snapshot.floats.at("_Glow"), 2);
}

}  // namespace
