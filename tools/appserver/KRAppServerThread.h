// The test server on a thread of its own, for tests and benchmarks in the
// client's process: the client's waits block its own thread, so the server
// must answer from another one. The server uses nothing but Qt, whose
// objects here never cross threads.
#pragma once

#include "tools/appserver/KRAppServer.h"

#include <QString>
#include <QThread>

#include <memory>
#include <vector>

class KRAppServerThread {
public:
  KRAppServerThread() = default;
  //! Stops the server and its thread.
  ~KRAppServerThread();
  KRAppServerThread(const KRAppServerThread&) = delete;
  KRAppServerThread& operator=(const KRAppServerThread&) = delete;

  //! Starts the thread and listens on 127.0.0.1 at the port (0: any free
  //! one); false, with GetError telling why, when the server cannot listen.
  bool Start(const KRAppServerOptions& options, quint16 port = 0);
  void Stop();

  quint16 GetPort() const { return port_; }
  const QString& GetError() const { return error_; }
  //! Thread-safe, as the server's own.
  void SetOptions(const KRAppServerOptions& options) { server_->SetOptions(options); }
  KRAppServerOptions GetOptions() const { return server_->GetOptions(); }
  std::vector<KRAppServer::Received> GetReceived() const { return server_->GetReceived(); }
  //! Thread-safe: the requests served whose first element has the id.
  int CountRequests(int32_t id) const { return server_->CountRequests(id); }
  std::vector<KRAppServerHello> GetHellos() const { return server_->GetHellos(); }
  std::vector<krappserver::Record> GetUpdateRequests() const { return server_->GetUpdateRequests(); }
  int DataRowCount(const QByteArray& table) const { return server_->DataRowCount(table); }
  int OpenCursorCount() const { return server_->OpenCursorCount(); }
  int OpenFileCount() const { return server_->OpenFileCount(); }
  void Push(const std::vector<krappserver::Record>& commands) { server_->Push(commands); }
  void DropConnections() { server_->DropConnections(); }

private:
  QThread thread_;
  KRAppServer* server_ = nullptr; //!< lives on thread_, deleted there
  quint16 port_ = 0;
  QString error_;
};
