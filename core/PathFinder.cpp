// A* search over the eight neighbours of a grid cell.
#include "core/PathFinder.h"

#include "core/Logger.h"
#include "core/NumberCast.h"
#include "core/PathFloyd.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <string>

namespace Core {
namespace {

constexpr int kBlockNodes = 1024;

// The integer part of 100 x the distance between two cells, in double precision; saturated, for a target far out
// of range.
int StepCost(int ax, int ay, int bx, int by) {
  const double dx = static_cast<double>(ax) - bx;
  const double dy = static_cast<double>(ay) - by;
  return SaturatingToInt(100.0 * std::sqrt(dx * dx + dy * dy));
}

struct Neighbour {
  int dx;
  int dy;
  int cost;
};

// The visiting order the paths depend on: dx = -1 with dy = -1, 0, 1; dx = 0 with dy = -1, 1; dx = 1 with
// dy = -1, 0, 1.
const Neighbour kNeighbours[8] = {
    {-1, -1, StepCost(0, 0, -1, -1)}, {-1, 0, StepCost(0, 0, -1, 0)}, {-1, 1, StepCost(0, 0, -1, 1)},
    {0, -1, StepCost(0, 0, 0, -1)},   {0, 1, StepCost(0, 0, 0, 1)},   {1, -1, StepCost(0, 0, 1, -1)},
    {1, 0, StepCost(0, 0, 1, 0)},     {1, 1, StepCost(0, 0, 1, 1)},
};

}  // namespace

PathFinder::PathFinder() : PathFinder(kDefaultMaxExpansions) {}

PathFinder::PathFinder(int maxExpansions)
    : pools(256, CallBackT<PathNode*>([this] { return NewNode(); }), nullptr,
            CallBack<PathNode*>([](PathNode* node) { node->Clear(); })),
      openHeap(512),
      maxExpansions(maxExpansions) {
  assert(maxExpansions >= 1);
  resoults.reserve(16);
}

PathNode* PathFinder::NewNode() {
  if (blocks.empty() || blockUsed == kBlockNodes) {
    blocks.push_back(std::make_unique<PathNode[]>(kBlockNodes));
    blockUsed = 0;
  }
  return &blocks.back()[blockUsed++];
}

PathNode* PathFinder::GetPooledNode(int x, int y) {
  if (PathNode* indexed = IndexDic.Find(x, y)) return indexed;
  return FreshNode(x, y);
}

PathNode* PathFinder::FreshNode(int x, int y) {
  PathNode* node = pools.Get();
  node->parent = nullptr;
  node->x = x;
  node->y = y;
  node->CostH = 0;
  node->CostG = 0;
  node->CostF = 0;
  node->IsOpen = false;
  node->IsClose = false;
  return node;
}

PathNode* PathFinder::FindNode(int hashCode) const {
  const auto key = static_cast<std::uint32_t>(hashCode);
  return IndexDic.Find(static_cast<int>(key >> 16), static_cast<int>(key & 0xFFFFu));
}

void PathFinder::Reset() {
  openHeap.Clear();
  resoults.clear();
  for (PathNode* node : IndexDic.Nodes()) pools.Release(node);
  IndexDic.Clear();
  if (Logger::isEditor)
    Logger::Log("ALL:" + std::to_string(pools.CountAll()) + " used:" + std::to_string(pools.CountActive()));
}

const std::vector<PathNode*>& PathFinder::FindPath(float startX, float startY, float endX, float endY,
                                                   const CallBackBool<int, int>& checkBarrierFunc) {
  return FindPath(startX, startY, endX, endY, checkBarrierFunc, checkBarrierFunc);
}

const std::vector<PathNode*>& PathFinder::FindPath(float startX, float startY, float endX, float endY,
                                                   const CallBackBool<int, int>& checkBarrierFunc,
                                                   const CallBackBool<int, int>& checkBarrierFunc2) {
  Reset();
  if (!checkBarrierFunc || !checkBarrierFunc2) {
    Logger::LogError("PathFinder.FindPath: no barrier predicate");
    return resoults;
  }
  const int firstX = SaturatingToInt(startX);
  const int firstY = SaturatingToInt(startY);
  if (!PathNode::InRange(firstX, firstY)) return resoults;
  const int targetX = SaturatingToInt(endX);
  const int targetY = SaturatingToInt(endY);

  PathNode* start = GetPooledNode(firstX, firstY);
  start->IsOpen = true;
  openHeap.Insert(start);
  IndexDic.Add(start);

  for (int expansions = 0; openHeap.Count() > 0; ++expansions) {
    if (expansions >= maxExpansions) {
      Logger::LogWarning("PathFinder.FindPath: gave up after " + std::to_string(maxExpansions) +
                         " expanded nodes");
      return resoults;
    }
    PathNode* e = openHeap.PopRoot();
    e->IsOpen = false;
    e->IsClose = true;

    if (e->x == endX && e->y == endY) {
      for (PathNode* node = e; node != nullptr; node = node->parent) resoults.push_back(node);
      std::reverse(resoults.begin(), resoults.end());
      PathFloyd::FloydOptimization(resoults, checkBarrierFunc2);
      return resoults;
    }

    bool changed = false;
    for (const Neighbour& step : kNeighbours) {
      const int nx = e->x + step.dx;
      const int ny = e->y + step.dy;
      if (!PathNode::InRange(nx, ny)) continue;
      PathNode* n = IndexDic.Find(nx, ny);
      if (checkBarrierFunc(nx, ny) || (n != nullptr && n->IsClose)) continue;
      const int g = PathNode::AddCosts(e->CostG, step.cost);
      if (n == nullptr) {
        // Taken from the pool only now that it will be opened, so no node is lost to the search.
        n = FreshNode(nx, ny);  // GetPooledNode's second half: the index was asked above
      } else if (!n->IsOpen || g >= n->CostG) {
        continue;
      }
      n->CostG = g;
      n->CostH = StepCost(nx, ny, targetX, targetY);
      n->parent = e;
      n->CalcCostF();
      changed = true;
      if (!n->IsOpen) {
        n->IsOpen = true;
        openHeap.Insert(n);
        IndexDic.Add(n);
      }
    }
    // No node has e as its parent: a node is expanded once per time it is opened, and this expansion opened or
    // improved nothing.
    if (!changed) {
      IndexDic.Remove(e);
      pools.Release(e);
    }
  }
  return resoults;
}

}  // namespace Core
