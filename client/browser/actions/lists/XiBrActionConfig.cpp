/*
 * Changes the columns of a running list from a script statement: which are shown, where, how wide,
 * and how many are fixed. The constructor collects the column entries and the reference to the
 * list, and Bind then resolves their expressions, which has to happen before Execute. Expressions
 * are evaluated anew at each run, while widths and switches are constants read once. Execute finds
 * the list, moves the focus out of the way and holds back layout, and ChangeColumns sorts the
 * entries and lets each apply itself to the list.
 */
#include "client/browser/actions/lists/XiBrActionConfig.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrList.h"
#include "core/XiStringTableList.h"
#include "framework/lists/XiColumn.h"

#include <algorithm>
#include <utility>

XI_DEFINE_IDENTITY(XiBrActionConfigListImp)

namespace brconfig {

// The value of absent counts only when the argument is missing or did not check. An expression
// that evaluates to null gives false, even if absent is true.
bool FlagOf(XiResActionArgument& argument, XiExprContextImp& context, bool absent) {
  if (!argument.GetExpression() || !argument.IsValid())
    return absent;
  const XiValue value = argument.Evaluate(context, false);
  return value && !value->IsNull() && value.AsBool();
}

//! The argument's number when it is given and checks; the fallback otherwise.
int32_t NumberOf(XiResActionArgument& argument, XiExprContextImp& context, int32_t fallback) {
  if (!argument.GetExpression() || !argument.IsValid())
    return fallback;
  const XiValue value = argument.Evaluate(context, false);
  // A null value counts as not given and yields the fallback, so callers can use -1 for both.
  return value && !value->IsNull() ? value.AsLong() : fallback;
}

} // namespace brconfig

// ---- ConfigList

void XiBrConfigListColumn::ReadFromNode(XiResNodeReader& reader) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kColumnId: columnId_.ReadFrom(reader); break;
    // A width of 0 stands for no width: Apply leaves the column's width alone then.
    case kWidthId: width_ = reader.GetShort(); break;
    // The switches have three states, so an entry that does not mention one leaves the column's
    // attribute as it is instead of turning it off.
    case kSwitchAId: switchA_ = reader.GetBool() ? 1 : 0; break;
    case kSwitchBId: switchB_ = reader.GetBool() ? 1 : 0; break;
    case kHideId: hide_.ReadFrom(reader); break;
    case kPositionId: position_.ReadFrom(reader); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

void XiBrConfigListColumn::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&columnId_, &hide_, &position_})
    BindOptionalArgument(*argument, context);
}

// Without a position the answer is -1, which sorts the entry first and tells Apply not to move the
// column.
int32_t XiBrConfigListColumn::Position(XiExprContextImp& context) { return brconfig::NumberOf(position_, context, -1); }

// Works on two columns with the same id: the one the list declares, which must exist, and the one
// shown as its child, which may not. Hiding wins over a position. If the column is not shown and
// no position is given, only the declared one is changed.
void XiBrConfigListColumn::Apply(XiBrListImp& list, XiExprContextImp& context, int32_t position) {
  if (!columnId_.GetExpression() || !columnId_.IsValid())
    return;
  const int32_t id = brconfig::NumberOf(columnId_, context, -1);
  const XiHandle<XiBrColumnImp> declared = list.FindColumnById(id);
  if (!declared) {
    XiString text;
    ReportActionError(kScriptReadErrorCode, GetString(text, kMsgNoColumn, static_cast<int>(id)));
    return;
  }
  XiControl shown = list.FindChildById(id);
  if (brconfig::FlagOf(hide_, context, false)) {
    if (shown)
      XiBrListImp::RemoveShownColumn(shown);
    // Cleared so that the loop below skips the removed column and changes the declared one only.
    shown.Clear();
  } else if (position >= 0) {
    // The column is shown anew, a fresh copy of the declared one, at its place.
    if (shown)
      XiBrListImp::RemoveShownColumn(shown);
    const XiHandle<XiBrColumnImp> copy = declared->Clone();
    list.AddChild(XiControl(copy.Get()));
    // Looked up again through the list, so that the move and the settings below reach the child
    // the list now holds.
    shown = list.FindChildById(id);
    if (shown && shown->IsKindOf(XiColumnImp::StaticClassId()))
      static_cast<XiColumnImp&>(*shown).MoveTo(position, false);
  }
  for (XiControlImp* column : {static_cast<XiControlImp*>(declared.Get()), shown.Get()}) {
    if (!column || !column->IsKindOf(XiColumnImp::StaticClassId()))
      continue;
    if (width_ != 0) {
      // With the width go its minimum and maximum, as when a resource gives it.
      static_cast<XiColumnImp&>(*column).SetWidth(width_);
      static_cast<XiColumnImp&>(*column).SetCharacterWidths(width_);
    }
    if (switchA_ != kNotGiven)
      column->SetAttribute(kSwitchAAttribute, switchA_ == 1);
    // Once the column is created the switch has no effect.
    if (switchB_ != kNotGiven && !column->GetXiObject())
      column->SetAttribute(kSwitchBAttribute, switchB_ == 1);
  }
}

XiBrActionConfigListImp::XiBrActionConfigListImp(XiResNodeReader& reader) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kFixedColumnsId: fixedColumns_.ReadFrom(reader); break;
    case kRemoveAllId: removeAll_ = reader.GetBool() ? 1 : 0; break;
    case XiBrConfigListColumn::kEntryId:
      columns_.emplace_back();
      columns_.back().ReadFromNode(reader);
      break;
    default:
      // A property that is not the action's own is first offered to the list reference; it is
      // reported only if that does not know it either.
      if (!list_.ReadProperty(reader))
        (void)reader.ReportUnexpectedProperty();
      break;
    }
  }
}

XiResAction XiBrActionConfigListImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionConfigListImp(reader));
}

void XiBrActionConfigListImp::Bind(XiExprContextImp& context) {
  list_.Bind(XiBrContextImp::FindForContext(&context).Get());
  // Column expressions are bound only when the list was found.
  if (list_.GetList())
    for (XiBrConfigListColumn& column : columns_)
      column.Bind(context);
  BindOptionalArgument(fixedColumns_, context);
}

void XiBrActionConfigListImp::ChangeColumns(XiBrListImp& list, XiExprContextImp& context) {
  if (removeAll_) {
    // The columns are collected before the first is removed, so the walk by index does not run
    // over children that are changing; the handles keep them alive meanwhile.
    std::vector<XiControl> shown;
    for (int32_t index = 0; index < list.ChildCount(); ++index)
      if (const XiControl child = list.GetChild(index); child && child->IsKindOf(XiColumnImp::StaticClassId()))
        shown.push_back(child);
    for (const XiControl& column : shown)
      XiBrListImp::RemoveShownColumn(column);
  }
  // Entries without a position first, the others by their position.
  std::vector<std::pair<int32_t, XiBrConfigListColumn*>> order;
  // Each position is evaluated once, before any column changes. The pointers stay valid because
  // columns_ is not altered during the run.
  for (XiBrConfigListColumn& column : columns_)
    order.emplace_back(column.Position(context), &column);
  // Going upwards, a column is placed after those to its left have settled: positions 3, none and
  // 1 are applied as -1, 1, 3. Being stable, the sort keeps entries with equal positions in the
  // order of the statement.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [position, column] : order)
    column->Apply(list, context, position);
  // Done last, when the columns stand in their final places. Zero is a valid count; a missing or
  // negative one leaves the list's setting alone.
  if (const int32_t fixed = brconfig::NumberOf(fixedColumns_, context, -1); fixed >= 0)
    list.SetFixedColumns(fixed);
}

XiResActionStatus XiBrActionConfigListImp::Execute(XiExprContextImp& context, const XiValue&) {
  // Without a running list the statement does nothing and the script goes on.
  XiBrListImp* list = list_.FindRunningList(context);
  if (!list)
    return XiResActionStatus::Normal;
  // A cell of the list being edited gives the focus up while the columns change, and takes it back after.
  const XiHandle<XiInterfaceImp> itf = list->GetInterface();
  const XiControl focus = itf ? itf->GetFocusControl() : XiControl();
  int32_t focusRow = -1, focusColumn = -1;
  // Only a cell directly in this list matters. Its row and column numbers are kept, not the cell,
  // since its column may be removed. Otherwise focusColumn stays -1, which later means there is no
  // focus to give back.
  if (focus && focus->IsKindOf(XiCellImp::StaticClassId()) && focus->GetParent().Get() == list) {
    focusRow = static_cast<XiCellImp&>(*focus).GetRowNumber();
    focusColumn = static_cast<XiCellImp&>(*focus).GetColumnNumber();
    (void)itf->SetFocus(0);
  }
  // The list is hidden and the window laid out once, after every column has changed.
  XiBrInterfaceImp* window = list->GetBrInterface();
  if (window)
    window->DeferLayout();
  // The list's update lies inside the window's deferral and ends first, so the layout that follows
  // sees the finished list.
  list->BeginUpdate();
  ChangeColumns(*list, context);
  list->EndUpdate();
  if (window)
    window->EndDeferLayout();
  // There may be fewer columns now, so the column is limited to the last child: a focus in column
  // 4 with three children left goes to column 2.
  if (focusColumn >= 0)
    (void)list->FocusCell(focusRow, std::min(focusColumn, list->ChildCount() - 1));
  return XiResActionStatus::Normal;
}
