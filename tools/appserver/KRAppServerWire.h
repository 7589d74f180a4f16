// The test server's side of the wire: frames and the few message elements it
// reads and writes, built on Qt alone.
//
//   frame     20-byte header of five int32 LE words (payload length, request
//             id, answered id, flags, 0), then the payload; flag 0x08 marks a
//             payload through qCompress, 0x10 is the secure marker
//   payload   QDataStream, big-endian: elements (int id, int kind, value),
//             closed by int -1; texts are a uint32 count with a closing NUL
//
// The server only needs the first element of a request (the handshake's
// 4547 and 4561); any other request is echoed as the stream it arrived as.
#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QString>

#include <cstdint>
#include <deque>

namespace krappserver {

constexpr int32_t kHeaderSize = 20;
constexpr int32_t kCompressedFlag = 0x08;
constexpr int32_t kSecureFlag = 0x10;
//! Payloads longer than this go compressed.
constexpr int32_t kCompressAbove = 100;
//! The longest frame the server takes.
constexpr int32_t kMaxFrame = 64 * 1024 * 1024;

struct Header {
  int32_t length = 0;
  int32_t requestId = 0;
  int32_t answeredId = 0;
  int32_t flags = 0;
  int32_t zero = 0;
};

struct Frame {
  Header header;
  QByteArray payload; //!< as it arrived
};

//! A frame around the stream: compressed above kCompressAbove bytes.
QByteArray Pack(Header header, const QByteArray& stream);
//! The payload's stream; empty and false when it does not expand.
bool Unpack(const Frame& frame, QByteArray& stream);

//! Cuts frames out of the bytes of one connection.
class Assembler {
public:
  //! False once a header announced an impossible length.
  bool Append(const QByteArray& bytes);
  bool HasFrame() const { return !frames_.empty(); }
  Frame Take();

private:
  QByteArray buffer_;          //!< bytes not yet part of a complete frame
  bool failed_ = false;
  std::deque<Frame> frames_;
};

//! The first element of a message stream.
struct Element {
  int32_t id = 0;   //!< 0 for a message without elements
  int32_t kind = 0;
  QByteArray text;  //!< kinds 2 and 4, without the NUL
  QByteArray bytes; //!< kind 10
};
Element FirstElement(const QByteArray& stream);

//! Builds a message stream element by element.
class MessageBuilder {
public:
  MessageBuilder();
  MessageBuilder& String(int32_t id, const QByteArray& text);
  MessageBuilder& Binary(int32_t id, const QByteArray& bytes);
  //! The stream with its closing -1.
  QByteArray Finish();

private:
  QByteArray stream_;
};

// The Qt link's data stream as the server speaks it: Qt 4.6, big-endian.
void PrepareQtStream(QDataStream& stream);
// Reads a counted text of the Qt link's data stream, without its trailing NUL; false when the
// count runs past the bytes left.
bool ReadQtText(QDataStream& in, QByteArray& text);
// Reads one number stored as `Stored` from the Qt link's data stream; 0 and the stream's status
// set on a short read.
template <class Stored>
Stored ReadQtScalar(QDataStream& in) {
  Stored value = 0;
  in >> value;
  return value;
}

} // namespace krappserver
