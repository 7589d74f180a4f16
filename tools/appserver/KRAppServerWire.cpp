#include "tools/appserver/KRAppServerWire.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace krappserver {

namespace {

constexpr int32_t kComposite = 1;
constexpr int32_t kName = 2;
constexpr int32_t kString = 4;
constexpr int32_t kBinary = 10;

} // namespace

void PrepareQtStream(QDataStream& stream) {
  stream.setVersion(QDataStream::Qt_4_6);
  stream.setByteOrder(QDataStream::BigEndian);
}

bool ReadQtText(QDataStream& in, QByteArray& text) {
  quint32 count = 0;
  in >> count;
  if (in.status() != QDataStream::Ok || count > static_cast<quint32>(in.device()->bytesAvailable()))
    return false;
  text.resize(count);
  if (count > 0 && in.readRawData(text.data(), static_cast<int>(count)) != static_cast<int>(count))
    return false;
  if (text.endsWith('\0'))
    text.chop(1);
  return true;
}

QByteArray Pack(Header header, const QByteArray& stream) {
  const bool compress = stream.size() > kCompressAbove;
  const QByteArray payload = compress ? qCompress(stream) : stream;
  if (compress)
    header.flags |= kCompressedFlag;
  header.length = static_cast<int32_t>(payload.size());
  QByteArray frame(kHeaderSize, Qt::Uninitialized);
  const int32_t words[5] = {header.length, header.requestId, header.answeredId, header.flags, 0};
  for (int index = 0; index < 5; ++index)
    qToLittleEndian<qint32>(words[index], frame.data() + 4 * index);
  return frame + payload;
}

bool Unpack(const Frame& frame, QByteArray& stream) {
  if ((frame.header.flags & kCompressedFlag) == 0) {
    stream = frame.payload;
    return true;
  }
  stream = qUncompress(frame.payload);
  return !stream.isEmpty() || frame.payload.size() > 4;
}

bool Assembler::Append(const QByteArray& bytes) {
  if (failed_)
    return false;
  buffer_.append(bytes);
  while (buffer_.size() >= kHeaderSize) {
    char bytes[kHeaderSize];
    std::memcpy(bytes, buffer_.constData(), kHeaderSize);
    Header header;
    header.length = qFromLittleEndian<qint32>(bytes);
    header.requestId = qFromLittleEndian<qint32>(bytes + 4);
    header.answeredId = qFromLittleEndian<qint32>(bytes + 8);
    header.flags = qFromLittleEndian<qint32>(bytes + 12);
    header.zero = qFromLittleEndian<qint32>(bytes + 16);
    if (header.length < 0 || header.length > kMaxFrame) {
      failed_ = true;
      return false;
    }
    if (buffer_.size() < kHeaderSize + header.length)
      return true;
    frames_.push_back(Frame{header, buffer_.mid(kHeaderSize, header.length)});
    buffer_.remove(0, kHeaderSize + header.length);
  }
  return true;
}

Frame Assembler::Take() {
  Frame frame = std::move(frames_.front());
  frames_.pop_front();
  return frame;
}

Element FirstElement(const QByteArray& stream) {
  QDataStream in(stream);
  PrepareQtStream(in);
  Element element;
  qint32 id = 0;
  qint32 kind = 0;
  in >> id;
  if (in.status() != QDataStream::Ok || id == -1)
    return Element();
  in >> kind;
  element.id = id;
  element.kind = kind;
  if (kind == kName || kind == kString) {
    if (!ReadQtText(in, element.text))
      return Element();
  } else if (kind == kBinary) {
    qint32 size = 0;
    in >> size;
    if (in.status() != QDataStream::Ok || size < 0 || size > in.device()->bytesAvailable())
      return Element();
    element.bytes.resize(size);
    if (size > 0 && in.readRawData(element.bytes.data(), size) != size)
      return Element();
  } else if (kind != kComposite && in.status() != QDataStream::Ok) {
    return Element();
  }
  return element;
}

MessageBuilder::MessageBuilder() = default;

MessageBuilder& MessageBuilder::String(int32_t id, const QByteArray& text) {
  QDataStream out(&stream_, QIODevice::WriteOnly | QIODevice::Append);
  PrepareQtStream(out);
  out << static_cast<qint32>(id) << static_cast<qint32>(kString) << static_cast<quint32>(text.size() + 1);
  out.writeRawData(text.constData(), static_cast<int>(text.size()));
  out << static_cast<qint8>(0);
  return *this;
}

MessageBuilder& MessageBuilder::Binary(int32_t id, const QByteArray& bytes) {
  QDataStream out(&stream_, QIODevice::WriteOnly | QIODevice::Append);
  PrepareQtStream(out);
  out << static_cast<qint32>(id) << static_cast<qint32>(kBinary) << static_cast<qint32>(bytes.size());
  out.writeRawData(bytes.constData(), static_cast<int>(bytes.size()));
  return *this;
}

QByteArray MessageBuilder::Finish() {
  QDataStream out(&stream_, QIODevice::WriteOnly | QIODevice::Append);
  PrepareQtStream(out);
  out << static_cast<qint32>(-1);
  return stream_;
}

} // namespace krappserver
