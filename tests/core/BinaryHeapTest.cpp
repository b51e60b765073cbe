// The binary heap's order, its tie rules and its empty-heap error, on path nodes.
#include "core/BinaryHeap.h"

#include "core/PathNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Core::BinaryHeap;
using Core::PathNode;

// Nodes labelled by their x, with the given costs.
std::deque<PathNode> Nodes(const std::vector<int>& costs) {
  std::deque<PathNode> nodes;
  for (int cost : costs) {
    PathNode& node = nodes.emplace_back();
    node.x = static_cast<int>(nodes.size()) - 1;
    node.CostF = cost;
  }
  return nodes;
}

TEST(BinaryHeapTest, PopsInCostOrderAndByTheTieRules) {
  struct Case {
    std::vector<int> costs;     // inserted in this order; node i has label i
    std::vector<int> expected;  // labels in pop order
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6}},
      {{5, 3, 8, 1}, {3, 1, 0, 2}},
      // Equal costs: an inserted node rises above an equal parent, a sift-down goes below an equal child.
      {{4, 4, 4}, {2, 0, 1}},
      // Equal children: the sift-down takes the right one.
      {{0, 1, 1, 5}, {0, 2, 1, 3}},
  };
  for (const Case& c : cases) {
    auto nodes = Nodes(c.costs);
    BinaryHeap<PathNode> heap(4);
    for (PathNode& node : nodes) heap.Insert(&node);
    EXPECT_EQ(heap.Count(), static_cast<int>(c.costs.size()));
    std::vector<int> popped;
    while (heap.Count() > 0) {
      PathNode* root = heap.PeekRoot();
      EXPECT_EQ(heap.PopRoot(), root);
      popped.push_back(root->x);
    }
    EXPECT_EQ(popped, c.expected) << "costs starting " << c.costs.front();
  }
}

TEST(BinaryHeapTest, MixedInsertsAndPopsAlwaysPopTheCheapest) {
  std::mt19937 random(20);
  std::uniform_int_distribution<int> cost(0, 30);
  std::deque<PathNode> nodes;
  std::vector<int> held;  // costs in the heap
  BinaryHeap<PathNode> heap(0);
  for (int round = 0; round < 2000; ++round) {
    if (held.empty() || random() % 3 != 0) {
      PathNode& node = nodes.emplace_back();
      node.CostF = cost(random);
      heap.Insert(&node);
      held.push_back(node.CostF);
    } else {
      auto cheapest = std::min_element(held.begin(), held.end());
      ASSERT_EQ(heap.PopRoot()->CostF, *cheapest);
      held.erase(cheapest);
    }
    ASSERT_EQ(heap.Count(), static_cast<int>(held.size()));
  }
}

TEST(BinaryHeapTest, EmptyHeapRefusesPeekAndPop) {
  auto nodes = Nodes({3, 1});
  BinaryHeap<PathNode> heap(2);
  for (PathNode& node : nodes) heap.Insert(&node);
  heap.Clear();
  EXPECT_EQ(heap.Count(), 0);
  for (int call = 0; call < 2; ++call) {
    try {
      call == 0 ? heap.PopRoot() : heap.PeekRoot();
      ADD_FAILURE() << "no error from an empty heap";
    } catch (const std::logic_error& error) {
      EXPECT_EQ(std::string(error.what()), "Empty heap.");
    }
  }
  heap.Insert(&nodes[0]);
  EXPECT_EQ(heap.PopRoot(), &nodes[0]);
}

}  // namespace
