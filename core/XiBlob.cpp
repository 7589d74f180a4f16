#include "core/XiBlob.h"

#include <algorithm>
#include <cstring>

XI_DEFINE_IDENTITY(XiBlobImp)

XiBlobImp::XiBlobImp(int32_t size, const void* bytes)
    : size_(std::max(size, 0)), data_(MakeBuffer(size, bytes)) {}

XiBlobImp::~XiBlobImp() { delete[] data_; }

uint8_t* XiBlobImp::MakeBuffer(int32_t size, const void* bytes) {
  if (size <= 0)
    return nullptr;
  auto* data = new uint8_t[static_cast<size_t>(size)];
  if (bytes)
    std::memcpy(data, bytes, static_cast<size_t>(size));
  else
    std::memset(data, 0, static_cast<size_t>(size));
  return data;
}

void XiBlobImp::Adopt(uint8_t* data, int32_t size) {
  delete[] data_;
  data_ = data;
  size_ = data ? size : 0;
}

void XiBlobImp::Resize(int32_t size) {
  if (size <= 0) {
    Adopt(nullptr, 0);
    return;
  }
  Adopt(new uint8_t[static_cast<size_t>(size)](), size); // zeroed: no stale heap bytes leak out
}

void XiBlobImp::Assign(int32_t size, const void* bytes) {
  // The copy is made before the old buffer goes, so bytes may point into it.
  Adopt(MakeBuffer(size, bytes), size);
}
