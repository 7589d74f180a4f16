#include "resources/binary/XiResRetainedBlocks.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

//! Classes from 64 KiB up to the bound itself; a larger request is not kept.
constexpr int kLeastShift = std::countr_zero(XiResRetainedBlocks::kLeastBytes);
constexpr int kClasses = std::countr_zero(XiResRetainedBlocks::kKeptBytes) - kLeastShift + 1;

size_t ClassBytes(int index) { return XiResRetainedBlocks::kLeastBytes << index; }

struct Keep {
  //! Each class's list has room for as many blocks as the bound allows, so
  //! keeping a block never allocates.
  Keep() {
    for (int index = 0; index < kClasses; ++index)
      blocks[static_cast<size_t>(index)].reserve(XiResRetainedBlocks::kKeptBytes / ClassBytes(index));
  }
  std::mutex lock;
  std::array<std::vector<void*>, kClasses> blocks;
  size_t bytes = 0; //!< of the blocks kept, by their classes
};

Keep& TheKeep() {
  static Keep* keep = new Keep(); // never destroyed: blocks may come back during exit
  return *keep;
}

//! The class of the request, or -1 when it is not kept.
int ClassOf(size_t bytes) {
  if (bytes < XiResRetainedBlocks::kLeastBytes || bytes > XiResRetainedBlocks::kKeptBytes)
    return -1;
  return std::bit_width(bytes - 1) - kLeastShift;
}

} // namespace

void* XiResRetainedBlocks::Take(size_t bytes) {
  const int index = ClassOf(bytes);
  if (index >= 0) {
    Keep& keep = TheKeep();
    const std::lock_guard<std::mutex> held(keep.lock);
    std::vector<void*>& blocks = keep.blocks[static_cast<size_t>(index)];
    if (!blocks.empty()) {
      void* block = blocks.back();
      blocks.pop_back();
      keep.bytes -= ClassBytes(index);
      return block;
    }
  }
  void* block = std::malloc(index >= 0 ? ClassBytes(index) : (bytes == 0 ? 1 : bytes));
  if (!block)
    throw std::bad_alloc(); // as operator new would
  return block;
}

void XiResRetainedBlocks::Give(void* block, size_t bytes) {
  if (!block)
    return;
  const int index = ClassOf(bytes);
  if (index >= 0) {
    Keep& keep = TheKeep();
    const std::lock_guard<std::mutex> held(keep.lock);
    if (keep.bytes + ClassBytes(index) <= kKeptBytes) {
      keep.blocks[static_cast<size_t>(index)].push_back(block);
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
  for (std::vector<void*>& blocks : keep.blocks) {
    for (void* block : blocks)
      std::free(block);
    blocks.clear();
  }
  keep.bytes = 0;
}
