/*
 * Holds the state common to all views and keeps condition, order, range and cache in step when one
 * of them changes. Each constructor runs InitCommon before it registers a client or sets options,
 * because InitCommon resets the flags and creates the client. Setters store the new value, then
 * refresh, and rebuild the cache where order or key mode changed. Filter and sort changes end with
 * a notice about the main table. An aggregate view has a result row, which stands in for the row
 * group towards callers.
 */
#include "database/views/XiDbView.h"

#include "database/model/XiDbContext.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/views/XiDbNoRecords.h"
#include "database/views/XiDbViewClient.h"
#include "script/expr/XiExprValue.h"

XI_DEFINE_IDENTITY(XiDbAggregateViewArgsImp)
XI_DEFINE_IDENTITY(XiDbViewImp)

XiDbViewImp::XiDbViewImp() { InitCommon(); }

XiDbViewImp::XiDbViewImp(XiDbTableImp& table) : name_(table.GetName()), rowGroup_(new XiDbRowGroupImp(table)) {
  InitCommon();
  RegisterClient();
}

XiDbViewImp::XiDbViewImp(const XiDbRowGroup& rowGroup) : rowGroup_(rowGroup) {
  // An empty or missing row group is accepted and leaves the view without a name.
  if (rowGroup_ && rowGroup_->AccessRowCount() > 0)
    name_ = rowGroup_->AccessRowAt(0)->GetName();
  InitCommon();
  RegisterClient();
}

XiDbViewImp::XiDbViewImp(const XiDbViewImp& source)
    : XiImp(source), name_(source.name_), rowGroup_(source.rowGroup_) {
  // The expression is cloned as it was before binding, and InitCommon marks the copy unbound, so
  // the copy has to be bound itself. The row group, in contrast, is shared with the source.
  if (source.conditionArgument_.GetSourceExpression())
    conditionArgument_.SetExpression(source.conditionArgument_.GetSourceExpression()->Clone());
  // A filter set at run time on the source is the copy's filter as read.
  if (source.filter_)
    filterArgument_.SetExpression(source.filter_->Clone());
  // Must stand before the assignments below, since it resets the sort flag, the row limit and the
  // lock flags that they copy.
  InitCommon();
  hasSortOrder_ = source.hasSortOrder_;
  if (hasSortOrder_ && source.sortOrder_)
    sortOrder_ = XiDbSortOrder(new XiDbSortOrderImp(*source.sortOrder_));
  definedOrder_ = source.definedOrder_;
  maxRows_ = source.maxRows_;
  makeOrderUnique_ = source.makeOrderUnique_;
  updateLocked_ = source.updateLocked_;
  openedUnderLock_ = source.openedUnderLock_;
  BuildRecordCache();
}

XiDbViewImp::XiDbViewImp(const XiDbAggregateViewArgsImp& arguments, XiDbDatabaseImp* lookup,
                         XiExprContextImp* context) {
  InitCommon();
  // InitCommon has just set kKeyAll, so this has to follow it.
  keyMode_ = kKeyMainRow;
  resultName_ = name_ = arguments.name;
  (void)LookupInDatabaseContext(context, arguments.databaseName, lookup);
  rowGroup_ = arguments.rowGroup;
  aggregates_ = arguments.aggregates;
  groupOrder_ = arguments.groupOrder;
  // Creates the result row that the loop below appends one column per aggregate to.
  BuildResultRow();
  if (!aggregates_)
    return;
  for (int32_t index = 0; index < aggregates_->Count(); ++index) {
    const XiDbAggregate& aggregate = aggregates_->At(index);
    aggregate->AddResultColumn(*resultRow_);
    if (aggregate->GetArgument() && rowGroup_)
      aggregate->GetArgument()->RebindVariables(rowGroup_->GetContext());
  }
}

XiDbViewImp::~XiDbViewImp() {
  // The client was created with a plain pointer to this view, so the row group must let go of it
  // before the view is gone.
  if (clientRegistered_ && rowGroup_)
    rowGroup_->RemoveClient(client_.Get());
}

void XiDbViewImp::InitCommon() {
  hasSortOrder_ = 0;
  cache_.reset();
  fetchComplete_ = openedUnderLock_ = updateLocked_ = clientRegistered_ = 0;
  keyMode_ = kKeyAll;
  makeOrderUnique_ = 1;
  autoRegisterClient_ = 1;
  maxRows_ = 0;
  client_ = XiDbClient(new XiDbViewClientImp(this));
  bound_ = rangeStarted_ = rangePositions_ = openedFlag_ = 0;
  notifyingSortChange_ = 0;
}

XiDbRowGroup XiDbViewImp::GetRowGroup() const {
  // For an aggregate view a new group is wrapped around the result row on each call, so two calls
  // do not return the same group.
  if (!resultRow_)
    return rowGroup_;
  const XiDbAccessRow accessRow(new XiDbAccessRowImp(resultName_, *resultRow_));
  if (!alias_.IsEmpty())
    accessRow->SetLabel(alias_);
  return XiDbRowGroup(new XiDbRowGroupImp(accessRow));
}

XiDbRow XiDbViewImp::GetMainRow() const {
  if (resultRow_)
    return resultRow_;
  return rowGroup_ ? rowGroup_->GetMainRow() : XiDbRow();
}

XiDbRange XiDbViewImp::GetRange() {
  // Opens on first use. The range can still be empty afterwards, as a set view gets its range from
  // SetMaster alone, so callers must test the result.
  if (!range_)
    EnsureOpen();
  return range_;
}

void XiDbViewImp::RemoveClient(const XiDbClientImp* client) {
  for (int32_t index = 0; index < clients_.Count(); ++index) {
    if (clients_.SlotAt(index)->Get() == client) {
      clients_.RemoveAt(index);
      // Stops at the first match, because the removal shifts the slots behind it. A client entered
      // twice needs two calls.
      return;
    }
  }
}

void XiDbViewImp::Rename(const XiString& name) {
  name_ = name;
  const XiDbRowGroup group = GetRowGroup();
  if (group)
    group->RenameMainRow(name);
}

void XiDbViewImp::SetAccessRowCondition(const XiString& accessRowName, const XiExpr& condition) {
  if (!rowGroup_)
    return;
  const XiDbAccessRow accessRow = rowGroup_->FindAccessRow(accessRowName);
  if (!accessRow)
    return;
  accessRow->SetCondition(condition);
  Refresh();
}

// Unlike SetAccessRowCondition, this does not refresh, so the caller decides when the rows are
// read again.
void XiDbViewImp::ClearAccessRowConditions() {
  if (!rowGroup_)
    return;
  for (int32_t index = 0; index < rowGroup_->AccessRowCount(); ++index)
    rowGroup_->AccessRowAt(index)->SetCondition(XiExpr());
}

void XiDbViewImp::SetAutoRegisterClient(bool flag) {
  autoRegisterClient_ = flag ? 1 : 0;
  // Turning the flag on registers nothing by itself. Turning it off undoes a registration that
  // exists.
  if (flag || !clientRegistered_)
    return;
  if (rowGroup_)
    rowGroup_->RemoveClient(client_.Get());
  clientRegistered_ = 0;
}

void XiDbViewImp::SetKeyMode(int32_t mode) {
  // A view with a result row stays at kKeyMainRow whatever mode is asked for.
  keyMode_ = resultRow_ ? kKeyMainRow : mode;
  Refresh();
  BuildRecordCache();
}

void XiDbViewImp::AddNoRecords(const XiHandle<XiDbNoRecordsImp>& noRecords) {
  noRecords_.Append(XiHandleBase(noRecords.Get()));
}

// An empty part means no restriction, so an empty result lets all records through.
XiExpr XiDbViewImp::GetCondition() {
  if (!filter_)
    return condition_;
  if (!condition_)
    return filter_;
  return condition_.MakeAnd(filter_);
}

void XiDbViewImp::SetFilter(const XiExpr& filter) {
  // Before binding, the filter is just kept as the argument, with no refresh and no notice.
  if (!bound_) {
    filterArgument_.SetExpression(filter);
    return;
  }
  filter_ = filter;
  // A constant TRUE restricts nothing and is dropped, so GetCondition returns the plain condition.
  // A constant needs no variables, hence the empty context. A constant FALSE, a null or a value
  // that is not Boolean stays as the filter.
  if (filter && filter->IsKindOf(XiExprValueImp::StaticClassId())) {
    const XiResVariableContext constants(new XiResVariableContextImp());
    const XiValue value = filter->Evaluate(*constants);
    if (value && value->GetTypeCode() == XiTypeCode::Boolean && !value->IsNull() && value.AsBool())
      filter_ = XiExpr();
  }
  Refresh();
  if (MainTable())
    NotifyChanged(MainTable(), false);
}

void XiDbViewImp::SetSortOrder(const XiDbSortOrder& order) {
  hasSortOrder_ = 1;
  // The current order already satisfies a request for its leading part: sorted by name and number,
  // a request for name alone keeps the order, the cache and the position. The order must not be
  // empty, as it is used unchecked.
  if (order->IsPrefixOf(sortOrder_.Get()))
    return;
  sortOrder_ = order;
  definedOrder_ = order;
  Refresh();
  BuildRecordCache();
  EnsureOpen();
  if (!MainTable())
    return;
  // Raised just for the duration of the notice, so that code running inside it can tell a new
  // order from changed data.
  notifyingSortChange_ = 1;
  NotifyChanged(MainTable(), false);
  notifyingSortChange_ = 0;
}
