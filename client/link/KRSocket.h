// The Qt link's socket base: the queue of received messages, the request
// counter and the round trip. Frames are drawn in KRFrame.h, their payloads in
// KRSocketOutput.h; KRClientSocket adds the connect, the handshake, sending,
// receiving and the connection log.
//
// Request ids: the request counter starts at 0 and grows by one before every
// message sent, so the first message of a connection (the handshake) carries
// id 1. A reply carries in its word 1 the id of the request it answers; any
// other message from the server is one of its own requests (a push).
//
// A round trip sends the request and waits until its reply is queued: every
// wait lasts at most the wait timeout (30 s unless set), the whole round trip
// at most the round-trip timeout (four waits unless set) however the server
// spaces its bytes or pushes, and a wait that ends without data, a round trip
// past its time, or a link that closes, ends the round trip without reply,
// closes the socket and marks the link lost (HasLostLink), so that callers
// tell a lost link from a request that was only refused. Pushes that arrive meanwhile stay queued in arrival
// order for the application's command loop, which takes them one by one;
// the queue is bounded (KRQueueBudget.h): a push past its limits closes the link.
//
// The secure flag is a marker the peers exchange (flag 0x10 on every frame
// once it is on); the link never enciphers anything.
#pragma once

#include "client/link/KRNetworkResource.h"
#include "client/link/KRQueueBudget.h"
#include "core/XiString.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"

#include <QTcpSocket>

#include <cstdint>
#include <deque>
#include <map>

class KRSocket : public QTcpSocket {
  Q_OBJECT
public:
  //! The waits of the link unless SetWaitTimeout changes them.
  static constexpr int kDefaultWaitMs = 30000;
  //! A round trip lasts at most this many waits unless SetRoundTripTimeout changes it.
  static constexpr int kRoundTripWaits = 4;

  explicit KRSocket(QObject* parent);
  ~KRSocket() override;
  KRSocket(const KRSocket&) = delete;
  KRSocket& operator=(const KRSocket&) = delete;

  //! Sends one message; nothing here.
  virtual void WriteMessage(const XiResNode& node);
  //! The reply to the current request when it is queued (the answered id
  //! becomes its id), else the oldest queued message; either leaves the
  //! queue. Empty when nothing is queued. Walking past a message that is not
  //! the reply sets the answered id to -1.
  KRNetworkResource TakeMessage();
  //! Queues a request the server pushed, for the command loop.
  virtual void ServePushedRequest(const KRNetworkResource& message) = 0;
  //! Sends the request and waits for its reply; empty, with the socket
  //! closed, when none comes.
  KRNetworkResource RoundTrip(const XiResNode& node);

  //! The project's schema, handed to every message received from now on.
  void SetSchema(const XiResBaseProperty& schema) { schema_ = schema; }
  //! Stores a capability option agreed in the hello, replacing an earlier value.
  void SetOption(const XiString& name, const XiString& value) { options_[name] = value; }
  //! The option's value; empty when it was never set.
  XiString GetOption(const XiString& name) const;

  //! Turns the secure marker on or off for the frames sent from now on.
  void SetSecureMarker(bool flag) { secureMarker_ = flag; }
  bool HasSecureMarker() const { return secureMarker_; }
  //! The longest a single wait of the link lasts, in milliseconds.
  void SetWaitTimeout(int milliseconds) { waitMs_ = milliseconds; }
  int GetWaitTimeout() const { return waitMs_; }
  //! The longest a round trip lasts from its send, in milliseconds; 0 (the
  //! default): kRoundTripWaits times the wait timeout.
  void SetRoundTripTimeout(int milliseconds) { roundTripMs_ = milliseconds; }
  int GetRoundTripTimeout() const { return roundTripMs_ > 0 ? roundTripMs_ : kRoundTripWaits * waitMs_; }

  int32_t GetRequestCounter() const { return requestCounter_; }
  int32_t GetAnsweredId() const { return answeredId_; }
  //! Messages received and not yet taken.
  int QueuedCount() const { return static_cast<int>(queue_.size()); }
  //! Whether a wait for a reply ended without it since the last connect: the
  //! link is gone (the socket was closed), not merely one request refused.
  bool HasLostLink() const { return linkLost_; }

public Q_SLOTS:
  //! Collects what arrived; nothing here.
  virtual void ReadFromSocket();

protected:
  //! Waits until the reply to the current request is queued and takes it;
  //! empty, with the socket closed, when a wait ends without data.
  KRNetworkResource AwaitReply();
  //! The reply to the current request, removed from the queue; empty when
  //! it has not arrived.
  KRNetworkResource TakeReply();
  //! Queues the message; false when a message other than the awaited reply
  //! takes the queue past its limits (the caller closes the link).
  [[nodiscard]] bool Enqueue(const KRNetworkResource& message);
  const KRQueueBudget& GetQueueBudget() const { return budget_; }
  //! The link is gone: the socket is closed and HasLostLink answers true.
  void MarkLinkLost();
  //! The next request id: the counter after its increment.
  int32_t NextRequestId() { return ++requestCounter_; }
  void SetAnsweredId(int32_t id) { answeredId_ = id; }
  //! A new connection starts with its link standing.
  void ClearLostLink() { linkLost_ = false; }
  const XiResBaseProperty& GetSchema() const { return schema_; }

private:
  int32_t requestCounter_ = 0;             //!< id of the last request sent
  bool secureMarker_ = false;              //!< frames sent carry flag 0x10
  int32_t answeredId_ = 1;                 //!< word 2 of every frame sent
  XiResBaseProperty schema_;               //!< given to every message received
  std::deque<KRNetworkResource> queue_;    //!< received, not yet taken; oldest first
  KRQueueBudget budget_;                   //!< what queue_ holds
  std::map<XiString, XiString> options_;   //!< capability options of the hello
  int waitMs_ = kDefaultWaitMs;            //!< the longest single wait
  int roundTripMs_ = 0;                    //!< the longest round trip; 0: kRoundTripWaits waits
  bool linkLost_ = false;                  //!< a wait for a reply ended without it
};
