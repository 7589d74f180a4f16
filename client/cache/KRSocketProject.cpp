/*
 * Wraps either link in a KRCacheTransport, the set of callbacks through which the base cache sends
 * requests and fetches packages. Each constructor builds the transport from its link and passes
 * it, with the other arguments, to KRCacheProjectImp, whose constructor does the work. The
 * callbacks keep the link's bare pointer and own nothing, so the link must outlive the project.
 */
#include "client/cache/KRSocketProject.h"

#include "client/link/CXINSocketThread.h"
#include "client/link/KRClientSocket.h"
#include "client/link/KRWaitLevel.h"

XI_DEFINE_IDENTITY(KRSocketProjectImp)
XI_DEFINE_IDENTITY(XiSocketProjectImp)

namespace {

KRCacheTransport QtTransport(KRClientSocket* socket) {
  // A null socket gives a default transport, with none of the callbacks below filled in.
  if (!socket)
    return {};
  KRCacheTransport transport;
  transport.roundTrip = [socket](const XiResNode& request) {
    const KRNetworkResource reply = socket->RoundTrip(request);
    // A missing reply becomes the empty node, so the cache tests one thing whichever link it uses.
    return reply ? reply->GetRoot() : XiResNode();
  };
  transport.fetchPackage = [socket](const XiString& package, const XiString& folder) {
    return XiString(socket->FetchPackage(package.ToQString(), folder.ToQString()));
  };
  transport.linkLost = [socket] { return socket->HasLostLink(); };
  return transport;
}

KRCacheTransport ThreadTransport(CXINSocketThread* thread) {
  if (!thread)
    return {};
  KRCacheTransport transport;
  transport.roundTrip = [thread](const XiResNode& request) {
    const XiNetworkResource reply = thread->RoundTrip(request);
    return reply ? reply->GetRoot() : XiResNode();
  };
  transport.fetchPackage = [thread](const XiString& package, const XiString& folder) {
    // The thread fetches; the main thread shows the wait meanwhile.
    const KRWaitLevel wait("Transferring file package '%s'", package);
    return thread->FetchPackage(package, folder);
  };
  // Set for this link only; linkLost, in turn, is set for the Qt link only.
  transport.logResourceList = true;
  return transport;
}

} // namespace

KRSocketProjectImp::KRSocketProjectImp(KRClientSocket* socket, const XiError& sink, const QString& version,
                                       const QString& expectedVersion, const XiResVariableContext& context,
                                       const QString& /*application*/, bool refresh, const QString& folder,
                                       bool commitFetch)
    : KRCacheProjectImp(QtTransport(socket), sink, XiString(version), XiString(expectedVersion), context, refresh,
                        folder, commitFetch) {}

XiSocketProjectImp::XiSocketProjectImp(CXINSocketThread* thread, const XiError& sink, const XiString& version,
                                       const XiString& expectedVersion, const XiResVariableContext& context,
                                       const XiString& /*application*/, bool refresh, const QString& folder,
                                       bool commitFetch)
    : KRCacheProjectImp(ThreadTransport(thread), sink, version, expectedVersion, context, refresh, folder,
                        commitFetch) {}
