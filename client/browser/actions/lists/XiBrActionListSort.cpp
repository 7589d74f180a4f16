/*
 * Implements three list actions, each made from a resource reader, bound to a context and then
 * executed. Reading stores names, expressions and error references; binding resolves them and
 * reports failures through those references, while failures during a run become action errors.
 * ChangeSort keeps the view it finds at bind time, whereas the other two look for their list again
 * on each run. Clones drop what binding resolved and have to be bound before they run. Execute
 * answers Normal in every case, so a failure shows in a report or in the stored Boolean, not in
 * the status.
 */
#include "client/browser/actions/lists/XiBrActionListSort.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrList.h"
#include "core/XiStringTableList.h"
#include "framework/control/XiControlIter.h"
#include "database/model/XiDbTable.h"
#include "database/views/XiDbViewList.h"

#include <string>

XI_DEFINE_IDENTITY(XiBrActionChangeSortImp)
XI_DEFINE_IDENTITY(XiBrActionListFocusImp)
XI_DEFINE_IDENTITY(XiBrActionDebugHeadingsImp)

namespace brlistsort {

// Stays silent when the reference is empty, so callers need no check of their own.
void Report(const XiError& reference, const XiString& text) {
  if (reference)
    (void)reference->Report(kScriptReadErrorCode, text);
}

// The arguments must match the placeholders of the message: character pointers for %s, as callers
// get from GetText(), and integers for %d.
template <class... Arguments>
XiString Message(int32_t id, Arguments... arguments) {
  XiString text;
  (void)GetString(text, id, arguments...);
  return text;
}

//! The view of the list of the window whose current row has the name: a list declares its row
//! without a view.
XiDbView ViewOfListRow(XiBrInterfaceImp& itf, XiExprContextImp& context, const XiString& name) {
  // Two searches follow: outward through the contexts for the nearest row group of that name, then
  // through the window's controls for the list that uses this very group. The second compares
  // object identity, so a list with another group of the same name is not taken.
  XiDbRowGroup group;
  for (XiBrContext scope = XiBrContextImp::FromContext(&context); scope && !group;
       scope = XiBrContextImp::FromContext(scope->GetParent()))
    group = scope->FindRowGroupByName(name);
  XiControlIterImp controls{XiControl(&itf)};
  // Without a group the loop does not start; otherwise a null group would match a list whose own
  // current group is null.
  for (bool more = group && controls.First(); more; more = controls.Next()) {
    XiControlImp* control = controls.Current();
    if (control && control->IsKindOf(XiBrListImp::StaticClassId()) &&
        static_cast<XiBrListImp*>(control)->GetCurrentRowGroup().Get() == group.Get())
      return static_cast<XiBrListImp*>(control)->GetView();
  }
  return XiDbView();
}

} // namespace brlistsort

// ---- the fixed sort columns

XiBrSortColumnArgument::XiBrSortColumnArgument(XiResNodeReader& reader, bool descending)
    : name_(reader.GetName()), reference_(reader.MakeError()), descending_(descending ? 1 : 0) {}

// The resolved position is left out because it belongs to the row group of one view, and a copy
// may be bound to another.
XiBrSortColumnArgument::XiBrSortColumnArgument(const XiBrSortColumnArgument& other)
    : name_(other.name_), reference_(other.reference_), descending_(other.descending_) {}

// A name that fails leaves column_ null. Execute skips such a column and still applies the others,
// so one bad name does not cancel the sort.
void XiBrSortColumnArgument::Bind(XiDbRowGroupImp& group) {
  column_ = group.ResolveColumnName(name_, false, XiError());
  if (!column_)
    brlistsort::Report(reference_, brlistsort::Message(XiBrActionChangeSortImp::kMsgNoColumn, name_.GetText()));
}

// ---- ChangeSort

XiBrActionChangeSortImp::XiBrActionChangeSortImp(XiResNodeReader& reader) {
  // An element that is not composite leaves the action without a view name: Bind then finds
  // nothing and Execute returns at once.
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    // This name wins over kViewId in either order: read second, it overwrites the other; read
    // first, it sets namedByName_ and a later kViewId is reported with 3079 and not kept.
    case kViewNameId:
      viewName_ = reader.GetName();
      viewReference_ = reader.MakeError();
      namedByName_ = 1;
      break;
    case kViewId:
      if (namedByName_) {
        (void)reader.GetName();
        (void)reader.ReportError(brlistsort::Message(kMsgSecondViewName));
      } else {
        viewName_ = reader.GetName();
        viewReference_ = reader.MakeError();
      }
      break;
    case kColumnsId:
      // Set before the content is checked, so an empty column element still counts as given:
      // Execute then sets an order without columns and does not turn to the sort text.
      columnsGiven_ = 1;
      if (!reader.IsComposite() || !reader.ExpectComposite())
        break;
      while (reader.Next()) {
        const int32_t id = reader.GetPropertyId();
        if (id == kAscendingId || id == kDescendingId)
          columns_.emplace_back(reader, id == kDescendingId);
        else
          (void)reader.ReportUnexpectedProperty();
      }
      break;
    case kSortTextId:
      // Fixed columns win in either order: a text after them is refused here, and one read before
      // them is kept but not evaluated, since Execute tests columnsGiven_ first.
      if (columnsGiven_)
        (void)reader.ReportError(brlistsort::Message(kMsgColumnsAndText));
      else
        sortText_.ReadFrom(reader);
      break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

// view_ is not copied, and the copied columns carry no positions, so Execute does nothing on a
// clone until Bind has run on it.
XiBrActionChangeSortImp::XiBrActionChangeSortImp(const XiBrActionChangeSortImp& other)
    : XiResActionImp(other), viewName_(other.viewName_), viewReference_(other.viewReference_),
      columns_(other.columns_), sortText_(other.sortText_), columnsGiven_(other.columnsGiven_),
      namedByName_(other.namedByName_) {}

XiResAction XiBrActionChangeSortImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionChangeSortImp(reader));
}

void XiBrActionChangeSortImp::Bind(XiExprContextImp& context) {
  // A repeated Bind keeps the view it found before and resolves just the columns and the text
  // again.
  if (!view_ && !viewName_.IsEmpty()) {
    // The innermost context is asked first, so an inner row hides an outer one of the same name.
    for (XiBrContext scope = XiBrContextImp::FromContext(&context); scope && !view_;
         scope = XiBrContextImp::FromContext(scope->GetParent())) {
      view_ = scope->FindRowByName(viewName_);
      if (!view_)
        view_ = scope->FindViewOfRow(viewName_);
    }
    // Both fallbacks need a window: first the lists whose current row has the name, then the
    // opening action's views. The name is reported once these have failed too.
    const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
    if (!view_ && itf)
      view_ = brlistsort::ViewOfListRow(*itf, context, viewName_);
    const XiDbViewListImp* views = itf ? itf->GetOpeningActionFilter() : nullptr;
    if (!view_ && views)
      view_ = views->FindByName(viewName_);
    if (!view_)
      brlistsort::Report(viewReference_, brlistsort::Message(kMsgNoView, viewName_.GetText()));
  }
  // Column names can be resolved only within a row group. Execute tests the same condition, so the
  // unbound sort text is not evaluated.
  if (!view_ || !view_->GetRowGroup())
    return;
  for (XiBrSortColumnArgument& column : columns_)
    column.Bind(*view_->GetRowGroup());
  BindOptionalArgument(sortText_, context);
}

// Splits at commas, then at the first space of each item. For "Name DESC,City" the comma is at 9,
// so the first item is "Name DESC"; its space at 4 leaves "Name", descending. The next item starts
// at 10 and is "City", ascending; begin is then 14, the size, and the loop ends.
bool XiBrActionChangeSortImp::ParseSortText(const std::string& text, XiDbRowGroupImp& group,
                                            XiDbSortOrderImp& order, std::string& unknown) {
  size_t begin = 0;
  // A trailing comma adds no empty item: after "Name," begin is 5, the size of the text, and the
  // loop stops.
  do {
    const size_t comma = text.find(',', begin);
    std::string item = text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
    begin = comma == std::string::npos ? text.size() : comma + 1;
    bool descending = false;
    if (const size_t space = item.find(' '); space != std::string::npos) {
      // Case matters: "Name desc" sorts ascending. A space at the very end is harmless, as compare
      // accepts a start equal to the size. An item must not begin with a space, since it would be
      // cut to an empty name.
      descending = item.compare(space + 1, 4, "DESC") == 0;
      item.resize(space);
    }
    const XiDbArrayPosition column = group.ResolveColumnName(XiString(item.c_str()), false, XiError());
    // The order may already hold the items before the unknown one, so a caller that gets false has
    // to discard it.
    if (!column) {
      unknown = item;
      return false;
    }
    order.AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(column, descending)));
  } while (begin < text.size());
  return true;
}

XiResActionStatus XiBrActionChangeSortImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!view_ || !view_->GetRowGroup())
    return XiResActionStatus::Normal;
  // Built apart from the view and handed over as the last step, so that an early return leaves the
  // current order in place.
  const XiDbSortOrder order(new XiDbSortOrderImp());
  if (columnsGiven_) {
    for (const XiBrSortColumnArgument& column : columns_)
      if (column.GetColumn())
        order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(column.GetColumn(), column.IsDescending())));
  } else {
    if (!sortText_.GetExpression())
      return XiResActionStatus::Normal;
    const XiValue value = sortText_.Evaluate(context, false);
    const std::string text = value && !value->IsNull() ? value.AsString().GetText() : "";
    std::string unknown;
    if (!ParseSortText(text, *view_->GetRowGroup(), *order, unknown)) {
      // A name of no column leaves the order as it was.
      ReportActionError(kScriptReadErrorCode, brlistsort::Message(kMsgNoColumn, unknown.c_str()));
      return XiResActionStatus::Normal;
    }
  }
  view_->SetSortOrder(order);
  return XiResActionStatus::Normal;
}

// ---- ListFocus

XiBrActionListFocusImp::XiBrActionListFocusImp(XiResNodeReader& reader) {
  // Comes before the early return so that an element that cannot be read still has a Boolean
  // result type.
  SetResultType(BooleanResultType());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (reader.GetPropertyId() == kColumnId) {
      columnReference_ = reader.MakeError();
      columnExpression_.ReadFrom(reader);
    } else if (reader.GetPropertyId() == kRowId) {
      row_.ReadFromNode(reader);
    } else if (!list_.ReadProperty(reader)) {
      (void)reader.ReportUnexpectedProperty();
    }
  }
}

// columnId_ has to go along with the expression: Bind clears a constant expression after storing
// its value there, so a clone of a bound action would otherwise lose its column.
XiBrActionListFocusImp::XiBrActionListFocusImp(const XiBrActionListFocusImp& other)
    : XiResActionImp(other), list_(other.list_), row_(other.row_), columnReference_(other.columnReference_),
      columnId_(other.columnId_), columnExpression_(other.columnExpression_) {}

XiResAction XiBrActionListFocusImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionListFocusImp(reader));
}

// The pointer is borrowed for the current run and must not be kept, since the window may close
// between runs.
XiBrListImp* XiBrActionListFocusImp::FindList(XiExprContextImp& context) const {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  const XiControl control = itf ? itf->FindControl(list_.GetId()) : XiControl();
  return control && control->IsKindOf(XiBrListImp::StaticClassId()) ? static_cast<XiBrListImp*>(control.Get())
                                                                     : nullptr;
}

bool XiBrActionListFocusImp::FindColumn(XiBrListImp& list, int32_t id, XiHandle<XiBrColumnImp>& column,
                                        bool atBind) const {
  // Cleared first so that a false answer cannot leave a column from an earlier call in the handle.
  column.Clear();
  const XiHandle<XiInterfaceImp> itf = list.GetInterface();
  if (!itf || id == -1)
    return true;
  const XiControl control = itf->FindControl(id);
  // 0 stands for success. An id that finds no control gives 3002; the id of the list itself, a
  // control but not a column, gives 3055.
  const int32_t message = !control ? kMsgNoControl
                          : !control->IsKindOf(XiBrColumnImp::StaticClassId()) ? kMsgNotAColumn
                                                                                : 0;
  if (message == 0) {
    column = XiHandle<XiBrColumnImp>(static_cast<XiBrColumnImp*>(control.Get()));
    return true;
  }
  const XiString text = brlistsort::Message(message, id);
  if (atBind)
    brlistsort::Report(columnReference_, text);
  else
    ReportActionError(kScriptReadErrorCode, text);
  return false;
}

void XiBrActionListFocusImp::Bind(XiExprContextImp& context) {
  list_.Bind(XiBrContextImp::FindForContext(&context).Get());
  row_.Bind(context, true);
  (void)columnExpression_.Bind(context);
  const XiDbAccessRow first = row_.GetFirstRow();
  XiControlImp* control = list_.GetList();
  if (!first || !control || !control->IsKindOf(XiBrListImp::StaticClassId()))
    return;
  auto& list = static_cast<XiBrListImp&>(*control);
  const XiDbTable table = list.GetMainTable();
  // Tables are compared only when both sides have one. A mismatch is reported, yet binding
  // continues and the column is still resolved.
  if (first->GetTable() && table && first->GetTable() != table.Get())
    row_.ReportError(brlistsort::Message(kMsgOtherTable, first->GetTable()->GetName().GetText(),
                                         table->GetName().GetText()));
  // Rows the list cannot show leave the column unresolved.
  if (!first->GetTable() && !row_.CheckTablelessRowAgainst(list.GetRowGroup()))
    return;
  const XiExpr& expression = columnExpression_.GetExpression();
  // A constant id is evaluated once, and its expression is dropped so that Execute falls back to
  // columnId_. A null value becomes -1, which asks for no particular column.
  if (expression && expression->IsConstant()) {
    const XiValue value = columnExpression_.Evaluate(context, false);
    columnId_ = value && !value->IsNull() ? value.AsLong() : -1;
    columnExpression_.SetExpression(XiExpr());
    // Called for its report alone; the handle is discarded because Execute finds the column
    // afresh.
    XiHandle<XiBrColumnImp> column;
    (void)FindColumn(list, columnId_, column, true);
  }
}

XiResActionStatus XiBrActionListFocusImp::Execute(XiExprContextImp& context, const XiValue& result) {
  XiBrListImp* list = FindList(context);
  const XiDbAccessRow first = row_.GetFirstRow();
  bool answer = false;
  XiHandle<XiBrColumnImp> column;
  if (list) {
    int32_t id = columnId_;
    if (columnExpression_.GetExpression()) {
      const XiValue value = columnExpression_.Evaluate(context, false);
      id = value && !value->IsNull() ? value.AsLong() : -1;
    }
    // The result is written on this path too, so the caller does not read a value left from before
    // the action.
    if (!FindColumn(*list, id, column, false)) {
      StoreBooleanResult(result, false);
      return XiResActionStatus::Normal;
    }
  }
  if (list && first && first->GetRow() && list->GetRowGroup()) {
    // The record is put into a copy of the list's row group, so that asking for the focus does not
    // overwrite the group the list itself works with.
    const XiDbRowGroup position(new XiDbRowGroupImp(*list->GetRowGroup()));
    position->AssignMainFrom(*first);
    answer = list->FocusCell(position, column);
  }
  StoreBooleanResult(result, answer);
  return XiResActionStatus::Normal;
}

// ---- DebugHeadings

XiResAction XiBrActionDebugHeadingsImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionDebugHeadingsImp(reader));
}

void XiBrActionDebugHeadingsImp::Bind(XiExprContextImp& context) {
  list_.Bind(XiBrContextImp::FindForContext(&context).Get());
}

XiResActionStatus XiBrActionDebugHeadingsImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiBrListImp* list = list_.FindRunningList(context);
  const XiDbRowGroup group = list ? list->GetRowGroup() : XiDbRowGroup();
  if (!group)
    return XiResActionStatus::Normal;
  XiControlIterImp columns{XiControl(list)};
  for (bool more = columns.First(); more; more = columns.Next()) {
    XiControlImp* control = columns.Current();
    // The iterator can deliver controls that are not columns, and the cast below is valid only for
    // a column.
    if (!control || !control->IsKindOf(XiBrColumnImp::StaticClassId()))
      continue;
    auto& column = static_cast<XiBrColumnImp&>(*control);
    // Guards the dereference of the field position; a column bound to no field keeps its heading.
    if (column.IsBoundToField())
      column.SetText(XiBrColumnImp::QualifiedFieldName(*column.GetFieldPosition(), *group));
  }
  return XiResActionStatus::Normal;
}
