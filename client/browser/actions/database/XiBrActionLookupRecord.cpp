/*
 * Looks up one record of a row's table and shows it in that row. Bind does the preparation: it
 * copies the row's group into a private search group and joins the condition parts over it into
 * one expression. Execute then only opens a range on the table with that expression and takes the
 * first record. Searching in the copy leaves the shown row untouched until a record has been
 * found. A cloned action starts without search group and condition, so it needs a Bind of its own
 * before it can find anything.
 */
#include "client/browser/actions/database/XiBrActionLookupRecord.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"
#include "database/views/XiDbView.h"

#include <string>

XI_DEFINE_IDENTITY(XiBrActionLookupRecordImp)

namespace {

//! The longest field name a key field may give.
constexpr size_t kMaxFieldName = 999;

} // namespace

XiBrActionLookupRecordImp::XiBrActionLookupRecordImp(XiResNodeReader& reader) : errorReference_(reader.MakeError()) {
  SetResultType(BooleanResultType());
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kConditionId: condition_.ReadFrom(reader); break;
    case kRowId: row_.ReadFromNode(reader); break;
    case kKeyFieldId: keyFields_.push_back(reader.GetName()); break;
    case kNotFoundMessageId: notFoundMessage_.ReadFrom(reader); break;
    case kFailId: failWhenNotFound_ = reader.GetBool() ? 1 : 0; break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiBrActionLookupRecordImp::XiBrActionLookupRecordImp(const XiBrActionLookupRecordImp& other)
    : XiResActionImp(other), errorReference_(other.errorReference_), keyFields_(other.keyFields_),
      row_(other.row_), failWhenNotFound_(other.failWhenNotFound_) {
  condition_.InitCopy(other.condition_);
  notFoundMessage_.InitCopy(other.notFoundMessage_);
}

XiResAction XiBrActionLookupRecordImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionLookupRecordImp(reader));
}

void XiBrActionLookupRecordImp::Report(const XiString& name) const {
  if (errorReference_)
    (void)errorReference_->Report(101, xidb::Message(kMsgNoName, name.GetText()));
}

// Null parts are skipped and the first real part becomes the condition itself, so adding A, null
// and B gives A and B. With no part at all the condition stays null.
void XiBrActionLookupRecordImp::And(const XiExpr& part) {
  if (part)
    searchCondition_ = searchCondition_ ? searchCondition_.MakeAnd(part) : part;
}

void XiBrActionLookupRecordImp::Bind(XiExprContextImp& context) {
  // The results of an earlier Bind are dropped first; otherwise a second Bind would join its parts
  // to the old condition. If no row source is found below, the search group stays null and Execute
  // gives false without searching.
  searchGroup_.Clear();
  searchCondition_ = XiExpr();
  row_.Bind(context, true);
  const XiDbRowGroup source = row_.GetRowSource();
  if (!source)
    return;
  searchGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*source));
  // The parent has to be set before the condition binds in the group's context. The class test
  // guards the cast; a context of another class leaves the group without this parent.
  if (context.IsKindOf(XiResVariableContextImp::StaticClassId()))
    searchGroup_->GetContext().SetParent(XiResVariableContext(static_cast<XiResVariableContextImp*>(&context)));
  if (condition_.GetExpression() && condition_.Bind(searchGroup_->GetContext()))
    And(condition_.GetExpression());
  if (const XiDbView view = row_.GetView(); view && view->GetFilterRef()) {
    // Rebinding changes the expression in place, so the view's filter is cloned to keep the view
    // itself filtering on its own row.
    XiExpr filter = view->GetFilterRef()->Clone();
    filter->RebindVariables(searchGroup_->GetContext());
    And(filter);
  }
  // The message binds to the script's context, not to the search group, because Execute evaluates
  // it there.
  if (notFoundMessage_.GetExpression() && !notFoundMessage_.Bind(context))
    notFoundMessage_.SetExpression(XiExpr());
  const XiDbAccessRow first = row_.GetFirstRow();
  if (!first || !AddKeyFields(*first))
    return;
  XiDbTableImp* table = first->GetTable();
  if (table && table->GetRestriction()) {
    XiResActionArgument own;
    own.SetExpression(table->GetRestriction());
    if (own.Bind(searchGroup_->GetContext()) && own.GetExpression())
      And(own.GetExpression());
  }
}

bool XiBrActionLookupRecordImp::AddKeyFields(const XiDbAccessRowImp& first) {
  const XiDbRow rowMain = row_.GetMainRow();
  const XiDbRow searchMain = searchGroup_->GetMainRow();
  for (const XiString& keyField : keyFields_) {
    std::string name = keyField.GetText();
    // Only the first dot separates the owner. For a row named Item, "Item.Code" gives the owner
    // "Item" and the field "Code", while "Item.A.B" gives the field "A.B". A row without a name
    // refuses every dotted field.
    if (const size_t dot = name.find('.'); dot != std::string::npos) {
      const XiString owner(name.substr(0, dot).c_str());
      if (first.GetName().IsEmpty() || first.GetName().Compare(owner, 1) != 0) {
        Report(owner);
        return false;
      }
      name = name.substr(dot + 1, kMaxFieldName);
    }
    const XiString field(name.c_str());
    XiDbColumnImp* own = rowMain ? rowMain->FindColumn(field) : nullptr;
    XiDbColumnImp* searched = searchMain ? searchMain->FindColumn(field) : nullptr;
    // An unknown field is reported and skipped, and the key fields after it still count. A wrong
    // owner, in contrast, ends the whole loop.
    if (!own || !searched) {
      Report(field);
      continue;
    }
    // Both sides are variables, one on the shown row and one on the searched row, each taken by
    // the index found in its own row.
    And(rowMain->GetColumn(own->GetIndex())
            .MakeVariableExpression()
            .MakeEqual(searchMain->GetColumn(searched->GetIndex()).MakeVariableExpression()));
  }
  if (searchCondition_)
    (void)searchCondition_->Check(XiExprErrorSink());
  return true;
}

XiResActionStatus XiBrActionLookupRecordImp::Execute(XiExprContextImp& context, const XiValue& result) {
  bool found = false;
  const XiDbAccessRow first = row_.GetFirstRow();
  XiDbTableImp* table = first ? first->GetTable() : nullptr;
  // Without a table or a search group, or when the focused control refuses its input, the result
  // is false, even if the flag says not to fail.
  if (table && searchGroup_ && brdbaction::AcceptFocusInput(context)) {
    brdbaction::BeginWait();
    XiDbRangeArgumentsImp arguments(searchCondition_, searchGroup_);
    const XiDbRange range = table->MakeRange(arguments);
    // The range writes the record into the search group's main row; the shown row changes only
    // through AssignAccessRow.
    found = range && range->First(*searchGroup_->GetMainRow());
    if (found) {
      row_.AssignAccessRow(*searchGroup_->AccessRowAt(0));
    } else {
      if (notFoundMessage_.GetExpression()) {
        const XiValue text = notFoundMessage_.Evaluate(context, false);
        ReportActionError(1, text ? text.AsString() : XiString());
      }
      found = !failWhenNotFound_;
    }
  }
  StoreBooleanResult(result, found);
  return XiResActionStatus::Normal;
}
