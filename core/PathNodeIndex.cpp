// The nodes of one grid search by cell.
#include "core/PathNodeIndex.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace Core {

std::int32_t& PathNodeIndex::MakeSlot(int x, int y) {
  const int pageX = x >> kPageBits;
  const int pageY = y >> kPageBits;
  if (pageX >= pagesWide || pageY >= pagesHigh) {
    // Grow to twice the pages needed along each axis (at most the whole cell space), so that a search spreading
    // outwards re-lays the directory a few times only.
    const int wide = pageX < pagesWide ? pagesWide : std::min(kPagesPerSide, 2 * (pageX + 1));
    const int high = pageY < pagesHigh ? pagesHigh : std::min(kPagesPerSide, 2 * (pageY + 1));
    std::vector<std::unique_ptr<std::int32_t[]>> grown(static_cast<std::size_t>(wide) * high);
    for (int row = 0; row < pagesHigh; ++row)
      for (int column = 0; column < pagesWide; ++column)
        grown[static_cast<std::size_t>(row) * wide + column] =
            std::move(pages[static_cast<std::size_t>(row) * pagesWide + column]);
    pages = std::move(grown);
    pagesWide = wide;
    pagesHigh = high;
  }
  auto& page = pages[static_cast<std::size_t>(pageY) * pagesWide + pageX];
  if (!page) page = std::make_unique<std::int32_t[]>(kPageCells);  // zeroed: no nodes
  return page[((y & (kPageSide - 1)) << kPageBits) | (x & (kPageSide - 1))];
}

void PathNodeIndex::Add(PathNode* node) {
  assert(node != nullptr && PathNode::InRange(node->x, node->y) && Find(node->x, node->y) == nullptr);
  if (nodes.capacity() == 0) {
    nodes.reserve(512);
    slots.reserve(512);
  }
  std::int32_t& slot = MakeSlot(node->x, node->y);
  nodes.push_back(node);
  slots.push_back(&slot);
  slot = static_cast<std::int32_t>(nodes.size());
}

void PathNodeIndex::Remove(PathNode* node) {
  assert(node != nullptr && Find(node->x, node->y) == node);
  std::int32_t* slot = Slot(node->x, node->y);
  const auto place = static_cast<std::size_t>(*slot - 1);
  nodes[place] = nodes.back();
  slots[place] = slots.back();
  *slots[place] = *slot;
  nodes.pop_back();
  slots.pop_back();
  *slot = 0;  // after the move: when `node` was the last one, its slot is the one just written
}

void PathNodeIndex::Clear() {
  for (std::int32_t* slot : slots) *slot = 0;
  nodes.clear();
  slots.clear();
}

}  // namespace Core
