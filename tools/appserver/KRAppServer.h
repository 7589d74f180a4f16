// krappserver: a test peer for both forms of the client's link (the Qt form and
// the socket-thread form). It listens on 127.0.0.1 only and serves the
// applications of one project folder: an application "name" exists when the
// folder holds "name.krb" or "name.krp".
//
// What it does, per connection (KRAppServerSession):
//   - the handshake: 4547 with a known application name is answered with a
//     4560 challenge of random bytes, the 4561 that returns them with 4562;
//     an unknown name, or wrong bytes, with a 4711 text;
//   - every later request it does not serve is answered with its own
//     elements (an echo), or with a 4711 text when the options ask for it
//     (the program does), the reply carrying the request's id (the reply-id
//     rule) and compressed above 100 bytes like every frame;
//   - a connection whose first request is an archive payload speaks the
//     socket-thread form (KRAppServerArchive.h): the handshake answers 4547
//     with 4560, the server's RSA public key, and the 4561 that carries the
//     wrapped RC4 key with 4562; replies carry the request's id as their
//     answered id and a frame that answers a push gets no reply;
//   - in both forms the project fetch's requests (4502, 4551, 4500, 4559,
//     4548, 4501) are answered from the resources and bitmaps of the
//     options, and 4545 from the folder "<project folder>/<package>"
//     (KRAppServerProject.h);
//   - the update requests of scripts (4553 the server's applications, 4595
//     the password information): recorded whole and answered with no
//     elements, or with a 4711 text when the options refuse them;
//   - the hello (4546): recorded (version, update flag, capability pairs) and,
//     when the options ask for it, answered with their hello reply: a 4711 refusal, the 4020
//     switch, link options (4555 pairs) and a new program (4554) or a patch
//     (4713); the answer 4563 to a presence check is recorded, not answered;
//   - with the data options, the network database's and the server files'
//     requests (KRAppServerData.h);
//   - pushes on demand (Push): any commands, written at once to every
//     connection; DropConnections closes every connection;
//   - on request of the options: pushed messages (4573) before each reply,
//     pushes and reply in one write, every frame written in pieces, replies
//     with a wrong id, no replies at all, the link closed (or, in the
//     socket-thread form, reset) at a given request or right after its reply,
//     raw bytes in place of replies (for the client's bad-input tests), and
//     the secure marker on every frame.
// Options may change while it runs; each request reads them afresh.
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>

#include "tools/appserver/KRAppServerArchive.h"
#include "tools/appserver/KRAppServerData.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

class QTcpServer;

//! A resource the server holds for the project requests (KRAppServerProject.h).
struct KRAppServerResource {
  QByteArray name;
  int32_t type = 0;       //!< 4581 of the reply; 1059 makes a string table
  QByteArray timestamp;   //!< 3855 of the reply, opaque
  QByteArray text;        //!< the content of any other type: one element 28 (string)
  std::vector<std::pair<int16_t, QByteArray>> strings; //!< a string table's String elements (id, text)
  //! The resource's elements (of any type); when not empty they go in place
  //! of text and strings (KRAppServerProjectFiles.h fills them from a project).
  std::vector<krappserver::Record> content;
};

//! A bitmap the server holds.
struct KRAppServerBitmap {
  QByteArray name;
  QByteArray timestamp;
  QByteArray bytes;
};

//! How the server answers the hello (4546); in the reply's order.
struct KRAppServerHelloReply {
  bool answered = false;   //!< the hello gets this reply; else it is echoed like any request
  QByteArray refusal;      //!< 4711 first when not empty
  int serverSwitch = -1;   //!< 4020 boolean when 0 or 1
  std::vector<std::pair<QByteArray, QByteArray>> linkOptions; //!< 4555 { 4002 name, 4532 value } each
  QByteArray patch;        //!< 4713 when not empty
  QByteArray newProgram;   //!< 4554 when not empty
};

//! A hello as the server received it.
struct KRAppServerHello {
  QByteArray version;      //!< 4010
  bool update = false;     //!< 4553
  std::vector<std::pair<QByteArray, QByteArray>> capabilities; //!< 4555 pairs in order
};

struct KRAppServerOptions {
  //! How the handshake goes.
  enum class Handshake {
    Challenge,    //!< 4560 challenge, then 4562 for the right answer
    EmptyReply,   //!< the first reply has no elements (success for the client)
    RefuseHello,  //!< the first reply holds 4711
    RefuseAnswer, //!< the answer to the challenge gets 4711 with a text
    Silent,       //!< nothing is answered
  };

  QString projectFolder = QStringLiteral("."); //!< where the applications are
  //! A request the server does not serve is echoed (the link's tests);
  //! false: it is answered with a 4711 text, as a real server answers it.
  bool echoUnknown = true;
  Handshake handshake = Handshake::Challenge;
  int pushesBeforeReply = 0;   //!< pushes written before each reply
  bool coalesce = false;       //!< the pushes and the reply go in one write
  bool splitWrites = false;    //!< every write goes in pieces, a moment apart
  int dripMs = 0;              //!< every write goes one byte at a time, this many ms apart (0: off)
  int32_t replyIdOffset = 0;   //!< added to the id a reply carries
  bool silent = false;         //!< requests after the handshake get no reply
  int closeAtRequest = 0;      //!< the n-th request after the handshake closes the link (0: never)
  int resetAtRequest = 0;      //!< the n-th request after the handshake resets the link (0: never)
  //! The faultOccurrence-th request (from 1) whose first element has the id
  //! faultRequestId gets no reply: the link closes there (faultCloses) or
  //! that request stays unanswered (0: no such fault). With
  //! faultAfterReply the request is answered and the link closes right after
  //! its reply, so that the close and the reply reach the client together.
  int32_t faultRequestId = 0;
  int faultOccurrence = 1;
  bool faultCloses = true;
  bool faultAfterReply = false;
  std::deque<QByteArray> rawReplies; //!< written verbatim in place of the next replies
  bool closeAfterRaw = false;  //!< the link closes after each raw reply
  bool secureMarker = false;   //!< every frame carries flag 0x10
  // The socket-thread form only (a connection whose first request is an archive payload):
  bool zipReplies = false;     //!< replies of more than 100 bytes go compressed
  bool encryptReplies = false; //!< replies go enciphered once the session key stands
  bool weakServerKey = false;  //!< the handshake offers a public key blob of 512 bits
  int pushLimit = -1;          //!< pushes the session sends in all (-1: no limit)
  QByteArray extraPackageFile; //!< a name added to every package's list and fetch replies
  QByteArray unaskedPackageFile; //!< a name added to every package's fetch replies only
  // The project requests of both forms (KRAppServerProject.h):
  std::vector<KRAppServerResource> resources; //!< found by name ignoring case
  std::vector<KRAppServerBitmap> bitmaps;
  std::vector<std::pair<QByteArray, QByteArray>> packages; //!< the 4559 list: package name, local folder
  KRAppServerHelloReply hello; //!< the answer to the hello
  QByteArray updateRefusal;    //!< the 4711 text answering the update requests; empty: accepted
  KRAppServerDataOptions data; //!< tables, cursors and files (KRAppServerData.h)
};

class KRAppServerSession;

class KRAppServer : public QObject {
public:
  //! Ids the server pushes with start here, far from any client's request ids.
  static constexpr int32_t kFirstPushId = 0x40000000;

  explicit KRAppServer(const KRAppServerOptions& options, QObject* parent = nullptr);
  ~KRAppServer() override;

  //! Listens on 127.0.0.1 at the port (0: any free port); false when it cannot.
  bool Listen(quint16 port);
  quint16 GetPort() const;
  QString GetError() const;

  //! Thread-safe: the options the next request reads.
  void SetOptions(const KRAppServerOptions& options);
  KRAppServerOptions GetOptions() const;
  //! Thread-safe: takes the next raw reply, if any.
  bool TakeRawReply(QByteArray& bytes);

  //! Thread-safe: the headers of every frame received, in order.
  struct Received {
    int32_t requestId;
    int32_t answeredId;
    int32_t flags;
    int32_t length;
  };
  std::vector<Received> GetReceived() const;
  void RecordReceived(const Received& frame);

  //! Thread-safe: counts a request by the id of its first element.
  void RecordRequest(int32_t id);
  //! Thread-safe: the requests counted for the id.
  int CountRequests(int32_t id) const;
  //! Whether the application name has a project in the folder.
  bool HasApplication(const QByteArray& name) const;

  //! Thread-safe: the hellos received, in order.
  std::vector<KRAppServerHello> GetHellos() const;
  void RecordHello(const KRAppServerHello& hello);
  //! Thread-safe: the update requests received (4553, 4595), whole, in order.
  std::vector<krappserver::Record> GetUpdateRequests() const;
  void RecordUpdateRequest(const krappserver::Record& request);
  //! Thread-safe: writes a message of the commands to every connection past
  //! its handshake, on the server's thread.
  void Push(const std::vector<krappserver::Record>& commands);
  //! Thread-safe: closes every connection, on the server's thread.
  void DropConnections();
  //! Thread-safe: the data's answer to the request, when it is one of its requests.
  bool AnswerData(const krappserver::Record& request, const KRAppServerDataOptions& options,
                  std::vector<krappserver::Record>& reply);
  //! Thread-safe: the records of a data table (-1 for an unknown one), the open cursors and files.
  int DataRowCount(const QByteArray& table) const;
  int OpenCursorCount() const;
  int OpenFileCount() const;
  //! Sessions join and leave the list the pushes go to (server thread).
  void AddSession(KRAppServerSession* session) { sessions_.insert(session); }
  void RemoveSession(KRAppServerSession* session) { sessions_.erase(session); }

private:
  QTcpServer* server_;
  mutable QMutex mutex_;            //!< guards options_ and received_
  KRAppServerOptions options_;
  std::vector<Received> received_;
  std::map<int32_t, int> requestCounts_; //!< guarded by mutex_
  std::vector<KRAppServerHello> hellos_;  //!< guarded by mutex_
  std::vector<krappserver::Record> updateRequests_; //!< guarded by mutex_
  std::set<KRAppServerSession*> sessions_; //!< server thread only
  mutable QMutex dataMutex_;
  krappserver::ServerData data_; //!< guarded by dataMutex_
};
