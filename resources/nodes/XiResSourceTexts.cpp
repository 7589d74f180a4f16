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

//! What stands before each kept text: where in its block it stands. The
//! text ends at its zero byte, as it holds none of its own.
struct Prefix {
  uint16_t offset; //!< of the characters from the start of the block
};

constexpr uint32_t kHeadSize = 16; // keeps the head apart from the texts, aligned
static_assert(sizeof(std::atomic<int32_t>) + sizeof(uint32_t) <= kHeadSize);
static_assert(XiResSourceTexts::kBlockSize - 1 <= UINT16_MAX);

constexpr uint32_t Room() { return XiResSourceTexts::kBlockSize - kHeadSize; }

Prefix PrefixOf(const char* kept) {
  Prefix prefix{};
  std::memcpy(&prefix, kept - sizeof prefix, sizeof prefix);
  return prefix;
}

} // namespace

XiResSourceTexts::~XiResSourceTexts() {
  if (filling_)
    Drop(filling_);
}

const char* XiResSourceTexts::Keep(const char* text, int32_t length) {
  if (length < 0 || length > kLongestText)
    return nullptr;
  const uint32_t needed = sizeof(Prefix) + static_cast<uint32_t>(length) + 1;
  if (filling_ && Room() - filling_->used < needed) {
    Drop(filling_);
    filling_ = nullptr;
  }
  if (!filling_) {
    void* memory = std::malloc(kBlockSize);
    if (!memory)
      return nullptr;
    filling_ = new (memory) Block;
  }
  char* start = reinterpret_cast<char*>(filling_);
  char* place = start + kHeadSize + filling_->used;
  char* characters = place + sizeof(Prefix);
  const Prefix prefix{static_cast<uint16_t>(characters - start)};
  std::memcpy(place, &prefix, sizeof prefix);
  if (length > 0)
    std::memcpy(characters, text, static_cast<size_t>(length));
  characters[length] = '\0';
  filling_->used += needed;
  filling_->holders.fetch_add(1, std::memory_order_relaxed);
  return characters;
}

int32_t XiResSourceTexts::LengthOf(const char* kept) { return static_cast<int32_t>(std::strlen(kept)); }

XiString XiResSourceTexts::ToString(const char* kept) { return XiString(kept); }

void XiResSourceTexts::Release(const char* kept) {
  Drop(reinterpret_cast<Block*>(const_cast<char*>(kept) - PrefixOf(kept).offset));
}

void XiResSourceTexts::Drop(Block* block) {
  if (block->holders.fetch_sub(1, std::memory_order_acq_rel) != 1)
    return;
  block->~Block();
  std::free(block);
}
