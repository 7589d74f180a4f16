/*
 * Converts between the two link forms and one tree of Record values. Reading the Qt form recurses
 * through ReadQt and ReadQtElement, which call each other for composites; WriteQt and WriteArchive
 * walk the same tree to write either form. Expressions are the exception: they stay as raw Qt-form
 * bytes in the record, are copied unchanged into the Qt form, and are translated token by token
 * only when the archive form is written. The makers at the end build records for answers, and
 * their kind numbers must match the cases of the two writers.
 */
#include "tools/appserver/KRAppServerRecords.h"
#include "tools/appserver/KRAppServerWire.h"

#include <QBuffer>
#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <bit>
#include <cstring>

namespace krappserver {

namespace {

// Bounds the recursion, since the nesting comes from the stream and would otherwise be limited
// only by the stack. Depth 100 is still read, 101 is refused.
constexpr int32_t kMaxDepth = 100;

bool SkipQtToken(QDataStream& in, int depth);
bool ReadQtElement(QDataStream& in, qint32 id, Record& record, int depth);
bool ReadQt(QDataStream& in, std::vector<Record>& records, int depth);

//! The element of an inline call's node, which follows its tag 11; false when it does not read.
bool ReadQtCallNode(QDataStream& in, Record& record, int depth) {
  // The id is read here because ReadQtElement expects it to be consumed already. An id of -1
  // closes a list and so cannot begin a node.
  qint32 id = 0;
  in >> id;
  return in.status() == QDataStream::Ok && id != -1 && ReadQtElement(in, id, record, depth + 1);
}

bool SkipQtTokens(QDataStream& in, int count, int depth) {
  for (int index = 0; index < count; ++index) {
    if (!SkipQtToken(in, depth + 1))
      return false;
  }
  return true;
}

//! Steps over one token tree of the Qt form (its shape in KRAppServerData.h).
bool SkipQtToken(QDataStream& in, int depth) {
  qint32 tag = 0;
  in >> tag;
  if (in.status() != QDataStream::Ok || depth > kMaxDepth)
    return false;
  QByteArray text;
  qint32 number = 0;
  // Each case must consume exactly the bytes of its tag's value, because the caller cuts the
  // expression out of the stream by the position reached here.
  switch (tag) {
  case 0:
  case 1:
  case 14:
  case 15:
  case 16: return ReadQtText(in, text);
  case 2: return in.skipRawData(2) == 2;
  case 3: return in.skipRawData(4) == 4;
  case 4:
  case 5: return in.skipRawData(8) == 8;
  case 6: return in.skipRawData(1) == 1;
  case 7:
  case 8:
  case 9:
    in >> number;
    // The tag gives the number of operands: 7 has one, 8 has two and 9 has three, each a token
    // tree of its own after the operator number.
    return in.status() == QDataStream::Ok && SkipQtTokens(in, tag - 6, depth);
  case 10: {
    if (!ReadQtText(in, text))
      return false;
    in >> number;
    if (in.status() != QDataStream::Ok || number < 0)
      return false;
    // Each argument is a text followed by a token tree, so both must be stepped over to reach the
    // next one.
    for (qint32 argument = 0; argument < number; ++argument) {
      if (!ReadQtText(in, text) || !SkipQtToken(in, depth + 1))
        return false;
    }
    return true;
  }
  case 11: {
    // The record is thrown away; the node is read only to move the stream past it.
    Record call;
    return ReadQtCallNode(in, call, depth);
  }
  case 12:
  case 13: return true;
  default: return false;
  }
}

//! The element of the id after its id: its kind and value, a composite's children up to their -1.
bool ReadQtElement(QDataStream& in, qint32 id, Record& record, int depth) {
  qint32 kind = 0;
  in >> kind;
  if (in.status() != QDataStream::Ok || depth > kMaxDepth)
    return false;
  record.id = id;
  record.kind = kind;
  bool read = true;
  switch (kind) {
  case 0:
  case 2:
  case 4: read = ReadQtText(in, record.text); break;
  // The children count one level deeper than their composite, and expressions inside them go on
  // from that depth, so the limit covers the whole nesting and not each part alone.
  case 1: read = ReadQt(in, record.children, depth + 1); break;
  case 3:
  case 5: record.number = ReadQtScalar<qint16>(in); break;
  case 6: record.number = ReadQtScalar<qint32>(in); break;
  // The double is kept as its bit pattern in the integer field, so 1.0 is held as
  // 0x3FF0000000000000. Code that wants the value must cast the bits back, not convert the number.
  case 7: record.number = std::bit_cast<int64_t>(ReadQtScalar<double>(in)); break;
  case 8: record.number = ReadQtScalar<qint8>(in); break;
  case 10: {
    qint32 size = 0;
    in >> size;
    // The size comes from the stream, so it is checked against the bytes that are left before
    // memory is reserved for it. A size of zero is valid and gives empty bytes.
    read = in.status() == QDataStream::Ok && size >= 0 && size <= in.device()->bytesAvailable();
    if (read) {
      record.bytes.resize(size);
      read = size == 0 || in.readRawData(record.bytes.data(), size) == size;
    }
    break;
  }
  case 9: {
    // An expression is kept as the bytes of its token tree.
    const qint64 start = in.device()->pos();
    read = SkipQtToken(in, depth + 1);
    // The cast relies on the stream having been built from a QByteArray, which makes QDataStream
    // read through a QBuffer. A stream over another kind of device must not be passed in here.
    if (read)
      record.bytes = static_cast<QBuffer*>(in.device())->data().mid(start, in.device()->pos() - start);
    break;
  }
  // The length of an unknown kind's value cannot be told, so there is no way to step over it to
  // the next element.
  default: return false;
  }
  // The number cases leave read true; a stream that ends inside a number is noticed only through
  // the status.
  return read && in.status() == QDataStream::Ok;
}

// Success needs the closing -1; a stream that merely ends counts as a failure. Elements finished
// before the failure stay in records, but a composite that breaks off inside is dropped whole,
// because it is appended only after it has been read to its end.
bool ReadQt(QDataStream& in, std::vector<Record>& records, int depth) {
  for (;;) {
    qint32 id = 0;
    in >> id;
    if (in.status() != QDataStream::Ok)
      return false;
    if (id == -1)
      return true;
    Record record;
    if (!ReadQtElement(in, id, record, depth))
      return false;
    records.push_back(std::move(record));
  }
}

void WriteQt(QDataStream& out, const std::vector<Record>& records) {
  for (const Record& record : records) {
    out << static_cast<qint32>(record.id) << static_cast<qint32>(record.kind);
    switch (record.kind) {
    case 0:
    case 2:
    case 4:
      // The length counts the closing zero byte: "abc" goes as 4, the three letters and a 0, and
      // an empty text as 1 and a 0.
      out << static_cast<quint32>(record.text.size() + 1);
      out.writeRawData(record.text.constData(), static_cast<int>(record.text.size()));
      out << static_cast<qint8>(0);
      break;
    case 1: WriteQt(out, record.children); break;
    case 3:
    case 5: out << static_cast<qint16>(record.number); break;
    case 6: out << static_cast<qint32>(record.number); break;
    case 7: out << std::bit_cast<double>(record.number); break;
    // Every nonzero number goes as 1, so a boolean read from a byte of 2 does not come back as the
    // same bytes.
    case 8: out << static_cast<qint8>(record.number != 0); break;
    // No length is written: the token tree ends by its own structure, so incomplete bytes here
    // would make a reader misplace everything after them.
    case 9: out.writeRawData(record.bytes.constData(), static_cast<int>(record.bytes.size())); break;
    case 10:
      out << static_cast<qint32>(record.bytes.size());
      out.writeRawData(record.bytes.constData(), static_cast<int>(record.bytes.size()));
      break;
    default: break;
    }
  }
  // Written for each list, empty ones too: an empty composite is its id, its kind and this -1.
  out << static_cast<qint32>(-1);
}

// The byte order is fixed here, so the archive form comes out the same on every host.
template <typename Number> void AppendLittle(QByteArray& bytes, Number number) {
  char buffer[sizeof(Number)];
  qToLittleEndian<Number>(number, buffer);
  bytes.append(buffer, sizeof buffer);
}

void AppendArchiveText(QByteArray& payload, const QByteArray& text) {
  // Up to 254 bytes the length takes one byte. From 255 on, 0xFF and 0xFFFF announce a 32-bit
  // length, so a text of 255 bytes has seven bytes in front of it.
  if (text.size() < 0xFF) {
    payload.append(static_cast<char>(text.size()));
  } else {
    payload.append(static_cast<char>(0xFF));
    AppendLittle<quint16>(payload, 0xFFFF);
    AppendLittle<quint32>(payload, static_cast<quint32>(text.size()));
  }
  payload.append(text);
}

void WriteArchiveRecord(QByteArray& payload, const Record& record);

//! One token tree of the Qt form, written as the archive form's.
bool QtTokenToArchive(QDataStream& in, QByteArray& payload, int depth) {
  qint32 tag = 0;
  in >> tag;
  if (in.status() != QDataStream::Ok || depth > kMaxDepth || tag < 0 || tag > 16)
    return false;
  // The tag shrinks from four bytes to one; the range check above keeps it from being cut.
  payload.append(static_cast<char>(tag));
  QByteArray text;
  switch (tag) {
  case 0:
  case 1:
  case 14:
  case 15:
  case 16:
    if (!ReadQtText(in, text))
      return false;
    AppendArchiveText(payload, text);
    return true;
  case 2: AppendLittle<qint16>(payload, ReadQtScalar<qint16>(in)); break;
  case 3: AppendLittle<qint32>(payload, ReadQtScalar<qint32>(in)); break;
  case 4:
  case 5: {
    double number = 0;
    in >> number;
    // Replaces the tag byte just appended, so nothing may be added to the payload between the two.
    // A token with tag 4 thus leaves as tag 5 with eight bytes of number.
    payload[payload.size() - 1] = 5; // the archive's float is narrower: the double goes as it is
    quint64 bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    AppendLittle<quint64>(payload, bits);
    break;
  }
  case 6: payload.append(static_cast<char>(ReadQtScalar<qint8>(in))); break;
  case 7:
  case 8:
  case 9: {
    qint32 op = 0;
    in >> op;
    // The operator is an int in the Qt form and a single byte here.
    payload.append(static_cast<char>(op));
    for (int operand = 0; operand < tag - 6; ++operand) {
      if (!QtTokenToArchive(in, payload, depth + 1))
        return false;
    }
    break;
  }
  case 10: {
    qint32 count = 0;
    if (!ReadQtText(in, text))
      return false;
    in >> count;
    AppendArchiveText(payload, text);
    AppendLittle<quint16>(payload, static_cast<quint16>(count));
    for (qint32 argument = 0; argument < count; ++argument) {
      if (!ReadQtText(in, text))
        return false;
      AppendArchiveText(payload, text);
      if (!QtTokenToArchive(in, payload, depth + 1))
        return false;
    }
    break;
  }
  case 11: {
    // The call's node goes as the archive form's record of it.
    Record call;
    if (!ReadQtCallNode(in, call, depth))
      return false;
    WriteArchiveRecord(payload, call);
    break;
  }
  case 12:
  case 13: break;
  default: return false;
  }
  return in.status() == QDataStream::Ok;
}

void WriteArchive(QByteArray& payload, const std::vector<Record>& records) {
  for (const Record& record : records)
    WriteArchiveRecord(payload, record);
  AppendLittle<quint32>(payload, 0xFFFFFFFF);
}

// The id keeps its four bytes but the kind takes one, where the Qt form spends four on each.
void WriteArchiveRecord(QByteArray& payload, const Record& record) {
  AppendLittle<qint32>(payload, record.id);
  payload.append(static_cast<char>(record.kind));
  switch (record.kind) {
  case 0:
  case 2:
  case 4:
    if (record.text.size() < 0xFF) {
      payload.append(static_cast<char>(record.text.size()));
    } else {
      payload.append(static_cast<char>(0xFF));
      AppendLittle<quint16>(payload, 0xFFFF);
      AppendLittle<quint32>(payload, static_cast<quint32>(record.text.size()));
    }
    payload.append(record.text);
    break;
  case 1: WriteArchive(payload, record.children); break;
  case 3:
  case 5: AppendLittle<qint16>(payload, static_cast<qint16>(record.number)); break;
  case 6: AppendLittle<qint32>(payload, static_cast<qint32>(record.number)); break;
  case 7: AppendLittle<quint64>(payload, static_cast<quint64>(record.number)); break;
  case 8: payload.append(static_cast<char>(record.number != 0)); break;
  case 9: {
    QDataStream in(record.bytes);
    // The bytes were cut from a Qt-form stream as they came, so they need the same stream settings
    // to be read again.
    PrepareQtStream(in);
    if (!QtTokenToArchive(in, payload, 0))
      payload.append(static_cast<char>(13)); // a tree that does not read goes as no expression
    break;
  }
  case 10:
    AppendLittle<quint32>(payload, static_cast<quint32>(record.bytes.size()));
    payload.append(record.bytes);
    break;
  default: break;
  }
}

} // namespace

// The result alone does not tell a complete stream from a broken one. A caller who must know can
// write the records back and compare the bytes.
std::vector<Record> ReadQtRecords(const QByteArray& stream) {
  QDataStream in(stream);
  PrepareQtStream(in);
  std::vector<Record> records;
  (void)ReadQt(in, records, 0); // what was read before a failure is kept
  return records;
}

QByteArray WriteQtRecords(const std::vector<Record>& records) {
  QByteArray stream;
  QDataStream out(&stream, QIODevice::WriteOnly);
  PrepareQtStream(out);
  WriteQt(out, records);
  return stream;
}

QByteArray WriteArchiveRecords(const std::vector<Record>& records) {
  QByteArray payload;
  WriteArchive(payload, records);
  return payload;
}

namespace {

//! A record of the id and kind, its values not yet set.
Record EmptyRecord(int32_t id, int32_t kind) {
  Record record;
  record.id = id;
  record.kind = kind;
  return record;
}

} // namespace

// Kinds 0, 2 and 4 carry their value in text, so these are the ones for which the writers send it.
Record TextRecord(int32_t id, const QByteArray& text, int32_t kind) {
  Record record = EmptyRecord(id, kind);
  record.text = text;
  return record;
}

Record LongRecord(int32_t id, int32_t number) {
  Record record = EmptyRecord(id, 6);
  record.number = number;
  return record;
}

Record ShortRecord(int32_t id, int16_t number) {
  Record record = EmptyRecord(id, 5);
  record.number = number;
  return record;
}

Record BinaryRecord(int32_t id, const QByteArray& bytes) {
  Record record = EmptyRecord(id, 10);
  record.bytes = bytes;
  return record;
}

Record BoolRecord(int32_t id, bool flag) {
  Record record = EmptyRecord(id, 8);
  record.number = flag ? 1 : 0;
  return record;
}

// The bytes must be exactly one complete token tree in the Qt form, since neither writer checks or
// measures it for the Qt side.
Record ExpressionRecord(int32_t id, const QByteArray& tokens) {
  Record record = EmptyRecord(id, 9);
  record.bytes = tokens;
  return record;
}

// The closing -1 is added by the writers and is not a child. No child may have the id -1, as a
// reader would take it for the end of the list.
Record CompositeRecord(int32_t id, std::vector<Record> children) {
  Record record = EmptyRecord(id, 1);
  record.children = std::move(children);
  return record;
}

// Looks at direct children only and returns the first match. The pointer leads into the record's
// own vector, so it holds only while the record lives and its children are not changed.
const Record* FindChild(const Record& record, int32_t id) {
  for (const Record& child : record.children) {
    if (child.id == id)
      return &child;
  }
  return nullptr;
}

} // namespace krappserver
