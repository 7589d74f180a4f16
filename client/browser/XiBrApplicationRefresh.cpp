// The refresh after every user event: the restart offered when a watched
// source file changed, then the change cycle of the application's context,
// the main window's menu bar and every open context; and the restart itself.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrInterface.h"

#include "client/browser/application/XiBrApplicationDatabases.h"
#include "core/XiStringTableList.h"
#include "core/XiVariableList.h"
#include "host/native/XinApp.h"
#include "host/services/XinHelp.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cerrno>

namespace {

constexpr int32_t kFileChangedMessage = 3276;
constexpr const char* kFileChangedDefault = "The file %s/%s changed. Restart the application?";
constexpr int16_t kRestartAnswer = 1;

//! The change cycle of one context over the change list.
void RunChangeCycle(XiBrContextImp& context, XiVariableList& changed) {
  context.RunChangeActions(changed);
  context.NotifyDependentRows(changed);
  context.RefreshViews(changed);
  // The window that owns the context shows what changed.
  if (XiBrInterfaceImp* owner = context.GetOwnerPointer())
    owner->Refresh(changed);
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
  if (!watchFiles || !resource || !project)
    return;
  const QString source = resource->GetSourceName().ToQString();
  if (source.isEmpty())
    return;
  const qsizetype cut = std::max(source.lastIndexOf('/'), source.lastIndexOf('\\'));
  if (cut < 0) {
    AddWatchedFile(project->GetProjectDirectory(), resource->GetSourceName());
    return;
  }
  AddWatchedFile(XiString(source.left(cut).toLocal8Bit().constData()),
                 XiString(source.mid(cut + 1).toLocal8Bit().constData()));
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
    (void)context->CollectChanges(changed);
    RunChangeCycle(*context, changed);
    RefreshHelpFile(changed);
    xibr::UpdateMenuForMainWindow(menuBar);
    for (int32_t index = 0; index < openContexts.Count(); ++index) {
      XiBrContextImp& open = **openContexts.SlotAt(index);
      XiVariableList copy(changed);
      if (open.CollectChanges(copy))
        RunChangeCycle(open, copy);
    }
  } while (refreshAgain);
  refreshing = 0;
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
