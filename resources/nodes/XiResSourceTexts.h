// Source texts of one reading, kept side by side in shared blocks instead of
// one string (a header and a buffer of its own) per node: a text-form tree of
// many small values holds its texts in a fraction of the memory.
//
// A kept text stands in a block of kBlockSize bytes as its 16-bit place in
// the block, the characters and a zero byte (a kept text holds no zero byte
// of its own); the block is found from that place. Every kept text holds its block, and so does the store
// for the block it fills; a block is freed when the last holder lets go. A
// text longer than kLongestText is not kept: the caller stores it as a string.
#pragma once

#include "core/XiString.h"

#include <cstdint>

class XiResSourceTexts {
public:
  static constexpr uint32_t kBlockSize = 64 * 1024;
  static constexpr int32_t kLongestText = 4096;

  XiResSourceTexts() = default;
  ~XiResSourceTexts();
  XiResSourceTexts(const XiResSourceTexts&) = delete;
  XiResSourceTexts& operator=(const XiResSourceTexts&) = delete;

  //! Copies the text, which holds no zero byte, into the filling block (a new
  //! one when it has no room) and answers the copy, which holds its block
  //! until Release; null for a text longer than kLongestText or when no
  //! block can be had.
  const char* Keep(const char* text, int32_t length);

  //! The length of a kept text, up to its zero byte.
  static int32_t LengthOf(const char* kept);
  //! The kept text as a string of its own.
  static XiString ToString(const char* kept);
  //! Lets go of a kept text; its block is freed with its last text.
  static void Release(const char* kept);

private:
  struct Block;
  static void Drop(Block* block);

  Block* filling_ = nullptr; //!< the block new texts go into, held by the store
};
