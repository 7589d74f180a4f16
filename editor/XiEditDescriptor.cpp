/*
 * Builds, copies, reads and destroys the pieces of a descriptor list. A descriptor keeps only a
 * kind, an offset and a length and asks the buffer for the text whenever it needs characters,
 * while its virtual colour methods give a plain look that subclasses can change. A list frees its
 * descriptors by following the level 0 links from the head.
 */
#include "editor/XiEditDescriptor.h"

#include "editor/XiEditBuffer.h"

#include <algorithm>

XiEditDescriptor::XiEditDescriptor(int32_t offset, int16_t levels)
    : offset_(offset), levels_(std::clamp<int16_t>(levels, 1, kMaxLevels)) {
  links_ = std::make_unique<Link[]>(static_cast<size_t>(levels_));
}

XiEditDescriptor::~XiEditDescriptor() = default;

uint32_t XiEditDescriptor::GetForeColor() const {
  return kColorNotSet;
}

uint32_t XiEditDescriptor::GetBackColor() const {
  return 0xFFFFFFu;
}

bool XiEditDescriptor::HasBackColor() const {
  return false;
}

bool XiEditDescriptor::IsEmphasized() const {
  return false;
}

void XiEditDescriptor::CopyFrom(const XiEditDescriptor& other) {
  kind_ = other.kind_;
  offset_ = other.offset_;
  length_ = other.length_;
}

void XiEditDescriptor::WillBeEmptied(XiEditBufferImp&) {}

const char* XiEditDescriptor::GetTextPointer(const XiEditBufferImp& buffer) const {
  return buffer.TextOf(kind_) + offset_;
}

bool XiEditDescriptor::IsBlank(const XiEditBufferImp& buffer) const {
  // An empty stretch counts as blank, since all_of over no characters is true.
  const char* text = GetTextPointer(buffer);
  return std::all_of(text, text + length_, [](char character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\r' ||
           character == '\f' || character == '\v';
  });
}

XiDescriptorListInfo::XiDescriptorListInfo(const XiString& name) : name_(name) {}

XiDescriptorListInfo::~XiDescriptorListInfo() {
  DestroyDescriptors();
}

void XiDescriptorListInfo::DestroyDescriptors() {
  if (head_) {
    for (XiEditDescriptor* descriptor = head_->GetNext(); descriptor;) {
      // The link is read before the delete, because it lives in the descriptor being freed.
      XiEditDescriptor* next = descriptor->GetNext();
      delete descriptor;
      descriptor = next;
    }
  }
  // A linked run went with the others; an unlinked one belongs to the list alone.
  if (runStart_ < 0)
    delete run_;
  run_ = nullptr;
  runStart_ = -1;
  // Without a head IsInitialized gives false, so the list can be built afresh under its name.
  head_.reset();
  search_.reset();
  topLevel_ = 0;
}
