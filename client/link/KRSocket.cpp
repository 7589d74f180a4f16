#include "client/link/KRSocket.h"

#include <QDeadlineTimer>

#include <algorithm>

KRSocket::KRSocket(QObject* parent) : QTcpSocket(parent) {}

KRSocket::~KRSocket() = default;

void KRSocket::WriteMessage(const XiResNode&) {}

void KRSocket::ReadFromSocket() {}

XiString KRSocket::GetOption(const XiString& name) const {
  const auto found = options_.find(name);
  return found == options_.end() ? XiString() : found->second;
}

bool KRSocket::Enqueue(const KRNetworkResource& message) {
  queue_.push_back(message);
  budget_.Add(message->GetQueueCost());
  // The awaited reply leaves the queue at once, whatever its size.
  return message->GetRequestId() == requestCounter_ || !budget_.IsExceeded();
}

void KRSocket::MarkLinkLost() {
  linkLost_ = true;
  abort();
}

KRNetworkResource KRSocket::TakeReply() {
  for (auto message = queue_.begin(); message != queue_.end(); ++message) {
    if ((*message)->GetRequestId() == requestCounter_) {
      const KRNetworkResource reply = *message;
      answeredId_ = reply->GetRequestId();
      budget_.Remove(reply->GetQueueCost());
      queue_.erase(message);
      return reply;
    }
    answeredId_ = -1;
  }
  return KRNetworkResource();
}

KRNetworkResource KRSocket::TakeMessage() {
  const KRNetworkResource reply = TakeReply();
  if (reply || queue_.empty())
    return reply;
  // Taking removes: a command loop that serves every queued push ends.
  const KRNetworkResource oldest = queue_.front();
  queue_.pop_front();
  budget_.Remove(oldest->GetQueueCost());
  return oldest;
}

KRNetworkResource KRSocket::AwaitReply() {
  // From the send: a server that keeps the link busy with pushes or single
  // bytes cannot hold the round trip past it.
  const QDeadlineTimer deadline(GetRoundTripTimeout());
  for (;;) {
    const KRNetworkResource reply = TakeReply();
    if (reply)
      return reply;
    // Bytes that came in while nobody read them are taken before waiting for more.
    const qint64 unread = bytesAvailable();
    if (unread > 0) {
      ReadFromSocket();
      if (bytesAvailable() < unread)
        continue;
    }
    // readyRead runs ReadFromSocket inside the wait; pushes it queues leave
    // the round trip waiting for its own reply.
    const int left = static_cast<int>(std::min<qint64>(waitMs_, deadline.remainingTime()));
    if (state() != QAbstractSocket::ConnectedState || left <= 0 || !waitForReadyRead(left)) {
      linkLost_ = true;
      close();
      return KRNetworkResource();
    }
  }
}

KRNetworkResource KRSocket::RoundTrip(const XiResNode& node) {
  WriteMessage(node);
  return AwaitReply();
}
