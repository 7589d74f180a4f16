#include "client/link/KRSocketStream.h"

#include "client/link/KRSocketOutput.h"
#include "core/XiBlob.h"
#include "core/XiDateTime.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "resources/binary/XiResBinaryRecord.h"
#include "resources/binary/XiResRecordReader.h"

#include <QIODevice>

XI_DEFINE_IDENTITY(KRSocketStreamImp)

namespace {

constexpr int32_t kEndOfList = -1;
constexpr int32_t kBadInputCode = 101;
//! An argument of a call by name is at least a text count and a tag.
constexpr qint64 kMinArgumentBytes = 8;

} // namespace

struct KRSocketStreamImp::Source {
  KRSocketStreamImp& stream;

  bool ReadText(XiString& text) { return stream.ReadText(text); }
  bool ReadShort(int16_t& value) { return stream.ReadShort(value); }
  bool ReadLong(int32_t& value) { return stream.ReadInt(value); }
  bool ReadDouble(double& value) { return stream.ReadDouble(value); }
  //! The stream's float is a double since Qt 4.6: tags 4 and 5 both carry 8 bytes.
  bool ReadFloat(double& value) { return stream.ReadDouble(value); }
  bool ReadBool(bool& value) { return stream.ReadBool(value); }
  bool ReadBlob(XiBlob& blob) { return stream.ReadBlob(blob); }
  bool ReadExpression(XiExpr& expression) { return stream.ReadTokenTree(expression); }
  bool ReadOperatorCode(int32_t& code) { return stream.ReadInt(code); }
  bool ReadArgumentCount(int32_t& count) { return stream.ReadArgumentCount(count); }
  //! Tag 12 has no fields here.
  bool ReadNullString() { return true; }
  bool ReadInlineCall(XiExpr& expression) { return stream.ReadInlineCall(expression); }
  bool AcceptCompact(int32_t, const XiString&) { return true; }
  bool UnknownTag() { return stream.Fail("an expression of an unknown kind"); }
  bool Fail(const char* what) { return stream.Fail(what); }
};

KRSocketStreamImp::KRSocketStreamImp(const QByteArray& payload, const XiError& sink)
    : XiResStreamImp(sink), payload_(payload), stream_(payload_),
      reference_(new XiResErrorReferenceImp()) {
  PrepareLinkStream(stream_);
}

bool KRSocketStreamImp::IsSourceText() const { return false; }

XiResErrorReference KRSocketStreamImp::MakeReference() { return reference_; }

// ------------------------------------------------------------------ elements

bool KRSocketStreamImp::ReadNode(const XiResBaseProperty&, const XiResVariableContext&,
                                 XiResNode& node) {
  return ReadElement(node);
}

bool KRSocketStreamImp::ReadElement(XiResNode& node) {
  node.Clear();
  if (failed_)
    return false;
  int32_t id = 0;
  if (!ReadInt(id))
    return false;
  if (id == kEndOfList) {
    LeaveLevel();
    return false;
  }
  int32_t kind = 0;
  if (!ReadInt(kind))
    return false;
  // Without its kind the payload's length is unknown, and so is everything after it.
  if (!xirecord::IsKnownKind(kind))
    return Fail("an element of an unknown kind");
  if (!CountItem())
    return false;
  const auto resourceKind = static_cast<XiResKind>(kind);
  if (resourceKind == XiResKind::Composite && !EnterLevel())
    return false;
  const XiResBaseProperty definition(new XiResPropertyImp(XiString(), id, resourceKind));
  const XiResNode read = XiResNodeImp::Create(definition, counter_++, false);
  read->SetErrorReference(reference_);
  Source source{*this};
  if (!XiResReadRecordValue(source, resourceKind, read))
    return false;
  node = read;
  return true;
}

bool KRSocketStreamImp::ReadChildren(const XiResNode& node) {
  for (;;) {
    XiResNode child;
    if (!ReadElement(child))
      return !failed_;
    (void)node->AddChild(child, true); // a node just read is nobody's child yet
    if (child->GetKind() == XiResKind::Composite && !ReadChildren(child))
      return false;
  }
}

// --------------------------------------------------------------- expressions

XiExpr KRSocketStreamImp::ReadExpression(const XiResVariableContext&, const XiResBaseProperty&) {
  XiExpr expression;
  if (!ReadTokenTree(expression))
    expression.Clear();
  return expression;
}

bool KRSocketStreamImp::ReadTokenTree(XiExpr& expression) {
  expression.Clear();
  if (failed_ || !EnterLevel())
    return false;
  int32_t tag = 0;
  Source source{*this};
  const bool read = ReadInt(tag) && CountItem() && XiResReadToken(source, tag, expression);
  LeaveLevel();
  if (!read)
    expression.Clear();
  return read;
}

bool KRSocketStreamImp::ReadInlineCall(XiExpr& expression) {
  XiResNode node;
  if (!ReadElement(node))
    return failed_ ? false : Fail("a call without its element");
  if (node->GetKind() == XiResKind::Composite && !ReadChildren(node))
    return false;
  expression = XiExprFactory::MakeCallByName(XiString(), node, true);
  return true;
}

// ---------------------------------------------------------------- primitives

qint64 KRSocketStreamImp::Remaining() const { return payload_.size() - stream_.device()->pos(); }

bool KRSocketStreamImp::Checked() {
  if (stream_.status() == QDataStream::Ok)
    return true;
  return Fail("a message cut short");
}

bool KRSocketStreamImp::ReadInt(int32_t& value) {
  qint32 number = 0;
  stream_ >> number;
  value = number;
  return Checked();
}

bool KRSocketStreamImp::ReadShort(int16_t& value) {
  qint16 number = 0;
  stream_ >> number;
  value = number;
  return Checked();
}

bool KRSocketStreamImp::ReadDouble(double& value) {
  stream_ >> value;
  return Checked();
}

bool KRSocketStreamImp::ReadBool(bool& value) {
  stream_ >> value;
  return Checked();
}

bool KRSocketStreamImp::ReadBlob(XiBlob& blob) {
  int32_t size = 0;
  if (!ReadInt(size))
    return false;
  if (size < 0 || size > Remaining())
    return Fail("a binary count beyond the bytes that arrived");
  blob = XiBlob(new XiBlobImp());
  if (size == 0)
    return true;
  blob->Resize(size);
  if (stream_.readRawData(reinterpret_cast<char*>(blob->GetData()), size) != size)
    return Fail("a binary value cut short");
  return true;
}

bool KRSocketStreamImp::ReadArgumentCount(int32_t& count) {
  if (!ReadInt(count))
    return false;
  if (count < 0 || count > Remaining() / kMinArgumentBytes)
    return Fail("an argument count beyond the bytes that arrived");
  return true;
}

bool KRSocketStreamImp::ReadText(XiString& text) {
  quint32 count = 0;
  stream_ >> count;
  if (!Checked())
    return false;
  text = XiString();
  if (count == 0)
    return true; // the null text
  if (count > static_cast<quint64>(Remaining()))
    return Fail("a text count beyond the bytes that arrived");
  QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
  if (stream_.readRawData(bytes.data(), static_cast<int>(count)) != static_cast<int>(count))
    return Fail("a text cut short");
  // The count includes the closing NUL; the text ends at the first NUL, as a C text does.
  const qsizetype end = bytes.indexOf('\0');
  bytes.truncate(end < 0 ? bytes.size() : end);
  text = XiString(bytes);
  return true;
}

// ------------------------------------------------------------------ state

bool KRSocketStreamImp::EnterLevel() {
  if (depth_ >= kMaxDepth)
    return Fail("nesting deeper than a message may go");
  ++depth_;
  return true;
}

bool KRSocketStreamImp::CountItem() {
  if (++items_ > kMaxItems)
    return Fail("more elements than a message may hold");
  return true;
}

void KRSocketStreamImp::LeaveLevel() {
  if (depth_ > 0)
    --depth_;
}

bool KRSocketStreamImp::Fail(const char* what) {
  if (failed_)
    return false;
  failed_ = true;
  XiString message;
  message.Format("The server sent an invalid message: %s.", what);
  if (GetErrorSink())
    (void)GetErrorSink()->Report(kBadInputCode, message); // reading has ended either way
  return false;
}
