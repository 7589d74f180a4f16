#include "database/model/XiDbAccess.h"

#include "database/model/XiDbTable.h"

XI_DEFINE_IDENTITY(XiDbAccessRowImp)
XI_DEFINE_IDENTITY(XiDbRowGroupImp)
XI_DEFINE_IDENTITY(XiDbAggregateListImp)
XI_DEFINE_IDENTITY(XiDbSetImp)

XiDbAccessRowImp::XiDbAccessRowImp(XiDbTableImp& table) : table_(&table), row_(XiDbRowImp::MakeForTable(table)) {}

XiDbAccessRowImp::~XiDbAccessRowImp() = default;

XiDbTableImp* XiDbAccessRowImp::GetTable() const { return table_.Get(); }

XiDbRowGroupImp::XiDbRowGroupImp(XiDbTableImp& table) : context_(new XiExprContextImp(1)) {
  accessRows_.Append(XiDbAccessRow(new XiDbAccessRowImp(table)));
}

XiDbRow XiDbRowGroupImp::GetMainRow() const {
  return accessRows_.Count() > 0 ? (*accessRows_.SlotAt(0))->GetRow() : XiDbRow();
}

XiDbTableImp* XiDbRowGroupImp::GetMainTable() const {
  return accessRows_.Count() > 0 ? (*accessRows_.SlotAt(0))->GetTable() : nullptr;
}

XiDbRange XiDbSetImp::MakeRelatedRange(XiDbRowImp& row, bool fromSecondTable) { return XiDbRange(); }
