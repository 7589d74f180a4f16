/*
 * Finds a row of a list by the text in a column and moves the focus there, or marks the records of
 * given rows as selected. Both actions read their arguments from the node, bind them to the
 * script's context and evaluate them at each run. An optional argument that was not given has no
 * expression, which Execute tests before evaluating it. The search stores a Boolean on each way
 * out, so a script can tell a hit from a miss; the marking stores no result.
 */
#include "client/browser/actions/lists/XiBrActionListSearch.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrList.h"
#include "core/XiStringTableList.h"

XI_DEFINE_IDENTITY(XiBrActionListFocusSearchImp)
XI_DEFINE_IDENTITY(XiBrActionListRowSelectImp)

// ---- ListFocusSearch

XiBrActionListFocusSearchImp::XiBrActionListFocusSearchImp(XiResNodeReader& reader) {
  // Set ahead of the early return, so that the action has its result type even when the node has
  // no properties to read.
  SetResultType(BooleanResultType());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kSearchColumnId: searchColumnId_.ReadFrom(reader); break;
    case kExactId: exact_.ReadFrom(reader); break;
    case kModeId: searchMode_.ReadFrom(reader); break;
    case kTextId: searchText_.ReadFrom(reader); break;
    case kFocusColumnId:
      focusColumnRef_ = reader.MakeError();
      focusColumnId_.ReadFrom(reader);
      break;
    default:
      // The list argument is offered what the cases above do not know, and a property counts as
      // unexpected only once it has refused it too.
      if (!list_.ReadProperty(reader))
        (void)reader.ReportUnexpectedProperty();
      break;
    }
  }
}

XiBrActionListFocusSearchImp::XiBrActionListFocusSearchImp(const XiBrActionListFocusSearchImp& other)
    : XiResActionImp(other), list_(other.list_), searchColumnId_(other.searchColumnId_),
      focusColumnId_(other.focusColumnId_), exact_(other.exact_), searchMode_(other.searchMode_),
      searchText_(other.searchText_), focusColumnRef_(other.focusColumnRef_) {}

XiResAction XiBrActionListFocusSearchImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionListFocusSearchImp(reader));
}

void XiBrActionListFocusSearchImp::Bind(XiExprContextImp& context) {
  list_.Bind(XiBrContextImp::FindForContext(&context).Get());
  for (XiResActionArgument* argument : {&searchColumnId_, &exact_, &searchMode_, &searchText_, &focusColumnId_})
    BindOptionalArgument(*argument, context);
}

XiBrColumnImp* XiBrActionListFocusSearchImp::FindColumn(XiBrListImp& list, XiResActionArgument& id,
                                                        XiExprContextImp& context) {
  const XiValue value = id.Evaluate(context, false);
  // A null id becomes -1 and goes through the same lookup as any other number, so a failure is
  // reported with -1 in its text.
  const int32_t number = value && !value->IsNull() ? value.AsLong() : -1;
  const XiControl control = list.FindControl(number);
  // The id may belong to a control that is no column; the kind check makes the cast valid and
  // sends such an id to the same report as an unknown one.
  if (control && control->IsKindOf(XiBrColumnImp::StaticClassId()))
    return static_cast<XiBrColumnImp*>(control.Get());
  XiString text;
  ReportActionError(kScriptReadErrorCode, GetString(text, kMsgNoColumn, static_cast<int>(number)));
  return nullptr;
}

XiResActionStatus XiBrActionListFocusSearchImp::Execute(XiExprContextImp& context, const XiValue& result) {
  XiBrListImp* list = list_.FindRunningList(context);
  // A missing argument or list gives false without a report, unlike a column id that finds
  // nothing, which FindColumn reports.
  if (!searchColumnId_.GetExpression() || !searchText_.GetExpression() || !list) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  XiBrColumnImp* column = FindColumn(*list, searchColumnId_, context);
  if (!column) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  const XiValue text = searchText_.Evaluate(context, false);
  XiString pattern = text && !text->IsNull() ? text.AsString() : XiString();
  const XiValue exact = exact_.GetExpression() ? exact_.Evaluate(context, false) : XiValue();
  // An absent or null exact argument counts as false. The text "Mil" then becomes "Mil*" and fits
  // "Miller", while exact keeps "Mil". A null text becomes "*", which fits any cell.
  if (!exact || exact->IsNull() || !exact.AsBool())
    pattern.AppendText("*");
  const XiValue mode = searchMode_.GetExpression() ? searchMode_.Evaluate(context, false) : XiValue();
  // Absent or null means false here as well.
  const bool fromCurrent = mode && !mode->IsNull() && mode.AsBool();
  // A focus column id that cannot be checked is passed over: the searched column takes the focus.
  XiBrColumnImp* focusColumn = nullptr;
  if (focusColumnId_.GetExpression() && focusColumnId_.IsValid()) {
    focusColumn = FindColumn(*list, focusColumnId_, context);
    // An id that can be checked but names no column ends the run before the search, so the focus
    // stays where it was.
    if (!focusColumn) {
      StoreBooleanResult(result, false);
      return XiResActionStatus::Normal;
    }
  }
  StoreBooleanResult(result, list->SearchAndFocus(column, pattern, fromCurrent, focusColumn));
  return XiResActionStatus::Normal;
}

// ---- ListRowSelect

XiBrActionListRowSelectImp::XiBrActionListRowSelectImp(XiResNodeReader& reader) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    // Each occurrence adds a further row argument, kept in the order of the node, whereas the
    // select argument is one for all of them.
    if (reader.GetPropertyId() == kRowId) {
      rows_.push_back(std::make_unique<XiBrRowArgument>());
      rows_.back()->ReadFromNode(reader);
    } else if (reader.GetPropertyId() == kSelectId) {
      select_.ReadFrom(reader);
    } else if (!list_.ReadProperty(reader)) {
      (void)reader.ReportUnexpectedProperty();
    }
  }
}

XiBrActionListRowSelectImp::XiBrActionListRowSelectImp(const XiBrActionListRowSelectImp& other)
    : XiResActionImp(other), list_(other.list_), select_(other.select_) {
  // The owning pointers cannot be copied, so the list is rebuilt in the same order, and each
  // action has row arguments of its own to bind.
  for (const std::unique_ptr<XiBrRowArgument>& row : other.rows_)
    rows_.push_back(std::make_unique<XiBrRowArgument>(*row));
}

XiResAction XiBrActionListRowSelectImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionListRowSelectImp(reader));
}

void XiBrActionListRowSelectImp::Bind(XiExprContextImp& context) {
  list_.Bind(XiBrContextImp::FindForContext(&context).Get());
  for (const std::unique_ptr<XiBrRowArgument>& row : rows_)
    row->Bind(context, true);
  BindOptionalArgument(select_, context);
}

XiResActionStatus XiBrActionListRowSelectImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiBrListImp* list = list_.FindRunningList(context);
  if (!list)
    return XiResActionStatus::Normal;
  for (const std::unique_ptr<XiBrRowArgument>& row : rows_) {
    // A row argument without a row source is passed over and the remaining ones are still marked.
    const XiDbRowGroup source = row->GetRowSource();
    if (!source)
      continue;
    // Leaving the argument out and giving a null value differ: without it the records are
    // selected, while a null or false value deselects them. It is evaluated anew for each row that
    // has a source.
    bool selected = true;
    if (select_.GetExpression()) {
      const XiValue value = select_.Evaluate(context, false);
      selected = value && !value->IsNull() && value.AsBool();
    }
    (void)list->SelectRecord(source, selected); // a record outside the list's view has no row to mark
  }
  return XiResActionStatus::Normal;
}
