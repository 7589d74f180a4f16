// The bitmap list of a binary project: images kept as raw bytes, one chain
// each, listed in the resource "KestravaneBitmapResource".
#include "resources/project/XiResProject.h"

bool XiResProjectImp::AddBitmap(const XiString& name, const XiBlob& bitmap,
                                const XiString& timestamp) {
  // A bitmap is written into the container at once, so a project that may not
  // be written refuses it (message 754) as it refuses every other change.
  if (!binaryFile_.IsSet() || !CheckWritable())
    return false;
  const XiResBinaryBlock chain = binaryFile_->NewChain();
  const int32_t size = bitmap.IsSet() ? bitmap->GetSize() : 0;
  // One write, so that the reader takes the bytes back in one read.
  const bool written =
      size == 0 || chain->Write(static_cast<const uint8_t*>(bitmap->GetData()),
                                static_cast<uint32_t>(size));
  if (!chain->Close() || !written) {
    if (chain->GetFirstBlock() != XiResBinaryDataImp::kNone)
      binaryFile_->DropChain(chain->GetFirstBlock());
    return false;
  }
  auto entry = std::make_unique<BitmapEntry>();
  entry->name = name;
  entry->offset = chain->GetFirstBlock() == XiResBinaryDataImp::kNone
                      ? -1
                      : static_cast<int32_t>(chain->GetFirstBlock());
  entry->size = size;
  entry->timestamp = timestamp;
  bitmaps_.push_back(std::move(entry));
  modified_ = 1;
  contentModified_ = 1;
  return true;
}

bool XiResProjectImp::RemoveBitmap(const XiString& name) {
  if (!binaryFile_.IsSet())
    return false;
  for (auto bitmap = bitmaps_.begin(); bitmap != bitmaps_.end(); ++bitmap) {
    if ((*bitmap)->name.Compare(name, 0) != 0)
      continue;
    bitmaps_.erase(bitmap);
    modified_ = 1;
    contentModified_ = 1;
    return true;
  }
  return false;
}

std::optional<std::vector<uint8_t>> XiResProjectImp::LoadBitmap(const XiString& name) {
  if (!binaryFile_.IsSet())
    return std::nullopt;
  for (const auto& bitmap : bitmaps_) {
    if (bitmap->name.Compare(name, 0) != 0)
      continue;
    // A size the file cannot hold is damage: nothing is allocated for it.
    if (bitmap->size < 0 || static_cast<uint32_t>(bitmap->size) > binaryFile_->GetFileSize())
      return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(bitmap->size));
    if (bitmap->size > 0) {
      const XiResBinaryBlock chain = binaryFile_->OpenChain(static_cast<uint32_t>(bitmap->offset));
      if (!chain.IsSet() || !chain->Read(bytes.data(), static_cast<uint32_t>(bytes.size())))
        return std::nullopt;
    }
    return bytes;
  }
  return std::nullopt;
}

XiBlob XiResProjectImp::LoadBitmapBlob(const XiString& name) {
  const std::optional<std::vector<uint8_t>> bytes = LoadBitmap(name);
  if (!bytes)
    return XiBlob();
  return XiBlob(new XiBlobImp(static_cast<int32_t>(bytes->size()), bytes->data()));
}
