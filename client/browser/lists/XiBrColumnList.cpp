/*
 * Fills a list with one row for each record of another list's column table and flags the columns
 * which that list shows now. Make creates the list, looks for the target list through the
 * interface, lets BuildColumnTable supply the data and reads the node's properties last.
 * BuildColumnTable first shows and sorts the still unfilled copy, then inserts the rows and
 * refreshes the view. Without a target list that step is skipped and the node is read all the
 * same.
 */
#include "client/browser/lists/XiBrColumnList.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrBrowseInternal.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbRange.h"
#include "framework/XiResControlFactory.h"

XI_DEFINE_IDENTITY(XiBrColumnListImp)

namespace {

XiString Message(int32_t id) {
  XiString text;
  return GetString(text, id);
}

// Without an application object the error goes unreported.
void ReportDatabaseError(const XiDbDatabaseImp& database) {
  if (XiBrApplication* application = XiBrApplication::Instance())
    (void)application->ReportErrorObject(database.GetErrorRef());
}

//! The list the window's opening action offers as its target; null when it offers none.
const XiBrListImp* TargetListOf(const XiHandle<XiImp>& itf) {
  // Both kind checks come before the casts they protect, so an interface or target of another
  // class gives null.
  if (!itf || !itf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
    return nullptr;
  XiControlImp* target = static_cast<XiBrInterfaceImp&>(*itf).GetTargetList();
  return target && target->IsKindOf(XiBrListImp::StaticClassId()) ? static_cast<XiBrListImp*>(target) : nullptr;
}

} // namespace

void XiBrColumnListImp::Register(int32_t typeId) { RegisterResClassFactory(typeId, &Make); }

XiControl& XiBrColumnListImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                   const XiHandle<XiImp>& itf) {
  auto* made = new XiBrColumnListImp(itf);
  // This handle holds the new list while handles to it may come and go during the building and
  // reading below.
  const XiHandle<XiImp> keep(made);
  if (const XiBrListImp* target = TargetListOf(itf)) {
    // The target list's column table is made and copied here: only what the copy holds is kept.
    if (const XiDbTable columns = const_cast<XiBrListImp*>(target)->MakeColumnTable(ColumnTableMode::All))
      made->BuildColumnTable(*columns, *target, reader.GetOrigin());
  }
  return MakeReading(result, reader, made, itf, OwnPropertyReader());
}

void XiBrColumnListImp::BuildColumnTable(XiDbTableImp& columns, const XiBrListImp& target,
                                         const XiResErrorReference& origin) {
  const XiString shownName = Message(kMsgShownField);
  const XiDbDomain type(new XiDbDomainImp(shownName, true));
  type->SetTypeCode(XiTypeCode::Boolean);
  XiDbDatabaseImp* database = columns.GetDatabase();
  XiDbTable table = MakeMemoryCopy(columns, columns.GetName(), database);
  (void)table->AddField(XiDbField(new XiDbFieldImp(shownName, XiValueType(type.Get()))), true);
  // The window keeps the table while it is open: the rows it watches go before the table does.
  if (XiBrInterfaceImp* itf = GetBrInterface())
    table = itf->AddTable(table);
  ShowTable(table, origin);
  // The rows are sorted by ascending heading. If the heading field cannot be resolved, no order is
  // set.
  if (const XiDbRowGroup group = GetRowGroup()) {
    if (const XiDbArrayPosition heading = group->ResolveColumnName(Message(kMsgHeadingField), false, XiError())) {
      const XiDbSortOrder order(new XiDbSortOrderImp());
      order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(heading, false)));
      GetView()->SetSortOrder(order);
    }
  }
  const XiDbRowGroup source(new XiDbRowGroupImp(columns));
  // The empty expression sets no condition, so the range runs over all records of the source
  // table.
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), source));
  const XiDbRange range = columns.MakeRange(*arguments);
  const XiDbRow record = XiDbRowImp::MakeForTable(columns);
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  const int32_t idColumn = columns.FindFieldIndex(Message(kMsgIdField));
  // The shown flag was added last, so it is the copy's last column: five source fields give six
  // columns and flag index 5. The loop below stops before it.
  const int32_t flagColumn = row->GetColumnCount() - 1;
  // Only a transaction begun here is ended here: a failed begin never ends the caller's. The rows are
  // inserted all the same.
  const bool began = database && database->BeginTransaction(true);
  if (database && !began)
    ReportDatabaseError(*database);
  for (bool found = range && range->First(*record); found; found = range->Next(*record)) {
    for (int32_t column = 0; column < record->GetColumnCount() && column < flagColumn; ++column)
      row->ColumnAt(column)->GetValue()->CopyFrom(*record->ColumnAt(column)->GetValue());
    // The id read from the record is looked up among the target's children. If the table has no id
    // field, every row is flagged as not shown.
    const bool shown = idColumn >= 0 && target.FindChildById(record->ColumnAt(idColumn)->GetValue().AsLong());
    row->ColumnAt(flagColumn)->GetValue()->CopyFrom(*XiValue::InitFromBool(shown ? 1 : 0));
    // A row that cannot be inserted is reported, and the loop goes on with the next record.
    if (!table->InsertRow(*row, true))
      ReportTableError(table.Get());
  }
  if (began)
    (void)database->CommitTransaction(true);
  // The table was shown before its rows were inserted, so the view has to read it again.
  if (GetView())
    GetView()->Refresh();
}
