// Stand-ins for the binary form's tests and fuzz target: a block container
// held in memory (with an optional limit after which writes fail), a
// container holding given bytes as one chain, and the bytes of a chain.
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "resources/binary/XiResBinaryData.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace binarytest {

//! The container over a byte vector; "mem.krb" in messages.
class MemoryBinaryData : public XiResBinaryDataImp {
public:
  explicit MemoryBinaryData(const XiError& sink, std::vector<uint8_t> bytes = {})
      : XiResBinaryDataImp(sink), bytes_(std::move(bytes)) {}

  XiString GetFileName() const override { return XiString("mem.krb"); }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  //! Writes that would grow the storage beyond this many bytes fail.
  void SetWriteLimit(size_t limit) { writeLimit_ = limit; }

protected:
  int32_t RawWrite(const uint8_t* bytes, uint32_t count) override {
    if (position_ + count > writeLimit_)
      return 0;
    if (position_ + count > bytes_.size())
      bytes_.resize(position_ + count);
    std::memcpy(bytes_.data() + position_, bytes, count);
    position_ += count;
    return 1;
  }
  int64_t RawTell() override { return static_cast<int64_t>(position_); }
  int32_t RawSeek(uint32_t offset, bool fromEnd) override {
    position_ = fromEnd ? bytes_.size() - std::min<size_t>(offset, bytes_.size()) : offset;
    return 0;
  }
  int32_t RawRead(uint8_t* bytes, uint32_t count) override {
    if (position_ > bytes_.size() || bytes_.size() - position_ < count)
      return 0;
    std::memcpy(bytes, bytes_.data() + position_, count);
    position_ += count;
    return 1;
  }
  bool RawOpen(XiResBinaryMode mode) override {
    if (mode == XiResBinaryMode::Create)
      bytes_.clear();
    position_ = 0;
    return true;
  }
  int32_t RawFlush() override { return 0; }

private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
  size_t writeLimit_ = std::numeric_limits<size_t>::max();
};

using MemoryData = XiHandle<MemoryBinaryData, XiResBinaryData>;

//! The file offset of the chain that ChainContainer makes.
inline constexpr uint32_t kChainOffset = XiResBinaryDataImp::kFileHeaderSize;

//! Where ChainContainer puts the chain: an empty chain has no block at all,
//! as the writer leaves it.
inline uint32_t ChainOffset(const std::vector<uint8_t>& chain) {
  return chain.empty() ? XiResBinaryDataImp::kNone : kChainOffset;
}

inline void AppendWord(std::vector<uint8_t>& bytes, uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<uint8_t>(word >> shift));
}

//! An open container whose one chain, at ChainOffset, holds the bytes in one block.
inline MemoryData ChainContainer(const std::vector<uint8_t>& chain, const XiError& sink) {
  std::vector<uint8_t> file;
  AppendWord(file, XiResBinaryDataImp::kMagic);
  AppendWord(file, XiResBinaryDataImp::kNone);
  AppendWord(file, XiResBinaryDataImp::kNone);
  if (!chain.empty()) {
    const auto total = static_cast<uint32_t>(chain.size() + XiResBinaryDataImp::kBlockHeaderSize);
    AppendWord(file, XiResBinaryDataImp::kNone);
    AppendWord(file, total);
    AppendWord(file, total);
    file.insert(file.end(), chain.begin(), chain.end());
  }
  MemoryData data(new MemoryBinaryData(sink, std::move(file)));
  (void)data->Open(XiResBinaryMode::Existing); // a container built this way always opens
  return data;
}

//! An open, empty container.
inline MemoryData NewContainer(const XiError& sink) {
  MemoryData data(new MemoryBinaryData(sink));
  (void)data->Open(XiResBinaryMode::Create); // memory always opens
  return data;
}

//! Every data byte of the chain, read one at a time.
inline std::vector<uint8_t> ChainBytes(const XiResBinaryData& data, uint32_t firstBlock) {
  std::vector<uint8_t> bytes;
  const XiResBinaryBlock reader = data->OpenChain(firstBlock);
  while (reader && reader->GetCurrentBlock() != XiResBinaryDataImp::kNone) {
    uint8_t byte = 0;
    if (!reader->Read(&byte, 1))
      break;
    bytes.push_back(byte);
  }
  return bytes;
}

} // namespace binarytest
