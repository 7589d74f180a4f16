#include "resources/project/XiResBinaryDirectory.h"

#include "core/XiValue.h"
#include "resources/binary/XiResBinaryRecord.h"
#include "resources/binary/XiResLittleEndian.h"
#include "resources/nodes/XiResource.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace {

//! The stream reads a text in pieces of at most this many bytes.
constexpr size_t kTextPiece = 4096;

//! Elements the node reader treats apart, which only the tree form handles.
bool IsSpecialId(uint32_t id) {
  const auto propertyId = static_cast<int32_t>(id);
  return propertyId == XiResourceImp::kIncludeId || propertyId == XiResourceImp::kTransparentId ||
         propertyId == XiResourceImp::kHintListId;
}

XiResNode MakeNode(const XiResBinaryDirectory& directory, const XiResBinaryDirectory::Record& record,
                   int32_t position, const XiResErrorReference& reference) {
  const XiResNode node = XiResNodeImp::Create(
      XiResBaseProperty(new XiResPropertyImp(XiString(), static_cast<int32_t>(record.id), record.kind)),
      position, false);
  node->SetErrorReference(reference);
  if (record.kind == XiResKind::Long)
    (void)node->SetValue(XiValue::InitFromLong(record.number));
  else if (record.kind != XiResKind::Composite)
    (void)node->SetValue(XiValue::InitFromString(directory.Text(record)));
  return node;
}

} // namespace

bool XiResBinaryDirectory::Read(XiResBinaryBlockImp& chain) {
  if (!ReadChain(chain))
    return false;
  // Room for the records of a descriptor of resource entries, made once: an
  // entry takes at least two record heads (its own and its end record), a
  // field at least a head and a text length. Other records grow the lists.
  elements_.reserve(bytes_.size() / (2 * kResRecordHeaderSize) + 1);
  fields_.reserve(bytes_.size() / (kResRecordHeaderSize + sizeof(int16_t)) + 1);
  for (;;) {
    // The stream ends the descriptor where the chain ends between elements.
    if (onNone_)
      return true;
    // Each record is decoded in its place in the list: one decoded on the
    // stack and copied over would be loaded whole right after its members
    // were stored one by one, and wait for the stores.
    Record& element = elements_.emplace_back();
    if (!ReadHeader(element))
      return false;
    if (element.id == kResEndRecordId) {
      elements_.pop_back();
      return true; // the reading loop stops at a top-level end record
    }
    if (IsSpecialId(element.id))
      return false;
    const bool read = element.kind == XiResKind::Composite ? ReadComposite(element) : ReadValue(element);
    if (!read)
      return false;
  }
}

bool XiResBinaryDirectory::ReadChain(XiResBinaryBlockImp& chain) {
  bytes_.clear();
  blockEnds_.clear();
  at_ = 0;
  block_ = 0;
  onNone_ = chain.GetCurrentBlock() == XiResBinaryDataImp::kNone;
  // A read of what is left in the block steps on to the next one; the
  // reader stands on no block once the chain's last byte is read.
  while (chain.GetCurrentBlock() != XiResBinaryDataImp::kNone) {
    const size_t size = bytes_.size();
    const uint32_t count = chain.GetLeftInBlock();
    bytes_.resize(size + count);
    blockEnds_.push_back(size + count);
    if (!chain.Read(bytes_.data() + size, count))
      return false;
  }
  blockEnd_ = onNone_ ? 0 : blockEnds_[0];
  return true;
}

void XiResBinaryDirectory::StepBlock() {
  if (block_ + 1 < blockEnds_.size()) {
    blockEnd_ = blockEnds_[++block_];
    return;
  }
  onNone_ = true;
  blockEnd_ = at_;
}

const uint8_t* XiResBinaryDirectory::TakeAcross(size_t count) {
  // As the chain reader's Read: what is left of the block, then at most the
  // next block's bytes; a block read to its end steps on to the next one.
  const uint8_t* bytes = bytes_.data() + at_;
  if (count == 0)
    return bytes; // the stream reads no bytes for an empty text
  const auto left = [this] { return blockEnd_ - at_; };
  const size_t first = std::min(count, left());
  at_ += first;
  if (left() == 0)
    StepBlock();
  if (first == count)
    return bytes;
  const size_t rest = count - first;
  if (rest > left())
    return nullptr;
  at_ += rest;
  if (left() == 0)
    StepBlock();
  return bytes;
}

bool XiResBinaryDirectory::ReadComposite(Record& record) {
  record.first = static_cast<uint32_t>(fields_.size());
  for (;;) {
    // A composite still open where the chain ends is a cut resource.
    Record& field = fields_.emplace_back();
    if (!ReadHeader(field))
      return false;
    if (field.id == kResEndRecordId) {
      fields_.pop_back();
      break;
    }
    if (IsSpecialId(field.id) || !ReadValue(field))
      return false;
  }
  record.count = static_cast<uint32_t>(fields_.size()) - record.first;
  return true;
}

bool XiResBinaryDirectory::ReadValue(Record& record) {
  switch (record.kind) {
  case XiResKind::Name:
  case XiResKind::String: return ReadText(record);
  case XiResKind::Long: {
    const uint8_t* bytes = Take(sizeof(int32_t));
    if (!bytes)
      return false;
    record.number = XiResLittleEndian<int32_t>(bytes);
    return true;
  }
  default: return false;
  }
}

bool XiResBinaryDirectory::ReadText(Record& record) {
  const uint8_t* head = Take(sizeof(int16_t));
  if (!head)
    return false;
  const auto length = XiResLittleEndian<int16_t>(head);
  if (length < 0)
    return false;
  // Taken in the pieces the stream reads a text in.
  const uint8_t* bytes = bytes_.data() + at_;
  for (size_t done = 0; done < static_cast<size_t>(length); done += kTextPiece) {
    if (!Take(std::min(kTextPiece, static_cast<size_t>(length) - done)))
      return false;
  }
  // A value keeps its text up to a zero byte: such a text is left to the tree form.
  if (length > 0 && std::memchr(bytes, 0, static_cast<size_t>(length)))
    return false;
  record.textAt = static_cast<uint32_t>(bytes - bytes_.data());
  record.textLength = static_cast<uint32_t>(length);
  return true;
}

XiString XiResBinaryDirectory::Text(const Record& record) const {
  if ((record.kind != XiResKind::Name && record.kind != XiResKind::String) || record.textLength == 0)
    return XiString();
  return XiString(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes_.data() + record.textAt),
                                          static_cast<qsizetype>(record.textLength)));
}

XiString XiResBinaryDirectory::SharedText(const Record& record) const {
  const std::string_view bytes = TextBytes(record);
  if (bytes != std::string_view(sharedText_.GetText(), static_cast<size_t>(sharedText_.GetLength())))
    sharedText_ = Text(record);
  return sharedText_;
}

XiResNode XiResBinaryDirectory::BuildTree(const Record& element,
                                          const XiResBaseProperty& rootDefinition,
                                          const XiResErrorReference& reference,
                                          XiResNode& sentinel) const {
  const XiResNode root = XiResNodeImp::Create(rootDefinition, rootDefinition->GetPosition(), true);
  root->SetErrorReference(reference);
  int32_t position = 1;
  const XiResNode node = MakeNode(*this, element, position++, reference);
  (void)root->AddChild(node, true);
  const uint32_t fields = element.kind == XiResKind::Composite ? element.count : 0;
  for (uint32_t index = 0; index < fields; ++index)
    (void)node->AddChild(MakeNode(*this, Field(element, index), position++, reference), true);
  Record last;
  last.kind = XiResKind::Long;
  sentinel = MakeNode(*this, last, position, reference);
  (void)root->AddChild(sentinel, true);
  return root;
}
