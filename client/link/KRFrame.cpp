/*
 * Turns a message stream into the bytes of a frame and cuts arriving bytes back into frames.
 * Outgoing data passes through PackFrame, which settles the payload first because the header has
 * to state its final length. Incoming bytes go to Append, which queues finished frames for
 * TakeFrame with their payloads still packed. Expansion is a separate step, UnpackPayload, so a
 * payload that does not expand leaves the assembler's state alone, while a bad length stops it
 * until Reset.
 */
#include "client/link/KRFrame.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace {

//! qCompress's prefix: the uncompressed size, big-endian.
constexpr qsizetype kSizePrefix = 4;
//! zlib's deflate never expands by more than about 1032 to 1; a size prefix
//! beyond that ratio (plus a little for tiny inputs) cannot be honest.
constexpr qint64 kMaxRatio = 1032;
constexpr qint64 kRatioSlack = 64;

} // namespace

std::array<char, KRFrameHeader::kSize> KRFrameHeader::Encode() const {
  std::array<char, kSize> bytes{};
  const int32_t words[5] = {length, requestId, answeredId, flags, zero};
  for (int index = 0; index < 5; ++index)
    qToLittleEndian<qint32>(words[index], bytes.data() + 4 * index);
  return bytes;
}

KRFrameHeader KRFrameHeader::Decode(const char* bytes) {
  KRFrameHeader header;
  header.length = qFromLittleEndian<qint32>(bytes);
  header.requestId = qFromLittleEndian<qint32>(bytes + 4);
  header.answeredId = qFromLittleEndian<qint32>(bytes + 8);
  header.flags = qFromLittleEndian<qint32>(bytes + 12);
  header.zero = qFromLittleEndian<qint32>(bytes + 16);
  return header;
}

QByteArray PackFrame(KRFrameHeader header, const QByteArray& stream) {
  const bool compress = stream.size() > kCompressAbove;
  const QByteArray payload = compress ? qCompress(stream, -1) : stream;
  if (compress)
    header.flags |= KRFrameHeader::kCompressed;
  // Counted after compression and including qCompress's four-byte prefix, since the receiver uses
  // this number to find where the next frame starts.
  header.length = static_cast<int32_t>(payload.size());
  const auto bytes = header.Encode();
  QByteArray frame;
  frame.reserve(KRFrameHeader::kSize + payload.size());
  frame.append(bytes.data(), KRFrameHeader::kSize);
  frame.append(payload);
  return frame;
}

bool UnpackPayload(const KRFrame& frame, QByteArray& stream, int32_t limit) {
  // Cleared first, so a caller that gets false is left with an empty stream.
  stream.clear();
  if (!frame.header.IsCompressed()) {
    stream = frame.payload;
    return true;
  }
  const QByteArray& payload = frame.payload;
  if (payload.size() < kSizePrefix)
    return false;
  const quint32 claimed = qFromBigEndian<quint32>(payload.constData());
  const qint64 packed = payload.size() - kSizePrefix;
  // Both bounds are tested before the buffer is allocated. With 10 packed bytes the claim may
  // reach 10 * 1032 + 64 = 10384.
  if (claimed > static_cast<quint32>(limit) || claimed > packed * kMaxRatio + kRatioSlack)
    return false;
  // qUncompress would grow its buffer without bound for a stream that
  // expands beyond its prefix; inflating into exactly the claimed size
  // refuses such a stream instead.
  QByteArray expanded(static_cast<qsizetype>(claimed), Qt::Uninitialized);
  // Goes in as the room in the buffer and comes back as the bytes produced. A stream that ends
  // early still gives Z_OK, hence the comparison with the claim below.
  uLongf size = claimed;
  const int result = ::uncompress(reinterpret_cast<Bytef*>(expanded.data()), &size,
                                  reinterpret_cast<const Bytef*>(payload.constData() + kSizePrefix),
                                  static_cast<uLong>(packed));
  if (result != Z_OK || size != claimed)
    return false;
  stream = std::move(expanded);
  return true;
}

bool KRFrameAssembler::Append(QByteArrayView bytes) {
  while (!failed_) {
    if (!haveHeader_) {
      // With 12 header bytes pending and 30 arriving, 8 complete the header and 22 go on to the
      // payload.
      const qsizetype take = std::min<qsizetype>(KRFrameHeader::kSize - pending_.size(), bytes.size());
      pending_.append(bytes.first(take));
      bytes = bytes.sliced(take);
      if (pending_.size() < KRFrameHeader::kSize)
        return true;
      current_ = KRFrameHeader::Decode(pending_.constData());
      pending_.clear();
      if (current_.length < 0 || current_.length > limit_) {
        failed_ = true;
        break;
      }
      haveHeader_ = true;
    }
    // The payload grows only by what has arrived, never by what the header claims.
    const qsizetype take = std::min<qsizetype>(current_.length - pending_.size(), bytes.size());
    pending_.append(bytes.first(take));
    bytes = bytes.sliced(take);
    // A length of 0 passes at once, so a frame without payload is queued as soon as its header is
    // complete.
    if (pending_.size() < current_.length)
      return true;
    frames_.push_back(KRFrame{current_, std::move(pending_)});
    pending_ = QByteArray();
    haveHeader_ = false;
    if (bytes.isEmpty())
      return true;
  }
  return false;
}

KRFrame KRFrameAssembler::TakeFrame() {
  KRFrame frame = std::move(frames_.front());
  frames_.pop_front();
  return frame;
}

void KRFrameAssembler::Reset() {
  pending_.clear();
  current_ = KRFrameHeader();
  haveHeader_ = false;
  failed_ = false;
  frames_.clear();
}
