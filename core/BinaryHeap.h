// A binary heap of object pointers in the usual array layout, ordered by the element type's own Compare.
#pragma once

#include <cassert>
#include <concepts>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Core {

// T serves as its own comparer: Compare(a, b) > 0 when a belongs nearer the root than b.
template <class T>
concept SelfComparing = requires(const T& t) {
  { t.Compare(t, t) } -> std::convertible_to<int>;
};

// Holds non-owning pointers. Parent of index i > 0 is (i - 1) / 2, children 2i + 1 and 2i + 2.
// Ties: an inserted element rises above an equal parent, and a sift-down moves an element below an equal child
// and prefers the right child when the two are equal. An element whose order key changes while it is held keeps
// its cell. Clear keeps the storage, so a reused heap does not allocate below its largest size.
template <SelfComparing T>
class BinaryHeap {
 public:
  explicit BinaryHeap(int capacity) {
    if (capacity > 0) Arr.reserve(static_cast<std::size_t>(capacity));
  }

  int Count() const { return static_cast<int>(Arr.size()); }

  // Appends the element and sifts it up. `element` is not null.
  void Insert(T* element) {
    assert(element != nullptr);
    Arr.push_back(element);
    std::size_t cell = Arr.size() - 1;
    while (cell > 0) {
      const std::size_t parent = (cell - 1) / 2;
      if (element->Compare(*Arr[parent], *element) > 0) break;
      std::swap(Arr[parent], Arr[cell]);
      cell = parent;
    }
  }

  // Takes the root out. std::logic_error "Empty heap." when there is none.
  T* PopRoot() {
    T* root = PeekRoot();
    Arr.front() = Arr.back();
    Arr.pop_back();
    if (!Arr.empty()) SiftDown(0);
    return root;
  }

  // The root. std::logic_error "Empty heap." when there is none.
  T* PeekRoot() const {
    if (Arr.empty()) throw std::logic_error("Empty heap.");
    return Arr.front();
  }

  void Clear() { Arr.clear(); }

 private:
  void SiftDown(std::size_t cell) {
    const std::size_t count = Arr.size();
    for (;;) {
      const std::size_t left = 2 * cell + 1;
      if (left >= count) return;
      std::size_t child = left;
      const std::size_t right = left + 1;
      if (right < count && Arr[left]->Compare(*Arr[left], *Arr[right]) <= 0) child = right;
      if (Arr[child]->Compare(*Arr[child], *Arr[cell]) < 0) return;
      std::swap(Arr[child], Arr[cell]);
      cell = child;
    }
  }

  std::vector<T*> Arr;  // empty; the heap's cells, root first; room for the constructor's capacity
};

}  // namespace Core
