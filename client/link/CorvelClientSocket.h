// The client's socket of the socket-thread link: CorvelEncryptedSocket with
// the queue of messages that arrived while nobody waited, the hand-over of
// pushed requests to the main thread through the socket thread that drives
// the current round trip (CXINSocketThread.h), and the file package fetch.
//
// A message that arrives while nobody waits is queued and the message-waiting
// hook runs; a connection the peer closes while nobody waits runs the
// connection-closed hook. Both hooks run on the socket thread: the thread
// turns them into queued calls to the main thread.
#pragma once

#include "client/link/CorvelEncryptedSocket.h"
#include "client/link/KRPackageName.h"
#include "client/link/KRQueueBudget.h"

#include <deque>
#include <set>
#include <functional>

class CXINSocketThread;

class CorvelClientSocket : public CorvelEncryptedSocket {
public:
  //! Property ids of the package fetch.
  static constexpr int32_t kPackageRequestId = 4545;
  static constexpr int32_t kPackageNameId = 4002;
  static constexpr int32_t kFileListId = 4006;
  static constexpr int32_t kFileEntryId = 4008;
  static constexpr int32_t kFileNameId = 4007;
  static constexpr int32_t kFileTimeId = 4503;
  static constexpr int32_t kFileContentId = 4009;
  static constexpr int32_t kServerErrorId = 4711;
  //! The connection log, in the working folder: a package file that was not
  //! written leaves a line there, as on the Qt link.
  static constexpr const char* kLogFile = "client.log";

  CorvelClientSocket() = default;
  ~CorvelClientSocket() override = default;

  //! The oldest queued message not yet handed to the main thread first; else
  //! waits for the next one. A pushed request that the main thread left in
  //! the queue is thus not served again by the round trip that goes on. A
  //! reset or lost connection runs the connection-lost hook before the empty answer.
  XiNetworkResource WaitMessage() override;
  //! Queues the message and runs the message-waiting hook.
  void OnServerMessage(const XiNetworkResource& message) override;
  //! Hands the request to the main thread through the driving thread, with
  //! the answered id set to the request's own id meanwhile.
  void ServePushedRequest(const XiNetworkResource& message) override;
  //! Runs the connection-closed hook.
  void OnClose() override;

  //! Queues a message without running a hook.
  void Enqueue(const XiNetworkResource& message);
  //! The oldest queued message, removed (the answered id becomes its id);
  //! empty when none is queued.
  XiNetworkResource TakeQueuedMessage();
  //! A round trip whose pushed requests go to the thread's main thread.
  XiNetworkResource RoundTripForThread(const XiResNode& request, CXINSocketThread* thread);
  //! The thread whose main thread serves pushed requests.
  void SetThread(CXINSocketThread* thread) { thread_ = thread; }

  //! Copies the package's files that are missing or older than the server's
  //! into the folder (created when missing, with the folders the names
  //! need); the empty text on success, else the text to show: a server
  //! error, a request without reply, a folder that cannot be made, or one
  //! line for each file refused or not written (a name that leaves the
  //! package, a file of the client's own, a file that cannot be created),
  //! each also logged, while the other files are written. A script's folder
  //! may lie anywhere (KRPackageName.h).
  XiString FetchPackage(const XiString& package, const XiString& folder,
                        KRPackageFolder whose = KRPackageFolder::Server);

  void SetMessageWaitingHook(std::function<void()> hook) { messageWaiting_ = std::move(hook); }
  void SetConnectionClosedHook(std::function<void()> hook) { connectionClosed_ = std::move(hook); }
  //! Runs when a wait finds the connection reset by the server; the
  //! application shows message 3246 and ends there.
  void SetConnectionLostHook(std::function<void()> hook) { connectionLost_ = std::move(hook); }

private:
  std::deque<XiNetworkResource> queue_;   //!< arrived while nobody waited; oldest first
  KRQueueBudget budget_;                  //!< what queue_ holds; past it the link is given up
  std::set<const XiNetworkResourceImp*> handed_; //!< queued messages already handed to the main thread
  CXINSocketThread* thread_ = nullptr;    //!< drives the current round trip
  std::function<void()> messageWaiting_;
  std::function<void()> connectionClosed_;
  std::function<void()> connectionLost_;
};
