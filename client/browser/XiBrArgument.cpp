#include "client/browser/XiBrArgument.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrScope.h"
#include "core/XiStringTableList.h"
#include "script/XiResFunctionDef.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprVariable.h"

XI_DEFINE_IDENTITY(XiBrArgumentImp)

namespace {

constexpr int32_t kCodeCall = 1;

//! The access row of the name in the context or the browser contexts that enclose it.
XiDbAccessRow FindRowInChain(XiExprContextImp& context, const XiString& name) {
  for (XiBrContext scope = XiBrContextImp::FromContext(&context); scope;
       scope = XiBrContextImp::FromContext(scope->GetParent())) {
    if (XiDbAccessRow found = scope->FindFieldByName(name))
      return found;
  }
  return XiDbAccessRow();
}

//! The row group of the name in the context or the browser contexts that enclose it.
XiDbRowGroup FindGroupInChain(XiExprContextImp& context, const XiString& name) {
  for (XiBrContext scope = XiBrContextImp::FromContext(&context); scope;
       scope = XiBrContextImp::FromContext(scope->GetParent())) {
    if (XiDbRowGroup found = scope->FindRowGroupByName(name))
      return found;
  }
  return XiDbRowGroup();
}

//! The record and the unsaved changes of one access row into another.
void TakeRecord(XiDbAccessRowImp& target, const XiDbAccessRowImp& source) {
  target.AssignFrom(source);
  target.AssignSavedFrom(source);
}

//! The target group takes the source group's records: row by row when both
//! have the same layout, else the main record only, the joined rows following it.
void TakeGroup(XiDbRowGroupImp& target, const XiDbRowGroupImp& source) {
  bool layoutDiffers = false;
  if (!source.HasSameLayout(&target, &layoutDiffers) || target.AccessRowCount() == 0)
    return;
  if (!layoutDiffers) {
    for (int32_t index = 0; index < target.AccessRowCount(); ++index)
      TakeRecord(*target.AccessRowAt(index), *source.AccessRowAt(index));
    return;
  }
  XiDbAccessRowImp& main = *target.AccessRowAt(0);
  main.RestoreFrom(*source.AccessRowAt(0));
  target.PropagateMainChange();
  target.SaveOriginalValues();
  main.AssignFrom(*source.AccessRowAt(0));
}

} // namespace

XiBrArgumentImp::XiBrArgumentImp(XiResNodeReader& reader, const XiResVariableContext& scope,
                                 XiResFunctionDefImp* owner) {
  if (reader.ExpectComposite()) {
    while (reader.Next())
      (void)ReadProperty(reader, scope, owner); // refusals are reported; reading goes on
  }
  XiString text;
  if (GetType())
    (void)CheckTextLength(reader, GetType()); // a refused length is reported; the type stays
  else if (GetDeferredClass().IsEmpty() && !table_ && !view_)
    (void)reader.ReportError(GetString(text, kMsgNoType, GetName().GetText()));
}

XiBrArgumentImp::XiBrArgumentImp(const XiBrArgumentImp& other)
    : XiResArgumentImp(other), table_(other.table_), view_(other.view_) {}

XiResArgument XiBrArgumentImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope,
                                    XiResFunctionDefImp* owner) {
  return XiResArgument(new XiBrArgumentImp(reader, scope, owner));
}

XiResVariableContext XiBrArgumentImp::MakeCallScope() { return XiResVariableContext(new XiBrContextImp()); }

void XiBrArgumentImp::Install() {
  SetArgumentMaker(&XiBrArgumentImp::Make);
  SetScopeMaker(&XiBrArgumentImp::MakeCallScope);
}

XiResArgument XiBrArgumentImp::Clone() const { return XiResArgument(new XiBrArgumentImp(*this)); }

XiString XiBrArgumentImp::SetKindName() const {
  if (table_)
    return table_->GetName();
  if (view_)
    return view_->GetName();
  if (!GetType())
    return GetDeferredClass();
  XiString name = GetType()->GetName();
  return name.IsEmpty() ? XiString("type") : name;
}

bool XiBrArgumentImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope,
                                   XiResFunctionDefImp* owner) {
  const int32_t id = reader.GetPropertyId();
  if (id != kTableId && id != kViewId)
    return XiResArgumentImp::ReadProperty(reader, scope, owner);
  XiString text;
  if (GetType() || table_ || view_ || !GetDeferredClass().IsEmpty()) {
    (void)reader.ReportError(GetString(text, kMsgTypeTwice, GetName().GetText(), SetKindName().GetText()));
    xibrscope::SkipElement(reader);
    return true;
  }
  if (id == kTableId) {
    const XiString name = reader.GetName();
    const XiBrContext browser = XiBrContextImp::FromContext(scope.Get());
    if (browser)
      table_ = browser->FindTable(name, browser->GetContextDatabase().Get());
    if (!table_)
      (void)reader.ReportError(GetString(text, kMsgNoTable, name.GetText()));
    return true;
  }
  view_ = XiDbViewImp::CreateFromProperties(reader, scope.Get(), GetGlobalScopeHandle().Get());
  if (!view_)
    return true;
  if (GetName().IsEmpty()) {
    SetName(view_->GetName());
    return true;
  }
  XiDbTableImp* main = view_->GetRowGroup() ? view_->GetRowGroup()->GetMainTable() : nullptr;
  if (main && main->GetName() == view_->GetName())
    view_->Rename(GetName());
  else if (GetName() != view_->GetName())
    (void)reader.ReportError(GetString(text, kMsgOtherView, GetName().GetText(), view_->GetName().GetText()));
  return true;
}

void XiBrArgumentImp::Declare(XiResVariableContextImp& scope) {
  const XiBrContext browser = XiBrContextImp::FromContext(&scope);
  if ((!table_ && !view_) || !browser) {
    XiResArgumentImp::Declare(scope);
    return;
  }
  if (table_) {
    const XiDbRowGroup group(new XiDbRowGroupImp(XiDbAccessRow(new XiDbAccessRowImp(GetName(), table_.Get()))));
    browser->DeclareVariable(group, XiDbView(), nullptr, XiError(new XiErrorImp()), XiResAction());
    return;
  }
  browser->DeclareVariable(view_->GetRowGroup(), view_, nullptr, XiError(new XiErrorImp()), XiResAction());
}

XiString XiBrArgumentImp::IdentifierName(const XiExpr& expression) {
  if (!expression)
    return XiString();
  if (expression->IsKindOf(XiExprIdentifierImp::StaticClassId()))
    return static_cast<const XiExprIdentifierImp*>(expression.Get())->GetName();
  // The parser may have resolved the caller's row name to its variable already.
  if (expression->IsKindOf(XiExprVariableImp::StaticClassId()))
  {
    const XiVariable& variable = static_cast<const XiExprVariableImp*>(expression.Get())->Variable();
    return variable ? variable->GetName() : XiString();
  }
  return XiString();
}

void XiBrArgumentImp::ReportNotTheRow(XiExprContextImp& context) const {
  XiString text;
  ReportToExprSink(context.GetErrorSink(), kCodeCall,
                   GetString(text, kMsgNotTheRow, GetName().GetText(), SetKindName().GetText()));
}

void XiBrArgumentImp::BindActual(XiExpr& expression, XiExprContextImp& context) {
  if (!table_ && !view_) {
    XiResArgumentImp::BindActual(expression, context);
    return;
  }
  const XiString name = IdentifierName(expression);
  if (table_) {
    const XiDbAccessRow row = name.IsEmpty() ? XiDbAccessRow() : FindRowInChain(context, name);
    if (!row || row->GetTable() != table_.Get())
      ReportNotTheRow(context);
    return;
  }
  const XiDbRowGroup group = name.IsEmpty() ? XiDbRowGroup() : FindGroupInChain(context, name);
  bool layoutDiffers = false;
  if (!group || !view_->GetRowGroup() || !group->HasSameLayout(view_->GetRowGroup().Get(), &layoutDiffers))
    ReportNotTheRow(context);
}

void XiBrArgumentImp::PassActual(const XiExpr& expression, XiResVariableContextImp* calleeScope,
                                 XiExprContextImp& context, int32_t& status) {
  if (!table_ && !view_) {
    XiResArgumentImp::PassActual(expression, calleeScope, context, status);
    return;
  }
  const XiString name = IdentifierName(expression);
  const XiBrContext callee = XiBrContextImp::FromContext(calleeScope);
  if (name.IsEmpty() || !callee)
    return;
  if (table_) {
    const XiDbAccessRow caller = FindRowInChain(context, name);
    const XiDbAccessRow own = callee->FindFieldByName(GetName());
    if (caller && own && caller->GetTable() == table_.Get())
      TakeRecord(*own, *caller);
    return;
  }
  const XiDbRowGroup caller = FindGroupInChain(context, name);
  const XiDbRowGroup own = callee->FindRowGroupByName(GetName());
  if (caller && own)
    TakeGroup(*own, *caller);
}

void XiBrArgumentImp::RestoreAfterCall(const XiExpr& expression, XiResVariableContextImp* calleeScope,
                                       XiExprContextImp& context) {
  if (!table_ && !view_) {
    XiResArgumentImp::RestoreAfterCall(expression, calleeScope, context);
    return;
  }
  const XiString name = IdentifierName(expression);
  const XiBrContext callee = XiBrContextImp::FromContext(calleeScope);
  if (name.IsEmpty() || !callee)
    return;
  if (table_) {
    const XiDbAccessRow caller = FindRowInChain(context, name);
    const XiDbAccessRow own = callee->FindFieldByName(GetName());
    if (caller && own && caller->GetTable() == table_.Get())
      TakeRecord(*caller, *own);
    return;
  }
  const XiDbRowGroup caller = FindGroupInChain(context, name);
  const XiDbRowGroup own = callee->FindRowGroupByName(GetName());
  if (caller && own)
    TakeGroup(*caller, *own);
}
