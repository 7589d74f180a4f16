#include "resources/project/XiResBinaryDirectory.h"

#include "core/XiValue.h"
#include "resources/binary/XiResBinaryRecord.h"
#include "resources/binary/XiResLittleEndian.h"
#include "resources/nodes/XiResource.h"
#include "resources/project/XiResResourceList.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace {

//! The stream reads a text in pieces of at most this many bytes.
constexpr size_t kTextPiece = 4096;
//! The entry's name element.
constexpr uint32_t kNameId = 2;

//! Elements the node reader treats apart, which only the tree form handles.
bool IsSpecialId(uint32_t id) {
  const auto propertyId = static_cast<int32_t>(id);
  return propertyId == XiResourceImp::kIncludeId || propertyId == XiResourceImp::kTransparentId ||
         propertyId == XiResourceImp::kHintListId;
}

//! Whether the text holds a zero byte: names and timestamps are short, and a
//! loop of their own costs less than a call that is quicker on long texts.
bool HoldsZero(const uint8_t* bytes, size_t length) {
  constexpr size_t kShortText = 32;
  if (length > kShortText)
    return std::memchr(bytes, 0, length) != nullptr;
  bool zero = false;
  for (size_t index = 0; index < length; ++index)
    zero |= bytes[index] == 0;
  return zero;
}

} // namespace

bool XiResBinaryDirectory::Read(XiResBinaryBlockImp& chain) {
  nameHashes_.clear();
  decodeAt_ = 0;
  elementsEnd_ = 0;
  return ReadChain(chain) && Check();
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

bool XiResBinaryDirectory::Check() {
  // The hashes grow as they come: room for the most entries the bytes could
  // hold would be many times what a descriptor of named entries needs, and
  // a large project's open keeps its blocks for the next one only up to a
  // bound that the other arrays of the open already come near.
  for (;;) {
    // The stream ends the descriptor where the chain ends between elements.
    if (onNone_) {
      elementsEnd_ = at_;
      return true;
    }
    const size_t start = at_;
    Record element;
    if (!CheckHeader(element))
      return false;
    if (element.id == kResEndRecordId) {
      elementsEnd_ = start; // the reading loop stops at a top-level end record
      return true;
    }
    if (IsSpecialId(element.id))
      return false;
    const bool entry = IsEntry(Element{element.id, element.kind, start});
    const bool read = element.kind == XiResKind::Composite ? CheckComposite(entry) : CheckValue(element);
    if (!read)
      return false;
  }
}

bool XiResBinaryDirectory::CheckComposite(bool entry) {
  // The entry keeps the last name element it reads; none leaves its name empty.
  std::string_view name;
  for (;;) {
    // A composite still open where the chain ends is a cut resource.
    Record field;
    if (!CheckHeader(field))
      return false;
    if (field.id == kResEndRecordId)
      break;
    if (IsSpecialId(field.id) || !CheckValue(field))
      return false;
    if (field.id == kNameId)
      name = IsText(field.kind) ? TextBytes(field) : std::string_view();
  }
  if (entry)
    nameHashes_.push_back(XiResResourceList::NameHash(name));
  return true;
}

bool XiResBinaryDirectory::CheckValue(Record& record) {
  if (IsText(record.kind))
    return CheckText(record);
  if (record.kind == XiResKind::Long)
    return Take(kLongSize) != nullptr;
  return false;
}

bool XiResBinaryDirectory::CheckText(Record& record) {
  const uint8_t* head = Take(kLengthSize);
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
  if (HoldsZero(bytes, static_cast<size_t>(length)))
    return false;
  record.textAt = static_cast<uint32_t>(bytes - bytes_.data());
  record.textLength = static_cast<uint32_t>(length);
  return true;
}

void XiResBinaryDirectory::SkipElement(const Element& element) {
  if (element.kind != XiResKind::Composite) {
    decodeAt_ = element.start;
    (void)DecodeRecord(decodeAt_);
    return;
  }
  Record field;
  while (NextField(field)) {
  }
}

XiString XiResBinaryDirectory::Text(const Record& record) const {
  if (!IsText(record.kind) || record.textLength == 0)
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

namespace {

XiResNode MakeNode(XiResKind kind, uint32_t id, const XiValue& value, int32_t position,
                   const XiResErrorReference& reference) {
  const XiResNode node = XiResNodeImp::Create(
      XiResBaseProperty(new XiResPropertyImp(XiString(), static_cast<int32_t>(id), kind)), position, false);
  node->SetErrorReference(reference);
  if (kind != XiResKind::Composite)
    (void)node->SetValue(value);
  return node;
}

} // namespace

XiResNode XiResBinaryDirectory::BuildTree(const Element& element,
                                          const XiResBaseProperty& rootDefinition,
                                          const XiResErrorReference& reference,
                                          XiResNode& sentinel) const {
  const auto node = [this, &reference](const Record& record, int32_t position) {
    const XiValue value = record.kind == XiResKind::Long ? XiValue::InitFromLong(record.number)
                                                         : XiValue::InitFromString(Text(record));
    return MakeNode(record.kind, record.id, value, position, reference);
  };
  const XiResNode root = XiResNodeImp::Create(rootDefinition, rootDefinition->GetPosition(), true);
  root->SetErrorReference(reference);
  int32_t position = 1;
  size_t at = element.start;
  const Record head = DecodeRecord(at);
  const XiResNode top = node(head, position++);
  (void)root->AddChild(top, true);
  if (head.kind == XiResKind::Composite) {
    for (Record field = DecodeRecord(at); field.id != kResEndRecordId; field = DecodeRecord(at))
      (void)top->AddChild(node(field, position++), true);
  }
  Record last;
  last.kind = XiResKind::Long;
  sentinel = node(last, position);
  (void)root->AddChild(sentinel, true);
  return root;
}
