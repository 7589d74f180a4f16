#include "client/link/KRSocket.h"

KRSocket::KRSocket(QObject* parent) : QTcpSocket(parent) {}

KRSocket::~KRSocket() = default;

void KRSocket::WriteMessage(const XiResNode&) {}

void KRSocket::ReadFromSocket() {}

XiString KRSocket::GetOption(const XiString& name) const {
  const auto found = options_.find(name);
  return found == options_.end() ? XiString() : found->second;
}

KRNetworkResource KRSocket::TakeReply() {
  for (auto message = queue_.begin(); message != queue_.end(); ++message) {
    if ((*message)->GetRequestId() == requestCounter_) {
      const KRNetworkResource reply = *message;
      answeredId_ = reply->GetRequestId();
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
  return oldest;
}

KRNetworkResource KRSocket::AwaitReply() {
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
    if (state() != QAbstractSocket::ConnectedState || !waitForReadyRead(waitMs_)) {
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
