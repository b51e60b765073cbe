// A* search over the eight neighbours of a grid cell, with pooled nodes and a binary heap as the open list.
#pragma once

#include "core/BinaryHeap.h"
#include "core/CallBack.h"
#include "core/ObjectPool.h"
#include "core/PathNode.h"
#include "core/PathNodeIndex.h"

#include <memory>
#include <vector>

namespace Core {

// The grid is not stored: the caller's predicate says whether cell (x, y) is blocked. Cells are those of
// PathNode::InRange; the search never asks about or enters any other cell. Step cost between cells a and b (and
// the heuristic, against the target cell) is the integer part of 100 x their distance: 100 straight, 141
// diagonal; diagonal steps are allowed whatever the cells beside them hold. The start cell itself is never
// asked about.
//
// The open heap is not re-ordered when an open node gets a cheaper cost, and a node whose expansion opened or
// improved nothing leaves the index (its cell may be opened again later): the path found is not always the
// cheapest. One search at a time; the finder may not be copied or moved (its pool refers to it).
//
// Memory: nodes come from blocks of 1,024 that the pool hands out and takes back, and the index keeps its pages,
// so once a finder has searched an area, searching it again allocates nothing.
class PathFinder {
 public:
  static constexpr int kDefaultMaxExpansions = 1 << 22;  // enough to expand every cell of a 2,048 x 2,048 map

  PathFinder();
  // `maxExpansions` bounds one search: after that many expanded nodes it stops and finds no path. At least 1.
  explicit PathFinder(int maxExpansions);
  PathFinder(const PathFinder&) = delete;
  PathFinder& operator=(const PathFinder&) = delete;

  // The path from cell ((int)startX, (int)startY) to (endX, endY), start first, points on straight runs and
  // corners with a clear line of sight removed (PathFloyd::FloydOptimization with checkBarrierFunc); empty when
  // there is none. Fractions of the start are truncated; the end is compared as a number, so an end with a
  // fraction, a negative one or one out of range is never reached. Empty as well, without a search, for a start
  // out of range or an empty predicate (logged as an error), and after kDefaultMaxExpansions (or the
  // constructor's bound) expansions (logged as a warning). The list and its nodes belong to the finder and stay
  // valid until its next search or Reset. A predicate that throws leaves the finder ready for its next search.
  const std::vector<PathNode*>& FindPath(float startX, float startY, float endX, float endY,
                                         const CallBackBool<int, int>& checkBarrierFunc);
  // The same, with checkBarrierFunc for the search and checkBarrierFunc2 for the smoothing.
  const std::vector<PathNode*>& FindPath(float startX, float startY, float endX, float endY,
                                         const CallBackBool<int, int>& checkBarrierFunc,
                                         const CallBackBool<int, int>& checkBarrierFunc2);

  // The node of the current search (open or expanded) with key hashCode (PathNode::GetPathCode), or null.
  PathNode* FindNode(int hashCode) const;

  // Returns every node of the last search to the pool and empties heap, index and result. In the editor logs
  // "ALL:" with the number of nodes ever made and " used:" with the number out of the pool.
  void Reset();

 private:
  // The indexed node of (x, y), or a node from the pool with no parent, not open, costs 0 and those coordinates.
  PathNode* GetPooledNode(int x, int y);
  // A node from the pool (made when the pool is empty) set up as GetPooledNode describes.
  PathNode* FreshNode(int x, int y);
  // A node out of the current block, for the pool; a new block of 1,024 when that one is used up.
  PathNode* NewNode();

  std::vector<std::unique_ptr<PathNode[]>> blocks;  // empty; owns every node, in blocks of 1,024
  int blockUsed = 0;                                // 0; nodes handed out of the last block
  ObjectPool<PathNode*> pools;                      // free list with room for 256; makes nodes with NewNode,
                                                    // clears (PathNode::Clear) the ones released
  BinaryHeap<PathNode> openHeap;                    // capacity 512; the open list, cheapest CostF at the root
  PathNodeIndex IndexDic;                           // empty; the open and expanded nodes of the current search
  std::vector<PathNode*> resoults;                  // capacity 16; the last path found
  int maxExpansions = kDefaultMaxExpansions;        // expansions after which a search gives up
};

}  // namespace Core
