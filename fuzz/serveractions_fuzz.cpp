// libFuzzer target: the input is what the application server answers the
// update requests of scripts with (fuzz/FuzzReplies.h: a run of payload
// streams, taken by the round trips in turn, then no reply). ServerUpdate
// with both texts, with one and with none, UsersUpdate, a file transfer
// without a link of its own and Version run against a linked application that
// answers with them; each reads its reply for a refusal; nothing may crash,
// hang or leak.
#include "client/browser/XiBrApplication.h"
#include "client/browser/actions/system/XiBrActionServer.h"
#include "fuzz/FuzzReplies.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprValue.h"

#include <QApplication>
#include <QPixmapCache>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using MakeAction = XiResAction (*)(XiResNodeReader&, const XiResVariableContext&);

//! Reads the action of the id with text arguments, binds it in the context and runs it.
void Run(XiBrApplication& application, int32_t id, MakeAction make,
         std::initializer_list<std::pair<int32_t, const char*>> arguments) {
  XiResNodeWriter writer{XiResBaseProperty(new XiResCompositePropertyImp())};
  (void)writer.Begin(id, XiResKind::Composite);
  for (const auto& [argumentId, text] : arguments) {
    (void)writer.Begin(argumentId, XiResKind::Expression);
    (void)writer.SetExpression(XiExprValueImp::Make(XiValue::InitFromText(text)));
  }
  (void)writer.End(id);
  const XiError errors(new XiErrorImp());
  const XiResource reader(new XiResourceImp(writer.GetRoot(), errors));
  if (!reader->Next())
    return;
  const XiResAction action = make(*reader, XiResVariableContext(application.GetContext().Get()));
  if (!action)
    return;
  action->Bind(*application.GetContext());
  const XiValue result = XiValue::InitFromText("");
  (void)action->Execute(*application.GetContext(), result);
}

} // namespace

// The wait dialog's fonts: the font configuration library keeps its caches for the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzreplies::ReplyingApplication* application = [] {
    static int argc = 1;
    static char name[] = "serveractions_fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv); // lives for the process
    // The wait dialogs' icons would stay in Qt's pixmap cache, each under a key of its own, so that
    // every input would end unbalanced and libFuzzer would scan the heap for leaks after each one.
    QPixmapCache::setCacheLimit(0);
    InstallExprNodeMakers();
    XiResExprParserImp::InstallAsNameResolver();
    SetActionErrorSink(XiError(new XiErrorImp()));
    auto* replying = new fuzzreplies::ReplyingApplication(); // lives for the process
    replying->SetStartupFlag(false); // the server allows the update requests
    return replying;
  }();
  application->replies = fuzzreplies::Replies(data, size);
  application->next = 0;
  using Update = XiBrActionServerUpdateImp;
  using Transfer = XiBrActionServerFileTransferImp;
  Run(*application, Update::kId, &Update::Make, {{Update::kFirstTextId, "depot"}, {Update::kSecondTextId, "orders"}});
  Run(*application, Update::kId, &Update::Make, {{Update::kSecondTextId, "orders"}});
  Run(*application, Update::kId, &Update::Make, {});
  Run(*application, XiBrActionUsersUpdateImp::kId, &XiBrActionUsersUpdateImp::Make, {});
  Run(*application, Transfer::kId, &Transfer::Make, {{Transfer::kPackageId, "forms"}, {Transfer::kDestinationId, "x"}});
  Run(*application, XiBrActionVersionImp::kId, &XiBrActionVersionImp::Make, {});
  application->replies.clear();
  return 0;
}
