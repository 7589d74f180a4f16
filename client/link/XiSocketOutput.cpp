/*
 * Writes a node tree as the archive payload of a frame. The tree walks itself and calls the output
 * once per node; each call appends a head of id and kind, then the value, through the archive
 * writer, which fixes the byte order and the length prefixes. Expressions call back into the same
 * output item by item. Bytes are appended straight to the caller's array and never taken back, so
 * after a false answer the array may hold part of a message and is not to be sent.
 */
#include "client/link/XiSocketOutput.h"

#include "core/XiBlob.h"
#include "resources/binary/XiResBinaryRecord.h"
#include "resources/nodes/XiResNode.h"

#include <QtEndian>

#include <bit>
#include <limits>

XI_DEFINE_IDENTITY(XiSocketOutputImp)

namespace {

// Stands where a record's id would, so a definition of id -1 cannot be written as a record: its
// head would read as the end of the list.
constexpr uint32_t kEndOfList = 0xFFFFFFFF;
//! A binary-form text item starts with its 16-bit length.
constexpr int32_t kTextPrefix = 2;
constexpr uint8_t kLongPrefix = 0xFF;
// The limits are exclusive. 254 is the longest text with a one-byte prefix, as 255 is the escape
// itself; 0xFFFD is the longest with a word, as the reader takes the word FFFE for its UTF-16
// marker and FFFF for the next escape.
constexpr int64_t kShortLimit = 0xFF;
constexpr int64_t kWordLimit = 0xFFFE;
constexpr int64_t kDoubleWordLimit = 0xFFFFFFFF;

const uint8_t* Bytes(const void* data) { return static_cast<const uint8_t*>(data); }

} // namespace

// ------------------------------------------------------------------ encodings

void XiArchiveWriter::WriteUInt16(uint16_t value) {
  char bytes[2];
  qToLittleEndian<quint16>(value, bytes);
  bytes_.append(bytes, sizeof bytes);
}

void XiArchiveWriter::WriteUInt32(uint32_t value) {
  char bytes[4];
  qToLittleEndian<quint32>(value, bytes);
  bytes_.append(bytes, sizeof bytes);
}

void XiArchiveWriter::WriteUInt64(uint64_t value) {
  char bytes[8];
  qToLittleEndian<quint64>(value, bytes);
  bytes_.append(bytes, sizeof bytes);
}

// The bit pattern goes through the integer writer, which gives floats the same little-endian order
// on any host.
void XiArchiveWriter::WriteFloat(float value) { WriteUInt32(std::bit_cast<uint32_t>(value)); }

void XiArchiveWriter::WriteDouble(double value) { WriteUInt64(std::bit_cast<uint64_t>(value)); }

void XiArchiveWriter::WriteRaw(const void* data, int64_t count) {
  if (count > 0)
    bytes_.append(static_cast<const char*>(data), static_cast<qsizetype>(count));
}

// A length of 300 (0x012C) gives FF 2C 01 and then the text. A length of 65534 no longer fits the
// word form and gives FF FF FF FE FF 00 00.
void XiArchiveWriter::WriteString(const char* text, int64_t length) {
  if (length < kShortLimit) {
    WriteUInt8(static_cast<uint8_t>(length));
  } else if (length < kWordLimit) {
    WriteUInt8(kLongPrefix);
    WriteUInt16(static_cast<uint16_t>(length));
  } else if (length < kDoubleWordLimit) {
    WriteUInt8(kLongPrefix);
    WriteUInt16(0xFFFF);
    WriteUInt32(static_cast<uint32_t>(length));
  } else {
    WriteUInt8(kLongPrefix);
    WriteUInt16(0xFFFF);
    WriteUInt32(0xFFFFFFFF);
    WriteUInt64(static_cast<uint64_t>(length));
  }
  WriteRaw(text, length);
}

// --------------------------------------------------------------------- writer

XiSocketOutputImp::XiSocketOutputImp(QByteArray& bytes, const XiError& sink)
    : XiResOutputImp(sink), out_(bytes) {}

bool XiSocketOutputImp::WritesValuesOnly() const { return true; }

bool XiSocketOutputImp::WriteInclude(const XiString&) { return true; }

void XiSocketOutputImp::WriteHead(const XiResBaseProperty& definition, XiResKind kind) {
  out_.WriteUInt32(static_cast<uint32_t>(definition->GetId()));
  out_.WriteUInt8(static_cast<uint8_t>(kind));
}

// No child count is written, so each composite begun must be ended. The root's list needs one
// EndComposite more, with no BeginComposite before it; without it the reader runs past the end and
// drops the message.
bool XiSocketOutputImp::BeginComposite(const XiResBaseProperty& definition) {
  WriteHead(definition, XiResKind::Composite);
  return true;
}

bool XiSocketOutputImp::EndComposite() {
  out_.WriteUInt32(kEndOfList);
  return true;
}

bool XiSocketOutputImp::WriteName(const XiResBaseProperty& definition, const XiString& text) {
  WriteHead(definition, XiResKind::Name);
  out_.WriteString(text);
  return true;
}

bool XiSocketOutputImp::WriteString(const XiResBaseProperty& definition, const XiString& text) {
  WriteHead(definition, XiResKind::String);
  out_.WriteString(text);
  return true;
}

// The cast keeps the bits: -1 goes out as FF FF.
bool XiSocketOutputImp::WriteKeyword(const XiResBaseProperty& definition, int16_t number) {
  WriteHead(definition, XiResKind::Keyword);
  out_.WriteUInt16(static_cast<uint16_t>(number));
  return true;
}

bool XiSocketOutputImp::WriteShort(const XiResBaseProperty& definition, int16_t number) {
  WriteHead(definition, XiResKind::Short);
  out_.WriteUInt16(static_cast<uint16_t>(number));
  return true;
}

bool XiSocketOutputImp::WriteLong(const XiResBaseProperty& definition, int32_t number) {
  WriteHead(definition, XiResKind::Long);
  out_.WriteUInt32(static_cast<uint32_t>(number));
  return true;
}

bool XiSocketOutputImp::WriteDouble(const XiResBaseProperty& definition, double number) {
  WriteHead(definition, XiResKind::Double);
  out_.WriteDouble(number);
  return true;
}

bool XiSocketOutputImp::WriteBool(const XiResBaseProperty& definition, bool flag) {
  WriteHead(definition, XiResKind::Bool);
  out_.WriteUInt8(flag ? 1 : 0);
  return true;
}

// An empty handle and a blob of size 0 give the same bytes, a count of 0; the reader makes an
// empty blob of both.
bool XiSocketOutputImp::WriteBinary(const XiResBaseProperty& definition, const XiBlob& blob) {
  const int32_t size = blob ? blob->GetSize() : 0;
  WriteHead(definition, XiResKind::Binary);
  out_.WriteUInt32(static_cast<uint32_t>(size));
  if (size > 0)
    out_.WriteRaw(blob->GetData(), size);
  return true;
}

bool XiSocketOutputImp::WriteExpression(const XiResBaseProperty& definition, const XiExpr& expression) {
  WriteHead(definition, XiResKind::Expression);
  return WriteExprOperand(*this, expression);
}

bool XiSocketOutputImp::WriteStatement(const XiResBaseProperty& definition, const XiExpr& expression) {
  return WriteExpression(definition, expression);
}

// The item is measured before anything is appended, so a refused item leaves no lone tag that
// would shift all that follows. Once past the check, a tag that reads its field has at least one
// byte, hence a pointer that is not null.
bool XiSocketOutputImp::WriteExprItem(uint8_t tag, int32_t count, const void* bytes) {
  if (count < 0 || (count > 0 && !bytes))
    return false;
  const uint8_t* data = Bytes(bytes);
  // The field each tag needs from the item, checked before the tag goes out.
  int32_t needed = 0;
  switch (static_cast<XiResExprTag>(tag)) {
  case XiResExprTag::Identifier:
  case XiResExprTag::String:
  case XiResExprTag::Call:
  case XiResExprTag::Date:
  case XiResExprTag::Time:
  case XiResExprTag::DateTime: needed = kTextPrefix; break;
  case XiResExprTag::Short: needed = 2; break;
  case XiResExprTag::Long:
  case XiResExprTag::Float: needed = 4; break;
  case XiResExprTag::Double: needed = 8; break;
  case XiResExprTag::Bool:
  case XiResExprTag::Unary:
  case XiResExprTag::Binary:
  case XiResExprTag::Ternary: needed = 1; break;
  default: break;
  }
  if (count < needed)
    return false;
  out_.WriteUInt8(tag);
  switch (static_cast<XiResExprTag>(tag)) {
  case XiResExprTag::Identifier:
  case XiResExprTag::String:
  case XiResExprTag::Call:
  case XiResExprTag::Date:
  case XiResExprTag::Time:
  case XiResExprTag::DateTime:
    // The item's own 16-bit length is skipped and the length taken from the count: the 5 bytes 03
    // 00 61 70 70 go out as 03 61 70 70.
    out_.WriteString(reinterpret_cast<const char*>(data + kTextPrefix), count - kTextPrefix);
    break;
  case XiResExprTag::Short:
  case XiResExprTag::Long:
  case XiResExprTag::Float:
  case XiResExprTag::Double:
    // The item's field is already the little-endian value of the tag's width.
    out_.WriteRaw(data, needed);
    break;
  // Any value but 0 becomes 1.
  case XiResExprTag::Bool: out_.WriteUInt8(data[0] != 0 ? 1 : 0); break;
  case XiResExprTag::Unary:
  case XiResExprTag::Binary:
  case XiResExprTag::Ternary: out_.WriteUInt8(data[0]); break;
  default: break; // 11, 12, 13 and unknown tags carry nothing here
  }
  return true;
}

bool XiSocketOutputImp::WriteExprList(const XiResNode& arguments) {
  if (!arguments)
    return false;
  const int32_t count = arguments->ChildCount();
  // The reader takes the count as signed: more would read back as none.
  if (count > std::numeric_limits<int16_t>::max())
    return false;
  out_.WriteUInt16(static_cast<uint16_t>(count));
  for (int32_t index = 0; index < count; ++index) {
    const XiResNode argument = arguments->ChildAt(index);
    out_.WriteString(argument->GetDefinition()->GetName());
    // A failure here leaves the count and the earlier arguments in the bytes.
    if (!WriteExprOperand(*this, argument->GetExpression()))
      return false;
  }
  return true;
}

bool XiSocketOutputImp::WriteRawText(const XiString&) { return false; }
