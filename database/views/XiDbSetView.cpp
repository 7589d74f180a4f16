#include "database/views/XiDbSetView.h"

#include "database/model/XiDbKey.h"
#include "database/model/XiDbTable.h"
#include "database/views/XiDbNoRecords.h"
#include "resources/nodes/XiResNodeWriter.h"

XI_DEFINE_IDENTITY(XiDbSetViewImp)

XiDbTable XiDbSetViewImp::GetMasterTable() {
  if (!set_)
    return XiDbTable();
  return XiDbTable(mainIsFirstTable_ ? set_->GetSecondTable() : set_->GetFirstTable());
}

void XiDbSetViewImp::SetMaster(const XiDbRow& row) {
  if (!set_)
    return;
  if (!row) {
    if (!noMasterFilter_)
      filterBeforeNoMaster_ = filter_;
    noMasterFilter_ = 1;
    filter_ = XiExpr::MakeLiteral(XiValue::InitFromBool(0));
  } else {
    // The FALSE filter stood only for the missing master: the filter the
    // view had before comes back with a row.
    if (noMasterFilter_) {
      filter_ = filterBeforeNoMaster_;
      filterBeforeNoMaster_ = XiExpr();
      noMasterFilter_ = 0;
    }
    range_ = set_->MakeRelatedRange(*row, mainIsFirstTable_ != 0);
    if (MainTable())
      MainTable()->SetClientCondition(client_.Get(), GetClientCondition());
  }
  XiDbViewImp::SetMaster(row); // the refresh (this view's own) and the change notice
}

void XiDbSetViewImp::Refresh() {
  if (cache_) {
    cache_->Clear();
    fetchComplete_ = 0;
  }
  if (!range_)
    return;
  const XiDbRangeArguments arguments = RangeArgumentsFor(filter_);
  range_->Open(*arguments);
  rangeStarted_ = 0; // the reopened range is read again from its first record
}

bool XiDbSetViewImp::ReadProperty(XiResNodeReader& reader, XiExprContextImp* context, XiDbDatabaseImp* database) {
  if (!AcceptsOnFixed(reader, {kNameSuffixId, kBaseViewId, kNamePrefixId}))
    return false; // the reader reports the property as not allowed, too
  if (reader.GetPropertyId() != kSetId)
    return XiDbViewImp::ReadProperty(reader, context, database);
  if (!MainTable())
    return true; // the table must come first
  const XiDbSet set = MainTable()->FindSet(reader.GetName());
  if (!set) {
    reader.ReportInvalidValue();
    return true;
  }
  set_ = set;
  mainIsFirstTable_ = set->GetFirstTable() == MainTable() ? 1 : 0;
  return true;
}

void XiDbSetViewImp::WriteClassProperties(XiResNodeWriter& writer) {
  if (!set_)
    return;
  writer.Begin(kSetId, XiResKind::Name);
  writer.AddValue(XiValue::InitFromString(set_->GetName()));
}

XiDbView XiDbSetViewImp::Clone(const XiString& prefix, const XiString& suffix) {
  const XiDbView copy(new XiDbSetViewImp());
  CopyDefinitionTo(*copy, prefix, suffix);
  return copy;
}

void XiDbSetViewImp::EnsureOpen() {
  if (hasSortOrder_)
    return;
  if (cache_ && (fetchComplete_ || cache_->SettledCount() > 0))
    return;
  XiDbTableImp* table = MainTable();
  if (!table || table->GetIndexCount() == 0)
    return;
  sortOrder_ = table->IndexAt(0)->MakeSortOrder(0);
  BuildRecordCache();
}
