#include "resources/binary/XiResRetainedBlocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

//! Classes from 64 KiB up to the largest kept; a larger request is not kept.
constexpr int kLeastShift = std::countr_zero(XiResRetainedBlocks::kLeastBytes);
constexpr int kClasses = std::countr_zero(XiResRetainedBlocks::kLargestBytes) - kLeastShift + 1;

size_t ClassBytes(int index) { return XiResRetainedBlocks::kLeastBytes << index; }

//! The blocks of one size class.
struct SizeClass {
  //! Free blocks; room for the high-water mark, so keeping one never allocates.
  std::vector<void*> kept;
  size_t taken = 0; //!< blocks given out and not yet back
  size_t most = 0;  //!< the most ever given out at once: the blocks kept at most
};

struct Keep {
  std::mutex lock;
  std::array<SizeClass, kClasses> classes;
  size_t bytes = 0; //!< of the blocks kept, by their classes
};

Keep& TheKeep() {
  static Keep* keep = new Keep(); // never destroyed: blocks may come back during exit
  return *keep;
}

//! The class of the request, or -1 when it is not kept.
int ClassOf(size_t bytes) {
  if (bytes < XiResRetainedBlocks::kLeastBytes || bytes > XiResRetainedBlocks::kLargestBytes)
    return -1;
  return std::bit_width(bytes - 1) - kLeastShift;
}

void* Allocate(size_t bytes) {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (!block)
    throw std::bad_alloc(); // as operator new would
  return block;
}

} // namespace

void* XiResRetainedBlocks::Take(size_t bytes) {
  const int index = ClassOf(bytes);
  if (index < 0)
    return Allocate(bytes);
  Keep& keep = TheKeep();
  const std::lock_guard<std::mutex> held(keep.lock);
  SizeClass& sizeClass = keep.classes[static_cast<size_t>(index)];
  if (!sizeClass.kept.empty()) {
    void* block = sizeClass.kept.back();
    sizeClass.kept.pop_back();
    keep.bytes -= ClassBytes(index);
    ++sizeClass.taken;
    return block;
  }
  // A new block raises the mark: the list makes room for it first, so that a
  // failure leaves the class as it was.
  if (sizeClass.taken + 1 > sizeClass.most)
    sizeClass.kept.reserve(sizeClass.taken + 1);
  void* block = Allocate(ClassBytes(index));
  ++sizeClass.taken;
  sizeClass.most = std::max(sizeClass.most, sizeClass.taken);
  return block;
}

void XiResRetainedBlocks::Give(void* block, size_t bytes) {
  if (!block)
    return;
  const int index = ClassOf(bytes);
  if (index >= 0) {
    Keep& keep = TheKeep();
    const std::lock_guard<std::mutex> held(keep.lock);
    SizeClass& sizeClass = keep.classes[static_cast<size_t>(index)];
    if (sizeClass.taken > 0)
      --sizeClass.taken;
    if (sizeClass.kept.size() < sizeClass.most) {
      sizeClass.kept.push_back(block);
      keep.bytes += ClassBytes(index);
      return;
    }
  }
  std::free(block);
}

size_t XiResRetainedBlocks::KeptBytes() {
  Keep& keep = TheKeep();
  const std::lock_guard<std::mutex> held(keep.lock);
  return keep.bytes;
}

void XiResRetainedBlocks::Release() {
  Keep& keep = TheKeep();
  const std::lock_guard<std::mutex> held(keep.lock);
  for (SizeClass& sizeClass : keep.classes) {
    for (void* block : sizeClass.kept)
      std::free(block);
    sizeClass.kept.clear();
    sizeClass.most = sizeClass.taken;
  }
  keep.bytes = 0;
}
