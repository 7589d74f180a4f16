/*
 * Carries out two script actions that work on browser lists. One opens a window and, when the
 * action names no filter views, hands it the view of a list in the calling window. The other
 * compares the records of a column list with the columns a target list shows, then adds or removes
 * columns to match. Both are built by a static Make from the resource reader, and Bind has to run
 * before their list arguments can yield a control. The configuration action reports its outcome
 * through the Boolean result, while its status is Normal on every path.
 */
#include "client/browser/browse/XiBrActionListWindow.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrColumnList.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbColumn.h"

XI_DEFINE_IDENTITY(XiBrActionListWindowImp)
XI_DEFINE_IDENTITY(XiBrActionListConfigImp)

namespace {

XiString Message(int32_t id) {
  XiString text;
  return GetString(text, id);
}

//! A list argument given as a composite of the argument's properties, or as the list's id alone.
void ReadListArgument(XiBrListArgument& argument, XiResNodeReader& reader) {
  if (reader.IsComposite())
    argument.ReadProperties(reader);
  else
    argument.ReadFromNode(reader);
}

//! The row's column named by the message; null when the row has no such column.
XiDbColumnImp* ColumnNamed(const XiDbRowImp& row, int32_t messageId) { return row.FindColumn(Message(messageId)); }

} // namespace

// ---- ListWindow

XiBrActionListWindowImp::XiBrActionListWindowImp(const XiError& errorRef) : list_(errorRef) {}

XiBrActionListWindowImp::XiBrActionListWindowImp(const XiBrActionListWindowImp& other)
    : XiBrActionWindowImp(other), list_(other.list_) {}

XiResAction XiBrActionListWindowImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiHandle<XiBrActionListWindowImp> action(new XiBrActionListWindowImp(reader.MakeError()));
  ReadInto(*action, reader, scope);
  return XiResAction(action.Get());
}

bool XiBrActionListWindowImp::ReadOwnProperty(XiResNodeReader& reader, const XiResVariableContext&) {
  return list_.ReadProperty(reader);
}

void XiBrActionListWindowImp::Bind(XiExprContextImp& context) {
  XiBrActionWindowImp::Bind(context);
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  list_.Bind(itf.Get());
  XiBrFilterArgument& filter = GetFilterArgument();
  if (filter.GetViewCount() > 0)
    return; // the views the action names are the window's data
  // The list or its view may be missing; the filter then stays without views.
  auto* list = static_cast<XiBrListImp*>(list_.GetList());
  if (list && list->GetView())
    filter.AddView(list->GetView());
}

// ---- ListConfig

XiBrActionListConfigImp::XiBrActionListConfigImp(const XiError& errorRef)
    : columnList_(errorRef), targetList_(errorRef) {
  SetResultType(BooleanResultType());
}

XiBrActionListConfigImp::XiBrActionListConfigImp(const XiBrActionListConfigImp& other)
    : XiResActionImp(other), columnList_(other.columnList_), targetList_(other.targetList_) {}

XiResAction XiBrActionListConfigImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionListConfigImp> action(new XiBrActionListConfigImp(reader.MakeError()));
  if (reader.IsComposite() && reader.ExpectComposite()) {
    // The two lists may come in either order. An unexpected property is reported and reading goes
    // on with the next one.
    while (reader.Next()) {
      switch (reader.GetPropertyId()) {
      case kColumnListId: ReadListArgument(action->columnList_, reader); break;
      case kTargetListId: ReadListArgument(action->targetList_, reader); break;
      default: (void)reader.ReportUnexpectedProperty(); break;
      }
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionListConfigImp::Bind(XiExprContextImp& context) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  // Execute casts both controls to XiBrListImp without a check of its own, so it relies on the
  // kind of control accepted here.
  columnList_.BindControl(itf.Get(), XiBrColumnListImp::StaticClassId(), kMsgNotAColumnList);
  targetList_.Bind(itf.Get());
}

XiResActionStatus XiBrActionListConfigImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // False is stored first so that each early return below leaves a valid result; only the end of
  // the walk changes it to true.
  StoreBooleanResult(result, false);
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  if (itf && !itf->CheckFocusLeave())
    return XiResActionStatus::Normal;
  auto* columns = static_cast<XiBrListImp*>(columnList_.GetList());
  auto* target = static_cast<XiBrListImp*>(targetList_.GetList());
  const XiDbView view = columns ? columns->GetView() : XiDbView();
  if (!view || !view->GetRowGroup() || !target)
    return XiResActionStatus::Normal;
  // The walk moves a copy of the row group, so the view's own group does not serve as the cursor.
  XiDbRowGroup position(new XiDbRowGroupImp(*view->GetRowGroup()));
  const XiDbRow main = position->GetMainRow();
  // Both fields are looked up once before the loop, because the loop dereferences them on each row
  // without testing for null.
  if (!main || !ColumnNamed(*main, XiBrColumnListImp::kMsgIdField) ||
      !ColumnNamed(*main, XiBrColumnListImp::kMsgShownField))
    return XiResActionStatus::Normal;
  for (bool found = view->First(position); found; found = view->Next(position, position)) {
    const XiDbRow row = position->GetMainRow();
    // The record's id is the control id in the target list. With id 12 flagged as shown and no
    // child 12, a column is added; with the flag off and child 12 present, it is removed. The
    // other two combinations change nothing, so a second run with the same flags leaves the
    // columns alone.
    const int32_t id = ColumnNamed(*row, XiBrColumnListImp::kMsgIdField)->GetValue().AsLong();
    const bool shown = ColumnNamed(*row, XiBrColumnListImp::kMsgShownField)->GetValue().AsBool();
    const XiControl column = target->FindChildById(id);
    if (shown && !column) {
      // A column shown again is appended at the end, unsorted, wherever it stood before.
      const XiHandle<XiBrColumnImp> definition = target->FindColumnById(id);
      // The clone is what gets added, so the definition stays available for showing the column
      // again later. An id without a definition is skipped and does not turn the result to false.
      const XiHandle<XiBrColumnImp> copy = definition ? definition->Clone() : XiHandle<XiBrColumnImp>();
      if (!copy)
        continue;
      target->AddChild(XiControl(copy.Get()));
      // The child is looked up again by id, so the indicator is reset on the control the list
      // really holds.
      const XiControl added = target->FindChildById(id);
      if (added && added->IsKindOf(XiBrColumnImp::StaticClassId()))
        static_cast<XiBrColumnImp&>(*added).ResetSortIndicator();
    } else if (!shown && column) {
      XiBrListImp::RemoveShownColumn(column);
    }
  }
  StoreBooleanResult(result, true);
  return XiResActionStatus::Normal;
}
