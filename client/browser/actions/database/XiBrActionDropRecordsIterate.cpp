#include "client/browser/actions/database/XiBrActionDropRecordsIterate.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "client/browser/controls/XiBrDropInfo.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbTable.h"

XI_DEFINE_IDENTITY(XiBrActionDropRecordsIterateImp)

XiBrActionDropRecordsIterateImp::XiBrActionDropRecordsIterateImp(XiResNodeReader& reader,
                                                                 const XiResVariableContext& scope)
    : XiBrActionBaseIterateImp(false) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (reader.GetPropertyId() == kRowId)
      row_.ReadFromNode(reader);
    else if (!ReadBaseChild(reader, scope))
      (void)reader.ReportUnexpectedProperty();
  }
}

XiBrActionDropRecordsIterateImp::XiBrActionDropRecordsIterateImp(const XiBrActionDropRecordsIterateImp& other)
    : XiBrActionBaseIterateImp(other), row_(other.row_) {}

XiResAction XiBrActionDropRecordsIterateImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionDropRecordsIterateImp(reader, scope));
}

void XiBrActionDropRecordsIterateImp::Bind(XiExprContextImp& context) {
  XiBrActionBaseIterateImp::Bind(context);
  row_.Bind(context, true);
  XiString text;
  secondText_ = GetString(text, kMsgRecords);
}

int32_t XiBrActionDropRecordsIterateImp::Count() { return view_ ? view_->GetRowCount() : 0; }

bool XiBrActionDropRecordsIterateImp::First() {
  XiString text;
  accepted_ = XiBrDropInfoImp::GetCurrentDropDefinition();
  const XiDbTable dropped = accepted_ ? XiBrDropInfoImp::GetDroppedRows() : XiDbTable();
  if (!dropped) {
    brdbaction::Record(brdbaction::kRequestRefusedCode, GetString(text, kMsgNoDrop));
    accepted_.Clear();
    return false;
  }
  const XiDbRowGroup group = row_.GetRowSource();
  if (!group)
    return false;
  // The records go into the row as they are: it must be a row of the table they were accepted for.
  XiDbTableImp* rowTable = group->GetMainTable();
  if (rowTable != accepted_.Get()) {
    brdbaction::Record(brdbaction::kRequestRefusedCode,
                       GetString(text, kMsgOtherTable, rowTable ? rowTable->GetName().GetText() : "",
                                 accepted_->GetName().GetText()));
    return false;
  }
  view_ = XiDbView(new XiDbViewImp(*dropped));
  const XiDbRowGroup viewGroup = view_->GetRowGroup();
  if (!viewGroup)
    return false;
  working_ = XiDbRowGroup(new XiDbRowGroupImp(*viewGroup));
  if (!BeginWalk(accepted_->GetDatabase(), *view_, working_))
    return false;
  ShowInRow(working_, row_);
  return true;
}

bool XiBrActionDropRecordsIterateImp::Next() { return StepShownInRow(view_, working_, row_); }

void XiBrActionDropRecordsIterateImp::Finish(bool cancelled) {
  EndRunTransaction(accepted_ ? accepted_->GetDatabase() : nullptr, cancelled);
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->SyncDatabaseState();
  view_.Clear();
  working_.Clear();
  accepted_.Clear();
}
