#include "client/link/XiSocketStream.h"

#include "core/XiBlob.h"
#include "resources/binary/XiResBinaryRecord.h"

#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

XI_DEFINE_IDENTITY(XiSocketStreamImp)

namespace {

constexpr uint32_t kEndOfList = 0xFFFFFFFF;
constexpr uint8_t kLongPrefix = 0xFF;
constexpr uint16_t kWidePrefix = 0xFFFE;
constexpr uint16_t kWordEscape = 0xFFFF;
constexpr uint32_t kDoubleWordEscape = 0xFFFFFFFF;
//! An argument of a call by name is at least a one-byte name prefix and a tag.
constexpr int64_t kMinArgumentBytes = 2;

} // namespace

struct XiSocketStreamImp::Source {
  XiSocketStreamImp& stream;

  bool ReadTag(int32_t& tag) { return stream.ReadLittleEndian<uint8_t>(tag); }
  bool ReadText(XiString& text) { return stream.ReadText(text); }
  bool ReadShort(int16_t& value) { return stream.ReadLittleEndian<int16_t>(value); }
  bool ReadLong(int32_t& value) { return stream.ReadLittleEndian<int32_t>(value); }
  bool ReadDouble(double& value) { return stream.ReadDouble(value); }
  bool ReadFloat(double& value) { return stream.ReadLittleEndian<float>(value); }
  bool ReadBool(bool& value) { return stream.ReadLittleEndian<uint8_t>(value); }
  bool ReadBlob(XiBlob& blob) { return stream.ReadBlob(blob); }
  bool ReadExpression(XiExpr& expression) { return stream.ReadTokenTree(expression); }
  bool ReadOperatorCode(int32_t& code) { return stream.ReadLittleEndian<uint8_t>(code); }
  bool ReadArgumentCount(int32_t& count) { return stream.ReadArgumentCount(count); }
  //! Token 12 has no fields in this form.
  bool ReadNullString() { return true; }
  bool ReadInlineCall(XiExpr& expression) { return stream.ReadInlineCall(expression); }
  bool AcceptCompact(int32_t, const XiString&) { return true; }
  //! A token of an unknown tag has no fields: it gives no expression.
  bool UnknownTag() { return true; }
  bool Fail(const char* what) { return stream.Fail(what); }
};

XiSocketStreamImp::XiSocketStreamImp(const QByteArray& payload, const XiError& sink)
    : XiLinkStreamImp(payload, sink, "more records than a message may hold", "a call without its record") {}

// ------------------------------------------------------------------ records

bool XiSocketStreamImp::ReadRecord(XiResNode& node) {
  node.Clear();
  if (failed_)
    return false;
  uint32_t id = 0;
  uint8_t kind = 0;
  if (!ReadUInt32(id))
    return false;
  if (id == kEndOfList) {
    LeaveLevel();
    return false;
  }
  if (!ReadUInt8(kind) || !CountItem())
    return false;
  // A record of a kind above 10 carries no value: its node holds the id and the kind alone.
  if (!xirecord::IsKnownKind(kind)) {
    node = MakeRecordNode(static_cast<int32_t>(id), static_cast<XiResKind>(kind));
    return true;
  }
  Source source{*this};
  return ReadRecordValue(source, static_cast<int32_t>(id), static_cast<XiResKind>(kind), node);
}

bool XiSocketStreamImp::ReadTokenTree(XiExpr& expression) {
  Source source{*this};
  return ReadToken(source, expression);
}

bool XiSocketStreamImp::ReadArgumentCount(int32_t& count) {
  uint16_t number = 0;
  if (!ReadUInt16(number))
    return false;
  // Read as signed: zero or less means a call without arguments.
  count = std::max<int32_t>(0, static_cast<int16_t>(number));
  if (count > Remaining() / kMinArgumentBytes)
    return Fail("an argument count beyond the bytes that arrived");
  return true;
}

// ---------------------------------------------------------------- primitives

bool XiSocketStreamImp::ReadBytes(void* bytes, int64_t count) {
  if (failed_)
    return false;
  if (count > Remaining())
    return Fail("a message cut short");
  if (count > 0)
    std::memcpy(bytes, payload_.constData() + position_, static_cast<size_t>(count));
  position_ += count;
  return true;
}

bool XiSocketStreamImp::ReadLength(uint64_t& length, bool& wide) {
  uint8_t first = 0;
  if (!ReadUInt8(first))
    return false;
  if (first != kLongPrefix) {
    length = first;
    return true;
  }
  uint16_t word = 0;
  if (!ReadUInt16(word))
    return false;
  if (word == kWidePrefix) {
    // The UTF-16 marker comes once, before the prefix that counts the units.
    if (wide)
      return Fail("a text marked as UTF-16 twice");
    wide = true;
    return ReadLength(length, wide);
  }
  if (word != kWordEscape) {
    length = word;
    return true;
  }
  uint32_t doubleWord = 0;
  if (!ReadUInt32(doubleWord))
    return false;
  if (doubleWord != kDoubleWordEscape) {
    length = doubleWord;
    return true;
  }
  return ReadUInt64(length);
}

bool XiSocketStreamImp::ReadText(XiString& text) {
  text = XiString();
  uint64_t length = 0;
  bool wide = false;
  if (!ReadLength(length, wide))
    return false;
  // A length of up to 64 bits is only ever as good as the bytes that came.
  const uint64_t bytes = wide ? length * 2 : length;
  if (length > static_cast<uint64_t>(Remaining()) || bytes > static_cast<uint64_t>(Remaining()))
    return Fail("a text length beyond the bytes that arrived");
  if (bytes == 0)
    return true;
  QByteArray raw(static_cast<qsizetype>(bytes), Qt::Uninitialized);
  if (!ReadBytes(raw.data(), static_cast<int64_t>(bytes)))
    return false;
  if (wide) {
    QString unicode(static_cast<qsizetype>(length), Qt::Uninitialized);
    for (qsizetype index = 0; index < unicode.size(); ++index)
      unicode[index] = QChar(qFromLittleEndian<quint16>(raw.constData() + 2 * index));
    raw = unicode.toLatin1(); // characters outside Latin-1 become '?'
  }
  // The system's texts end at their first NUL, as C texts do.
  const qsizetype end = raw.indexOf('\0');
  raw.truncate(end < 0 ? raw.size() : end);
  text = XiString(raw);
  return true;
}

bool XiSocketStreamImp::ReadBlob(XiBlob& blob) {
  uint32_t size = 0;
  if (!ReadUInt32(size))
    return false;
  if (size > static_cast<uint64_t>(Remaining()) || size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
    return Fail("a binary count beyond the bytes that arrived");
  blob = XiBlob(new XiBlobImp());
  if (size == 0)
    return true;
  blob->Resize(static_cast<int32_t>(size));
  return ReadBytes(blob->GetData(), size);
}
