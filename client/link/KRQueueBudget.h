// The bound on what a link keeps queued for the command loop. The server may
// push faster than the client serves its pushes, and every queued message
// costs its payload and the node objects read from it (far larger than the
// bytes on the wire). Past either limit the link is closed with a line in its
// log: what the server sends then can no longer be kept.
#pragma once

#include <QString>

#include <cstdint>

class KRQueueBudget {
public:
  static constexpr int kMaxMessages = 1000;
  static constexpr int64_t kMaxBytes = int64_t{64} << 20;
  //! What one node object read from a message is counted as.
  static constexpr int64_t kBytesPerItem = 128;

  //! The cost of a message of the payload size and the nodes read from it.
  static int64_t CostOf(int64_t payloadBytes, int32_t items) { return payloadBytes + items * kBytesPerItem; }

  void Add(int64_t cost) {
    ++messages_;
    bytes_ += cost;
  }
  void Remove(int64_t cost) {
    --messages_;
    bytes_ -= cost;
  }
  void Reset() { messages_ = 0, bytes_ = 0; }
  bool IsExceeded() const { return messages_ > kMaxMessages || bytes_ > kMaxBytes; }
  //! The log line of a link closed past the limits.
  QString ClosedText() const {
    return QStringLiteral("closed: %1 messages of %2 bytes queued, past the limits of %3 messages and %4 bytes")
        .arg(messages_)
        .arg(bytes_)
        .arg(kMaxMessages)
        .arg(kMaxBytes);
  }

private:
  int messages_ = 0;
  int64_t bytes_ = 0;
};
