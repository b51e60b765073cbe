// The manifest's dependency lists: direct, all (dependencies first, each once), cycles, unknown bundles.
#include "platform/engine/AssetBundleManifest.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

TEST(AssetBundleManifestTest, AllDependenciesListEachBundleOnceAfterItsOwnDependencies) {
  // a -> b, c; b -> d; c -> d, e; e -> c (a cycle); d -> (none); f -> a
  Engine::AssetBundleManifest manifest({"a", "b", "c", "d", "e", "f"},
                                       {{1, 2}, {3}, {3, 4}, {}, {2}, {0, 99}});
  EXPECT_EQ(manifest.GetDirectDependencies("a"), (Names{"b", "c"}));
  EXPECT_EQ(manifest.GetDirectDependencies("f"), (Names{"a"}));  // an index out of range is dropped
  EXPECT_EQ(manifest.GetAllDependencies("a"), (Names{"d", "b", "e", "c"}));
  EXPECT_EQ(manifest.GetAllDependencies("e"), (Names{"d", "c"}));  // the cycle ends at e itself
  EXPECT_EQ(manifest.GetAllDependencies("d"), Names{});
  EXPECT_EQ(manifest.GetAllDependencies("unknown"), Names{});
  EXPECT_EQ(manifest.GetAllDependencies("f"), (Names{"d", "b", "e", "c", "a"}));
  EXPECT_EQ(manifest.GetAllAssetBundles().size(), 6u);
}

TEST(AssetBundleManifestTest, AChainDeeperThanTheStackIsWalked) {
  const int depth = 100000;
  Names names;
  std::vector<std::vector<int>> dependencies;
  for (int i = 0; i < depth; ++i) {
    names.push_back("b" + std::to_string(i));
    dependencies.push_back(i + 1 < depth ? std::vector<int>{i + 1} : std::vector<int>{});
  }
  Engine::AssetBundleManifest manifest(names, dependencies);
  auto all = manifest.GetAllDependencies("b0");
  ASSERT_EQ(all.size(), static_cast<std::size_t>(depth - 1));
  EXPECT_EQ(all.front(), "b99999");
  EXPECT_EQ(all.back(), "b1");
}

}  // namespace
