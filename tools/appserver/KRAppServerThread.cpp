#include "tools/appserver/KRAppServerThread.h"

#include "core/BlockPool.h"

#include <QMetaObject>

#include <openssl/crypto.h>

KRAppServerThread::~KRAppServerThread() { Stop(); }

bool KRAppServerThread::Start(const KRAppServerOptions& options, quint16 port) {
  Stop();
  server_ = new KRAppServer(options);
  server_->moveToThread(&thread_);
  // The server's thread makes pooled objects (its messages) while the caller's thread works.
  BlockPoolThreads::Enter();
  thread_.start();
  bool listening = false;
  QMetaObject::invokeMethod(
      server_,
      [this, port, &listening] {
        listening = server_->Listen(port);
        port_ = server_->GetPort();
        error_ = server_->GetError();
      },
      Qt::BlockingQueuedConnection);
  if (!listening) {
    Stop();
    return false;
  }
  return true;
}

void KRAppServerThread::Stop() {
  if (!server_)
    return;
  // The server and its sessions are deleted on their own thread. QThread::wait
  // returns before the thread's thread-local destructors have run, so the
  // crypto library's per-thread state (its error queue) is freed here, on the
  // thread, once the sessions that used it are gone.
  QMetaObject::invokeMethod(
      server_,
      [this] {
        delete server_;
        OPENSSL_thread_stop();
      },
      Qt::BlockingQueuedConnection);
  server_ = nullptr;
  thread_.quit();
  thread_.wait();
  BlockPoolThreads::Leave();
  port_ = 0;
}
