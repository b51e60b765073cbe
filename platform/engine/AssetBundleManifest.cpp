// The bundle manifest's dependency lists.
#include "platform/engine/AssetBundleManifest.h"

#include <functional>

namespace Engine {

// Keeps bundle names and their dependency lists as parallel vectors and answers name queries by
// index. The constructor gives every bundle a list, empty when the input is shorter, and drops
// out-of-range indexes, so the getters subscript both vectors without checking again.
AssetBundleManifest::AssetBundleManifest(std::vector<std::string> bundles, std::vector<std::vector<int>> dependencies)
    : Asset(AssetKind::BundleManifest), bundles_(std::move(bundles)) {
  dependencies_.resize(bundles_.size());
  for (std::size_t i = 0; i < bundles_.size() && i < dependencies.size(); ++i)
    for (int dependency : dependencies[i])
      if (dependency >= 0 && static_cast<std::size_t>(dependency) < bundles_.size()) dependencies_[i].push_back(dependency);
}

int AssetBundleManifest::IndexOf(std::string_view bundle) const {
  // With duplicate names the first one wins.
  for (std::size_t i = 0; i < bundles_.size(); ++i)
    if (bundles_[i] == bundle) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
  std::vector<std::string> names;
  int at = IndexOf(bundle);
  if (at < 0) return names;
  for (int dependency : dependencies_[static_cast<std::size_t>(at)]) names.push_back(bundles_[static_cast<std::size_t>(dependency)]);
  return names;
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
  std::vector<std::string> names;
  int start = IndexOf(bundle);
  if (start < 0) return names;
  std::vector<bool> seen(bundles_.size(), false);
  seen[static_cast<std::size_t>(start)] = true;
  // Iterative depth-first walk (a manifest may be deep): a bundle is listed after its own dependencies.
  struct Frame {
    int bundle;
    std::size_t next;
  };
  std::vector<Frame> stack{{start, 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    const auto& direct = dependencies_[static_cast<std::size_t>(top.bundle)];
    if (top.next < direct.size()) {
      int dependency = direct[top.next++];
      if (!seen[static_cast<std::size_t>(dependency)]) {
        // Marking on push, not on pop, keeps a bundle from being stacked twice, which also ends
        // cycles.
        seen[static_cast<std::size_t>(dependency)] = true;
        // The push may reallocate the stack and leave top dangling, so top.next is advanced
        // beforehand and the loop restarts without touching top again.
        stack.push_back({dependency, 0});
      }
      continue;
    }
    // If A lists B and C, and B lists C, the result is C, B: C finishes first and is already seen
    // when A reaches it.
    if (top.bundle != start) names.push_back(bundles_[static_cast<std::size_t>(top.bundle)]);
    stack.pop_back();
  }
  return names;
}

}  // namespace Engine
