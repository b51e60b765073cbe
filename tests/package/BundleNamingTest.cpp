// The shared naming rules: physical bundle names, asset names, the launcher's bundle rules, safe relative paths.
#include "package/BundleNaming.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Core::BundleNaming;

TEST(BundleNamingTest, PhysicalBundleNamesCutPackedFoldersAndLowerCase) {
  // Pairs of an asset path and the bundle file expected for it. The Role and Scenes rows keep two
  // segments; the UScenes rows keep three, or four when the third is textures. A `$` ends the
  // name, so Area$Tile gives area.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Role/Hero_01/Hero_01", "role/hero_01.bytes"},
      {"role/Hero_01/Deep/Hero", "role/hero_01.bytes"},  // the prefix ignores case
      {"UI/Login", "ui/login.bytes"},
      {"Effect/fire", "effect/fire.bytes"},
      {"Scenes/vru_login/vru_login_all", "scenes/vru_login.bytes"},
      {"UScenes/vru_maincity_2/textures/T1/x", "uscenes/vru_maincity_2/textures/t1.bytes"},
      {"UScenes/vru_maincity_2/Ground/x", "uscenes/vru_maincity_2/ground.bytes"},
      {"TileMap3D/Area$Tile", "tilemap3d/area.bytes"},
      {"Textures/Icons", "textures/icons.bytes"},
      {"Audio/SoundBanks/Main", "audio/soundbanks/main.bytes"},
      {"Ünï/Käse", "Ünï/käse.bytes"},  // only ASCII letters change
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(BundleNaming::GetPhysicalBundleUrl(path), expected) << path;
}

TEST(BundleNamingTest, AssetNamesAndTheLaunchersBundleRules) {
  EXPECT_EQ(BundleNaming::GetBundleAssetName("Role/Hero_01/Hero_01$Attack"), "Attack");
  EXPECT_EQ(BundleNaming::GetBundleAssetName("Effect/fire"), "fire");
  // The slash comes after the `$`, so the name starts after the slash: Sword, not Sub/Sword.
  EXPECT_EQ(BundleNaming::GetBundleAssetName("Icons/Items$Sub/Sword"), "Sword");
  EXPECT_EQ(BundleNaming::GetBundleAssetName("Single"), "Single");
  // The directory rule drops the last segment (b), while the path rule below keeps the whole path.
  EXPECT_EQ(BundleNaming::DirectoryBundleFile("Scenes/a/b"), "scenes/a.bytes");
  EXPECT_EQ(BundleNaming::PathBundleFile("Config/DomainConfig"), "config/domainconfig.bytes");
  EXPECT_EQ(BundleNaming::PluginsPath("Plinth-Demo.bytes"), "/plugins/plinth-demo.bytes");
  EXPECT_EQ(BundleNaming::PluginsPath(BundleNaming::MetadataImageFile(12)), "/plugins/aot_12.bytes");
  EXPECT_TRUE(BundleNaming::StartsWithIgnoreCase("Audio/Bank", "audio/"));
  // A text shorter than the prefix must give false, even though all its characters match.
  EXPECT_FALSE(BundleNaming::StartsWithIgnoreCase("Aud", "audio/"));
}

TEST(BundleNamingTest, OnlyRelativePathsOfPlainSegmentsAreSafe) {
  // Dots are refused only when they make up a whole segment, so x..y passes; .part~ is refused
  // only where a segment ends with it, so a/x.part~.bytes passes.
  for (const char* safe : {"a", "ui/login.bytes", "plugins/aot_0.bytes", "a/.hidden/b", "x..y/z", "x.part", "x.tmp",
                           "x.part~y/z", "part~", "a/x.part~.bytes"})
    EXPECT_TRUE(BundleNaming::IsSafeRelativePath(safe)) << safe;
  for (std::string unsafe : {"", "/etc/passwd", "a//b", "a/", "./a", "a/../b", "..", "a\\b", "c:/x", "a:b"})
    EXPECT_FALSE(BundleNaming::IsSafeRelativePath(unsafe)) << unsafe;
  // Names of partial downloads, in any segment: "x" and "x.part~" in one list would share a file.
  for (std::string unsafe : {"x.part~", "ui/login.bytes.part~", "a.part~/b", ".part~", "x.part~.part~"})
    EXPECT_FALSE(BundleNaming::IsSafeRelativePath(unsafe)) << unsafe;
  // The explicit length 3 keeps the NUL inside the string; built from the literal alone it would
  // be just "a", which is accepted.
  EXPECT_FALSE(BundleNaming::IsSafeRelativePath(std::string("a\0b", 3)));
  for (std::string unsafe : {"a\nb", "a\tb", "a\x1f", "a\x7f/b"}) EXPECT_FALSE(BundleNaming::IsSafeRelativePath(unsafe)) << unsafe;
}

}  // namespace
