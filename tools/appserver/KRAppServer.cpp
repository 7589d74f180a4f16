#include "tools/appserver/KRAppServer.h"

#include "tools/appserver/KRAppServerSession.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>

namespace {

//! Longer names are no application names.
constexpr qsizetype kMaxNameLength = 200;

} // namespace

KRAppServer::KRAppServer(const KRAppServerOptions& options, QObject* parent)
    : QObject(parent), server_(new QTcpServer(this)), options_(options) {
  connect(server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_->nextPendingConnection())
      new KRAppServerSession(*this, socket);
  });
}

KRAppServer::~KRAppServer() {
  // Sessions leave the list in their destructors, which must run while the server is whole.
  const std::set<KRAppServerSession*> sessions = sessions_;
  for (KRAppServerSession* session : sessions)
    delete session;
}

bool KRAppServer::Listen(quint16 port) { return server_->listen(QHostAddress::LocalHost, port); }

quint16 KRAppServer::GetPort() const { return server_->serverPort(); }

QString KRAppServer::GetError() const { return server_->errorString(); }

void KRAppServer::SetOptions(const KRAppServerOptions& options) {
  const QMutexLocker lock(&mutex_);
  options_ = options;
}

KRAppServerOptions KRAppServer::GetOptions() const {
  const QMutexLocker lock(&mutex_);
  return options_;
}

bool KRAppServer::TakeRawReply(QByteArray& bytes) {
  const QMutexLocker lock(&mutex_);
  if (options_.rawReplies.empty())
    return false;
  bytes = options_.rawReplies.front();
  options_.rawReplies.pop_front();
  return true;
}

std::vector<KRAppServer::Received> KRAppServer::GetReceived() const {
  const QMutexLocker lock(&mutex_);
  return received_;
}

void KRAppServer::RecordReceived(const Received& frame) {
  const QMutexLocker lock(&mutex_);
  received_.push_back(frame);
}

void KRAppServer::RecordRequest(int32_t id) {
  const QMutexLocker lock(&mutex_);
  ++requestCounts_[id];
}

int KRAppServer::CountRequests(int32_t id) const {
  const QMutexLocker lock(&mutex_);
  const auto found = requestCounts_.find(id);
  return found == requestCounts_.end() ? 0 : found->second;
}

bool KRAppServer::HasApplication(const QByteArray& name) const {
  // The name comes from the peer: it may name a file of the folder, nothing else.
  if (name.isEmpty() || name.size() > kMaxNameLength || name.startsWith('.') || name.contains('/') ||
      name.contains('\\') || name.contains('\0'))
    return false;
  const QDir folder(GetOptions().projectFolder);
  const QString base = QString::fromLatin1(name);
  return QFileInfo(folder.filePath(base + QStringLiteral(".krb"))).isFile() ||
         QFileInfo(folder.filePath(base + QStringLiteral(".krp"))).isFile();
}

std::vector<KRAppServerHello> KRAppServer::GetHellos() const {
  const QMutexLocker lock(&mutex_);
  return hellos_;
}

void KRAppServer::RecordHello(const KRAppServerHello& hello) {
  const QMutexLocker lock(&mutex_);
  hellos_.push_back(hello);
}

std::vector<krappserver::Record> KRAppServer::GetUpdateRequests() const {
  const QMutexLocker lock(&mutex_);
  return updateRequests_;
}

void KRAppServer::RecordUpdateRequest(const krappserver::Record& request) {
  const QMutexLocker lock(&mutex_);
  updateRequests_.push_back(request);
}

void KRAppServer::Push(const std::vector<krappserver::Record>& commands) {
  QMetaObject::invokeMethod(
      this,
      [this, commands] {
        for (KRAppServerSession* session : sessions_)
          session->SendPush(commands);
      },
      Qt::QueuedConnection);
}

void KRAppServer::DropConnections() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        const std::set<KRAppServerSession*> sessions = sessions_;
        for (KRAppServerSession* session : sessions)
          session->Drop();
      },
      Qt::QueuedConnection);
}

bool KRAppServer::AnswerData(const krappserver::Record& request, const KRAppServerDataOptions& options,
                             std::vector<krappserver::Record>& reply) {
  QMutexLocker lock(&dataMutex_);
  return data_.Answer(request, options, reply);
}

int KRAppServer::DataRowCount(const QByteArray& table) const {
  QMutexLocker lock(&dataMutex_);
  return data_.RowCount(table);
}

int KRAppServer::OpenCursorCount() const {
  QMutexLocker lock(&dataMutex_);
  return data_.OpenCursorCount();
}

int KRAppServer::OpenFileCount() const {
  QMutexLocker lock(&dataMutex_);
  return data_.OpenFileCount();
}
