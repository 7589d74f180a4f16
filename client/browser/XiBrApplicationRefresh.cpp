// The refresh after every user event: the restart offered when a watched
// source file changed, then the change cycle of the application's context,
// the main window's menu bar, every open browser window and every open
// context; and the restart itself.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrInterface.h"

#include "client/browser/XiBrApplicationDatabases.h"
#include "core/XiStringTableList.h"
#include "core/XiVariableList.h"
#include "framework/app/XiApplication.h"
#include "framework/app/XiWindow.h"
#include "host/native/XinApp.h"
#include "host/services/XinHelp.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

constexpr int32_t kFileChangedMessage = 3276;
constexpr const char* kFileChangedDefault = "The file %s/%s changed. Restart the application?";
constexpr int16_t kRestartAnswer = 1;

//! The browser windows open now (a window's interface is a browser
//! interface), held so that one a pass closes is still safe to pass over.
std::vector<XiBrInterface> OpenBrowserInterfaces() {
  std::vector<XiBrInterface> interfaces;
  XiApplicationWindowIter windows;
  for (bool more = windows.First(); more; more = windows.Next()) {
    const XiWindowImp* window = windows.Current();
    if (!window || window->IsClosed())
      continue;
    const XiHandle<XiInterfaceImp>& itf = window->GetInterface();
    if (itf && itf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
      interfaces.emplace_back(static_cast<XiBrInterfaceImp*>(itf.Get()));
  }
  return interfaces;
}

} // namespace

void XiBrApplication::RefreshHelpFile(const XiVariableList& changed) {
  const XiExpr& expression = helpFile.GetExpression();
  if (!expression || expression->DependsOn(changed, *context.Get(), context.Get()) == 0)
    return;
  const XiValue value = helpFile.Evaluate(*context.Get(), false);
  if (value)
    XinHelpFileSet(value.AsString().GetText());
}

void XiBrApplication::WatchResourceFiles(const XiResource& resource, const XiResProject& project) {
  if (!watchFiles || !resource || !project || resource->GetSourceName().IsEmpty())
    return;
  WatchSourceFile(resource->GetSourceName(), *project);
}

void XiBrApplication::Refresh() {
  if (refreshing) {
    RequestRefresh();
    return;
  }
  refreshing = 1;
  if (watchedFileChanged) {
    XiString text;
    (void)GetStringDefault(text, kFileChangedMessage, kFileChangedDefault, changedFileFolder.GetText(),
                           changedFileName.GetText());
    if (Ask("Restart", "Ignore", nullptr, "%s", text.GetText()) == kRestartAnswer) {
      if (MayEnd())
        (void)Restart();
    } else {
      watchFiles = 0;
      watchedFileChanged = 0;
      changedFileName = XiString();
      changedFileFolder = XiString();
      watchedFiles.clear();
    }
  }
  do {
    refreshAgain = 0;
    XiVariableList changed;
    const bool applicationChanged = context->CollectChanges(changed);
    context->RunChangeCycle(changed);
    RefreshHelpFile(changed);
    xibr::UpdateMenuForMainWindow(menuBar);
    RefreshBrowserWindows(changed, applicationChanged);
    for (int32_t index = 0; index < openContexts.Count(); ++index) {
      XiBrContextImp& open = **openContexts.SlotAt(index);
      XiVariableList copy(changed);
      if (open.CollectChanges(copy))
        open.RunChangeCycle(copy);
    }
  } while (refreshAgain);
  refreshing = 0;
}

void XiBrApplication::RefreshBrowserWindows(const XiVariableList& changed, bool applicationChanged) {
  // A watch of a directory list saw a change: every window's lists check their directory.
  const bool everyMarked = XiBrDirectoryChangeSeen().exchange(false);
  for (const XiBrInterface& itf : OpenBrowserInterfaces()) {
    if (itf->IsTornDown())
      continue; // closed by an earlier window's updates
    XiVariableList copy(changed);
    const bool marked = itf->GetContext().TakeRefreshPending() || everyMarked;
    if (itf->GetContext().CollectChanges(copy) || applicationChanged || marked)
      itf->ApplyChanges(copy);
    itf->RunPendingUpdates();
    itf->ProcessPendingSyncs();
    itf->ProcessChangedControls();
  }
}

bool XiBrApplication::Restart() {
  if (arguments.Count() == 0)
    return false;
  const QString program = arguments.SlotAt(0)->ToQString();
  QStringList programArguments;
  for (int32_t index = 1; index < arguments.Count(); ++index)
    programArguments << arguments.SlotAt(index)->ToQString();
  int error = 0;
  if (!StartProgramAtExit(program, programArguments, error)) {
    ShowError("Could not start executable '%s', error code %ld.", arguments.SlotAt(0)->GetText(), static_cast<long>(error));
    return false;
  }
  watchFiles = 0;
  watchedFileChanged = 0;
  RequestApplicationEnd();
  return true;
}

void XiBrApplication::RequestApplicationEnd() { XinAppQuit(); }

bool XiBrApplication::StartProgramAtExit(const QString& program, const QStringList& programArguments, int& error) {
  const QFileInfo file(program);
  if (!file.exists() || !file.isExecutable()) {
    error = file.exists() ? EACCES : ENOENT;
    return false;
  }
  // The new instance runs only once this one has ended.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [program, programArguments] {
    (void)QProcess::startDetached(program, programArguments);
  });
  return true;
}
