// The frame of the socket-thread link: every message on the connection, in
// both directions, is a 20-byte header followed by its payload.
//
//   +0   length       u32 LE  payload bytes as sent (after compression and encryption)
//   +4   request id   i32 LE  the sender's request counter after its increment
//   +8   answered id  i32 LE  the request id of the peer's message this one answers;
//                             else the sender's current answered id (0 after a send,
//                             -1 after a take that found nothing)
//   +12  flags        u32 LE  1: payload compressed, 2: payload encrypted, others 0
//   +16  reserved     u32 LE  0
//   +20  payload      length bytes: the archive payload (XiSocketOutput.h), through
//                     zlib's deflate format (RFC 1950, compress2 and inflate) when
//                     flag 1 is set, then through RC4 (CorvelSessionKey.h) when
//                     flag 2 is set
//
// The flag values differ from the Qt link's (KRFrame.h). A payload of more than
// kCompressAbove bytes is compressed when the link's "ZipResources" option is
// on and the result is smaller; nothing here carries the expanded size, so
// expansion stops at kMaxExpandedSize. A length above kMaxFrameLength cannot
// be honoured and ends the link.
#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

struct CorvelFrameHeader {
  static constexpr int32_t kSize = 20;
  static constexpr uint32_t kCompressed = 1;
  static constexpr uint32_t kEncrypted = 2;

  uint32_t length = 0;    //!< word 0: payload bytes as sent
  int32_t requestId = 0;  //!< word 1
  int32_t answeredId = 0; //!< word 2
  uint32_t flags = 0;     //!< word 3
  uint32_t reserved = 0;  //!< word 4

  //! The 20 bytes, little-endian.
  std::array<char, kSize> Encode() const;
  //! From 20 bytes, little-endian.
  static CorvelFrameHeader Decode(const char* bytes);

  bool IsCompressed() const { return (flags & kCompressed) != 0; }
  bool IsEncrypted() const { return (flags & kEncrypted) != 0; }
};

//! Payloads of more bytes than this may be compressed; exactly this many never are.
inline constexpr int32_t kCorvelCompressAbove = 100;
//! The longest payload a frame may announce.
inline constexpr uint32_t kCorvelMaxFrameLength = 64 * 1024 * 1024;
//! The most bytes a compressed payload may expand to.
inline constexpr int64_t kCorvelMaxExpandedSize = 64 * 1024 * 1024;

//! zlib's deflate format of the data; false when zlib fails.
[[nodiscard]] bool CompressBuffer(const QByteArray& data, QByteArray& compressed);
//! The data of a compressed payload; false for bytes that are not one whole
//! zlib stream or that expand to more than the limit.
[[nodiscard]] bool ExpandBuffer(const QByteArray& data, QByteArray& expanded,
                                int64_t limit = kCorvelMaxExpandedSize);
