// The project cache over the Qt link (KRCacheProject.h): requests go through
// KRSocket::RoundTrip, packages through KRClientSocket::FetchPackage. The
// texts come as Qt strings and travel in Latin-1.
#pragma once

#include "client/cache/KRCacheProject.h"

#include <QString>

class KRClientSocket;

class KRSocketProjectImp : public KRCacheProjectImp {
  XI_CHAINED_IDENTITY(KRSocketProjectImp, KRCacheProjectImp)
public:
  //! Opens the cache and runs the fetch; a null socket means no server. The
  //! application name is not used by the fetch. The cache lies in the folder
  //! (the current folder when empty); commitFetch as for KRCacheProjectImp.
  KRSocketProjectImp(KRClientSocket* socket, const XiError& sink, const QString& version,
                     const QString& expectedVersion, const XiResVariableContext& context,
                     const QString& application, bool refresh, const QString& folder = QString(),
                     bool commitFetch = true);
  ~KRSocketProjectImp() override = default;
};

//! The project cache over the socket-thread link: requests through the
//! thread's round trip, packages through its command 4.
class CXINSocketThread;

class XiSocketProjectImp : public KRCacheProjectImp {
  XI_CHAINED_IDENTITY(XiSocketProjectImp, KRCacheProjectImp)
public:
  XiSocketProjectImp(CXINSocketThread* thread, const XiError& sink, const XiString& version,
                     const XiString& expectedVersion, const XiResVariableContext& context,
                     const XiString& application, bool refresh, const QString& folder = QString(),
                     bool commitFetch = true);
  ~XiSocketProjectImp() override = default;
};
