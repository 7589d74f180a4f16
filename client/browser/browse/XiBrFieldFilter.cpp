/*
 * Implements an action that turns filter texts into the filter of a view and the conditions of its
 * access rows. Make reads the node into arguments, Bind finds the view by name and binds the
 * texts, and Execute evaluates the texts, parses each as an expression in the scope of the view's
 * row group and hands the results to the view. The view found by Bind is kept in the action, so
 * Bind has to come before Execute can change a filter. The view name argument defined here does
 * the lookup and does not depend on the action.
 */
#include "client/browser/browse/XiBrFieldFilter.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "core/XiStringTableList.h"
#include "database/views/XiDbViewList.h"
#include "script/XiResExprParser.h"
#include "script/XiResTextParser.h"

XI_DEFINE_IDENTITY(XiBrActionFieldFilterImp)

namespace {

//! The text read as an expression and bound in the scope of the group; empty (the errors gone to the
//! sink) when it does not parse or bind.
XiExpr ParseFilter(const XiString& text, XiDbRowGroupImp& group, const XiError& sink) {
  XiResTextParser parser(sink, text, XiExprContext(&group.GetContext()));
  const XiExpr parsed = parser.ParseExpressionUnbound();
  // Both the expression and the sink are tested, so a text that yields an expression but also an
  // error counts as not parsed.
  if (!parsed || sink->HasError())
    return XiExpr();
  // Parsing left the names unbound, so the expression is wrapped in an argument, whose Bind
  // resolves them against the group's context with the resolver made here.
  XiResActionArgument argument;
  argument.SetExpression(parsed);
  argument.SetErrorSink(sink);
  // A filter may name an access row by its label as well as by its name (lookup flag 1).
  const XiResNameResolver resolver(new XiResExprParserImp(XiResVariableContext(&group.GetContext()), 1));
  return argument.Bind(group.GetContext(), resolver) && !sink->HasError() ? argument.GetExpression() : XiExpr();
}

//! The argument's value as text in the context; empty without an expression.
XiString TextOf(XiResActionArgument& argument, XiExprContextImp& context) {
  if (!argument.GetExpression())
    return XiString();
  const XiValue value = argument.Evaluate(context, false);
  return value ? value.AsString() : XiString();
}

//! The view of the name among the views that the action which opened the context's window was given.
XiDbView OpeningFilterView(XiExprContextImp& context, const XiString& name) {
  // A context without an interface and an interface without such a list both end in an empty view.
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  const XiDbViewListImp* views = itf ? itf->GetOpeningActionFilter() : nullptr;
  return views ? views->FindByName(name) : XiDbView();
}

} // namespace

// ---- the view name

void XiBrViewNameArgument::ReadFromNode(XiResNodeReader& reader) {
  name_ = reader.GetName();
  errorRef_ = reader.MakeError();
  view_.Clear();
}

// Walks from the nearest browser context outward through the parents and stops at the first hit,
// so a nearer view hides one of the same name further out. The opener's views are asked only when
// the whole chain has none. The view of an earlier call is dropped first, so a failed call leaves
// the argument without one.
bool XiBrViewNameArgument::Bind(XiExprContextImp& context, bool report) {
  view_.Clear();
  for (XiBrContext scope = XiBrContextImp::FromContext(&context); scope && !view_;
       scope = XiBrContextImp::FromContext(scope->GetParent()))
    view_ = scope->FindRowByName(name_);
  if (!view_)
    view_ = OpeningFilterView(context, name_);
  if (!view_ && report && errorRef_) {
    XiString text;
    (void)errorRef_->Report(kScriptReadErrorCode, GetString(text, kMsgNoView, name_.GetText()));
  }
  return static_cast<bool>(view_);
}

// ---- FieldFilter

XiBrActionFieldFilterImp::XiBrActionFieldFilterImp() { SetResultType(BooleanResultType()); }

// The items are held by unique pointers, so each is made anew and its argument copied with
// InitCopy. The view is carried over, and Bind on a copy of a bound action therefore keeps that
// view.
XiBrActionFieldFilterImp::XiBrActionFieldFilterImp(const XiBrActionFieldFilterImp& other)
    : XiResActionImp(other), textArgument_(other.textArgument_), viewName_(other.viewName_), view_(other.view_),
      viewNameSet_(other.viewNameSet_) {
  for (const auto& item : other.items_) {
    auto copy = std::make_unique<XiBrFieldFilterItem>();
    copy->tableName = item->tableName;
    copy->textArgument.InitCopy(item->textArgument);
    items_.push_back(std::move(copy));
  }
}

XiResAction XiBrActionFieldFilterImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionFieldFilterImp> action(new XiBrActionFieldFilterImp());
  if (reader.IsComposite() && reader.ExpectComposite()) {
    while (reader.Next())
      if (!action->ReadProperty(reader))
        (void)reader.ReportUnexpectedProperty();
  }
  return XiResAction(action.Get());
}

bool XiBrActionFieldFilterImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kTextId: textArgument_.ReadFrom(reader); return true;
  case kViewId:
    viewName_.ReadFromNode(reader);
    viewNameSet_ = 1;
    return true;
  // The order of the two properties matters: 3152 A followed by 3350 B ends with B and no message,
  // while 3350 B followed by 3152 A reports 3079 and keeps B.
  case kViewDefinitionId:
    if (viewNameSet_) {
      XiString text;
      (void)reader.ReportError(GetString(text, kMsgSecondView));
    } else {
      viewName_.ReadFromNode(reader);
    }
    return true;
  case kItemsId: ReadItems(reader); return true;
  default: return false;
  }
}

// A table name holds for the texts after it until the next name: T1, a, b, T2, c gives the items
// (T1, a), (T1, b) and (T2, c). A text ahead of the first name gets an empty table name.
void XiBrActionFieldFilterImp::ReadItems(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  XiString table;
  while (reader.Next()) {
    if (reader.GetPropertyId() == kTableNameId) {
      table = reader.GetName();
    } else if (reader.GetPropertyId() == kTextId) {
      auto item = std::make_unique<XiBrFieldFilterItem>();
      item->tableName = table;
      item->textArgument.ReadFrom(reader);
      items_.push_back(std::move(item));
    } else {
      (void)reader.ReportUnexpectedProperty();
    }
  }
}

void XiBrActionFieldFilterImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(textArgument_, context);
  // A view already held is not looked up again.
  if (!view_ && viewName_.Bind(context, true))
    view_ = viewName_.GetView();
  const XiDbRowGroup group = view_ ? view_->GetRowGroup() : XiDbRowGroup();
  for (const auto& item : items_) {
    BindOptionalArgument(item->textArgument, context);
    // Without a group the table names go unchecked, because there are no access rows to compare
    // them with.
    if (group && !group->FindAccessRow(item->tableName)) {
      XiString text;
      item->textArgument.ReportError(GetString(text, kMsgNoAccessRow, item->tableName.GetText()));
    }
  }
}

XiResActionStatus XiBrActionFieldFilterImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  if (!itf)
    return XiResActionStatus::Normal;
  const XiDbRowGroup group = view_ ? view_->GetRowGroup() : XiDbRowGroup();
  // The focus check stands first in the condition and so runs even when there is no view. Either
  // failure leaves the view's filter and conditions untouched.
  if (!itf->CheckFocusLeave() || !group) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  XiBrApplication* application = XiBrApplication::Instance();
  // Each text gets its own sink: ParseFilter fails on an error already in it, so a shared one
  // would let a bad text spoil those after it.
  const auto parse = [&](const XiString& text) {
    XiBrErrorScope scope(application);
    const XiError sink(new XiErrorImp());
    const XiExpr filter = ParseFilter(text, *group, sink);
    if (application) {
      if (sink->HasError())
        (void)application->ReportErrorObject(sink);
      (void)application->FlushCollectedErrors();
    }
    return filter;
  };
  const XiString text = TextOf(textArgument_, context);
  XiExpr filter;
  // An empty text skips the parse and goes on with an empty filter, which SetFilter receives
  // below. The main text is parsed before the view is changed, so a bad one leaves the access row
  // conditions in place as well.
  if (!text.IsEmpty() && !(filter = parse(text))) {
    StoreBooleanResult(result, false); // the view keeps its filter
    return XiResActionStatus::Normal;
  }
  // The old conditions go first, so an access row with no text in this run ends up without one.
  view_->ClearAccessRowConditions();
  for (const auto& item : items_) {
    const XiString itemText = TextOf(item->textArgument, context);
    if (itemText.IsEmpty())
      continue;
    if (const XiExpr condition = parse(itemText))
      view_->SetAccessRowCondition(item->tableName, condition);
  }
  view_->SetFilter(filter);
  StoreBooleanResult(result, true);
  return XiResActionStatus::Normal;
}
