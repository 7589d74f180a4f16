/*
 * Moves a current row through the records of a view. The four actions differ only in the Move they
 * hand to the shared Run. Bind finds the row and its view; Run looks both up again, moves a
 * working copy of the view's row group and assigns the outcome to the row.
 */
#include "client/browser/actions/database/XiBrActionNavigation.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"

XI_DEFINE_IDENTITY(XiBrActionFirstImp)
XI_DEFINE_IDENTITY(XiBrActionLastImp)
XI_DEFINE_IDENTITY(XiBrActionNextImp)
XI_DEFINE_IDENTITY(XiBrActionPrevImp)

XiBrActionFirstImp::XiBrActionFirstImp(XiResNodeReader& reader) {
  SetResultType(BooleanResultType());
  row_.ReadFromNode(reader);
}

XiBrActionFirstImp::XiBrActionFirstImp(const XiBrActionFirstImp& other)
    : XiResActionImp(other), row_(other.row_), view_(other.view_) {}

XiResAction XiBrActionFirstImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionFirstImp(reader));
}

void XiBrActionFirstImp::Bind(XiExprContextImp& context) {
  row_.Bind(context, true);
  BindView(true);
}

void XiBrActionFirstImp::RebindView(XiExprContextImp& context) {
  row_.Rebind(context);
  BindView(false);
}

void XiBrActionFirstImp::BindView(bool replaceView) {
  const XiDbAccessRow first = row_.GetFirstRow();
  if (!first)
    return;
  XiDbTableImp* table = first->GetTable();
  // When binding, a row without a view clears the old one, so that a new view over the table is
  // made below. When rebinding, the view made earlier is kept instead of being rebuilt on each
  // run.
  if (const XiDbView view = row_.GetView(); view || replaceView)
    view_ = view;
  if (!table) {
    // A row without a table can still be navigated if its view has records; otherwise the error
    // names the row.
    if (view_ && view_->GetRowCount() > 0)
      return;
    XiString text;
    row_.ReportError(GetString(text, kMsgNoTable, first->GetName().GetText()));
    return;
  }
  if (!view_)
    view_ = XiDbView(new XiDbViewImp(*table));
}

void XiBrActionFirstImp::Run(XiExprContextImp& context, const XiValue& result, Move move) {
  if (!brdbaction::AcceptFocusInput(context)) {
    StoreBooleanResult(result, false);
    return;
  }
  bool moved = false;
  if (view_) {
    brdbaction::BeginWait();
    // Rebinding may replace the view, so its row group must be read after this step.
    RebindView(context);
    const XiDbRowGroup source = view_->GetRowGroup();
    const XiDbAccessRow current = row_.GetFirstRow();
    XiDbRowGroup working = source ? XiDbRowGroup(new XiDbRowGroupImp(*source)) : XiDbRowGroup();
    if (working && (move == Move::First || move == Move::Last)) {
      moved = move == Move::First ? view_->First(working) : view_->Last(working);
      // On an empty view the blank main row is still assigned below, which clears the shown row
      // while the result stays false.
      if (!moved && working->GetMainRow())
        working->GetMainRow()->Clear();
      if (working->AccessRowCount() > 0)
        row_.AssignAccessRow(*working->AccessRowAt(0));
    } else if (working && current) {
      // The move starts from the record the row shows, wherever the view stands.
      working->AssignMainFrom(*current);
      // The group's other rows have to follow the newly assigned main record before the view moves
      // on from it.
      working->PropagateMainChange();
      // The working group is both start and destination. At either end of the view the move gives
      // false and the shown row keeps its record.
      moved = move == Move::Next ? view_->Next(working, working) : view_->Previous(working, working);
      if (moved && working->AccessRowCount() > 0)
        row_.AssignAccessRow(*working->AccessRowAt(0));
    }
  }
  StoreBooleanResult(result, moved);
}

XiResActionStatus XiBrActionFirstImp::Execute(XiExprContextImp& context, const XiValue& result) {
  Run(context, result, Move::First);
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionLastImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionLastImp(reader));
}

XiResActionStatus XiBrActionLastImp::Execute(XiExprContextImp& context, const XiValue& result) {
  Run(context, result, Move::Last);
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionNextImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionNextImp(reader));
}

XiResActionStatus XiBrActionNextImp::Execute(XiExprContextImp& context, const XiValue& result) {
  Run(context, result, Move::Next);
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionPrevImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionPrevImp(reader));
}

XiResActionStatus XiBrActionPrevImp::Execute(XiExprContextImp& context, const XiValue& result) {
  Run(context, result, Move::Previous);
  return XiResActionStatus::Normal;
}
