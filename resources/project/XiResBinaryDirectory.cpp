#include "resources/project/XiResBinaryDirectory.h"

#include "core/XiValue.h"
#include "resources/binary/XiResBinaryRecord.h"
#include "resources/binary/XiResLittleEndian.h"
#include "resources/nodes/XiResource.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace {

//! Texts are read in pieces of at most this many bytes, as the binary stream reads them.
constexpr uint32_t kPieceSize = 4096;

//! Elements the node reader treats apart, which only the tree form handles.
bool IsSpecialId(uint32_t id) {
  const auto propertyId = static_cast<int32_t>(id);
  return propertyId == XiResourceImp::kIncludeId || propertyId == XiResourceImp::kTransparentId ||
         propertyId == XiResourceImp::kHintListId;
}

bool ReadAll(XiResBinaryBlockImp& chain, uint8_t* bytes, uint32_t count) {
  return count == 0 || chain.Read(bytes, count);
}

//! A little-endian number of the stored width, as the binary stream reads it.
template <class Stored, class Value>
bool ReadNumber(XiResBinaryBlockImp& chain, Value& value) {
  return XiResReadLittleEndian<Stored>(
      value, [&chain](uint8_t* bytes, uint32_t count) { return ReadAll(chain, bytes, count); });
}

XiResNode MakeNode(const XiResBinaryDirectory::Record& record, int32_t position,
                   const XiResErrorReference& reference) {
  const XiResNode node = XiResNodeImp::Create(
      XiResBaseProperty(new XiResPropertyImp(XiString(), static_cast<int32_t>(record.id), record.kind)),
      position, false);
  node->SetErrorReference(reference);
  if (record.kind == XiResKind::Long)
    (void)node->SetValue(XiValue::InitFromLong(record.number));
  else if (record.kind != XiResKind::Composite)
    (void)node->SetValue(XiValue::InitFromString(record.text));
  return node;
}

} // namespace

bool XiResBinaryDirectory::Read(XiResBinaryBlockImp& chain) {
  for (;;) {
    // The stream ends the descriptor where the chain ends between elements.
    if (chain.GetCurrentBlock() == XiResBinaryDataImp::kNone)
      return true;
    Record element;
    if (!ReadHeader(chain, element))
      return false;
    if (element.id == kResEndRecordId)
      return true; // the reading loop stops at a top-level end record
    if (IsSpecialId(element.id))
      return false;
    const bool read = element.kind == XiResKind::Composite ? ReadComposite(chain, element)
                                                           : ReadValue(chain, element);
    if (!read)
      return false;
    elements_.push_back(std::move(element));
  }
}

bool XiResBinaryDirectory::ReadHeader(XiResBinaryBlockImp& chain, Record& record) {
  uint8_t bytes[kResRecordHeaderSize];
  if (!ReadAll(chain, bytes, kResRecordHeaderSize))
    return false;
  record.id = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  record.kind = static_cast<XiResKind>(static_cast<int8_t>(bytes[4]));
  return true;
}

bool XiResBinaryDirectory::ReadComposite(XiResBinaryBlockImp& chain, Record& record) {
  record.first = static_cast<uint32_t>(fields_.size());
  for (;;) {
    // A composite still open where the chain ends is a cut resource.
    if (chain.GetCurrentBlock() == XiResBinaryDataImp::kNone)
      return false;
    Record field;
    if (!ReadHeader(chain, field))
      return false;
    if (field.id == kResEndRecordId)
      break;
    if (IsSpecialId(field.id) || !ReadValue(chain, field))
      return false;
    fields_.push_back(std::move(field));
  }
  record.count = static_cast<uint32_t>(fields_.size()) - record.first;
  return true;
}

bool XiResBinaryDirectory::ReadValue(XiResBinaryBlockImp& chain, Record& record) {
  switch (record.kind) {
  case XiResKind::Name:
  case XiResKind::String: return ReadText(chain, record.text);
  case XiResKind::Long: return ReadNumber<int32_t>(chain, record.number);
  default: return false;
  }
}

bool XiResBinaryDirectory::ReadText(XiResBinaryBlockImp& chain, XiString& text) {
  int16_t length = 0;
  if (!ReadNumber<int16_t>(chain, length) || length < 0)
    return false;
  bytes_.clear();
  for (uint32_t left = static_cast<uint32_t>(length); left > 0;) {
    const uint32_t piece = std::min(left, kPieceSize);
    bytes_.resize(bytes_.size() + piece);
    if (!ReadAll(chain, bytes_.data() + bytes_.size() - piece, piece))
      return false;
    left -= piece;
  }
  if (length == 0) {
    text = XiString();
    return true;
  }
  // A value keeps its text up to a zero byte: such a text is left to the tree form.
  if (std::memchr(bytes_.data(), 0, bytes_.size()))
    return false;
  text = XiString(QByteArray(reinterpret_cast<const char*>(bytes_.data()), length));
  return true;
}

XiResNode XiResBinaryDirectory::BuildTree(const Record& element,
                                          const XiResBaseProperty& rootDefinition,
                                          const XiResErrorReference& reference,
                                          XiResNode& sentinel) const {
  const XiResNode root = XiResNodeImp::Create(rootDefinition, rootDefinition->GetPosition(), true);
  root->SetErrorReference(reference);
  int32_t position = 1;
  const XiResNode node = MakeNode(element, position++, reference);
  (void)root->AddChild(node, true);
  for (uint32_t index = 0; index < element.count; ++index)
    (void)node->AddChild(MakeNode(Field(element, index), position++, reference), true);
  Record last;
  last.kind = XiResKind::Long;
  sentinel = MakeNode(last, position, reference);
  (void)root->AddChild(sentinel, true);
  return root;
}
