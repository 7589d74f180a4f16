// The server's replies that a fuzz target's input stands for: a run of payload
// streams of the Qt link, each after its length as two bytes, high byte first,
// each read as a message (at most 64; a stream that is not a message is an
// empty reply). The targets hand them to the client's round trips in turn,
// some through a linked application that answers with them.
#pragma once

#include "client/browser/XiBrApplication.h"
#include "client/link/KRNetworkResource.h"
#include "core/XiErrorGroup.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzzreplies {

inline std::vector<KRNetworkResource> Replies(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  std::vector<KRNetworkResource> replies;
  qsizetype start = 0;
  while (start + 2 <= input.size() && replies.size() < 64) {
    const qsizetype length = (static_cast<uint8_t>(input[start]) << 8) | static_cast<uint8_t>(input[start + 1]);
    const XiError sink(new XiErrorGroupImp(100));
    replies.push_back(ReadNetworkMessage(input.mid(start + 2, length), XiResBaseProperty(), sink, KRFrameHeader()));
    start += 2 + length;
  }
  return replies;
}

//! A linked application whose round trips answer with the replies in turn, then with none.
class ReplyingApplication : public XiBrApplication {
public:
  XiResource RoundTrip(const XiResNode&) override {
    return next < replies.size() ? XiResource(replies[next++]) : XiResource();
  }
  bool IsConnected() override { return true; }
  void ClearErrors() { collectedErrors->Clear(); }

  std::vector<KRNetworkResource> replies;
  size_t next = 0;
};

} // namespace fuzzreplies
