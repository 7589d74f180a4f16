#include "tools/appserver/KRAppServerArchive.h"

#include "tools/appserver/KRAppServerCrypto.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <cstring>

#include <zlib.h>

namespace krappserver {

namespace {

constexpr quint32 kEnd = 0xFFFFFFFF;
constexpr int32_t kHelloId = 4547;
//! The most a request payload may expand to.
constexpr uLong kMaxExpanded = 64 * 1024 * 1024;

class Reader {
public:
  explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

  bool Take(qsizetype count, QByteArray& out) {
    if (count < 0 || count > bytes_.size() - position_)
      return false;
    out = bytes_.mid(position_, count);
    position_ += count;
    return true;
  }
  bool Number(int width, quint64& value) {
    QByteArray raw;
    if (!Take(width, raw))
      return false;
    value = 0;
    for (int index = width - 1; index >= 0; --index)
      value = value << 8 | static_cast<uchar>(raw[index]);
    return true;
  }
  bool Text(QByteArray& text) {
    quint64 length = 0;
    if (!Number(1, length))
      return false;
    if (length == 0xFF && (!Number(2, length) || (length == 0xFFFF && !Number(4, length))))
      return false;
    return length <= static_cast<quint64>(bytes_.size()) && Take(static_cast<qsizetype>(length), text);
  }
  //! Records until the closing FFFFFFFF; false when one could not be read.
  bool Records(std::vector<Record>& records, int depth) {
    for (;;) {
      quint64 id = 0;
      if (!Number(4, id))
        return false;
      if (id == kEnd)
        return true;
      Record record;
      quint64 kind = 0;
      if (depth > 100 || !Number(1, kind))
        return false;
      record.id = static_cast<int32_t>(id);
      record.kind = static_cast<int32_t>(kind);
      bool read = true;
      quint64 number = 0;
      switch (record.kind) {
      case 0:
      case 2:
      case 4: read = Text(record.text); break;
      case 1: read = Records(record.children, depth + 1); break;
      case 3:
      case 5: read = Number(2, number); break;
      case 6: read = Number(4, number); break;
      case 7: read = Number(8, number); break;
      case 8: read = Number(1, number); break;
      case 10: read = Number(4, number) && Take(static_cast<qsizetype>(number), record.bytes); break;
      case 9: {
        // Expressions are kept as the Qt form's token tree, as the server's data keeps them.
        QDataStream out(&record.bytes, QIODevice::WriteOnly);
        PrepareQtStream(out);
        read = Token(out, depth + 1);
        break;
      }
      default: read = record.kind > 10; break;
      }
      record.number = static_cast<int64_t>(number);
      if (!read)
        return false;
      records.push_back(std::move(record));
    }
  }

  //! One archive token tree, written as the Qt form's.
  bool Token(QDataStream& out, int depth) {
    quint64 tag = 0;
    if (depth > 200 || !Number(1, tag))
      return false;
    out << static_cast<qint32>(tag);
    QByteArray text;
    quint64 number = 0;
    switch (tag) {
    case 0:
    case 1:
    case 14:
    case 15:
    case 16: return Text(text) && QtText(out, text);
    case 2: return Number(2, number) && (out << static_cast<qint16>(number), true);
    case 3: return Number(4, number) && (out << static_cast<qint32>(number), true);
    case 4: {
      if (!Number(4, number))
        return false;
      const auto bits = static_cast<quint32>(number);
      float value = 0;
      std::memcpy(&value, &bits, sizeof value);
      out << static_cast<double>(value);
      return true;
    }
    case 5: {
      if (!Number(8, number))
        return false;
      double value = 0;
      std::memcpy(&value, &number, sizeof value);
      out << value;
      return true;
    }
    case 6: return Number(1, number) && (out << static_cast<qint8>(number), true);
    case 7:
    case 8:
    case 9:
      if (!Number(1, number))
        return false;
      out << static_cast<qint32>(number);
      for (quint64 operand = 0; operand < tag - 6; ++operand) {
        if (!Token(out, depth + 1))
          return false;
      }
      return true;
    case 10: {
      if (!Text(text) || !QtText(out, text) || !Number(2, number))
        return false;
      out << static_cast<qint32>(number);
      for (quint64 argument = 0; argument < number; ++argument) {
        if (!Text(text) || !QtText(out, text) || !Token(out, depth + 1))
          return false;
      }
      return true;
    }
    case 12:
    case 13: return true;
    default: return false; // calls over a node are not needed here
    }
  }

private:
  static bool QtText(QDataStream& out, const QByteArray& text) {
    out << static_cast<quint32>(text.size() + 1);
    out.writeRawData(text.constData(), static_cast<int>(text.size()));
    out << static_cast<qint8>(0);
    return true;
  }

  const QByteArray& bytes_;
  qsizetype position_ = 0;
};

} // namespace

bool IsArchivePayload(const Frame& frame) {
  if ((frame.header.flags & ~(kArchiveCompressed | kArchiveEncrypted)) != 0 || frame.payload.size() < 4)
    return false;
  return qFromLittleEndian<qint32>(frame.payload.constData()) == kHelloId;
}

QByteArray PackArchive(Header header, const QByteArray& payload, bool compress, const QByteArray& key) {
  QByteArray body = payload;
  header.flags = 0;
  if (compress && body.size() > kCompressAbove) {
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    QByteArray packed(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(body.constData()),
                  static_cast<uLong>(body.size()), Z_BEST_SPEED) == Z_OK &&
        static_cast<qsizetype>(size) < body.size()) {
      packed.resize(static_cast<qsizetype>(size));
      body = packed;
      header.flags |= kArchiveCompressed;
    }
  }
  if (!key.isEmpty() && Rc4(key, body))
    header.flags |= kArchiveEncrypted;
  header.length = static_cast<int32_t>(body.size());
  QByteArray frame(kHeaderSize, Qt::Uninitialized);
  const int32_t words[5] = {header.length, header.requestId, header.answeredId, header.flags, 0};
  for (int index = 0; index < 5; ++index)
    qToLittleEndian<qint32>(words[index], frame.data() + 4 * index);
  return frame + body;
}

bool UnpackArchive(const Frame& frame, const QByteArray& key, QByteArray& payload) {
  payload = frame.payload;
  if ((frame.header.flags & kArchiveEncrypted) != 0 && (key.isEmpty() || !Rc4(key, payload)))
    return false;
  if ((frame.header.flags & kArchiveCompressed) == 0)
    return true;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK)
    return false;
  QByteArray expanded;
  char chunk[16384];
  stream.next_in = reinterpret_cast<Bytef*>(payload.data());
  stream.avail_in = static_cast<uInt>(payload.size());
  int result = Z_OK;
  while (result == Z_OK && stream.total_out <= kMaxExpanded) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    result = inflate(&stream, Z_NO_FLUSH);
    expanded.append(chunk, static_cast<qsizetype>(sizeof chunk - stream.avail_out));
  }
  inflateEnd(&stream);
  payload = expanded;
  return result == Z_STREAM_END;
}

std::vector<Record> ReadRecords(const QByteArray& payload) {
  std::vector<Record> records;
  Reader reader(payload);
  (void)reader.Records(records, 0); // what was read before a failure is kept
  return records;
}

void ArchiveBuilder::Head(int32_t id, int32_t kind) {
  char bytes[5];
  qToLittleEndian<qint32>(id, bytes);
  bytes[4] = static_cast<char>(kind);
  payload_.append(bytes, sizeof bytes);
}

ArchiveBuilder& ArchiveBuilder::Begin(int32_t id) {
  Head(id, 1);
  return *this;
}

ArchiveBuilder& ArchiveBuilder::End() {
  char bytes[4];
  qToLittleEndian<quint32>(kEnd, bytes);
  payload_.append(bytes, sizeof bytes);
  return *this;
}

ArchiveBuilder& ArchiveBuilder::String(int32_t id, const QByteArray& text) {
  Head(id, 4);
  if (text.size() < 0xFF) {
    payload_.append(static_cast<char>(text.size()));
  } else {
    char bytes[7];
    bytes[0] = static_cast<char>(0xFF);
    qToLittleEndian<quint16>(0xFFFF, bytes + 1);
    qToLittleEndian<quint32>(static_cast<quint32>(text.size()), bytes + 3);
    payload_.append(bytes, sizeof bytes);
  }
  payload_.append(text);
  return *this;
}

ArchiveBuilder& ArchiveBuilder::Long(int32_t id, int32_t number) {
  Head(id, 6);
  char bytes[4];
  qToLittleEndian<qint32>(number, bytes);
  payload_.append(bytes, sizeof bytes);
  return *this;
}

ArchiveBuilder& ArchiveBuilder::Binary(int32_t id, const QByteArray& bytes) {
  Head(id, 10);
  char count[4];
  qToLittleEndian<quint32>(static_cast<quint32>(bytes.size()), count);
  payload_.append(count, sizeof count);
  payload_.append(bytes);
  return *this;
}

QByteArray ArchiveBuilder::Finish() {
  End();
  return payload_;
}

} // namespace krappserver
