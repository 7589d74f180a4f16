#include "client/link/KRSocketOutput.h"

#include "resources/binary/XiResBinaryRecord.h"
#include "resources/nodes/XiResNode.h"

#include <QtEndian>

#include <bit>
#include <cstring>

XI_DEFINE_IDENTITY(KRSocketOutput)

namespace {

//! The closing int of a child list.
constexpr int32_t kEndOfList = -1;
//! A binary-form text item starts with its 16-bit length.
constexpr int32_t kTextPrefix = 2;

const uint8_t* Bytes(const void* data) { return static_cast<const uint8_t*>(data); }

} // namespace

void PrepareLinkStream(QDataStream& stream) {
  // Qt 4.6 is the oldest version whose float is written as a double; the
  // peers never rely on anything a later version changed.
  stream.setVersion(QDataStream::Qt_4_6);
  stream.setByteOrder(QDataStream::BigEndian);
  stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

KRSocketOutput::KRSocketOutput(QDataStream& stream, const XiError& sink)
    : XiResOutputImp(sink), stream_(stream) {}

bool KRSocketOutput::WritesValuesOnly() const { return true; }

bool KRSocketOutput::WriteInclude(const XiString&) { return true; }

void KRSocketOutput::WriteHead(const XiResBaseProperty& definition, XiResKind kind) {
  stream_ << static_cast<qint32>(definition->GetId()) << static_cast<qint32>(kind);
}

void KRSocketOutput::WriteText(const char* bytes, int32_t length) {
  stream_ << static_cast<quint32>(length + 1);
  stream_.writeRawData(bytes, length);
  stream_ << static_cast<qint8>(0);
}

bool KRSocketOutput::BeginComposite(const XiResBaseProperty& definition) {
  WriteHead(definition, XiResKind::Composite);
  return true;
}

bool KRSocketOutput::EndComposite() {
  stream_ << static_cast<qint32>(kEndOfList);
  return true;
}

bool KRSocketOutput::WriteName(const XiResBaseProperty& definition, const XiString& text) {
  WriteHead(definition, XiResKind::Name);
  WriteText(text);
  return true;
}

bool KRSocketOutput::WriteString(const XiResBaseProperty& definition, const XiString& text) {
  WriteHead(definition, XiResKind::String);
  WriteText(text);
  return true;
}

bool KRSocketOutput::WriteKeyword(const XiResBaseProperty& definition, int16_t number) {
  WriteHead(definition, XiResKind::Keyword);
  stream_ << static_cast<qint16>(number);
  return true;
}

bool KRSocketOutput::WriteShort(const XiResBaseProperty& definition, int16_t number) {
  WriteHead(definition, XiResKind::Short);
  stream_ << static_cast<qint16>(number);
  return true;
}

bool KRSocketOutput::WriteLong(const XiResBaseProperty& definition, int32_t number) {
  WriteHead(definition, XiResKind::Long);
  stream_ << static_cast<qint32>(number);
  return true;
}

bool KRSocketOutput::WriteDouble(const XiResBaseProperty& definition, double number) {
  WriteHead(definition, XiResKind::Double);
  stream_ << number;
  return true;
}

bool KRSocketOutput::WriteBool(const XiResBaseProperty& definition, bool flag) {
  WriteHead(definition, XiResKind::Bool);
  stream_ << flag;
  return true;
}

bool KRSocketOutput::WriteBinary(const XiResBaseProperty& definition, const XiBlob& blob) {
  const int32_t size = blob ? blob->GetSize() : 0;
  WriteHead(definition, XiResKind::Binary);
  stream_ << static_cast<qint32>(size);
  if (size > 0)
    stream_.writeRawData(reinterpret_cast<const char*>(blob->GetData()), size);
  return true;
}

bool KRSocketOutput::WriteExpression(const XiResBaseProperty& definition, const XiExpr& expression) {
  WriteHead(definition, XiResKind::Expression);
  return WriteExprOperand(*this, expression);
}

bool KRSocketOutput::WriteStatement(const XiResBaseProperty& definition, const XiExpr& expression) {
  return WriteExpression(definition, expression);
}

bool KRSocketOutput::WriteExprItem(uint8_t tag, int32_t count, const void* bytes) {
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
  stream_ << static_cast<qint32>(tag);
  switch (static_cast<XiResExprTag>(tag)) {
  case XiResExprTag::Identifier:
  case XiResExprTag::String:
  case XiResExprTag::Call:
  case XiResExprTag::Date:
  case XiResExprTag::Time:
  case XiResExprTag::DateTime:
    WriteText(reinterpret_cast<const char*>(data + kTextPrefix), count - kTextPrefix);
    break;
  case XiResExprTag::Short: stream_ << qFromLittleEndian<qint16>(data); break;
  case XiResExprTag::Long: stream_ << qFromLittleEndian<qint32>(data); break;
  case XiResExprTag::Float: stream_ << std::bit_cast<float>(qFromLittleEndian<quint32>(data)); break;
  case XiResExprTag::Double: stream_ << std::bit_cast<double>(qFromLittleEndian<quint64>(data)); break;
  case XiResExprTag::Bool: stream_ << (data[0] != 0); break;
  case XiResExprTag::Unary:
  case XiResExprTag::Binary:
  case XiResExprTag::Ternary: stream_ << static_cast<qint32>(static_cast<int8_t>(data[0])); break;
  default: break; // 11, 12, 13 and unknown tags carry nothing here
  }
  return true;
}

bool KRSocketOutput::WriteExprList(const XiResNode& arguments) {
  if (!arguments)
    return false;
  const int32_t count = arguments->ChildCount();
  stream_ << static_cast<qint32>(count);
  for (int32_t index = 0; index < count; ++index) {
    const XiResNode argument = arguments->ChildAt(index);
    WriteText(argument->GetDefinition()->GetName());
    if (!argument->GetExpression() || !argument->GetExpression()->Write(*this))
      return false;
  }
  return true;
}

bool KRSocketOutput::WriteRawText(const XiString&) { return false; }
