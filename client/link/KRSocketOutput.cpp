#include "client/link/KRSocketOutput.h"

XI_DEFINE_IDENTITY(KRSocketOutput)

void PrepareLinkStream(QDataStream& stream) {
  // Qt 4.6 is the oldest version whose float is written as a double; the
  // peers never rely on anything a later version changed.
  stream.setVersion(QDataStream::Qt_4_6);
  stream.setByteOrder(QDataStream::BigEndian);
  stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

void KRLinkPrimitives::WriteText(const char* bytes, int64_t length) {
  *stream_ << static_cast<quint32>(length + 1);
  stream_->writeRawData(bytes, static_cast<int>(length));
  *stream_ << static_cast<qint8>(0);
}

KRSocketOutput::KRSocketOutput(QDataStream& stream, const XiError& sink)
    : XiResRecordWriter(KRLinkPrimitives(stream), sink) {}
