// The socket of the socket-thread link: a blocking POSIX TCP socket that
// frames, compresses and enciphers messages (frame drawn in CorvelFrame.h,
// payload in XiSocketOutput.h), takes them apart again, pairs replies with
// requests and serves the requests the server pushes while a round trip
// waits. It lives on the socket thread (CXINSocketThread.h) and is only ever
// touched from there; CorvelClientSocket adds the queue of unsolicited
// messages and the hand-over to the main thread.
//
// Request ids: one process-wide counter, 0 at start, grows by one before every
// message sent. The answered id that a frame carries is the socket's current
// one: every take sets it to the taken message's request id (-1 when the take
// found nothing), every send carries it and then sets it to 0, so a reply to
// a server request must be the first message sent after it was taken.
//
// Round trip: the request goes out, then messages are taken until one answers
// it. A message that answers a round trip further down the stack (one that is
// suspended while a pushed request is served) is parked for it; any other
// message is a request pushed by the server and is served at once through
// ServePushedRequest, which may run nested round trips.
//
// Options: "ZipResources" compresses payloads of more than 100 bytes, and
// "Encrypt" enciphers them, whenever the option has any non-empty value ("False"
// included). A payload is only marked encrypted (flag 2) when it was: without
// a send key it goes out in clear and unmarked.
//
// What the peer claims is checked: a frame length above the frame limit ends
// the link (nothing after it could be told apart); the payload buffer grows
// only by the bytes that arrived; expansion stops at its limit. A payload that
// does not decipher, expand or read as a message is dropped and the waiting
// round trip fails, while the link goes on. A connection the peer closed
// fails every wait at once. Inside a round trip every wait lasts at most the
// wait timeout and the round trip at most the round-trip timeout from its
// send (four waits unless set), however the server spaces its bytes or
// pushes; past either the link is lost (HasLostLink) and no receive succeeds.
#pragma once

#include "client/link/CorvelFrame.h"
#include "client/link/CorvelSessionKey.h"
#include "client/link/XiNetworkResource.h"
#include "core/XiString.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

class CorvelEncryptedSocket {
public:
  CorvelEncryptedSocket();
  //! Closes the socket and wipes the keys.
  virtual ~CorvelEncryptedSocket();
  CorvelEncryptedSocket(const CorvelEncryptedSocket&) = delete;
  CorvelEncryptedSocket& operator=(const CorvelEncryptedSocket&) = delete;

  //! Connects to the host (a name or an address) and port, blocking; false
  //! when no address of the host takes the connection.
  [[nodiscard]] bool Connect(const XiString& host, uint16_t port);
  void Close();
  bool IsOpen() const { return descriptor_ >= 0; }
  //! The socket's descriptor, for the thread's wait; -1 when closed.
  int GetDescriptor() const { return descriptor_; }
  //! The longest a blocking receive waits, in milliseconds; 0 (the default): no limit.
  void SetReceiveTimeout(int milliseconds);
  //! The waits of a round trip unless SetWaitTimeout changes them.
  static constexpr int kDefaultWaitMs = 30000;
  //! A round trip lasts at most this many waits unless SetRoundTripTimeout changes it.
  static constexpr int kRoundTripWaits = 4;
  //! The longest single wait inside a round trip, in milliseconds.
  void SetWaitTimeout(int milliseconds) { waitMs_ = milliseconds; }
  //! The longest a round trip lasts from its send; 0 (the default):
  //! kRoundTripWaits times the wait timeout.
  void SetRoundTripTimeout(int milliseconds) { roundTripMs_ = milliseconds; }
  int GetRoundTripTimeout() const { return roundTripMs_ > 0 ? roundTripMs_ : kRoundTripWaits * waitMs_; }
  //! Whether a round trip ran past its time or the link was given up: no
  //! receive succeeds any more.
  bool HasLostLink() const { return lost_; }

  //! Sends one frame; a failed send shows in the next wait.
  void WriteMessage(const XiResNode& message);
  //! Sends every byte; false on a socket error.
  bool SendAll(const char* data, int64_t size);
  //! One pass of the receive state machine; false on a socket error, a closed
  //! connection or a payload that did not decipher, expand or read.
  bool ReceiveStep();
  //! The pending message, moved out; sets the answered id (see the header).
  XiNetworkResource TakeMessage();
  //! Receives until a message is pending and takes it; empty when the link failed.
  virtual XiNetworkResource WaitMessage();
  //! Sends the request and waits for its reply; empty when the link failed.
  virtual XiNetworkResource RoundTrip(const XiResNode& request);
  //! Called when data arrived while nobody waits: one receive step, and a
  //! message it completed goes to OnServerMessage.
  void OnReceive();
  //! A complete message arrived while nobody waited.
  virtual void OnServerMessage(const XiNetworkResource& message) = 0;
  //! A message that answers no waiting round trip: a request of the server.
  virtual void ServePushedRequest(const XiNetworkResource& message) = 0;
  //! The peer closed the connection while nobody waited.
  virtual void OnClose() {}

  //! Enters the header state with a fresh buffer; runs once before the first receive.
  void ResetReceiveState();
  //! The project's schema, handed to every message received from now on.
  void SetSchema(const XiResBaseProperty& schema) { schema_ = schema; }
  void SetOption(const XiString& name, const XiString& value) { options_[name] = value; }
  //! The option's value; empty when it was never set.
  XiString GetOption(const XiString& name) const;

  //! The session key (CorvelSessionKey.h).
  [[nodiscard]] bool ExchangeKey(const QByteArray& serverBlob, QByteArray& clientBlob) {
    return key_.ExchangeKey(serverBlob, clientBlob);
  }
  void ActivateSendKey() { key_.ActivateSendKey(); }

  //! Called with the bytes received so far and the payload's size while a
  //! payload arrives in pieces (the wait dialog's progress).
  void SetProgressHandler(std::function<void(int64_t, int64_t)> handler) { progress_ = std::move(handler); }

  int32_t GetAnsweredId() const { return answeredId_; }
  void SetAnsweredId(int32_t id) { answeredId_ = id; }
  //! The id of the last message sent by any link of the process.
  static int32_t GetRequestCounter();
  //! The peer closed the connection, or a frame could not be followed: no
  //! receive succeeds any more.
  bool IsClosed() const { return closed_ || broken_; }
  //! Whether the last receive failed because the peer reset the connection.
  bool WasReset() const { return reset_; }

protected:
  //! Gives the link up: no receive succeeds any more, and the peer sees the close.
  void MarkLinkLost();

private:
  //! The complete payload became a message, or was dropped (false).
  bool TakePayload();
  //! Inside a round trip: waits until data arrives; false, with the link
  //! lost, when the wait or the round trip runs out first.
  bool AwaitData();
  //! Compression and encryption of an outgoing payload, with its flags.
  uint32_t Prepare(QByteArray& payload);

  int descriptor_ = -1;                 //!< the socket, -1 when closed
  CorvelSessionKey key_;                //!< the RC4 session key, both directions
  XiResBaseProperty schema_;            //!< handed to every received message
  bool expectingHeader_ = true;         //!< the 20-byte header is being received
  uint32_t expectedSize_ = 0;           //!< 20, or the payload's length
  QByteArray buffer_;                   //!< the header or payload being filled
  bool prepared_ = false;               //!< ResetReceiveState ran
  CorvelFrameHeader receivedHeader_;    //!< the header of the payload being received
  int32_t answeredId_ = 0;              //!< carried by the next send
  XiNetworkResource pending_;           //!< the last complete message, not yet taken
  std::map<int32_t, XiNetworkResource> parked_; //!< replies for round trips further down
  std::map<XiString, XiString> options_;        //!< link options of the hello
  std::function<void(int64_t, int64_t)> progress_; //!< the wait dialog's progress
  bool closed_ = false;                 //!< the peer closed the connection
  bool broken_ = false;                 //!< a frame could not be followed: nothing more is read
  bool reset_ = false;                  //!< the last failure was a reset connection
  bool lost_ = false;                   //!< a round trip ran out or the link was given up
  int waitMs_ = kDefaultWaitMs;         //!< the longest single wait of a round trip
  int receiveTimeoutMs_ = 0;            //!< the longest blocking receive; 0: no limit
  int roundTripMs_ = 0;                 //!< the longest round trip; 0: kRoundTripWaits waits
  //! When the outermost running round trip ends; empty while none runs.
  std::optional<std::chrono::steady_clock::time_point> deadline_;
};
