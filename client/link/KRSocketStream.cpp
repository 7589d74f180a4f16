#include "client/link/KRSocketStream.h"

#include "client/link/KRSocketOutput.h"
#include "core/XiBlob.h"
#include "core/XiDateTime.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "resources/binary/XiResBinaryRecord.h"

#include <QIODevice>

XI_DEFINE_IDENTITY(KRSocketStreamImp)

namespace {

constexpr int32_t kEndOfList = -1;
//! An argument of a call by name is at least a text count and a tag.
constexpr qint64 kMinArgumentBytes = 8;

} // namespace

struct KRSocketStreamImp::Source {
  KRSocketStreamImp& stream;

  bool ReadTag(int32_t& tag) { return stream.ReadInt(tag); }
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
  //! A token of a tag outside 0 to 16 has no fields: it gives no expression.
  bool UnknownTag() { return true; }
  bool Fail(const char* what) { return stream.Fail(what); }
};

KRSocketStreamImp::KRSocketStreamImp(const QByteArray& payload, const XiError& sink)
    : XiLinkStreamImp(payload, sink, "more elements than a message may hold", "a call without its element"),
      stream_(payload_) {
  PrepareLinkStream(stream_);
}

// ------------------------------------------------------------------ elements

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
  // A negative kind is no kind at all: what follows it cannot be read.
  if (kind < 0)
    return Fail("an element of an unknown kind");
  if (!CountItem())
    return false;
  // An element of a kind above 10 carries no value: its node holds the id and the kind alone.
  if (!xirecord::IsKnownKind(kind)) {
    node = MakeRecordNode(id, static_cast<XiResKind>(kind));
    return true;
  }
  Source source{*this};
  return ReadRecordValue(source, id, static_cast<XiResKind>(kind), node);
}

bool KRSocketStreamImp::ReadTokenTree(XiExpr& expression) {
  Source source{*this};
  return ReadToken(source, expression);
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
