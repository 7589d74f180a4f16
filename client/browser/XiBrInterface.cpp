#include "client/browser/XiBrInterface.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/controls/XiBrDetailButton.h"
#include "client/browser/controls/XiBrForm.h"
#include "client/browser/controls/XiBrHook.h"
#include "core/XiStringTableList.h"
#include "xi/XiInterface.h"

XI_DEFINE_IDENTITY(XiBrInterfaceImp)

class XiBrInterfaceHookImp : public XiBrHookImp {
  XI_CHAINED_IDENTITY(XiBrInterfaceHookImp, XiBrHookImp)
public:
  explicit XiBrInterfaceHookImp(XiBrInterfaceImp* itf) : XiBrHookImp(itf) {}
};
XI_DEFINE_IDENTITY(XiBrInterfaceHookImp)

namespace {

constexpr int32_t kTableReferenceId = 3008;
constexpr int32_t kRowDefinitionId = 3148;
constexpr int32_t kCalculatedViewId = 3367;

XiString Text(int32_t id, const XiString& argument) {
  XiString text;
  return GetString(text, id, argument.GetText());
}

} // namespace

XiBrInterfaceImp::XiBrInterfaceImp() : context_(new XiBrContextImp()) {
  context_->SetOwner(this);
  if (XiBrApplication* application = XiBrApplication::Instance())
    context_->SetParent(XiResVariableContext(application->GetContext().Get()));
}

XiBrInterfaceImp::~XiBrInterfaceImp() {
  context_->UnwatchRows(this);
  if (attached_)
    context_->Detach();
  // The context may live on in other hands; it no longer has an owner.
  context_->SetOwner(nullptr);
}

XiExprContextImp* XiBrInterfaceImp::GetActionContext() {
  return context_.Get();
}

XiHandle<XiHookImp> XiBrInterfaceImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrInterfaceHookImp(this));
  return XiResInterfaceImp::MakeHook(hookClass);
}

void XiBrInterfaceImp::AddChild(const XiControl& child) {
  const bool due = XiBrAddCreatesChild(*this, child);
  XiResInterfaceImp::AddChild(child);
  if (due)
    XiBrOpenAddedChild(child);
}

bool XiBrInterfaceImp::ShowPopupMenu(const XiString&, const XiPoint&, int32_t) { return true; }

XiControl XiBrInterfaceImp::NewForm() { return XiControl(new XiBrFormImp()); }

bool XiBrInterfaceImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kTableReferenceId: ReadTableReference(reader); return true;
  case kRowDefinitionId: context_->ReadRowDefinition(reader, this); return true;
  case kCalculatedViewId: context_->ReadCalculatedRow(reader, this); return true;
  default: return XiResInterfaceImp::ReadProperty(reader);
  }
}

void XiBrInterfaceImp::ReadTableReference(XiResNodeReader& reader) {
  const XiString name = reader.GetName();
  const XiDbTable table = XiBrContextImp::ResolveDottedName(context_.Get(), name, GetGlobalScopeHandle().Get());
  if (!table) {
    (void)reader.ReportError(Text(kMsgNoTable, name));
    return;
  }
  if (context_->FindFieldByName(table->GetName())) {
    (void)reader.ReportError(Text(kMsgTableTaken, table->GetName()));
    return;
  }
  context_->AddTableRow(table.Get(), this);
}

void XiBrInterfaceImp::UpdateContext(bool) {
  context_->PropagateToChildren(XiResVariableContext(context_.Get()));
  context_->BindRows();
}

void XiBrInterfaceImp::Refresh(const XiVariableList& changes) {
  if (IsTornDown())
    return;
  if (const XiBrHook hook = XiBrHookImp::Of(*this))
    hook->Refresh(changes);
}

void XiBrInterfaceImp::ApplyChanges(XiVariableList& changes) {
  if (IsTornDown())
    return;
  context_->RunChangeCycle(changes);
  Refresh(changes);
}

void XiBrInterfaceImp::RunPendingUpdates() {
  XI_OBJ* itf = GetXiObject();
  if (runningUpdates_ || !itf)
    return;
  // An operation may close the window: the interface stays until the pass ended.
  const XiBrInterface keep(this);
  runningUpdates_ = 1;
  xi_operations_run(itf);
  runningUpdates_ = 0;
}

void XiBrInterfaceImp::BindHookContext() {
  if (const XiBrHook hook = XiBrHookImp::Of(*this))
    hook->SetContext(*context_);
}

void XiBrInterfaceImp::BindAndOpen() {
  const XiBrHook hook = XiBrHookImp::Of(*this);
  hook->Bind(*context_);
  bound_ = 1;
  hook->Open();
  if (!attached_) {
    context_->Attach();
    attached_ = 1;
  }
}

XiResWindow XiBrInterfaceImp::BuildWindow(XiResNodeReader& reader) {
  const XiBrInterface itf(new XiBrInterfaceImp());
  const XiResWindow window(new XiResWindowImp(XiResInterface(itf.Get())));
  window->ReadResource(reader);
  itf->BindHookContext();
  itf->UpdateContext(true);
  return window;
}

bool XiBrInterfaceImp::OpenWindow(const XiResWindow& window) {
  if (!window || !window->CreateWindow())
    return false;
  if (window->GetInterface()->IsKindOf(StaticClassId()))
    static_cast<XiBrInterfaceImp&>(*window->GetInterface()).BindAndOpen();
  XiBrWatchDetailWindow(XiWindow(window.Get()));
  return true;
}

XiString FormatValueForDisplay(const XiValue& value) { return value ? value.AsString() : XiString(); }

XiResVariableContext XiBrInterfaceImp::ReadingScopeFor(const XiHandle<XiImp>& itf) {
  if (itf && itf->IsKindOf(StaticClassId()))
    return XiResVariableContext(&static_cast<XiBrInterfaceImp&>(*itf).GetContext());
  if (XiBrApplication* application = XiBrApplication::Instance())
    return XiResVariableContext(application->GetContext().Get());
  return XiResVariableContext(new XiResVariableContextImp());
}
