// libFuzzer target: the input is what a server could send over the
// socket-thread link. Its first byte picks the mode: with the high bit set the
// rest is one archive payload, read as a message; otherwise the rest is the
// bytes of a connection, cut into frames by their 20-byte headers (a length
// above the frame limit ends the input, as it ends the link), and every frame's
// payload is expanded when flag 1 says so (held to a small limit) and read as a
// message. A message read is written back through the archive writer. Nothing
// may crash, hang, leak or allocate what the input claims.
#include "client/link/CorvelFrame.h"
#include "client/link/XiNetworkResource.h"
#include "client/link/XiSocketOutput.h"
#include "core/XiErrorGroup.h"
#include "script/expr/XiExprFunctionCall.h"
#include "script/expr/XiExprStartup.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

//! Expansion is held to this, so a small input stays small.
constexpr int64_t kExpandLimit = 1 << 20;

void ReadMessage(const QByteArray& payload, const CorvelFrameHeader& header) {
  const XiError sink(new XiErrorGroupImp(100));
  const XiNetworkResource message = ReadArchiveMessage(payload, XiResBaseProperty(), sink, header);
  if (!message)
    return;
  QByteArray written;
  const XiSocketOutput output(new XiSocketOutputImp(written, sink));
  (void)message->GetRoot()->Write(output, false, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    InstallExprNodeMakers();
    XiExprGenericFunctionImp::Install();
    return true;
  }();
  (void)installed;
  if (size == 0)
    return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  if (data[0] & 0x80) {
    ReadMessage(bytes, CorvelFrameHeader());
    return 0;
  }
  qsizetype offset = 0;
  while (bytes.size() - offset >= CorvelFrameHeader::kSize) {
    const CorvelFrameHeader header = CorvelFrameHeader::Decode(bytes.constData() + offset);
    offset += CorvelFrameHeader::kSize;
    if (header.length > kCorvelMaxFrameLength || header.length > static_cast<uint64_t>(bytes.size() - offset))
      break;
    QByteArray payload = bytes.mid(offset, static_cast<qsizetype>(header.length));
    offset += static_cast<qsizetype>(header.length);
    if (header.IsCompressed()) {
      QByteArray expanded;
      if (!ExpandBuffer(payload, expanded, kExpandLimit))
        continue;
      payload = expanded;
    }
    ReadMessage(payload, header);
  }
  return 0;
}
