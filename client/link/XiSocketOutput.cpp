#include "client/link/XiSocketOutput.h"

#include <QtEndian>

#include <bit>
#include <limits>

XI_DEFINE_IDENTITY(XiSocketOutputImp)

namespace {

constexpr uint8_t kLongPrefix = 0xFF;
constexpr int64_t kShortLimit = 0xFF;
constexpr int64_t kWordLimit = 0xFFFE;
constexpr int64_t kDoubleWordLimit = 0xFFFFFFFF;

} // namespace

// ------------------------------------------------------------------ encodings

void XiArchiveWriter::WriteUInt16(uint16_t value) {
  char bytes[2];
  qToLittleEndian<quint16>(value, bytes);
  bytes_.append(bytes, sizeof bytes);
}

void XiArchiveWriter::WriteUInt32(uint32_t value) {
  char bytes[4];
  qToLittleEndian<quint32>(value, bytes);
  bytes_.append(bytes, sizeof bytes);
}

void XiArchiveWriter::WriteUInt64(uint64_t value) {
  char bytes[8];
  qToLittleEndian<quint64>(value, bytes);
  bytes_.append(bytes, sizeof bytes);
}

void XiArchiveWriter::WriteFloat(float value) { WriteUInt32(std::bit_cast<uint32_t>(value)); }

void XiArchiveWriter::WriteDouble(double value) { WriteUInt64(std::bit_cast<uint64_t>(value)); }

void XiArchiveWriter::WriteRaw(const void* data, int64_t count) {
  if (count > 0)
    bytes_.append(static_cast<const char*>(data), static_cast<qsizetype>(count));
}

void XiArchiveWriter::WriteString(const char* text, int64_t length) {
  if (length < kShortLimit) {
    WriteUInt8(static_cast<uint8_t>(length));
  } else if (length < kWordLimit) {
    WriteUInt8(kLongPrefix);
    WriteUInt16(static_cast<uint16_t>(length));
  } else if (length < kDoubleWordLimit) {
    WriteUInt8(kLongPrefix);
    WriteUInt16(0xFFFF);
    WriteUInt32(static_cast<uint32_t>(length));
  } else {
    WriteUInt8(kLongPrefix);
    WriteUInt16(0xFFFF);
    WriteUInt32(0xFFFFFFFF);
    WriteUInt64(static_cast<uint64_t>(length));
  }
  WriteRaw(text, length);
}

// --------------------------------------------------------------------- writer

bool XiArchivePrimitives::WriteArgumentCount(int32_t count) {
  if (count > std::numeric_limits<int16_t>::max())
    return false;
  out_.WriteUInt16(static_cast<uint16_t>(count));
  return true;
}

XiSocketOutputImp::XiSocketOutputImp(QByteArray& bytes, const XiError& sink)
    : XiResRecordWriter(XiArchivePrimitives(bytes), sink) {}
