#include "client/browser/actions/windows/XiBrActionWindow.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/XiBrHook.h"
#include "client/browser/XiBrMasterWindow.h"
#include "client/browser/XiBrWindow.h"
#include "core/XiStringTableList.h"
#include "host/native/XinApp.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "platform/XinHost.h"

XI_DEFINE_IDENTITY(XiBrActionWindowImp)
XI_DEFINE_IDENTITY(XiBrActionMasterWindowImp)
XI_DEFINE_IDENTITY(XiBrActionDetailImp)
XI_DEFINE_IDENTITY(XiBrActionAcceptSelImp)
XI_DEFINE_IDENTITY(XiBrActionCloseDetailImp)

namespace {

XiString Message(int32_t id) {
  XiString text;
  return GetString(text, id);
}

//! The message prefixed with the place of the element, to the application's current sink.
void ReportWithOrigin(const XiResErrorReference& origin, int32_t id) {
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application)
    return;
  const XiString text = Message(id);
  (void)application->ReportError(kScriptReadErrorCode, origin ? origin->Describe(text) : text);
}

//! The window of the interface that runs the script in the context; null outside any window.
XiWindowImp* RunningWindow(XiExprContextImp& context) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  return itf ? itf->GetWindow() : nullptr;
}

bool IsMasterWindow(const XiWindowImp* window) {
  return window && window->IsKindOf(XiBrMasterWindowImp::StaticClassId());
}

//! A reader that stands on the resource but whose error object holds an error counts as none.
XiResource Usable(const XiResource& reader) {
  return reader && !reader->GetErrorSink()->HasError() ? reader : XiResource();
}

} // namespace

// ---- Window

XiBrActionWindowImp::XiBrActionWindowImp(const XiString& name) : name_(name) { SetResultType(BooleanResultType()); }

XiBrActionWindowImp::XiBrActionWindowImp(const XiBrActionWindowImp& other)
    : XiResActionImp(other), XiBrOpeningAction(other), name_(other.name_),
      closeGroup_(other.closeGroup_.CloneGroup()), acceptGroup_(other.acceptGroup_.CloneGroup()), filter_(other.filter_),
      nameExpression_(other.nameExpression_), list_(other.list_), listGiven_(other.listGiven_) {
  for (const auto& definition : other.definitions_)
    definitions_.push_back(definition->Clone());
}

XiBrActionWindowImp::~XiBrActionWindowImp() { definitions_.clear(); }

void XiBrActionWindowImp::ReadInto(XiBrActionWindowImp& action, XiResNodeReader& reader,
                                   const XiResVariableContext& scope) {
  if (reader.IsComposite() && reader.ExpectComposite()) {
    while (reader.Next()) {
      const int32_t id = reader.GetPropertyId();
      if (std::unique_ptr<XiBrDefineCopy> definition = XiBrDefineCopy::Read(reader, scope)) {
        action.definitions_.push_back(std::move(definition));
        continue;
      }
      switch (id) {
      case kNameId: action.name_ = reader.GetName(); break;
      case kCloseGroupId: XiResActionGroup::Create(action.closeGroup_, reader, scope); break;
      case kAcceptGroupId: XiResActionGroup::Create(action.acceptGroup_, reader, scope); break;
      case kFilterId: action.filter_.ReadFromNode(reader); break;
      case kInheritId: action.filter_.SetInherit(reader.GetBool()); break;
      case kNameExpressionId: action.nameExpression_.ReadFrom(reader); break;
      case kListId:
        action.list_.ReadFromNode(reader);
        action.listGiven_ = 1;
        break;
      default:
        if (!action.ReadOwnProperty(reader, scope))
          (void)reader.ReportUnexpectedProperty();
        break;
      }
    }
  } else if (!reader.IsComposite()) {
    action.name_ = reader.GetName();
  }
  if (action.RequiresWindowName() && action.name_.IsEmpty() && !action.nameExpression_.GetSourceExpression())
    (void)reader.ReportError(Message(kMsgNoName));
}

XiResAction XiBrActionWindowImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiHandle<XiBrActionWindowImp> action(new XiBrActionWindowImp());
  ReadInto(*action, reader, scope);
  return XiResAction(action.Get());
}

void XiBrActionWindowImp::Bind(XiExprContextImp& context) {
  filter_.Bind(context);
  acceptGroup_.BindIfSet(context);
  BindOptionalArgument(nameExpression_, context);
  if (listGiven_) {
    const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
    list_.Bind(itf.Get());
  }
}

XiResource XiBrActionWindowImp::FindResource(int32_t element, const char* typeName) const {
  XiBrApplication* application = XiBrApplication::Instance();
  const XiResProject project = application ? application->FindProjectForName(name_) : XiResProject();
  if (!project)
    return XiResource();
  return Usable(project->GetResource(name_, element, XiString(typeName), true));
}

XiResource XiBrActionWindowImp::GetWindowResourceReader() {
  return FindResource(XiBrWindowImp::kElementId, XiBrWindowImp::kTypeName);
}

XiWindow XiBrActionWindowImp::MakeWindow(const XiWindow& parent, XiResNodeReader& reader) {
  return XiWindow(XiBrWindowImp::Read(reader, parent, name_, XiResAction(this), closeGroup_.CloneGroup()).Get());
}

XiResActionStatus XiBrActionWindowImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiResAction keep(this); // the window's scripts may drop the last other handle
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  if (itf && !itf->CheckFocusLeave()) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  if (nameExpression_.GetExpression())
    if (const XiValue value = nameExpression_.Evaluate(context, false))
      name_ = value.AsString();
  const XiWindow existing = XiWindowImp::FindByTitle(name_);
  if (existing && existing->GetResourceFlag() && !existing->IsClosed()) {
    if (XinWindow* native = existing->GetNativeWindow()) {
      XinWindowShow(native, 1);
      XinWindowRaise(native);
      XinWindowFocusSet(native);
    }
    StoreBooleanResult(result, true);
    return XiResActionStatus::Normal;
  }
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  XinBeginWaitCursor();
  XiBrErrorScope scope(application);
  const XiResource reader = GetWindowResourceReader();
  (void)application->FlushCollectedErrors();
  if (!reader) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  const XiWindow parent = itf && itf->GetWindow() ? XiWindow(itf->GetWindow()) : XiWindowImp::ForNative(XinMainWindowGet());
  const XiWindow window = MakeWindow(parent, *reader);
  const bool readingFailed = reader->GetErrorSink()->HasError();
  (void)application->FlushCollectedErrors();
  XiBrWindowImp* browser = XiBrWindowOf(window.Get());
  if (!browser || readingFailed) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  browser->BrInterface().UpdateContext(true);
  bool acceptNeeded = false;
  if (XiBrContextImp* calling = XiBrContextImp::FromContext(&context).Get()) {
    for (const auto& definition : definitions_) {
      bool accept = false;
      definition->Apply(*calling, browser->GetContext(), accept);
      acceptNeeded = acceptNeeded || accept;
    }
  }
  XiVariableList copied;
  (void)browser->GetContext().CompleteSetUp(copied); // whether the copies changed anything does not matter here
  const bool canAccept = browser->GetInterface()->GetWindowOption() != 0 ||
                         browser->IsKindOf(XiBrDetailWindowImp::StaticClassId());
  // Shown at once, not collected: a window that then fails to open still says why (3128).
  if (acceptNeeded && !canAccept)
    ReportToExprSink(application->GetNormalErrorSink(), kScriptRunErrorCode, Message(kMsgCannotAccept));
  else
    caller_ = XiExprContext(&context);
  failed_ = 0;
  const bool opened = browser->OpenWindow();
  StoreBooleanResult(result, opened);
  if (!opened && !application->GetCollectedErrors()->HasError() && !failed_)
    (void)application->ReportError(kScriptRunErrorCode, Message(kMsgNotOpened));
  (void)application->FlushCollectedErrors();
  XinPendingEventsProcess();
  return XiResActionStatus::Normal;
}

bool XiBrActionWindowImp::RunAcceptScript() {
  if (!acceptGroup_)
    return true;
  if (!caller_)
    return false; // the caller's context was not kept: nothing can take the selection
  const XiValue result = XiValue::InitFromBool(1);
  const XiResActionStatus status = acceptGroup_->Execute(*caller_, result);
  return !(status == XiResActionStatus::Abort || (status == XiResActionStatus::Return && !result.AsBool()));
}

XiBrContextImp* XiBrActionWindowImp::GetCallerContext() const {
  return caller_ ? XiBrContextImp::FromContext(caller_.Get()).Get() : nullptr;
}

XiDbView XiBrActionWindowImp::GetFilterView(int32_t index) const {
  if (index >= 0 && index < filter_.GetViewCount())
    return filter_.GetView(index);
  if (filter_.GetViewCount() == 0 && index == 0 && listGiven_ && list_.GetList()) {
    const XiBrHook hook = XiBrHookImp::Of(*list_.GetList());
    return hook ? hook->FindRow(XiString()) : XiDbView();
  }
  return XiDbView();
}

int32_t XiBrActionWindowImp::GetFilterViewCount() const {
  if (filter_.GetViewCount() > 0)
    return filter_.GetViewCount();
  return listGiven_ && list_.GetList() ? 1 : 0;
}

void XiBrNoteOpeningFailed(XiResActionImp& opening) {
  if (opening.IsKindOf(XiBrActionWindowImp::StaticClassId()))
    static_cast<XiBrActionWindowImp&>(opening).SetFailed();
}

// ---- MasterWindow

XiResAction XiBrActionMasterWindowImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiHandle<XiBrActionMasterWindowImp> action(new XiBrActionMasterWindowImp());
  ReadInto(*action, reader, scope);
  return XiResAction(action.Get());
}

XiResource XiBrActionMasterWindowImp::GetWindowResourceReader() {
  return FindResource(XiBrMasterWindowImp::kElementId, XiBrMasterWindowImp::kTypeName);
}

XiWindow XiBrActionMasterWindowImp::MakeWindow(const XiWindow&, XiResNodeReader& reader) {
  return XiWindow(XiBrMasterWindowImp::Read(reader, name_, closeGroup_, XiResAction()).Get());
}

// ---- Detail

XiResAction XiBrActionDetailImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiHandle<XiBrActionDetailImp> action(new XiBrActionDetailImp());
  action->origin_ = reader.GetOrigin();
  ReadInto(*action, reader, scope);
  return XiResAction(action.Get());
}

void XiBrActionDetailImp::Bind(XiExprContextImp& context) {
  XiBrActionWindowImp::Bind(context);
  if (!IsMasterWindow(RunningWindow(context)))
    ReportWithOrigin(origin_, kMsgNotInMaster);
}

XiResource XiBrActionDetailImp::GetWindowResourceReader() {
  static constexpr int32_t kElements[] = {XiBrMasterWindowImp::kElementId, XiBrWindowImp::kElementId};
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application)
    return XiResource();
  const XiString types = XiString("MasterWindow");
  if (const XiResProject project = application->FindProjectForName(name_))
    if (const XiResource found = Usable(project->GetResourceOfTypes(name_, kElements, types, true)))
      return found;
  // Not in the prefixed project: the main project's, without the failed search shown.
  application->GetCollectedErrors()->Clear();
  const XiResProject main = application->GetMainProject();
  return main ? Usable(main->GetResourceOfTypes(name_, kElements, types, true)) : XiResource();
}

XiWindow XiBrActionDetailImp::MakeWindow(const XiWindow& parent, XiResNodeReader& reader) {
  if (!IsMasterWindow(parent.Get()))
    return XiWindow();
  const XiBrDetailWindow window = XiBrDetailWindowImp::Read(reader, name_, closeGroup_, XiResAction(this));
  if (!reader.GetErrorSink()->HasError())
    static_cast<XiBrMasterWindowImp&>(*parent).AddDetail(XiWindow(window.Get()));
  return XiWindow(window.Get());
}

// ---- AcceptSel

XiBrActionAcceptSelImp::XiBrActionAcceptSelImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionAcceptSelImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionAcceptSelImp> action(new XiBrActionAcceptSelImp());
  action->origin_ = reader.GetOrigin();
  SkipActionElement(reader);
  return XiResAction(action.Get());
}

void XiBrActionAcceptSelImp::Bind(XiExprContextImp& context) {
  XiWindowImp* window = RunningWindow(context);
  const XiBrWindowImp* browser = XiBrWindowOf(window);
  if (browser && !browser->GetParentWindow() && !browser->IsKindOf(XiBrDetailWindowImp::StaticClassId()))
    ReportWithOrigin(origin_, kMsgNoOpener);
}

XiResActionStatus XiBrActionAcceptSelImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  const bool accepted = itf && itf->CheckFocusLeave() && XiBrAcceptSelection(*itf);
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->Refresh();
  StoreBooleanResult(result, accepted);
  return XiResActionStatus::Normal;
}

bool XiBrAcceptSelection(XiBrInterfaceImp& itf) { return itf.AcceptSelection(); }

// ---- CloseDetail

XiResAction XiBrActionCloseDetailImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionCloseDetailImp(reader.GetName()));
}

XiResActionStatus XiBrActionCloseDetailImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiWindowImp* window = RunningWindow(context);
  if (!IsMasterWindow(window))
    return XiResActionStatus::Normal;
  if (const XiWindow detail = static_cast<XiBrMasterWindowImp*>(window)->FindDetail(name_))
    (void)detail->Close(false); // a refusal keeps the detail open
  return XiResActionStatus::Normal;
}
