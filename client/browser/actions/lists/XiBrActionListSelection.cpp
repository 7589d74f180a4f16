/*
 * Changes the cells or the extent of a list's selection. The fill keeps the source chosen in the
 * node as a copy mode, has the list copy that row or column as text and pastes the text back over
 * the selection. Selecting all rows works on two levels: first the view's records go into the
 * selection table as one range, then the rows the list holds are marked one by one. Both actions
 * look for the list through the argument that Bind has prepared.
 */
#include "client/browser/actions/lists/XiBrActionListSelection.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrList.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbTable.h"
#include "platform/XinHost.h"

XI_DEFINE_IDENTITY(XiBrActionListSelectionFillImp)
XI_DEFINE_IDENTITY(XiBrActionListSelectAllRowsImp)

// ---- ListSelectionFill

XiBrActionListSelectionFillImp::XiBrActionListSelectionFillImp(XiResNodeReader& reader)
    : list_(reader.MakeError()) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (reader.GetPropertyId() == XiBrListArgument::kListId) {
      (void)list_.ReadProperty(reader);
      continue;
    }
    if (reader.GetPropertyId() != kModeId) {
      (void)reader.ReportUnexpectedProperty();
      continue;
    }
    // The mode is kept as a number so that 0 can mean that no keyword was read; a copy mode of
    // value 0 would therefore never be filled. An unknown keyword is reported and leaves the mode
    // as it was.
    switch (reader.GetKeyword()) {
    case kFirstRowKeyword: fillMode_ = static_cast<int32_t>(XiBrListImp::CopyMode::FirstRow); break;
    case kLastRowKeyword: fillMode_ = static_cast<int32_t>(XiBrListImp::CopyMode::LastRow); break;
    case kLastColumnKeyword: fillMode_ = static_cast<int32_t>(XiBrListImp::CopyMode::LastColumn); break;
    case kFirstColumnKeyword: fillMode_ = static_cast<int32_t>(XiBrListImp::CopyMode::FirstColumn); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiBrActionListSelectionFillImp::XiBrActionListSelectionFillImp(const XiBrActionListSelectionFillImp& other)
    : XiResActionImp(other), list_(other.list_), fillMode_(other.fillMode_) {}

XiResAction XiBrActionListSelectionFillImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionListSelectionFillImp(reader));
}

void XiBrActionListSelectionFillImp::Bind(XiExprContextImp& context) {
  list_.Bind(XiBrContextImp::FindForContext(&context).Get());
}

XiResActionStatus XiBrActionListSelectionFillImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiBrListImp* list = list_.FindRunningList(context);
  // Without a source the whole selection would be copied onto itself: nothing is filled.
  if (!list || fillMode_ == 0)
    return XiResActionStatus::Normal;
  // With rows 3 to 5 selected, the first-row mode takes the cells of row 3 as text, and the paste
  // writes them to the selected cells.
  const XiString text = list->CopySelectionAsText(static_cast<XiBrListImp::CopyMode>(fillMode_));
  if (!text.IsEmpty())
    list->PasteText(text);
  return XiResActionStatus::Normal;
}

// ---- ListSelectAllRows

XiBrActionListSelectAllRowsImp::XiBrActionListSelectAllRowsImp(XiResNodeReader& reader) { list_.ReadFromNode(reader); }

XiResAction XiBrActionListSelectAllRowsImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionListSelectAllRowsImp(reader));
}

void XiBrActionListSelectAllRowsImp::Bind(XiExprContextImp& context) {
  list_.Bind(XiBrContextImp::FindForContext(&context).Get());
}

XiResActionStatus XiBrActionListSelectAllRowsImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiBrListImp* list = list_.FindRunningList(context);
  if (!list)
    return XiResActionStatus::Normal;
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  // Asked before anything is changed, so a refusal leaves the selection as it was.
  if (itf && !itf->CheckFocusLeave())
    return XiResActionStatus::Normal;
  const XiDbView& view = list->GetView();
  const XiDbTable& table = list->GetSelectionTable();
  // The range needs the view's rows to span it and a table to hold it. A list with another
  // selection mode ends here too, so its shown rows are not marked either.
  if (!view || !view->GetRowGroup() || !table || list->GetSelectionMode() != XiBrListImp::SelectionMode::Table)
    return XiResActionStatus::Normal;
  XinBeginWaitCursor();
  // One batch: the table's clients hear of the new selection once, when it is whole.
  XiDbDatabaseImp* database = table->GetDatabase();
  // Remembers whether the transaction was begun here, since one that was not must not be committed
  // below.
  const bool begun = database && database->BeginTransaction(false);
  // Both ends are needed at once, so each gets its own copy of the view's row group. In an empty
  // view First fails and no range is selected, but a transaction begun above is still committed.
  XiDbRowGroup first(new XiDbRowGroupImp(*view->GetRowGroup()));
  XiDbRowGroup last(new XiDbRowGroupImp(*view->GetRowGroup()));
  if (view->First(first) && view->Last(last))
    (void)list->SelectRange(first, last, true); // every record of the view, loaded into the list or not
  if (begun)
    (void)database->CommitTransaction(true);
  // Runs from the last row down to 0: three rows are marked as 2, 1, 0, and an empty list starts
  // at -1 and marks none.
  for (int32_t row = list->GetRowCount() - 1; row >= 0; --row)
    list->SetRowSelected(row, true);
  return XiResActionStatus::Normal;
}
