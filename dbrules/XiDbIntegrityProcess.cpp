/*
 * Updates or deletes the detail records of a master record before the master itself is stored.
 * RunFor loads the master row into a row group that the rule and its walk share. Run then copies
 * the selected details and writes them one by one through the detail table. The contexts of the
 * select and detail groups have the master group's context as parent, which is how conditions and
 * items reach master fields. Successful writes are logged in done_, and TakeBack reverses that log
 * after a refused write or when the master's change is undone.
 */
#include "dbrules/XiDbIntegrityProcess.h"

#include "database/model/XiDbColumn.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbTable.h"
#include "dbrules/XiDbRulesInternal.h"
#include "script/actions/XiResActionArgument.h"

XI_DEFINE_IDENTITY(XiDbIntegrityProcessImp)

namespace {

//! The context's scope handle: the row groups' contexts are counted.
XiResVariableContext ScopeOfGroup(XiDbRowGroupImp& group) { return XiResVariableContext(&group.GetContext()); }

} // namespace

// Items ---------------------------------------------------------------------------------------

void XiDbProcessItem::Apply(XiExprContextImp& context) const {
  if (!target_ || !value_)
    return;
  const XiValue value = xidbrules::EvaluateCopy(value_, context);
  if (value)
    (void)target_->GetValue().CopyFrom(value);
}

void XiDbProcessMasterItem::ReadFrom(XiResNodeReader& reader, XiDbRowGroupImp& master, XiDbRowGroupImp& detail) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kTargetId: {
      const XiString name = reader.GetName();
      // The master group is searched first, so a name that both tables have, say Total, means the
      // master copy and the detail column stays unwritten. The column found here is used for every
      // record, which relies on the group keeping its columns when new values are loaded.
      target_ = master.GetColumnByName(name, false);
      if (!target_)
        target_ = detail.GetColumnByName(name, false);
      if (!target_)
        (void)reader.ReportError(xidb::Message(kMsgNoColumn, name.GetText()));
      break;
    }
    case kValueId: {
      XiResActionArgument argument;
      argument.ReadFrom(reader);
      // Failed binding leaves the value empty; the item stays in the list but does nothing.
      value_ = argument.Bind(detail.GetContext()) ? argument.GetExpression() : XiExpr();
      break;
    }
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

// The detail walk -----------------------------------------------------------------------------

bool XiDbProcessMaster::ReadProperty(XiResNodeReader& reader, XiDbTableImp& master, XiExprContextImp* context) {
  switch (reader.GetPropertyId()) {
  case kDetailTableId: {
    const XiString name = reader.GetName();
    // The name is looked up through the construction context first and in the master's own
    // database second.
    XiDbTable table = LookupInDatabaseContext(context, name, master.GetDatabase());
    if (!table && master.GetDatabase())
      table = master.GetDatabase()->FindTable(name);
    if (!table) {
      (void)reader.ReportInvalidValue();
      // True means only that the property is known. The detail table stays unset, and Run then has
      // nothing to do and lets the change pass.
      return true;
    }
    detailTable_ = table.Get();
    // Two groups over the same table keep the row that the range fills apart from the row that the
    // items write.
    selectGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*detailTable_));
    detailGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*detailTable_));
    selectGroup_->GetContext().SetParent(ScopeOfGroup(*masterGroup_));
    detailGroup_->GetContext().SetParent(ScopeOfGroup(*masterGroup_));
    return true;
  }
  case kConditionId: {
    if (!detailTable_)
      return true; // without the detail table there is nothing to select from
    XiResActionArgument argument;
    argument.ReadFrom(reader);
    // Binding against the select group lets the condition compare a candidate detail record with
    // the master record through the parent context.
    if (argument.Bind(selectGroup_->GetContext()) && argument.GetExpression())
      condition_ = argument.GetExpression();
    return true;
  }
  case kItemId: {
    if (!detailTable_) {
      (void)reader.ReportUnexpectedProperty(); // an item needs the detail table before it
      return true;
    }
    auto item = std::make_unique<XiDbProcessMasterItem>();
    item->ReadFrom(reader, *masterGroup_, *detailGroup_);
    items_.push_back(std::move(item));
    return true;
  }
  case kTitleId: title_ = reader.GetString(); return true;
  case kDeleteId: deleteFlag_ = reader.GetBool() ? 1 : 0; return true;
  case kBatchId: batchFlag_ = reader.GetBool() ? 1 : 0; return true;
  default: return false;
  }
}

std::vector<XiDbRow> XiDbProcessMaster::SelectRecords() {
  // Copied first: the writes change the table the range walks.
  std::vector<XiDbRow> records;
  XiDbRangeArgumentsImp arguments(condition_, selectGroup_);
  const XiDbRange range = detailTable_->MakeRange(arguments);
  XiDbRowImp& target = *selectGroup_->GetMainRow();
  // If there is no range, found starts as false and Next is not reached. Each hit has to be copied
  // because the next one overwrites target.
  for (bool found = range && range->First(target); found; found = range->Next(target))
    records.push_back(XiDbRowImp::MakeCopyWithValues(target));
  return records;
}

bool XiDbProcessMaster::Process(const XiDbRowImp& record) {
  detailGroup_->SetMainRowValues(record);
  // Items run in order on the same row, so later ones see earlier results: with quantity 3, an
  // item setting quantity + 1 stores 4, and a following quantity * 10 gives 40. Writes to the
  // master copy last from one record to the next, so adding amounts 5 and 7 to a master field of 0
  // leaves 12.
  for (const std::unique_ptr<XiDbProcessMasterItem>& item : items_)
    item->Apply(detailGroup_->GetContext());
  XiDbProcessedRecord processed{XiDbRowImp::MakeCopyWithValues(record), XiDbRow()};
  // A second copy goes to the table, so that nothing done to the passed row can alter the before
  // image needed for putting the record back.
  const XiDbRow given = XiDbRowImp::MakeCopyWithValues(record);
  bool written = false;
  if (deleteFlag_) {
    written = detailTable_->DeleteRow(*given, XiHandleBase());
  } else {
    // The row is passed by reference from the log entry, so changes made by the detail's rules are
    // recorded too and TakeBack starts from the row as it was written.
    processed.after = XiDbRowImp::MakeCopyWithValues(*detailGroup_->GetMainRow());
    written = detailTable_->UpdateRow(*given, *processed.after); // the detail's rules may change the row
  }
  // A refused write is not logged, so TakeBack reverses only what reached the table.
  if (written)
    done_.push_back(std::move(processed));
  return written;
}

bool XiDbProcessMaster::Run(XiDbProgressBarImp* progress) {
  // Cleared ahead of the early returns; otherwise an undo after a run without records would
  // reverse the writes of an earlier run.
  done_.clear();
  if (!detailTable_)
    return true;
  const std::vector<XiDbRow> records = SelectRecords();
  if (records.empty())
    return true;
  if (progress) {
    progress->SetText(xidb::Message(kMsgProcessing));
    progress->SetPosition(0);
    progress->SetTitle(detailTable_->GetName());
    progress->SetMaximum(static_cast<int32_t>(records.size()));
  }
  // The flag goes back to what it was, not to on: a script that switched the
  // checks off keeps them off.
  const bool checking = detailTable_->GetCheckForeignKeys();
  if (batchFlag_)
    detailTable_->SetCheckForeignKeys(false);
  bool passed = true;
  int32_t counter = 0;
  for (const XiDbRow& record : records) {
    if (progress)
      progress->SetPosition(++counter);
    passed = Process(*record);
    // A refused detail stops the walk and refuses the master as well: going on
    // would store a master whose details were only partly brought in line.
    if (!passed || (progress && progress->IsCancelled()))
      break;
  }
  // The loop leaves only by break, so this line is also reached after a refusal. The early returns
  // above come before the flag is touched.
  detailTable_->SetCheckForeignKeys(checking);
  if (!passed)
    TakeBack();
  return passed;
}

void XiDbProcessMaster::TakeBack() {
  // The last write is reversed first, so each step meets the table as it stood right after that
  // write. The results are ignored: one record that cannot be put back does not stop the others.
  for (auto done = done_.rbegin(); done != done_.rend(); ++done) {
    const XiDbRow before = XiDbRowImp::MakeCopyWithValues(*done->before);
    if (done->after)
      (void)detailTable_->UpdateRow(*done->after, *before);
    else
      (void)detailTable_->InsertRow(*before, true);
  }
  // With the log empty, a second call does nothing, for instance an undo after Run has already
  // taken its writes back.
  done_.clear();
}

// The rule ------------------------------------------------------------------------------------

XiDbIntegrityProcessImp::XiDbIntegrityProcessImp(XiResNodeReader& reader, XiDbTableImp& master,
                                                 XiExprContextImp* context)
    : XiDbIntegrityCheckImp(XiString()), masterGroup_(new XiDbRowGroupImp(master)) {
  SetErrorObject(master.GetErrorRef());
  if (const XiResVariableContext scope = xidbrules::ScopeOf(context))
    masterGroup_->GetContext().SetParent(scope);
  // Must precede the reading loop, because the detail table property links its groups to the
  // master group.
  process_.SetMasterGroup(masterGroup_);
  // A constructor cannot return a failure, so an element that is not a composite leaves a rule
  // without a detail table, which lets every change pass.
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (reader.GetPropertyId() == XiDbTableImp::kNameId)
      SetName(reader.GetName());
    else if (!process_.ReadProperty(reader, master, context))
      (void)reader.ReportUnexpectedProperty();
  }
}

bool XiDbIntegrityProcessImp::RunFor(XiDbTableImp& master, XiDbRowImp& row) {
  if (running_)
    return true;
  // Loaded only after the test of running_, since a nested call would otherwise overwrite the
  // master values that the walk is still reading.
  masterGroup_->SetMainRowValues(row);
  const std::unique_ptr<XiDbProgressBarImp> progress = MakeProgress();
  running_ = 1;
  const bool passed = process_.Run(progress.get());
  running_ = 0;
  if (passed)
    return true;
  // The master's change goes with the detail's error.
  const XiDbTableImp* detail = process_.GetDetailTable();
  // Run returns false only when it has a detail table, so detail is not null here. The error is
  // forwarded only if the two error objects differ and the detail's holds an error.
  const XiError& own = GetErrorObject();
  if (own && own.Get() != detail->GetErrorRef().Get() && detail->GetErrorRef()->HasError())
    (void)detail->GetErrorRef()->ReportTo(own);
  return false;
}

bool XiDbIntegrityProcessImp::UndoInsert(XiDbTableImp&, XiDbRowImp&) {
  if (!running_) {
    // Putting details back can change the master again through their rules. Without the flag that
    // would start a new run, which clears done_ while TakeBack is walking it.
    running_ = 1;
    process_.TakeBack();
    running_ = 0;
  }
  return true;
}

bool XiDbIntegrityProcessImp::UndoUpdate(XiDbTableImp& table, XiDbRowImp& row, XiDbRowImp&) {
  // Neither row is needed, because the log alone says what to restore.
  return UndoInsert(table, row);
}
