#include "resources/nodes/XiResSourceTexts.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

//! The head of a block; the texts follow it.
struct XiResSourceTexts::Block {
  std::atomic<int32_t> holders{1}; //!< kept texts, and the store while it fills the block
  uint32_t used = 0;               //!< bytes taken after the head
};

namespace {

constexpr uint32_t kHeadSize = 16; // keeps the head apart from the texts, aligned
static_assert(sizeof(std::atomic<int32_t>) + sizeof(uint32_t) <= kHeadSize);

constexpr uint32_t Room() { return XiResSourceTexts::kBlockSize - kHeadSize; }

} // namespace

XiResSourceTexts::~XiResSourceTexts() {
  if (filling_)
    Drop(filling_);
}

const char* XiResSourceTexts::Keep(const char* text, int32_t length) {
  if (length < 0 || length > kLongestText)
    return nullptr;
  const uint32_t needed = sizeof(int32_t) + static_cast<uint32_t>(length) + 1;
  if (filling_ && Room() - filling_->used < needed) {
    Drop(filling_);
    filling_ = nullptr;
  }
  if (!filling_) {
    void* memory = std::aligned_alloc(kBlockSize, kBlockSize);
    if (!memory)
      return nullptr;
    filling_ = new (memory) Block;
  }
  char* place = reinterpret_cast<char*>(filling_) + kHeadSize + filling_->used;
  std::memcpy(place, &length, sizeof length);
  char* characters = place + sizeof length;
  if (length > 0)
    std::memcpy(characters, text, static_cast<size_t>(length));
  characters[length] = '\0';
  filling_->used += needed;
  filling_->holders.fetch_add(1, std::memory_order_relaxed);
  return characters;
}

int32_t XiResSourceTexts::LengthOf(const char* kept) {
  int32_t length = 0;
  std::memcpy(&length, kept - sizeof length, sizeof length);
  return length;
}

XiString XiResSourceTexts::ToString(const char* kept) { return XiString(kept); }

void XiResSourceTexts::Release(const char* kept) {
  const auto address = reinterpret_cast<uintptr_t>(kept);
  Drop(reinterpret_cast<Block*>(address & ~static_cast<uintptr_t>(kBlockSize - 1)));
}

void XiResSourceTexts::Drop(Block* block) {
  if (block->holders.fetch_sub(1, std::memory_order_acq_rel) != 1)
    return;
  block->~Block();
  std::free(block);
}
