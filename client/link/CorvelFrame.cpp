/*
 * Converts frame headers to and from their wire bytes and runs payloads through zlib in both
 * directions. Nothing is kept between calls. Compression knows its worst-case size beforehand and
 * needs one pass, while expansion has to grow its output as it goes, and both leave an empty
 * result on failure.
 */
#include "client/link/CorvelFrame.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace {

//! Expansion starts at four times the input and doubles, up to the limit.
constexpr int64_t kExpandRatio = 4;
// A 10-byte input starts with 256 bytes of room instead of 40. The floor also keeps an empty input
// from starting at zero, which doubling could never enlarge.
constexpr int64_t kMinExpandRoom = 256;

} // namespace

std::array<char, CorvelFrameHeader::kSize> CorvelFrameHeader::Encode() const {
  std::array<char, kSize> bytes{};
  // Writing each word by itself makes the result independent of the host's byte order: a length of
  // 300 goes out as 2C 01 00 00.
  qToLittleEndian<quint32>(length, bytes.data());
  qToLittleEndian<qint32>(requestId, bytes.data() + 4);
  qToLittleEndian<qint32>(answeredId, bytes.data() + 8);
  qToLittleEndian<quint32>(flags, bytes.data() + 12);
  qToLittleEndian<quint32>(reserved, bytes.data() + 16);
  return bytes;
}

// Reads 20 bytes unconditionally and judges none of the values; the receiver checks the length.
CorvelFrameHeader CorvelFrameHeader::Decode(const char* bytes) {
  CorvelFrameHeader header;
  header.length = qFromLittleEndian<quint32>(bytes);
  header.requestId = qFromLittleEndian<qint32>(bytes + 4);
  header.answeredId = qFromLittleEndian<qint32>(bytes + 8);
  header.flags = qFromLittleEndian<quint32>(bytes + 12);
  header.reserved = qFromLittleEndian<quint32>(bytes + 16);
  return header;
}

bool CompressBuffer(const QByteArray& data, QByteArray& compressed) {
  // Goes into compress2 as the room available and comes back as the bytes written, hence the
  // second resize.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  compressed.resize(static_cast<qsizetype>(size));
  const int result = compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
                               reinterpret_cast<const Bytef*>(data.constData()), static_cast<uLong>(data.size()),
                               Z_DEFAULT_COMPRESSION);
  if (result != Z_OK) {
    compressed.clear();
    return false;
  }
  compressed.resize(static_cast<qsizetype>(size));
  return true;
}

bool ExpandBuffer(const QByteArray& data, QByteArray& expanded, int64_t limit) {
  expanded.clear();
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK)
    return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  stream.avail_in = static_cast<uInt>(data.size());
  int64_t capacity = std::min(limit, std::max<int64_t>(kMinExpandRoom, kExpandRatio * data.size()));
  int result = Z_OK;
  for (;;) {
    expanded.resize(static_cast<qsizetype>(capacity));
    // Set anew on each pass, as resize may have moved the storage; total_out is where the previous
    // pass stopped.
    stream.next_out = reinterpret_cast<Bytef*>(expanded.data() + stream.total_out);
    stream.avail_out = static_cast<uInt>(capacity - static_cast<int64_t>(stream.total_out));
    result = inflate(&stream, Z_NO_FLUSH);
    if (result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR))
      break;
    if (stream.avail_out > 0)
      break; // the input ended before the stream did
    if (capacity >= limit) {
      result = Z_MEM_ERROR; // it would expand beyond the limit
      break;
    }
    capacity = std::min(limit, capacity * 2);
  }
  const uLong produced = stream.total_out;
  // Bytes after the stream's end are not part of any payload this link writes.
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!whole) {
    expanded.clear();
    return false;
  }
  expanded.resize(static_cast<qsizetype>(produced));
  return true;
}
