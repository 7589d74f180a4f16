/*
 * Fills the sort dialog's two tables from the columns that the window underneath can sort, and
 * later turns the chosen records back into a sort order. While the window is read, the factory
 * looks for a column table, builds the tables from it and hands them to the member list base,
 * which moves records between them. When the action runs, it finds the list again through the
 * interface, walks its chosen view and sets the result on the opening action's first filter view.
 * The two halves meet in the field names, which come from message texts.
 */
#include "client/browser/browse/XiBrSortList.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/windows/XiBrActionWindow.h"
#include "client/browser/lists/XiBrBrowseInternal.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbRange.h"
#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResControls.h"

XI_DEFINE_IDENTITY(XiBrSortListImp)
XI_DEFINE_IDENTITY(XiBrActionSortImp)

namespace {

// The action looks up the row and column fields by these texts, so they must read the same as the
// names in the column table.
constexpr int32_t kMsgRowField = 3019;
constexpr int32_t kMsgColumnField = 3020;

XiString Message(int32_t id) {
  XiString text;
  return GetString(text, id);
}

//! The column table of what the window's opening action offers to sort; empty when it offers nothing.
XiDbTable FindColumnTable(XiBrInterfaceImp& itf) {
  // A target list decides alone: its table is returned even when empty, and the opening action's
  // filter is not asked then.
  if (XiControlImp* target = itf.GetTargetList(); target && target->IsKindOf(XiBrListImp::StaticClassId()))
    return static_cast<XiBrListImp&>(*target).MakeColumnTable(XiBrListImp::ColumnTableMode::Sorting);
  const XiResAction& opening = itf.GetOpeningAction();
  if (!opening || !opening->IsKindOf(XiBrActionWindowImp::StaticClassId()))
    return XiDbTable();
  const auto& window = static_cast<const XiBrActionWindowImp&>(*opening);
  if (window.GetFilterViews().Count() == 0)
    return XiDbTable();
  const XiDbView view = window.GetFilterView(0);
  return view ? view->MakeColumnsTable() : XiDbTable();
}

//! The first sort list among the interface's controls; null when it has none.
XiBrSortListImp* FindSortList(XiBrInterfaceImp& itf) {
  std::vector<XiControl> tree;
  // The handles in the vector go at the return, so the caller gets an uncounted pointer that is
  // good only while the interface keeps the control.
  itf.CollectTree(tree); // in the interface's control order
  for (const XiControl& control : tree)
    if (control->IsKindOf(XiBrSortListImp::StaticClassId()))
      return static_cast<XiBrSortListImp*>(control.Get());
  return nullptr;
}

} // namespace

void XiBrSortListImp::Register(int32_t typeId) { RegisterResClassFactory(typeId, &Make); }

XiControl& XiBrSortListImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                 const XiHandle<XiImp>& itf) {
  auto* made = new XiBrSortListImp();
  // Counts the new control before any other code sees it; a handle taken and dropped during the
  // building could otherwise be the last one and delete it.
  const XiHandle<XiImp> keep(made);
  XiDbTable columns;
  if (itf && itf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
    columns = FindColumnTable(static_cast<XiBrInterfaceImp&>(*itf));
  // Without columns the control is still made and its properties are read, but it gets no tables.
  if (columns)
    made->BuildTables(*columns, itf);
  else
    (void)reader.ReportError(XiString(kNoViewText));
  return MakeResRead(result, reader, made, [&](XiBrSortListImp& list) { return list.ReadProperty(reader, itf); });
}

// The descending field must be added before "Selection" and the insert row are made, since both
// take their fields from the source. With 8 fields in the column table a source row has 9: 0 to 7
// are copied by position and 8 is the flag.
void XiBrSortListImp::BuildTables(XiDbTableImp& columns, const XiHandle<XiImp>& itf) {
  const XiDbDomain type(new XiDbDomainImp(Message(kMsgDescendingField), true));
  type->SetTypeCode(XiTypeCode::Boolean);
  const XiDbTable source = MakeMemoryCopy(columns, XiString("Source"), nullptr);
  (void)source->AddField(XiDbField(new XiDbFieldImp(Message(kMsgDescendingField), XiValueType(type.Get()))), true);
  const XiDbTable chosen = MakeMemoryCopy(*source, XiString("Selection"), nullptr);
  const XiDbRowGroup group(new XiDbRowGroupImp(columns));
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  const XiDbRange range = columns.MakeRange(*arguments);
  const XiDbRow record = XiDbRowImp::MakeForTable(columns);
  const XiDbRow row = XiDbRowImp::MakeForTable(*source);
  XiDbDatabaseImp* database = source->GetDatabase();
  // Only a transaction begun here is ended here: a failed begin never commits the caller's.
  const bool began = database && database->BeginTransaction(true);
  if (database && !began)
    if (XiBrApplication* application = XiBrApplication::Instance())
      (void)application->ReportErrorObject(database->GetErrorRef());
  // One row object serves all records, so each round overwrites every column. A failed insert is
  // reported and the loop goes on; the commit below keeps what went in.
  for (bool found = range && range->First(*record); found; found = range->Next(*record)) {
    for (int32_t column = 0; column < record->GetColumnCount(); ++column)
      row->ColumnAt(column)->GetValue()->CopyFrom(*record->ColumnAt(column)->GetValue());
    row->ColumnAt(row->GetColumnCount() - 1)->GetValue()->CopyFrom(*XiValue::InitFromBool(0));
    if (!source->InsertRow(*row, true))
      ReportTableError(source.Get());
  }
  if (began)
    (void)database->CommitTransaction(true);
  if (itf && itf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
    (void)static_cast<XiBrInterfaceImp&>(*itf).AddTable(source); // the window's scripts reach "Source" by name
  SetTables(source, chosen, itf);
}

// ---- Sort

XiBrActionSortImp::XiBrActionSortImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionSortImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionSortImp());
}

XiResActionStatus XiBrActionSortImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // Stored first so that each early return answers false; the status is Normal on every path.
  StoreBooleanResult(result, false);
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  if (!itf)
    return XiResActionStatus::Normal;
  const XiResAction& opening = itf->GetOpeningAction();
  const XiDbView view = opening && opening->IsKindOf(XiBrActionWindowImp::StaticClassId())
                            ? static_cast<const XiBrActionWindowImp&>(*opening).GetFilterView(0)
                            : XiDbView();
  // The view is tested first, so the focus control is not asked to leave when there is nothing to
  // sort.
  if (!view || !itf->CheckFocusLeave())
    return XiResActionStatus::Normal;
  XiBrSortListImp* sortList = FindSortList(*itf);
  XiBrListImp* chosen = sortList ? sortList->GetChosenList() : nullptr;
  // The conditional yields a temporary handle, and binding it to the reference keeps it alive to
  // the end of the function.
  const XiDbView& chosenView = chosen ? chosen->GetView() : XiDbView();
  if (!chosenView || !chosenView->GetRowGroup())
    return XiResActionStatus::Normal;
  chosenView->Refresh(); // what scripts wrote into "Selection" counts too
  XiDbRowGroup position(new XiDbRowGroupImp(*chosenView->GetRowGroup()));
  const XiString names[] = {Message(kMsgRowField), Message(kMsgColumnField),
                            Message(XiBrSortListImp::kMsgDescendingField)};
  // Checked once before the walk, because the loop uses the three columns without testing them
  // again.
  const XiDbRow main = position->GetMainRow();
  for (const XiString& name : names)
    if (!main || !main->FindColumn(name))
      return XiResActionStatus::Normal;
  const XiDbSortOrder order(new XiDbSortOrderImp());
  // With nothing chosen the loop adds no column, and the view gets an empty sort order with the
  // result true.
  for (bool found = chosenView->First(position); found;) {
    const XiDbRow record = position->GetMainRow();
    // The order of adding is the order of precedence: records (0, 2, false) and (0, 1, true) sort
    // by column 2 ascending, then by column 1 descending.
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(record->FindColumn(names[0])->GetValue().AsLong(),
                                                            record->FindColumn(names[1])->GetValue().AsLong(),
                                                            record->FindColumn(names[2])->GetValue().AsBool())));
    // A new group for each step: after the assignment below both handles share one object, so a
    // reused one would be read and written at once.
    XiDbRowGroup next(new XiDbRowGroupImp(*chosenView->GetRowGroup()));
    found = chosenView->Next(position, next);
    position = next;
  }
  view->SetSortOrder(order);
  StoreBooleanResult(result, true);
  return XiResActionStatus::Normal;
}
