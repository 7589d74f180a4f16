// The client's end of the Qt link (the base KRSocket holds the queue and the
// round trip): the connect, the handshake, sending and receiving frames, and
// the connection log "client.log".
//
// Handshake, run as soon as the connection stands:
//
//   client                              server
//   { 4547 application name }   ->
//                               <-      { 4560 challenge bytes, ... }  (or 4711: refused)
//   { 4561 the same bytes }     ->
//                               <-      { 4562 ... }                    (or 4711 text)
//
// A first reply without children counts as success; a 4711 in the second
// reply is reported with code 105 and its text; every failure ends with
// message 3300 ("Could not connect to application '%s'. ...") and code 106.
//
// Received frames are checked before anything of them is kept: a length
// below 0 or above the frame limit closes the link (nothing after it could
// be told apart); a compressed payload that claims too much or does not
// expand, and a payload stream that is bad input, lose only that message.
// Each of these, and a link closed inside a frame, writes one line to the
// connection log.
#pragma once

#include "client/link/KRPackageName.h"
#include "client/link/KRFrame.h"
#include "client/link/KRSocket.h"
#include "core/XiError.h"

#include <QString>

#include <cstdint>

class KRClientSocket : public KRSocket {
  Q_OBJECT
public:
  //! Property ids of the handshake.
  static constexpr int32_t kHelloId = 4547;
  static constexpr int32_t kChallengeId = 4560;
  static constexpr int32_t kAnswerId = 4561;
  static constexpr int32_t kAcceptedId = 4562;
  static constexpr int32_t kServerErrorId = 4711;
  //! Codes of the reports.
  static constexpr int32_t kServerErrorCode = 105;
  static constexpr int32_t kConnectErrorCode = 106;
  //! The catalogue message of a failed handshake.
  static constexpr int32_t kHandshakeMessage = 3300;

  //! A socket that is a child of the parent (the application object).
  explicit KRClientSocket(QObject* parent);
  ~KRClientSocket() override;

  //! Connects and waits for the connection, during which the handshake runs.
  //! A connection that does not stand within the wait timeout is reported
  //! (code 106) to the sink and the log. True when the handshake succeeded.
  bool ConnectToServer(const QString& host, quint16 port, const QString& application,
                       const XiError& sink);
  //! Whether the link stands.
  bool IsValid() const { return isValid(); }
  //! Whether the last handshake succeeded.
  bool HasPassedHandshake() const { return handshakePassed_; }
  //! Whether the last handshake failed on the server's answer (a refused
  //! application or challenge), not on a link that was never made or was lost.
  bool WasRefused() const { return handshakeRan_ && !handshakePassed_ && !HasLostLink(); }
  //! The host and the application name of the last connect.
  const QString& GetHost() const { return host_; }
  const QString& GetApplication() const { return application_; }

  //! One frame: the next request id, the answered id, the secure marker and
  //! the message's stream, compressed above 100 bytes, in one write.
  void WriteMessage(const XiResNode& node) override;
  //! Queues the message; the answered id holds its id meanwhile.
  void ServePushedRequest(const KRNetworkResource& message) override;

  //! Copies the package's files that are missing or older than the server's
  //! into the folder (created with the folders above it when missing, and
  //! with the folders the names need); a file's path is the folder text
  //! followed directly by its name. The empty text on success, else the text
  //! to show: a server error, a request without reply, a folder that cannot
  //! be made, or one line for each file refused or not written (a name that
  //! leaves the package, a file of the client's own, message 664 for a file
  //! that cannot be created), each also written to the connection log, while
  //! the other files are written. A script's folder may lie anywhere and
  //! ends with a separator (KRPackageName.h).
  QString FetchPackage(const QString& package, const QString& folder,
                       KRPackageFolder whose = KRPackageFolder::Server);

  //! Where the connection log goes; "client.log" in the current folder unless set.
  void SetLogFile(const QString& path) { logFile_ = path; }
  const QString& GetLogFile() const { return logFile_; }

public Q_SLOTS:
  //! Collects the frames that arrived and queues their messages.
  void ReadFromSocket() override;
  //! The handshake.
  void init();
  //! Writes a socket error to the connection log.
  void displayError(int socketError, const QString& message);
  //! Appends "Client connection ", the text and a line break to the log.
  void writeLogFile(const QString& message);

private:
  bool RunHandshake();
  //! The answer to the challenge; false when the server refused it.
  bool AnswerChallenge(const XiBlob& challenge);
  void Report(int32_t code, const XiString& message);
  //! The link ended: a frame cut short is logged and the collected bytes go.
  void OnDisconnected();
  //! Queues the message of a complete frame, or logs why it is dropped.
  void TakeFrame(const KRFrame& frame);

  QString host_;                //!< as given to the connect
  QString application_;         //!< as given to the connect
  XiError sink_;                //!< the connect's error sink
  KRFrameAssembler assembler_;  //!< cuts frames out of the bytes received
  QString logFile_ = QStringLiteral("client.log"); //!< the connection log
  bool handshakeRan_ = false;   //!< the handshake ran for this connection
  bool handshakePassed_ = false; //!< and succeeded
  bool serverTextReported_ = false; //!< the server refused the handshake with a text of its own
};
