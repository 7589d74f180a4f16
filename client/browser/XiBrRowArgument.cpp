/*
 * Resolves a row name to a row group by climbing the chain of browser contexts, then serves record
 * assignment and a compatibility check from that binding. Set or ReadFromNode has to supply the
 * name before Bind can find anything. The row group found by Bind is the state the later calls
 * depend on, and they do nothing useful while it is empty.
 */
#include "client/browser/XiBrRowArgument.h"

#include "client/browser/XiBrContext.h"
#include "core/XiStringTableList.h"
#include "script/actions/XiResAction.h"

XiBrRowArgument::XiBrRowArgument(const XiBrRowArgument& other)
    : name_(other.name_), errorReference_(other.errorReference_) {}

void XiBrRowArgument::ReadFromNode(XiResNodeReader& reader) { Set(reader.GetName(), reader.MakeError()); }

void XiBrRowArgument::Set(const XiString& name, const XiError& errorReference) {
  name_ = name;
  errorReference_ = errorReference;
}

void XiBrRowArgument::Bind(XiExprContextImp& context, bool report) {
  if (name_.IsEmpty())
    return;
  XiBrContext scope = XiBrContextImp::FromContext(&context);
  // The search leaves scope on the context that has the row group. If the first context lacks the
  // name but its parent has it, scope ends on the parent; if none has it, scope ends null and so
  // does context_.
  while (scope && !rowGroup_) {
    rowGroup_ = scope->FindRowGroupByName(name_);
    if (!rowGroup_)
      scope = XiBrContextImp::FromContext(scope->GetParent());
  }
  if (!rowGroup_ && report) {
    XiString text;
    ReportError(GetString(text, kMsgNoRow, name_.GetText()));
  } else if (rowGroup_ && scope) {
    view_ = scope->FindRowByName(name_);
  }
  context_ = scope.Get();
}

void XiBrRowArgument::Rebind(XiExprContextImp& context) {
  // Bind does not search while a row group is set, so the old one has to go first.
  rowGroup_.Clear();
  Bind(context, true);
}

XiDbAccessRow XiBrRowArgument::GetFirstRow() const {
  return rowGroup_ && rowGroup_->AccessRowCount() > 0 ? rowGroup_->AccessRowAt(0) : XiDbAccessRow();
}

void XiBrRowArgument::AssignAccessRow(const XiDbAccessRowImp& accessRow) {
  if (!rowGroup_)
    return;
  rowGroup_->AssignMainFrom(accessRow);
  rowGroup_->PropagateMainChange();
  // Must follow the assignment, or the saved values would still be those of the former record.
  rowGroup_->SaveOriginalValues();
  const XiDbAccessRow first = GetFirstRow();
  if (context_ && first)
    context_->BroadcastToControls(first->GetName());
}

bool XiBrRowArgument::CheckTablelessRowAgainst(const XiDbRowGroup& listRows) const {
  const XiDbAccessRow row = GetFirstRow();
  const XiDbAccessRow listRow = listRows && listRows->AccessRowCount() > 0 ? listRows->AccessRowAt(0) : XiDbAccessRow();
  // With nothing to compare, or a row that has its own table, the list is accepted without a
  // report.
  if (!row || row->GetTable() || !listRow)
    return true;
  XiString text;
  if (listRow->GetTable()) {
    ReportError(GetString(text, kMsgRowWithoutTable, row->GetName().GetText()));
    return true;
  }
  if (row->IsCompatibleWith(*listRow))
    return true;
  ReportError(GetString(text, kMsgIncompatibleRows, row->GetName().GetText(), listRow->GetName().GetText()));
  return false;
}

void XiBrRowArgument::ReportError(const XiString& text) const {
  if (errorReference_)
    (void)errorReference_->Report(kScriptReadErrorCode, text);
}
