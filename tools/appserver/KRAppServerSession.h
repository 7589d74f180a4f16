// One connection of the test server: its frames, its handshake state and the
// writes it makes, in pieces when the options ask for split writes. The
// session deletes itself when the connection ends.
#pragma once

#include "tools/appserver/KRAppServer.h"
#include "tools/appserver/KRAppServerArchive.h"
#include "tools/appserver/KRAppServerWire.h"

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <set>

class KRAppServerSession : public QObject {
public:
  //! Takes over the socket.
  KRAppServerSession(KRAppServer& server, QTcpSocket* socket);
  ~KRAppServerSession() override;

  //! Writes one pushed message of the commands, in the connection's form;
  //! nothing before the handshake passed.
  void SendPush(const std::vector<krappserver::Record>& commands);
  //! Closes the connection.
  void Drop();

private:
  enum class State { Hello, Answer, Ready, Refused };

  void OnReadyRead();
  void Serve(const krappserver::Frame& frame);
  //! The socket-thread form: handshake with key exchange, echo, pushes, project requests.
  void ServeArchive(const krappserver::Frame& frame);
  void GreetArchive(const krappserver::Header& header, const krappserver::Record& first,
                    const KRAppServerOptions& options);
  //! An archive reply: answered id the request's (plus the offset), the server's own request id.
  QByteArray ArchiveReply(const krappserver::Header& request, const QByteArray& payload,
                          const KRAppServerOptions& options);
  QByteArray ArchivePush(const KRAppServerOptions& options);
  void Greet(const krappserver::Header& header, const krappserver::Element& first,
             const KRAppServerOptions& options);
  void CheckAnswer(const krappserver::Header& header, const krappserver::Element& first,
                   const KRAppServerOptions& options);
  // Sends a queued raw reply, or stays silent as the options ask; false when the request
  // must be read and answered.
  bool AnsweredWithoutReading(const KRAppServerOptions& options);
  void Answer(const krappserver::Header& header, const QByteArray& stream,
              const KRAppServerOptions& options);
  //! A reply frame to the request: its id (plus the offset) and the stream.
  QByteArray Reply(const krappserver::Header& request, const QByteArray& stream,
                   const KRAppServerOptions& options) const;
  QByteArray Push(const KRAppServerOptions& options);
  //! Records and answers the hello and the presence answer; false for other requests.
  bool AnswerHello(const krappserver::Record& request, const KRAppServerOptions& options,
                   std::vector<krappserver::Record>& reply, bool& silent);
  //! Records and answers an update request (4553, 4595); false for other requests.
  bool AnswerUpdateRequest(const krappserver::Record& request, const KRAppServerOptions& options,
                           std::vector<krappserver::Record>& reply);
  //! Whether the request meets the options' fault (faultRequestId): then it
  //! gets no reply, and the link closes when the fault says so; a fault after
  //! the reply answers false and closes the link once the next write is out.
  bool FaultAt(int32_t id, const KRAppServerOptions& options);
  //! Writes, then closes the link when a fault after the reply waits for it.
  void Send(const QByteArray& bytes, const KRAppServerOptions& options);
  //! Writes at once, or queues the pieces for split writes.
  void Write(const QByteArray& bytes, const KRAppServerOptions& options);
  void WriteNextPiece();
  //! Closes once every queued piece is out.
  void CloseWhenWritten();

  KRAppServer& server_;
  QTcpSocket* socket_;             //!< a child of this session
  krappserver::Assembler assembler_;
  State state_ = State::Hello;
  QByteArray challenge_;           //!< the bytes the answer must return
  int requests_ = 0;               //!< requests served after the handshake
  int32_t nextPushId_ = KRAppServer::kFirstPushId;
  std::deque<QByteArray> pieces_;  //!< split writes not yet made
  QTimer pieceTimer_;              //!< paces the pieces
  int pieceMs_ = 2;                //!< the pace of the pieces
  bool closeWhenWritten_ = false;
  bool closeAfterSend_ = false;    //!< the next write is the last one
  bool formKnown_ = false;         //!< the first request told the form
  bool archive_ = false;           //!< the connection speaks the socket-thread form
  QByteArray sessionKey_;          //!< the RC4 key the client sent; empty before
  int32_t nextReplyId_ = 1;        //!< request ids of the archive replies
  int pushesSent_ = 0;
  std::set<int32_t> openPushes_;   //!< pushes the client has not answered
  int faultIdSeen_ = 0;            //!< requests of the fault's id so far
};
