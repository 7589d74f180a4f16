/*
 * Implements four script actions: one stores a filter on a table, one gives the SQL text of a
 * record source, one gives its sort order as text and one empties a table named by an expression.
 * They share the lookups at the top, by dotted name for tables and through the chain of browser
 * contexts for record sources. The two text actions find their source in Bind and keep it, so Bind
 * has to run before Execute; the two table actions look the table up anew at each run. Execute
 * returns the normal status in all four, even when nothing was found.
 */
#include "client/browser/actions/lists/XiBrActionFilterSort.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "core/XiResVariableContext.h"
#include "core/XiValueType.h"
#include "database/access/XiDbAccessRow.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbSortOrder.h"
#include "database/model/XiDbTable.h"
#include "database/sql/XiDbAbstractSqlTable.h"
#include "database/sql/XiDbAbstractSqlTableRange.h"
#include "database/views/XiDbViewList.h"
#include "script/XiResExprParser.h"

XI_DEFINE_IDENTITY(XiBrActionGlobalFilterApplyImp)
XI_DEFINE_IDENTITY(XiBrActionSQLStatementGetImp)
XI_DEFINE_IDENTITY(XiBrActionSortExpressionGetImp)
XI_DEFINE_IDENTITY(XiBrActionTableClearByExpressionImp)

namespace {

inline XiValueType TextResultType() { return XiValueTypeImp::InitOfCode(XiTypeCode::VarString); }

//! A table of a plain or "database.table" name, the application's primary database searched first.
XiDbTable FindTable(XiExprContextImp* context, const XiString& name) {
  return XiBrContextImp::ResolveDottedName(context, name, GetGlobalScopeHandle().Get());
}

//! The current record source of the name in the first browser context of the chain that has one.
XiDbView FindRecordSource(XiExprContextImp& context, const XiString& name) {
  for (XiBrContext browser = XiBrContextImp::FromContext(&context); browser;) {
    if (const XiDbView view = browser->FindRowByName(name))
      return view;
    // The search goes on from the parent of the context just tried, so an inner record source
    // hides an outer one of the same name. Without a parent the empty handle ends the loop.
    XiExprContextImp* enclosing = browser->GetParent();
    browser = enclosing ? XiBrContextImp::FromContext(enclosing) : XiBrContext();
  }
  return XiDbView();
}

//! The first table of the record source's row group; null without one.
XiDbTableImp* FirstTable(const XiDbView& view) {
  // Both steps accept null, so callers may pass an empty view and test only the result.
  const XiDbRowGroup group = view ? view->GetRowGroup() : XiDbRowGroup();
  return group ? group->GetMainTable() : nullptr;
}

} // namespace

// ---- GlobalFilterApply

XiBrActionGlobalFilterApplyImp::XiBrActionGlobalFilterApplyImp(XiResNodeReader& reader, XiExprContextImp* scope) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kTableId:
      tableName_ = reader.GetName();
      // The lookup only checks the name while reading. The name is what is kept, even when
      // reported, and Bind and Execute resolve it again.
      if (!FindTable(scope, tableName_))
        (void)reader.ReportInvalidValue();
      break;
    case kFilterId: filter_.ReadFrom(reader); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiBrActionGlobalFilterApplyImp::XiBrActionGlobalFilterApplyImp(const XiBrActionGlobalFilterApplyImp& other)
    : XiResActionImp(other), tableName_(other.tableName_), filter_(other.filter_) {}

XiResAction XiBrActionGlobalFilterApplyImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionGlobalFilterApplyImp(reader, scope.Get()));
}

void XiBrActionGlobalFilterApplyImp::Bind(XiExprContextImp& context) {
  // The kind test also guards the static_cast to a variable context further down.
  if (!filter_.GetSourceExpression() || !context.IsKindOf(XiResVariableContextImp::StaticClassId()))
    return;
  const XiDbTable table = FindTable(&context, tableName_);
  if (!table)
    return;
  // A temporary row group over the table gives the filter a context in which the table's fields
  // can be found. It serves this binding only and goes with the method.
  const XiDbRowGroup group(new XiDbRowGroupImp(*table));
  group->Bind(XiResVariableContext(static_cast<XiResVariableContextImp*>(&context)));
  // A list's filter may name an access row by its label as well as by its name.
  const XiResNameResolver resolver(new XiResExprParserImp(XiResVariableContext(&group->GetContext()), 1));
  (void)filter_.Bind(group->GetContext(), resolver); // a filter that does not bind is still applied, as written
  // Cuts the temporary group's link to the script's context before the local handles are released.
  group->GetContext().SetParent(XiResVariableContext());
}

// The table is left alone when the name finds none. An action read without a filter still makes
// the call, with the empty expression it holds.
XiResActionStatus XiBrActionGlobalFilterApplyImp::Execute(XiExprContextImp& context, const XiValue&) {
  // The filter is kept as written: every view binds it in its own row group, over its own access row.
  if (const XiDbTable table = FindTable(&context, tableName_))
    table->SetRestriction(filter_.GetSourceExpression());
  return XiResActionStatus::Normal;
}

// ---- SQLStatementGet

XiBrActionSQLStatementGetImp::XiBrActionSQLStatementGetImp(XiResNodeReader& reader)
    : sourceName_(reader.GetName()), errorSink_(reader.GetErrorSink()) {
  SetResultType(TextResultType());
}

XiResAction XiBrActionSQLStatementGetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionSQLStatementGetImp(reader));
}

void XiBrActionSQLStatementGetImp::Bind(XiExprContextImp& context) {
  // An empty name is not searched for; it takes the same path as an unknown one and is reported
  // with an empty name in the text.
  source_ = sourceName_.IsEmpty() ? XiDbView() : FindRecordSource(context, sourceName_);
  if (!source_) {
    if (errorSink_)
      (void)errorSink_->Report(kScriptReadErrorCode, xidb::Message(kMsgNoRecordSource, sourceName_.GetText()));
    return;
  }
  // Only the first table of the row group decides whether the source counts as SQL.
  const XiDbTableImp* table = FirstTable(source_);
  if (!table || !table->IsKindOf(XiDbAbstractSqlTableImp::StaticClassId())) {
    if (errorSink_)
      (void)errorSink_->Report(kScriptReadErrorCode, xidb::Message(kMsgNotSql, sourceName_.GetText()));
    // An empty source_ is how Bind switches Execute off: FirstTable then gives null and the run
    // ends at its first test.
    source_.Clear();
  }
}

XiResActionStatus XiBrActionSQLStatementGetImp::Execute(XiExprContextImp&, const XiValue& result) {
  XiDbTableImp* table = FirstTable(source_);
  // A null table covers an empty source_ as well, so source_ can be dereferenced below.
  if (!table || !result)
    return XiResActionStatus::Normal;
  const XiDbRangeArguments arguments = source_->MakeRangeArguments();
  if (!arguments)
    return XiResActionStatus::Normal;
  const XiDbRange range = table->MakeRange(*arguments);
  // The kind test makes the cast valid. A range of another kind leaves the result untouched,
  // unlike SortExpressionGet, which stores an empty text when it has no source.
  if (range && range->IsKindOf(XiDbAbstractSqlTableRangeImp::StaticClassId()))
    StoreTextResult(result, static_cast<XiDbAbstractSqlTableRangeImp&>(*range).ComposeQuery(*arguments));
  return XiResActionStatus::Normal;
}

// ---- SortExpressionGet

XiBrActionSortExpressionGetImp::XiBrActionSortExpressionGetImp(XiResNodeReader& reader)
    : sourceName_(reader.GetName()), errorReference_(reader.MakeError()) {
  SetResultType(TextResultType());
}

// The bound source_ is not taken over, so a copy needs a Bind of its own before it can give a
// text.
XiBrActionSortExpressionGetImp::XiBrActionSortExpressionGetImp(const XiBrActionSortExpressionGetImp& other)
    : XiResActionImp(), sourceName_(other.sourceName_), errorReference_(other.errorReference_) {}

XiResAction XiBrActionSortExpressionGetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionSortExpressionGetImp(reader));
}

// Any kind of table will do here, since the sort order is read from the view and no SQL is
// composed.
void XiBrActionSortExpressionGetImp::Bind(XiExprContextImp& context) {
  source_ = FindRecordSource(context, sourceName_);
  if (source_)
    return;
  // A name unknown to the context chain may still be among the views handed over by the action
  // that opened this window, so that list is tried before the error is reported.
  if (const XiBrInterface itf = XiBrContextImp::FindForContext(&context))
    if (const XiDbViewListImp* passed = itf->GetOpeningActionFilter())
      source_ = passed->FindByName(sourceName_);
  if (!source_ && errorReference_)
    (void)errorReference_->Report(kScriptReadErrorCode,
                                  xidb::Message(XiBrActionSQLStatementGetImp::kMsgNoRecordSource, sourceName_.GetText()));
}

// Joins the order's columns with commas, each as row, dot, field and a mark when descending. A
// descending field Name in a row labelled C, followed by an ascending field Id in an unlabelled
// row Orders, gives "C.Name DESC,Orders.Id".
XiString XiBrActionSortExpressionGetImp::SortText(XiDbViewImp& view) {
  std::string text;
  const XiDbSortOrder& order = view.GetSortOrderRef();
  const XiDbRowGroup group = view.GetRowGroup();
  if (!order || !group)
    return XiString();
  for (int32_t index = 0; index < order->ColumnCount(); ++index) {
    const XiDbOrderColumn& column = order->ColumnAt(index);
    const XiDbArrayPosition& position = column->GetPosition();
    if (index > 0)
      text += ",";
    // The row index is checked against the group's count at both ends because it is used directly
    // as an index into the access rows.
    if (position && position->GetRowIndex() >= 0 && position->GetRowIndex() < group->AccessRowCount()) {
      const XiDbAccessRow& row = group->AccessRowAt(position->GetRowIndex());
      // The label wins over the name, so two access rows over one table stay apart in the text
      // when they are labelled differently.
      text += (row->GetLabel().IsEmpty() ? row->GetName() : row->GetLabel()).GetText();
      text += ".";
      const XiDbColumn field = row->GetRow() ? row->GetRow()->GetColumn(position->GetColumnIndex()) : XiDbColumn();
      if (field)
        text += field->GetName().GetText();
    }
    if (column->IsDescending())
      text += " DESC";
  }
  return XiString(text.c_str());
}

XiResActionStatus XiBrActionSortExpressionGetImp::Execute(XiExprContextImp&, const XiValue& result) {
  StoreTextResult(result, source_ ? SortText(*source_) : XiString());
  return XiResActionStatus::Normal;
}

// ---- TableClearByExpression

XiBrActionTableClearByExpressionImp::XiBrActionTableClearByExpressionImp(XiResNodeReader& reader) {
  // The name is an expression, so unlike the filter action's table it cannot be checked while
  // reading; a wrong one shows up at run time.
  tableName_.ReadFrom(reader);
}

XiBrActionTableClearByExpressionImp::XiBrActionTableClearByExpressionImp(
    const XiBrActionTableClearByExpressionImp& other)
    : XiResActionImp(other), tableName_(other.tableName_) {}

XiResAction XiBrActionTableClearByExpressionImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionTableClearByExpressionImp(reader));
}

void XiBrActionTableClearByExpressionImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(tableName_, context);
}

XiResActionStatus XiBrActionTableClearByExpressionImp::Execute(XiExprContextImp& context, const XiValue&) {
  // When the focus input is not accepted, the action stops before the name is evaluated and no
  // table is emptied.
  if (!tableName_.GetExpression() || !brdbaction::AcceptFocusInput(context))
    return XiResActionStatus::Normal;
  // Evaluated after the focus input was accepted, so an expression that depends on that input is
  // not read too early.
  const XiString name = brdbaction::EvaluateText(tableName_, context);
  const XiDbTable table = FindTable(&context, name);
  if (!table) {
    ReportActionError(kScriptRunErrorCode, xidb::Message(kMsgNoTable, name.GetText()));
    return XiResActionStatus::Normal;
  }
  // The wait starts only once a table is found; an unknown name has already returned with its
  // report.
  brdbaction::BeginWait();
  (void)table->EmptyTable();
  return XiResActionStatus::Normal;
}
