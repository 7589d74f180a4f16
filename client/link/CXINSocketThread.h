// The socket thread of the socket-thread link. The socket (CorvelClientSocket)
// is owned by a std::thread of its own and the main thread never touches it:
// the main thread stores a command and its arguments in this object, writes a
// 4-byte word to the command pipe and blocks on the reply pipe until the
// socket thread's 4-byte acknowledgement. The pipes order every access to the
// fields, so no lock is taken; only one of the two threads runs at a time.
//
//   main thread                          socket thread
//   fields, command := n
//   word -> command pipe      ------>    idle: waits on the command pipe and the
//                                          socket; reads the word, RunCommand
//                                        inside a command: ServePushedRequest
//                                          reads the word, RunCommand
//   blocks on the reply pipe  <------    result fields, word -> reply pipe
//
// While the socket thread waits for a reply inside a round trip (command 3)
// the server may push a request: the socket thread queues it, sets pushed and
// acknowledges, then reads commands from the command pipe until one comes
// without a command. The main thread serves the request with the server-request
// service (which takes it with NextMessage and answers with SendOnly or a
// nested RoundTrip, both through the command pipe) and then sends the empty
// word that lets the round trip go on.
//
// Commands: 1 ActivateSendKey, 2 ExchangeKey, 3 SendOnly or RoundTrip,
// 4 FetchPackage, 5 Stop, 6 wait for the next message, 7 take a queued one,
// 8 reset the receive state, 9 set or get an option, 10 set the schema (a
// command like the others, so that only the socket thread touches the socket).
//
// Messages that arrive while nobody waits and a connection the server closes
// reach the main thread as queued calls to the receiver given to SetNotifier.
// A thread that could not connect has ended: every command then answers at
// once with nothing.
#pragma once

#include "client/link/CorvelClientSocket.h"
#include "core/XiError.h"
#include "core/XiString.h"
#include "resources/nodes/XiResNode.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class QObject;

class CXINSocketThread {
public:
  //! Property ids and codes of the handshake.
  static constexpr int32_t kHelloId = 4547;
  static constexpr int32_t kPublicKeyId = 4560;
  static constexpr int32_t kClientKeyId = 4561;
  static constexpr int32_t kKeyAcceptedId = 4562;
  static constexpr int32_t kServerErrorId = 4711;
  static constexpr int32_t kServerErrorCode = 105;
  static constexpr int32_t kConnectErrorCode = 106;
  static constexpr int32_t kNoEncryptionMessage = 3243;
  static constexpr int32_t kHandshakeMessage = 3300;

  //! Creates both pipes.
  CXINSocketThread();
  //! Stops the thread, waits for it and closes the pipes; deletes the socket.
  ~CXINSocketThread();
  CXINSocketThread(const CXINSocketThread&) = delete;
  CXINSocketThread& operator=(const CXINSocketThread&) = delete;

  // ---- main thread
  //! The server to connect to; before Start.
  void SetServer(const XiString& host, uint32_t port);
  //! Starts the thread, which connects at once.
  void Start();
  //! Waits for the connect's acknowledgement; whether it succeeded.
  bool WaitConnected();
  //! The handshake (see CXINSocketThread.cpp); failures are reported to the
  //! sink. True when it passed.
  bool Handshake(const XiString& application, const XiError& sink);
  //! Whether the last handshake ended on a request without reply (a lost or
  //! silent link): it reported nothing, the caller reports the lost link.
  bool LostInHandshake() const { return lostInHandshake_; }
  //! The project's schema for every message received from now on.
  void SetSchema(const XiResBaseProperty& schema);
  //! Sets an option; an empty value reads it instead and sets nothing.
  void SetOption(const XiString& name, const XiString& value);
  XiString GetOption(const XiString& name);
  void SendOnly(const XiResNode& message);
  //! Sends and waits for the reply, serving pushed requests meanwhile; empty
  //! when the link failed.
  XiNetworkResource RoundTrip(const XiResNode& message);
  //! The oldest message that arrived while nobody waited; empty when none.
  XiNetworkResource TakeQueued();
  //! TakeQueued, else waits for the next message.
  XiNetworkResource NextMessage();
  [[nodiscard]] bool ExchangeKey(const QByteArray& serverBlob, QByteArray& clientBlob);
  void ActivateSendKey();
  //! The file package fetch on the socket thread; the empty text on success.
  XiString FetchPackage(const XiString& package, const XiString& folder,
                        KRPackageFolder whose = KRPackageFolder::Server);
  //! Ends the thread; does not wait.
  void Stop();

  //! The main thread's service of pushed requests (the application's
  //! RunServerCommands); without one a pushed request stays queued.
  void SetServerRequestService(std::function<void()> service) { service_ = std::move(service); }
  //! Queued calls on the receiver's thread when a message arrived while
  //! nobody waited and when the server closed the connection. Before Start:
  //! the socket thread reads them.
  void SetNotifier(QObject* receiver, std::function<void()> messageWaiting, std::function<void()> connectionClosed);
  //! Called on the socket thread while a payload arrives in pieces, with the
  //! bytes received so far and the payload's size (the wait dialog's progress). Before Start.
  void SetProgressHandler(std::function<void(int64_t, int64_t)> handler) { progress_ = std::move(handler); }
  //! Called on the socket thread when a wait finds the connection reset by
  //! the server (the application shows message 3246 and ends). Before Start.
  void SetConnectionLostHook(std::function<void()> hook) { connectionLost_ = std::move(hook); }
  //! For tests: the longest a receive of the socket waits (0: no limit). Before Start.
  void SetReceiveTimeout(int milliseconds) { receiveTimeoutMs_ = milliseconds; }
  //! The longest single wait of a round trip and the longest round trip from
  //! its send (0: the socket's defaults, CorvelEncryptedSocket.h). Before Start.
  void SetRoundTripTimeouts(int waitMs, int roundTripMs) {
    waitTimeoutMs_ = waitMs;
    roundTripTimeoutMs_ = roundTripMs;
  }
  bool IsConnected() const { return connected_; }
  //! Commands the socket thread ran nested inside another.
  int GetNestedCommands() const { return nested_; }

  // ---- socket thread
  //! Queues the pushed request, hands control to the main thread and runs
  //! the commands it sends until an empty one comes.
  void ServePushedRequest(const XiNetworkResource& message);

private:
  enum Command : int32_t {
    kNone = 0,
    kActivateSendKey = 1,
    kExchangeKey = 2,
    kSend = 3,
    kFetchPackage = 4,
    kStop = 5,
    kWaitMessage = 6,
    kTakeQueued = 7,
    kResetReceive = 8,
    kOption = 9,
    kSetSchema = 10,
  };

  void Run();
  //! Connects, acknowledges, and runs the command loop while the connection stands.
  void RunConnected();
  void IdleLoop();
  bool RunCommand();
  void Execute(int32_t command);
  //! Signals the socket thread and blocks until its acknowledgement.
  void CallSocketThread();
  //! CallSocketThread, then serves pushed requests until the command's own acknowledgement.
  void CallServingPushes();
  void WriteAck();
  bool ReadCommandWord();
  XiNetworkResource Take(int32_t command);

  int32_t command_ = kNone;             //!< pending command; 0 = none
  XiString host_;
  uint32_t port_ = 0;
  std::unique_ptr<CorvelClientSocket> socket_; //!< created by Run
  bool connected_ = false;              //!< Connect succeeded
  bool running_ = false;                //!< the thread runs its command loop
  bool stopped_ = false;                //!< Stop was sent
  XiResNode request_;                   //!< command 3
  XiNetworkResource reply_;             //!< commands 3, 6 and 7
  bool pushed_ = false;                 //!< a server request waits for the main thread
  QByteArray serverBlob_;               //!< command 2 argument
  QByteArray clientBlob_;               //!< command 2 result
  bool keyResult_ = false;              //!< command 2 result
  XiString packageName_;                //!< command 4 arguments
  XiString packageFolder_;
  KRPackageFolder packageWhose_ = KRPackageFolder::Server;
  XiString packageResult_;              //!< command 4 result
  bool roundTrip_ = false;              //!< command 3: wait for the reply
  int commandPipe_[2] = {-1, -1};       //!< main -> socket thread (read, write)
  int replyPipe_[2] = {-1, -1};         //!< socket thread -> main (read, write)
  int32_t depth_ = 0;                   //!< commands the socket thread is running
  XiString optionName_;                 //!< command 9
  XiString optionValue_;
  XiResBaseProperty schema_;            //!< command 10
  int receiveTimeoutMs_ = 0;
  int waitTimeoutMs_ = 0;                //!< 0: the socket's default
  int roundTripTimeoutMs_ = 0;           //!< 0: the socket's default
  bool lostInHandshake_ = false;         //!< the last handshake lost its link
  int nested_ = 0;
  std::function<void()> service_;
  std::function<void(int64_t, int64_t)> progress_;
  std::function<void()> connectionLost_;
  QObject* receiver_ = nullptr;          //!< gets the queued calls; outlives the thread
  std::function<void()> messageWaiting_;
  std::function<void()> connectionClosed_;
  std::thread thread_;
};
