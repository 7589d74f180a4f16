/*
 * Reads script function parameters that can stand for a table row or a view, and moves records
 * between the caller's rows and the function's. ReadProperty fills table_ or view_ while the
 * parameter is read, and Declare puts a row or row group into the callee's browser context.
 * BindActual checks the caller's expression, then PassActual and RestoreAfterCall run
 * ExchangeActual in opposite directions. No found row is kept in the argument: each step looks
 * rows up again by name, so the names of parameter, view and declared row have to agree. A
 * parameter with neither table nor view goes to the base class at every step.
 */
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

//! The first answer of the lookup in the context or the browser contexts that enclose it.
template <class Found, class Lookup>
Found FindInChain(XiExprContextImp& context, Lookup lookup) {
  // The walk goes from the inner context outwards, so an inner row hides an outer one of the same
  // name.
  for (XiBrContext scope = XiBrContextImp::FromContext(&context); scope;
       scope = XiBrContextImp::FromContext(scope->GetParent())) {
    if (Found found = lookup(*scope))
      return found;
  }
  // A default handle is empty, which callers test as "not found".
  return Found();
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
  // A target whose layout does not match, or which has no rows, is left untouched.
  if (!source.HasSameLayout(&target, &layoutDiffers) || target.AccessRowCount() == 0)
    return;
  if (!layoutDiffers) {
    // The target's count also indexes the source, which holds because both groups have the same
    // layout here.
    for (int32_t index = 0; index < target.AccessRowCount(); ++index)
      TakeRecord(*target.AccessRowAt(index), *source.AccessRowAt(index));
    return;
  }
  // The order matters: the joined rows follow the main row before the originals are saved, and the
  // source's current values go in last. Assigned any earlier, they would be saved as originals and
  // no longer stand out as unsaved changes.
  XiDbAccessRowImp& main = *target.AccessRowAt(0);
  main.RestoreFrom(*source.AccessRowAt(0));
  target.PropagateMainChange();
  target.SaveOriginalValues();
  main.AssignFrom(*source.AccessRowAt(0));
}

} // namespace

XiBrArgumentImp::XiBrArgumentImp(XiResNodeReader& reader, const XiResVariableContext& scope,
                                 XiResFunctionDefImp* owner) {
  // An element without children reads nothing and still reaches the check below. The virtual
  // ReadProperty called from a constructor is this class's own version, so an override in a
  // further derived class would not be reached.
  if (reader.ExpectComposite()) {
    while (reader.Next())
      (void)ReadProperty(reader, scope, owner); // refusals are reported; reading goes on
  }
  XiString text;
  // A deferred class, a table or a view each stand in for the type; message 703 comes only when
  // all four are absent.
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

// The two makers belong together: Declare can place a row only in a scope that is a browser
// context, and MakeCallScope supplies one.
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
  // The deferred class is itself empty when nothing is set, which gives the empty result for an
  // untyped parameter.
  if (!GetType())
    return GetDeferredClass();
  XiString name = GetType()->GetName();
  // An unnamed type still needs a word in the messages that quote this name.
  return name.IsEmpty() ? XiString("type") : name;
}

bool XiBrArgumentImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope,
                                   XiResFunctionDefImp* owner) {
  const int32_t id = reader.GetPropertyId();
  if (id != kTableId && id != kViewId)
    return XiResArgumentImp::ReadProperty(reader, scope, owner);
  XiString text;
  // Whichever kind was set first wins; a table or view that follows is reported and its element
  // passed over, and reading goes on.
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
    // Without a browser context the table also counts as not found. table_ then stays empty, so
    // the constructor adds message 703 unless a later child sets a type.
    if (!table_)
      (void)reader.ReportError(GetString(text, kMsgNoTable, name.GetText()));
    return true;
  }
  view_ = XiDbViewImp::CreateFromProperties(reader, scope.Get(), GetGlobalScopeHandle().Get());
  if (!view_)
    return true;
  // ExchangeActual looks for the callee's group under the parameter's name, so the two names are
  // brought together here.
  if (GetName().IsEmpty()) {
    SetName(view_->GetName());
    return true;
  }
  // A view that merely carries its main table's name may be renamed: for parameter "Recent", a
  // view "Orders" over table Orders becomes "Recent". A view "OpenOrders" over the same table
  // keeps its name and is reported with 3279, but stays set.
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
    // Each declaration makes a new access row named after the parameter, while a view parameter
    // below declares the group its view already has.
    const XiDbRowGroup group(new XiDbRowGroupImp(XiDbAccessRow(new XiDbAccessRowImp(GetName(), table_.Get()))));
    browser->DeclareVariable(group, XiDbView(), nullptr, XiError(new XiErrorImp()), XiResAction());
    return;
  }
  browser->DeclareVariable(view_->GetRowGroup(), view_, nullptr, XiError(new XiErrorImp()), XiResAction());
}

// An empty result makes both FindActual methods fail, so BindActual reports an actual such as a
// sum or a literal.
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

XiDbAccessRow XiBrArgumentImp::FindActualRow(XiExprContextImp& context, const XiString& name) const {
  if (!table_ || name.IsEmpty())
    return XiDbAccessRow();
  const XiDbAccessRow row =
      FindInChain<XiDbAccessRow>(context, [&name](XiBrContextImp& scope) { return scope.FindFieldByName(name); });
  // The table is checked after the search has ended, so an inner row of the same name but another
  // table gives nothing, even if an outer context has a fitting one. Tables are compared by
  // identity, not by name.
  return row && row->GetTable() == table_.Get() ? row : XiDbAccessRow();
}

XiDbRowGroup XiBrArgumentImp::FindActualGroup(XiExprContextImp& context, const XiString& name) const {
  if (!view_ || !view_->GetRowGroup() || name.IsEmpty())
    return XiDbRowGroup();
  const XiDbRowGroup group =
      FindInChain<XiDbRowGroup>(context, [&name](XiBrContextImp& scope) { return scope.FindRowGroupByName(name); });
  bool layoutDiffers = false;
  // Groups whose rows differ in detail are accepted too; TakeGroup asks for layoutDiffers again
  // and picks its way of copying by it.
  return group && group->HasSameLayout(view_->GetRowGroup().Get(), &layoutDiffers) ? group : XiDbRowGroup();
}

// For a row or view this only checks and reports; the expression stays as it is and no record
// moves yet.
void XiBrArgumentImp::BindActual(XiExpr& expression, XiExprContextImp& context) {
  if (!table_ && !view_) {
    XiResArgumentImp::BindActual(expression, context);
    return;
  }
  const XiString name = IdentifierName(expression);
  if (table_ ? !FindActualRow(context, name) : !FindActualGroup(context, name))
    ReportNotTheRow(context);
}

// Copies only when both sides are found. A miss is silent here, since BindActual has the task of
// reporting an unsuitable actual.
void XiBrArgumentImp::ExchangeActual(const XiExpr& expression, XiResVariableContextImp* calleeScope,
                                     XiExprContextImp& context, bool intoCallee) {
  const XiString name = IdentifierName(expression);
  const XiBrContext callee = XiBrContextImp::FromContext(calleeScope);
  if (!callee)
    return;
  if (table_) {
    const XiDbAccessRow caller = FindActualRow(context, name);
    const XiDbAccessRow own = callee->FindFieldByName(GetName());
    if (caller && own)
      intoCallee ? TakeRecord(*own, *caller) : TakeRecord(*caller, *own);
    return;
  }
  const XiDbRowGroup caller = FindActualGroup(context, name);
  const XiDbRowGroup own = callee->FindRowGroupByName(GetName());
  if (caller && own)
    intoCallee ? TakeGroup(*own, *caller) : TakeGroup(*caller, *own);
}

// For a row or view, status is left as the caller set it.
void XiBrArgumentImp::PassActual(const XiExpr& expression, XiResVariableContextImp* calleeScope,
                                 XiExprContextImp& context, int32_t& status) {
  if (!table_ && !view_)
    XiResArgumentImp::PassActual(expression, calleeScope, context, status);
  else
    ExchangeActual(expression, calleeScope, context, true);
}

void XiBrArgumentImp::RestoreAfterCall(const XiExpr& expression, XiResVariableContextImp* calleeScope,
                                       XiExprContextImp& context) {
  if (!table_ && !view_)
    XiResArgumentImp::RestoreAfterCall(expression, calleeScope, context);
  else
    ExchangeActual(expression, calleeScope, context, false);
}
