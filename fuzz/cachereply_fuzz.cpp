// libFuzzer target: the input is what the server answers the project cache's
// requests with, over a fake transport. The input is a run of payload streams
// of the Qt link, each after its length as two bytes, high byte first; the
// round trips take them in turn (then no reply), each read as a message. A fetch of a refresh run and
// of a plain run go through string tables, the resource list, resources,
// bitmaps and the package list into a cache folder of the target's own (the
// package fetch itself is a stub), emptied after each input; nothing may crash, hang or leak.
#include "client/cache/KRCacheProject.h"
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzReplies.h"
#include "script/expr/XiExprFunctionCall.h"
#include "script/expr/XiExprStartup.h"

#include <QApplication>
#include <QDir>
#include <QPixmapCache>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// The wait dialog's fonts: the font configuration library keeps its caches for the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    // The wait levels of the fetch need a Qt application.
    static int argc = 1;
    static char name[] = "cachereply_fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    InstallExprNodeMakers();
    XiExprGenericFunctionImp::Install();
    // Each wait dialog's icon is a new icon whose scaled pixmap Qt would keep in its process-wide
    // pixmap cache under a key of its own, so that every input would end with more allocations than
    // it freed. libFuzzer then reruns the input and scans the whole heap for leaks after each one;
    // with no pixmap cache an input frees all it made, and the scan runs only after one that did not.
    QPixmapCache::setCacheLimit(0);
    return true;
  }();
  (void)installed;
  const std::vector<KRNetworkResource> replies = fuzzreplies::Replies(data, size);
  // One folder for the process, in memory: the cache's file syncs then wait for no disk. Each input
  // starts from an empty one, as it would from a folder of its own.
  static const QString folder = QString::fromStdString(fuzzfolder::Folder("cachereply"));
  if (folder.isEmpty())
    std::abort();
  for (const bool refresh : {true, false}) {
    size_t next = 0;
    KRCacheTransport transport;
    transport.roundTrip = [&](const XiResNode&) {
      const KRNetworkResource reply = next < replies.size() ? replies[next++] : KRNetworkResource();
      return reply ? reply->GetRoot() : XiResNode();
    };
    transport.fetchPackage = [](const XiString&, const XiString&) { return XiString(); };
    transport.linkLost = [] { return false; };
    ClearStringTables();
    const XiError sink(new XiErrorGroupImp(100));
    KRCacheProjectImp project(transport, sink, XiString(), XiString(), XiResVariableContext(), refresh, folder);
  }
  ClearStringTables();
  fuzzfolder::Empty(folder.toStdString());
  return 0;
}
