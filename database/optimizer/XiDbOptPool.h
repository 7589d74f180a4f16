// The allocation of the optimizer's small objects: operators, query-tree
// nodes, multi-expressions, groups, tasks, winners, costs, contexts and
// properties. One search makes and drops them by the tens of thousands, all
// of a few sizes, so they come from free lists of fixed size classes instead
// of the general heap:
//
//   size class n      blocks of 16 n bytes (n = 1 .. 32), one free list each
//   chunk             64 KiB carved front to back into blocks of the class asked
//   larger objects    the general heap
//
// A block freed goes to the front of its class's list and is the next one
// handed out, so a search's tasks reuse the blocks the tasks before them
// left. The lists and the chunks belong to the thread that allocates; a
// block freed on another thread joins that thread's list, which is sound
// because chunks are never given back. The chunks stay for the next search:
// the memory held is the largest search's, not the sum of them.
//
// Under AddressSanitizer every object comes from the general heap, so that a
// use after release is still caught.
#pragma once

#include <cstddef>

class XiDbOptPooled {
public:
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
};
