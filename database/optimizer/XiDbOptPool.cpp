#include "database/optimizer/XiDbOptPool.h"

#include <new>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClassCount = 32;
constexpr std::size_t kChunkSize = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

//! One thread's lists: plain data, so the thread-local needs no guard.
struct Pool {
  FreeBlock* free[kClassCount];
  char* cursor;
  char* end;
};

thread_local Pool t_pool = {};

//! The size class of a size, from 1; 0 when it is too large for the lists.
std::size_t ClassOf(std::size_t size) {
  const std::size_t sizeClass = (size + kGrain - 1) / kGrain;
  return sizeClass == 0 ? 1 : (sizeClass > kClassCount ? 0 : sizeClass);
}

void* Carve(Pool& pool, std::size_t bytes) {
  if (static_cast<std::size_t>(pool.end - pool.cursor) < bytes) {
    // The old chunk's tail stays unused: at most one block's worth.
    pool.cursor = static_cast<char*>(::operator new(kChunkSize));
    pool.end = pool.cursor + kChunkSize;
  }
  void* block = pool.cursor;
  pool.cursor += bytes;
  return block;
}

} // namespace

void* XiDbOptPooled::operator new(std::size_t size) {
  const std::size_t sizeClass = kPooled ? ClassOf(size) : 0;
  if (sizeClass == 0)
    return ::operator new(size);
  Pool& pool = t_pool;
  FreeBlock*& head = pool.free[sizeClass - 1];
  if (FreeBlock* block = head) {
    head = block->next;
    return block;
  }
  return Carve(pool, sizeClass * kGrain);
}

void XiDbOptPooled::operator delete(void* block, std::size_t size) noexcept {
  if (!block)
    return;
  const std::size_t sizeClass = kPooled ? ClassOf(size) : 0;
  if (sizeClass == 0) {
    ::operator delete(block);
    return;
  }
  Pool& pool = t_pool;
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = pool.free[sizeClass - 1];
  pool.free[sizeClass - 1] = freed;
}
