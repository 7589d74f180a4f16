// The frame of the Qt link: every message on the TCP connection to the
// application server, in both directions, is a 20-byte header followed by its
// payload.
//
//   +0   length      int32 LE  payload bytes as sent (after compression)
//   +4   request id  int32 LE  the sender's request counter after its increment;
//                              a reply carries the id of the request it answers
//   +8   answered id int32 LE  the sender's answered id
//   +12  flags       int32 LE  0x08 payload compressed, 0x10 secure marker
//   +16  zero        int32 LE  always 0
//   +20  payload     length bytes: the message's data stream (KRSocketOutput.h),
//                    or with flag 0x08 that stream through qCompress, which
//                    puts the uncompressed size in front as a big-endian uint32
//
// Payloads longer than 100 bytes are compressed. The secure flag is only a
// marker that the peers exchange: nothing on this link is ever enciphered.
//
// KRFrameAssembler cuts frames out of the bytes as they arrive, whatever the
// reads bring: a header split over reads, several frames in one read. A
// length below 0 or above kMaxFrameLength cannot be honoured (the stream
// cannot be resynchronised after it), so the assembler stops for good; a
// compressed payload that claims more than kMaxUncompressedSize, or does not
// expand, is refused by UnpackPayload and only that frame is lost.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <deque>

//! The five header words of one frame.
struct KRFrameHeader {
  static constexpr int32_t kSize = 20;
  static constexpr int32_t kCompressed = 0x08;
  static constexpr int32_t kSecureMarker = 0x10;

  int32_t length = 0;     //!< word 0: payload bytes as sent
  int32_t requestId = 0;  //!< word 1
  int32_t answeredId = 0; //!< word 2
  int32_t flags = 0;      //!< word 3
  int32_t zero = 0;       //!< word 4

  //! The 20 bytes, little-endian.
  std::array<char, kSize> Encode() const;
  //! From 20 bytes, little-endian.
  static KRFrameHeader Decode(const char* bytes);

  bool IsCompressed() const { return (flags & kCompressed) != 0; }
  bool HasSecureMarker() const { return (flags & kSecureMarker) != 0; }
};

//! One frame as it arrived: the header and its payload, still compressed.
struct KRFrame {
  KRFrameHeader header;
  QByteArray payload;
};

//! Payloads longer than this are compressed.
inline constexpr int32_t kCompressAbove = 100;
//! The longest payload a frame may announce.
inline constexpr int32_t kMaxFrameLength = 64 * 1024 * 1024;
//! The most bytes a compressed payload may expand to.
inline constexpr int32_t kMaxUncompressedSize = 64 * 1024 * 1024;

//! The whole frame for a message stream: compressed (flag 0x08) when longer
//! than kCompressAbove; word 0 is the final length. The header's other words
//! are taken as given.
QByteArray PackFrame(KRFrameHeader header, const QByteArray& stream);

//! The message stream of a frame: the payload as it is, or expanded when flag
//! 0x08 is set. False for a compressed payload shorter than its size prefix,
//! claiming more than the limit, or not expanding to the size it claims.
[[nodiscard]] bool UnpackPayload(const KRFrame& frame, QByteArray& stream,
                                 int32_t limit = kMaxUncompressedSize);

//! Collects frames out of the bytes of a connection in arrival order.
class KRFrameAssembler {
public:
  //! A frame longer than the limit stops the assembler.
  explicit KRFrameAssembler(int32_t limit = kMaxFrameLength) : limit_(limit) {}

  //! Takes the bytes; every frame they complete is queued. False once a
  //! header announced an impossible length: nothing more is taken.
  bool Append(QByteArrayView bytes);
  //! True while a frame is queued.
  bool HasFrame() const { return !frames_.empty(); }
  //! The oldest queued frame, removed; HasFrame must be true.
  KRFrame TakeFrame();
  //! A header announced a length below 0 or above the limit.
  bool HasFailed() const { return failed_; }
  //! The header that made the assembler fail.
  const KRFrameHeader& GetFailedHeader() const { return current_; }
  //! Bytes of a frame not yet complete: a connection that ends now cuts it.
  bool IsInsideFrame() const { return !pending_.isEmpty() || haveHeader_; }
  //! Drops what was collected, for a new connection.
  void Reset();

private:
  int32_t limit_;              //!< the longest payload accepted
  QByteArray pending_;         //!< header bytes, then payload bytes, of the frame being collected
  KRFrameHeader current_;      //!< the header of the frame being collected
  bool haveHeader_ = false;    //!< pending_ holds payload bytes under current_
  bool failed_ = false;        //!< an impossible length was announced
  std::deque<KRFrame> frames_; //!< complete frames, oldest first
};
