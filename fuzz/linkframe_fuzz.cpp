// libFuzzer target: the input is what a server could send over the Qt link.
// Its first byte picks the mode: with the high bit set the rest is one payload
// stream, read as a message; otherwise the rest is the bytes of a connection,
// handed to the frame assembler in reads of 1 to 128 bytes (the low seven
// bits), and every frame it completes is expanded and read as a message.
// Nothing may crash, hang, leak or allocate what the input claims; the
// messages go to an error group dropped after each input.
#include "client/link/KRFrame.h"
#include "client/link/KRNetworkResource.h"
#include "core/XiErrorGroup.h"
#include "script/expr/XiExprFunctionCall.h"
#include "script/expr/XiExprStartup.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

//! Expansion is held to this, so a frame's claimed size stays small.
constexpr int32_t kUnpackLimit = 1 << 20;

void ReadMessage(const QByteArray& stream, const KRFrameHeader& header) {
  const XiError sink(new XiErrorGroupImp(100));
  (void)ReadNetworkMessage(stream, XiResBaseProperty(), sink, header);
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
  const uint8_t mode = data[0];
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  if (mode & 0x80) {
    ReadMessage(bytes, KRFrameHeader());
    return 0;
  }
  const qsizetype piece = (mode & 0x7F) + 1;
  KRFrameAssembler assembler;
  for (qsizetype offset = 0; offset < bytes.size(); offset += piece) {
    if (!assembler.Append(QByteArrayView(bytes).sliced(offset, std::min(piece, bytes.size() - offset))))
      break;
    while (assembler.HasFrame()) {
      const KRFrame frame = assembler.TakeFrame();
      QByteArray stream;
      if (UnpackPayload(frame, stream, kUnpackLimit))
        ReadMessage(stream, frame.header);
    }
  }
  return 0;
}
