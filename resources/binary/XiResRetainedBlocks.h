// Large blocks that reading a project frees, kept for the next reading.
//
// Opening a large binary project fills a few large arrays (the file's 64 KiB
// pieces, the directory's bytes and records, the resource list and its name
// index) and closing it frees them. Freed so, the heap hands their pages back
// to the system and the next open faults every one of them in again, which
// costs as much as the reading itself. These arrays take their blocks from
// here instead: a freed block is kept and given to the next request of its
// size class, pages already in place.
//
//   request bytes -> class: the power of two at or above it (64 KiB at least)
//   kept_[class]  -> blocks of that class, last given first taken
//
// Each class keeps at most as many blocks as were ever taken from it at once
// (its high-water mark), not a share of one fixed bound. A fixed bound fits
// some project size and no larger one: past it some of a project's arrays are
// freed at every close and faulted in at every open, so the cost per resource
// grows with the project. The mark follows the largest project read so far,
// and it is exactly what the next reading of that size takes again: after the
// project is closed the keep holds no block that such a reading would not
// reuse, and a smaller project's blocks are all within it.
//
// Requests below 64 KiB go to the heap as they are. Only these arrays use the
// keep, so the process's own heap settings stay as they are for every other
// kind of work. The keep is shared by every thread, under a lock.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

class XiResRetainedBlocks {
public:
  //! Requests below this many bytes are not kept.
  static constexpr size_t kLeastBytes = size_t{64} * 1024;
  //! Requests above this many bytes are not kept.
  static constexpr size_t kLargestBytes = size_t{1} << 30;

  //! A block of at least the bytes: a kept one of the class when there is
  //! one, else a new one; throws std::bad_alloc as operator new does.
  static void* Take(size_t bytes);
  //! Gives back a block Take gave for the same bytes: kept while its class
  //! keeps fewer blocks than the most it ever had taken at once, else freed.
  static void Give(void* block, size_t bytes);
  //! The bytes of the free blocks kept now.
  static size_t KeptBytes();
  //! Frees every kept block and forgets the classes' high-water marks
  //! (down to the blocks taken now).
  static void Release();
};

//! An allocator of the keep's blocks. Without Clear a vector grown by it
//! leaves new elements as they come (built by their default constructor
//! without a value, so bytes are not cleared before they are read over).
template <class Element, bool Clear = true>
struct XiResRetainedAllocator {
  using value_type = Element;
  template <class Other>
  struct rebind {
    using other = XiResRetainedAllocator<Other, Clear>;
  };
  XiResRetainedAllocator() = default;
  template <class Other>
  XiResRetainedAllocator(const XiResRetainedAllocator<Other, Clear>&) noexcept {}

  Element* allocate(size_t count) {
    return static_cast<Element*>(XiResRetainedBlocks::Take(count * sizeof(Element)));
  }
  void deallocate(Element* block, size_t count) noexcept {
    XiResRetainedBlocks::Give(block, count * sizeof(Element));
  }
  template <class Other, class... Arguments>
  void construct(Other* place, Arguments&&... arguments) {
    if constexpr (!Clear && sizeof...(Arguments) == 0)
      ::new (static_cast<void*>(place)) Other;
    else
      ::new (static_cast<void*>(place)) Other(std::forward<Arguments>(arguments)...);
  }

  template <class Other>
  bool operator==(const XiResRetainedAllocator<Other, Clear>&) const noexcept {
    return true;
  }
};
