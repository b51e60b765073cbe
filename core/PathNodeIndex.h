// The nodes of one grid search by cell: a paged array indexed by cell that keeps its pages from search to search.
#pragma once

#include "core/PathNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Core {

// Cells are those of PathNode::InRange. The cell space is cut into pages of 64 x 64 cells, created the first
// time one of their cells is indexed and kept afterwards, under a directory that grows to the pages in use:
// finding a node is two array reads, and once the pages of an area exist nothing allocates. Memory is 16 KiB per
// page ever touched, plus the list of indexed nodes. Does not own the nodes.
class PathNodeIndex {
 public:
  // The node indexed for cell (x, y), or null. Any coordinates: a cell out of range has none. Inline: the search
  // asks once per neighbour.
  PathNode* Find(int x, int y) const {
    if (!PathNode::InRange(x, y)) return nullptr;
    const std::int32_t* slot = Slot(x, y);
    if (slot == nullptr || *slot == 0) return nullptr;
    return nodes[static_cast<std::size_t>(*slot - 1)];
  }
  // Indexes the node under its cell. The cell is in range and not indexed yet.
  void Add(PathNode* node);
  // Takes the node out of the index. It is indexed. O(1): the last node of the list fills its place.
  void Remove(PathNode* node);
  // Empties the index. O(indexed nodes); the pages stay. Safe after the nodes' coordinates were changed.
  void Clear();

  // Every indexed node, in no particular order.
  const std::vector<PathNode*>& Nodes() const { return nodes; }
  int Count() const { return static_cast<int>(nodes.size()); }

 private:
  static constexpr int kPageBits = 6;                        // a page is 64 x 64 cells
  static constexpr int kPageSide = 1 << kPageBits;
  static constexpr int kPageCells = kPageSide * kPageSide;
  static constexpr int kPagesPerSide = PathNode::kCoordinateLimit / kPageSide;

  // The slot of a cell: 0 for no node, else the node's place in `nodes` plus one; null when its page does not
  // exist. The cell is in range.
  std::int32_t* Slot(int x, int y) const {
    const int pageX = x >> kPageBits;
    const int pageY = y >> kPageBits;
    if (pageX >= pagesWide || pageY >= pagesHigh) return nullptr;
    std::int32_t* page = pages[static_cast<std::size_t>(pageY) * pagesWide + pageX].get();
    if (page == nullptr) return nullptr;
    return page + (((y & (kPageSide - 1)) << kPageBits) | (x & (kPageSide - 1)));
  }
  // Makes sure the directory covers the page of (x, y) and the page exists; returns the cell's slot.
  std::int32_t& MakeSlot(int x, int y);

  std::vector<std::unique_ptr<std::int32_t[]>> pages;  // empty; directory of pages, row-major, pagesWide per row
  int pagesWide = 0;                                   // 0; directory columns (pages along x)
  int pagesHigh = 0;                                   // 0; directory rows (pages along y)
  std::vector<PathNode*> nodes;                        // empty; every indexed node, room for 512 at first
  std::vector<std::int32_t*> slots;                    // empty; the slot of each of `nodes`, same order, so that
                                                       // Clear does not trust coordinates a caller may have changed
};

}  // namespace Core
