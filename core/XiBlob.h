// Binary objects: the byte buffer behind values of type code Binary (bitmaps,
// files, binary properties). Copies of a Binary value share one blob.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"

#include <cstdint>

class XiBlobImp : public XiImp {
  XI_ROOT_IDENTITY(XiBlobImp)
public:
  //! Size 0, no buffer.
  XiBlobImp() = default;
  //! InitFromBytes: a copy of `size` bytes (none when size is 0).
  XiBlobImp(int32_t size, const void* bytes);
  ~XiBlobImp() override;
  XiBlobImp(const XiBlobImp&) = delete;
  XiBlobImp& operator=(const XiBlobImp&) = delete;

  //! A new buffer of `size` bytes; the old bytes are not kept.
  void Resize(int32_t size);
  //! Keeps a copy of the bytes, which may lie inside this blob's own buffer.
  void Assign(int32_t size, const void* bytes);

  int32_t GetSize() const { return size_; }
  uint8_t* GetData() { return data_; }
  const uint8_t* GetData() const { return data_; }

private:
  //! A buffer of `size` bytes holding a copy of the bytes (zeros for null
  //! bytes); null for size 0. A negative size counts as 0.
  static uint8_t* MakeBuffer(int32_t size, const void* bytes);
  void Adopt(uint8_t* data, int32_t size);

  int32_t size_ = 0;         //!< bytes in data
  uint8_t* data_ = nullptr;  //!< heap buffer of size bytes, null when size is 0
};

using XiBlob = XiHandle<XiBlobImp>;
