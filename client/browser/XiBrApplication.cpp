#include "client/browser/XiBrApplication.h"

#include "client/browser/XiBrErrorDialog.h"
#include "core/XiStringTableList.h"
#include "host/native/XinApp.h"
#include "host/services/XinDialogs.h"

#include <cstring>

namespace {

XiBrApplication* theApplication = nullptr;

//! The catalogue message of a package fetch without a server.
constexpr int32_t kNoServerMessage = 3164;

} // namespace

XiBrApplication::XiBrApplication()
    : context(new XiBrContextImp()), normalErrorSink(new XiBrErrorDialogImp()),
      collectedErrors(new XiErrorGroupImp(0)), currentErrorSink(collectedErrors) {
  theApplication = this;
}

XiBrApplication::~XiBrApplication() {
  if (context)
    context->ClearVariables();
  context.Clear();
  if (theApplication == this)
    theApplication = nullptr;
}

XiBrApplication* XiBrApplication::Instance() { return theApplication; }

void XiBrApplication::Start(XinSystemSetup* setup) {
  if (!clientMode) {
    mainProject = XiResProject(new XiResProjectImp(projectName, currentErrorSink, XiString(), expectedProjectVersion,
                                                   XiResVariableContext(context.Get()), false,
                                                   AllowsTextProjects(), false));
  }
  if (mainProject) {
    openProjects.Append(mainProject);
    applicationResource_ = GetApplicationResource();
  }
  if (!setup)
    return;
  // The host keeps pointing at the title while it runs.
  startTitle_ = QByteArray(title.GetText());
  setup->title = startTitle_.constData();
  setup->app_name = startTitle_.constData();
  setup->event_handler = &XiBrApplication::TaskWindowEvent;
}

void XiBrApplication::TaskWindowEvent(XinWindow* window, XinEvent* event) {
  XiBrApplication* application = Instance();
  if (!application || !event)
    return;
  switch (event->type) {
  case XinEventLinkClosed: application->ConnectionLost(); break;
  case XinEventLinkMessage: application->RunServerCommands(); break;
  case XinEventClose: XinAppQuit(); break;
  default: break;
  }
}

XiResource XiBrApplication::GetApplicationResource() {
  if (!mainProject)
    return XiResource();
  return mainProject->GetResource(XiString(kApplicationResource), kApplicationKind, XiString(kApplicationResource), true);
}

XiString XiBrApplication::TransferFile(const XiString& package, const XiString& folder) {
  XiString text;
  return GetString(text, kNoServerMessage);
}

void XiBrApplication::ShowNote(const XiString& text) { XinDialogNote("%s", text.GetText()); }

bool XiBrApplication::End() { return context->CloseAndRemoveDatabases(); }

bool XiBrApplication::ReportError(int32_t code, const XiString& text) {
  return currentErrorSink->Report(code, text);
}

void XiBrApplication::SetErrorSink(const XiError& sink) {
  normalErrorSink = sink;
  currentErrorSink = sink;
}

void XiBrApplication::EnterErrorScope() {
  if (++errorScopeDepth == 1)
    currentErrorSink = collectedErrors;
}

void XiBrApplication::LeaveErrorScope() {
  if (--errorScopeDepth == 0)
    currentErrorSink = normalErrorSink;
}

bool XiBrApplication::FlushCollectedErrors() {
  if (!collectedErrors->HasError())
    return true;
  const bool result = currentErrorSink->ReportTo(normalErrorSink);
  currentErrorSink->Clear();
  return result;
}

XiResProject XiBrApplication::FindProjectForName(const XiString& name) const {
  const char* dot = std::strchr(name.GetText(), '.');
  if (!dot)
    return mainProject;
  const XiString prefix = name.Mid(0, static_cast<int32_t>(dot - name.GetText()) - 1);
  for (int32_t index = 0; index < openProjects.Count(); ++index) {
    const XiResProject& project = *openProjects.SlotAt(index);
    if (project && project->GetFileName() == prefix)
      return project;
  }
  return mainProject;
}
