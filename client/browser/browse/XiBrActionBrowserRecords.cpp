/*
 * Moves values between the column list of a browse window and database rows. Make builds an action
 * from its resource node, Bind looks up the column list in the running window, and Execute works
 * with the pointer that Bind left, so the actions that use the list need a Bind first. Insert and
 * update share one writing step that has to succeed before the inherited database action runs;
 * when it fails, false is stored and the database is not reached. Delete has no list to look up
 * and checks just its access row.
 */
#include "client/browser/browse/XiBrActionBrowserRecords.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/browse/XiBrBrowserList.h"
#include "client/browser/controls/XiBrControlTree.h"
#include "core/XiStringTableList.h"

XI_DEFINE_IDENTITY(XiBrActionBrowserFillColImp)
XI_DEFINE_IDENTITY(XiBrActionBrowserInsertImp)
XI_DEFINE_IDENTITY(XiBrActionBrowserUpdateImp)
XI_DEFINE_IDENTITY(XiBrActionBrowserDeleteImp)

namespace {

constexpr int32_t kMsgOtherKind = 3038;

//! The record action's node: no property of its own; the access row is "BrowserResult".
template <typename Action>
XiResAction MakeRecordAction(XiResNodeReader& reader, Action* made) {
  // The handle takes hold of the raw pointer before the reader is used, so the new action is owned
  // from here on.
  const XiResAction action(made);
  made->SetResultRow(reader.MakeError());
  SkipActionElement(reader);
  return action;
}

} // namespace

XiBrBrowserColumnListImp* XiBrBindBrowseColumnList(XiBrListArgument& argument, XiExprContextImp& context) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  // An id of 0 or more decides alone: when no list is bound by that id, the search by kind below
  // is not tried. The cast relies on BindControl having been given the class id to check against.
  if (argument.GetId() >= 0) {
    argument.BindControl(itf.Get(), XiBrBrowserColumnListImp::StaticClassId(), kMsgOtherKind);
    return static_cast<XiBrBrowserColumnListImp*>(argument.GetList());
  }
  // By kind among the window's controls: the list an opening action offers is a list of another window.
  // The first in the window's tree counts, also one that stands in a form or a section.
  XiBrBrowserColumnListImp* found = nullptr;
  if (itf)
    XiBrVisitControlTree(*itf, [&](XiControlImp& control) {
      // The visitor has no way to end the walk, so the test on found keeps the first match. With
      // two column lists in the tree, the second is visited and ignored.
      if (!found && control.IsKindOf(XiBrBrowserColumnListImp::StaticClassId()))
        found = static_cast<XiBrBrowserColumnListImp*>(&control);
    });
  // Without an interface the walk is skipped as well, and the case ends in the same report as a
  // window without a list.
  if (found)
    return found;
  XiString text;
  argument.ReportError(GetString(text, XiBrListArgument::kMsgNoList));
  return nullptr;
}

// ---- BrowserFillCol

XiBrActionBrowserFillColImp::XiBrActionBrowserFillColImp(const XiBrActionBrowserFillColImp& other)
    : XiResActionImp(other), columnList_(other.columnList_), recordSource_(other.recordSource_),
      clear_(other.clear_), dateFormat_(other.dateFormat_) {}

XiResAction XiBrActionBrowserFillColImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionBrowserFillColImp> action(new XiBrActionBrowserFillColImp(reader.MakeError()));
  // A node that is not composite skips the loop and gives an action with its defaults: not
  // clearing, no source read.
  if (reader.IsComposite() && reader.ExpectComposite()) {
    while (reader.Next())
      if (!action->ReadProperty(reader))
        (void)reader.ReportUnexpectedProperty();
  }
  return XiResAction(action.Get());
}

bool XiBrActionBrowserFillColImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kSourceId: recordSource_.ReadFromNode(reader); return true;
  case kClearId: clear_ = reader.GetBool() ? 1 : 0; return true;
  case kDateFormatId: dateFormat_.ReadFrom(reader); return true;
  // Ids unknown here go to the list argument, and just those it refuses too are reported by Make.
  default: return columnList_.ReadProperty(reader);
  }
}

void XiBrActionBrowserFillColImp::Bind(XiExprContextImp& context) {
  // When clearing, Execute returns before it reads the source, so a missing source is no matter
  // for the binding.
  if (!clear_)
    recordSource_.Bind(context, true);
  list_ = XiBrBindBrowseColumnList(columnList_, context);
  BindOptionalArgument(dateFormat_, context);
}

XiResActionStatus XiBrActionBrowserFillColImp::Execute(XiExprContextImp& context, const XiValue&) {
  // No list means nothing to fill. The result value is left unnamed because this action stores no
  // answer.
  if (!list_)
    return XiResActionStatus::Normal;
  if (clear_) {
    list_->ClearValues();
    return XiResActionStatus::Normal;
  }
  XiString format;
  // The picture is optional: without an expression, or when it evaluates to an empty value, format
  // goes to FillValues as constructed.
  if (dateFormat_.GetExpression())
    if (const XiValue value = dateFormat_.Evaluate(context, false))
      format = value.AsString();
  // Without a row source the list keeps the values it has; emptying it takes the clear flag.
  if (const XiDbRowGroup source = recordSource_.GetRowSource())
    list_->FillValues(*source, format);
  return XiResActionStatus::Normal;
}

// ---- BrowserInsert and BrowserUpdate

bool XiBrBrowseWriting::CopyInto(const XiDbAccessRow& accessRow, XiExprContextImp& context) const {
  if (!accessRow || !accessRow->GetRow())
    return false;
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  // The focus control is asked before any value is copied, so a refusal leaves the row as it was.
  // Without an interface there is no control to ask and the copy goes on.
  if (itf && !itf->CheckFocusLeave())
    return false;
  if (!list_)
    return false;
  list_->CopyValuesInto(*accessRow->GetRow());
  return true;
}

XiResAction XiBrActionBrowserInsertImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeRecordAction(reader, new XiBrActionBrowserInsertImp());
}

void XiBrActionBrowserInsertImp::Bind(XiExprContextImp& context) {
  writing_.Bind(context);
  XiBrActionDatabaseInsertImp::Bind(context);
}

XiResActionStatus XiBrActionBrowserInsertImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // The copy has to come first, because the inherited insert works on the row it fills. Without
  // the access row, for example, CopyInto returns false, false is stored and no insert is tried.
  if (!writing_.CopyInto(field_.Find(context), context)) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  return XiBrActionDatabaseInsertImp::Execute(context, result);
}

XiResAction XiBrActionBrowserInsertImp::Clone() const {
  // The copy constructor also takes over the pointer to the bound list. Unbind drops it, so the
  // clone cannot reach into a window it was not bound in and needs its own Bind.
  const XiHandle<XiBrActionBrowserInsertImp> copy(new XiBrActionBrowserInsertImp(*this));
  copy->writing_.Unbind();
  return XiResAction(copy.Get());
}

XiResAction XiBrActionBrowserUpdateImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeRecordAction(reader, new XiBrActionBrowserUpdateImp());
}

void XiBrActionBrowserUpdateImp::Bind(XiExprContextImp& context) {
  writing_.Bind(context);
  XiBrActionDatabaseUpdateImp::Bind(context);
}

XiResActionStatus XiBrActionBrowserUpdateImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // The same gate as for the insert: a failed copy stores false and leaves the record alone.
  if (!writing_.CopyInto(field_.Find(context), context)) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  return XiBrActionDatabaseUpdateImp::Execute(context, result);
}

XiResAction XiBrActionBrowserUpdateImp::Clone() const {
  const XiHandle<XiBrActionBrowserUpdateImp> copy(new XiBrActionBrowserUpdateImp(*this));
  copy->writing_.Unbind();
  return XiResAction(copy.Get());
}

// ---- BrowserDelete

XiResAction XiBrActionBrowserDeleteImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeRecordAction(reader, new XiBrActionBrowserDeleteImp());
}

XiResActionStatus XiBrActionBrowserDeleteImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // No values are copied here, so neither the focus control nor a column list can hold up the
  // delete.
  if (!field_.Find(context)) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  return XiBrActionDatabaseDeleteImp::Execute(context, result);
}
