/*
 * Opens project windows over a database view prepared beforehand. Reading the node stores names, a
 * condition and a factor; Bind resolves the names against the row group of the source into a bound
 * view, a sort order and a list of column positions. Execute then copies the bound view into a
 * working view that exists while the inherited action runs. A column or table name that does not
 * resolve is reported through the error reference its entry took when read, and the other entries
 * still count. The search variant takes the same path and binds a target list afterwards.
 */
#include "client/browser/browse/XiBrActionBrowserWindow.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbTable.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiBrActionBrowserWindowImp)
XI_DEFINE_IDENTITY(XiBrActionSearchWindowImp)

namespace {

// An empty error reference is allowed and drops the message.
void Report(const XiError& errorRef, const XiString& text) {
  if (errorRef)
    (void)errorRef->Report(kScriptReadErrorCode, text);
}

// The entries sit in unique pointers, which a vector cannot copy, so each one is duplicated and
// the new action owns its own set.
template <typename Entry>
std::vector<std::unique_ptr<Entry>> CopyEntries(const std::vector<std::unique_ptr<Entry>>& entries) {
  std::vector<std::unique_ptr<Entry>> copies;
  copies.reserve(entries.size());
  for (const auto& entry : entries)
    copies.push_back(std::make_unique<Entry>(*entry));
  return copies;
}

} // namespace

// ---- the entries

XiBrColumnNameEntry::XiBrColumnNameEntry(XiResNodeReader& reader, bool descending)
    : name_(reader.GetName()), descending_(descending ? 1 : 0), errorRef_(reader.MakeError()) {}

XiDbArrayPosition XiBrColumnNameEntry::Resolve(XiDbRowGroupImp& group) const {
  // The group gets an empty error reference because the message is made here, where the entry's
  // own reference and the main table's name are at hand. A group without main table puts an empty
  // name in the message.
  const XiDbArrayPosition position = group.ResolveColumnName(name_, false, XiError());
  if (!position) {
    const XiDbTableImp* main = group.GetMainTable();
    XiString text;
    Report(errorRef_, GetString(text, kMsgNoColumn, name_.GetText(), main ? main->GetName().GetText() : ""));
  }
  return position;
}

XiDbOrderColumn XiBrColumnNameEntry::MakeOrderColumn(XiDbRowGroupImp& group) const {
  const XiDbArrayPosition position = Resolve(group);
  return position ? XiDbOrderColumn(new XiDbOrderColumnImp(position, descending_ != 0)) : XiDbOrderColumn();
}

XiBrTableNameEntry::XiBrTableNameEntry(XiResNodeReader& reader) : name_(reader.GetName()), errorRef_(reader.MakeError()) {}

int32_t XiBrTableNameEntry::FindIndex(const XiDbRowGroupImp& group) const {
  // The name is looked up once and the row then found again by identity, which turns it into an
  // index. If the name belongs to the second access row, the result is 1. An empty lookup skips
  // the loop and ends in the report.
  const XiDbAccessRow found = group.FindAccessRow(name_);
  for (int32_t index = 0; found && index < group.AccessRowCount(); ++index)
    if (group.AccessRowAt(index).Get() == found.Get())
      return index;
  XiString text;
  Report(errorRef_, GetString(text, kMsgNoTable, name_.GetText()));
  return -1;
}

// ---- BrowserWindow

XiBrActionBrowserWindowImp::XiBrActionBrowserWindowImp() = default;

// Bound view, sort order, result columns, working view and context are left out on purpose, so a
// clone starts unbound. A new property read from the node has to be added to this list, or Clone
// loses it.
XiBrActionBrowserWindowImp::XiBrActionBrowserWindowImp(const XiBrActionBrowserWindowImp& other)
    : XiBrActionWindowImp(other), rowArgument_(other.rowArgument_), tables_(CopyEntries(other.tables_)),
      shownColumns_(CopyEntries(other.shownColumns_)), hiddenColumns_(CopyEntries(other.hiddenColumns_)),
      sortColumns_(CopyEntries(other.sortColumns_)), conditionArgument_(other.conditionArgument_),
      widthFactor_(other.widthFactor_), sourceName_(other.sourceName_) {}

XiBrActionBrowserWindowImp::~XiBrActionBrowserWindowImp() = default;

XiResAction XiBrActionBrowserWindowImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiHandle<XiBrActionBrowserWindowImp> action(new XiBrActionBrowserWindowImp());
  ReadInto(*action, reader, scope);
  return XiResAction(action.Get());
}

bool XiBrActionBrowserWindowImp::ReadOwnProperty(XiResNodeReader& reader, const XiResVariableContext&) {
  switch (reader.GetPropertyId()) {
  case kSourceId:
    rowArgument_.ReadFromNode(reader);
    // The name is kept apart from the argument because FindNamedView searches by it and the
    // message for a missing source quotes it.
    sourceName_ = rowArgument_.GetName();
    return true;
  // Entries are appended in the order read, and that order later becomes the order of the shown
  // columns within their access row.
  case kShowId: shownColumns_.push_back(std::make_unique<XiBrColumnNameEntry>(reader, false)); return true;
  case kHideId: hiddenColumns_.push_back(std::make_unique<XiBrColumnNameEntry>(reader, false)); return true;
  case kSortId: ReadSortOrder(reader); return true;
  case kConditionId: conditionArgument_.ReadFrom(reader); return true;
  case kWidthFactorId: widthFactor_ = reader.GetDouble(); return true;
  case kTableId: tables_.push_back(std::make_unique<XiBrTableNameEntry>(reader)); return true;
  default: return false;
  }
}

void XiBrActionBrowserWindowImp::ReadSortOrder(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  // A stray child is reported where it stands and the sort columns after it still count: one mistyped
  // entry does not silently drop the rest of the order.
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    if (id == kAscendingId || id == kDescendingId)
      sortColumns_.push_back(std::make_unique<XiBrColumnNameEntry>(reader, id == kDescendingId));
    else
      (void)reader.ReportUnexpectedProperty();
  }
}

XiDbView XiBrActionBrowserWindowImp::FindNamedView(XiExprContextImp& context) const {
  // An unnamed source must not match some view by accident, so the search does not start.
  if (sourceName_.IsEmpty())
    return XiDbView();
  // The walk goes from the inner context outwards, so the nearest view of the name hides one of
  // the same name further out.
  for (XiBrContext scope = XiBrContextImp::FromContext(&context); scope;
       scope = XiBrContextImp::FromContext(scope->GetParent()))
    if (const XiDbView view = scope->FindRowByName(sourceName_))
      return view;
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  const XiResAction opening = itf ? itf->GetOpeningAction() : XiResAction();
  // The kind is checked first because the cast below is unchecked.
  if (!opening || !opening->IsKindOf(XiBrActionWindowImp::StaticClassId()))
    return XiDbView();
  return static_cast<const XiBrActionWindowImp&>(*opening).GetFilterViewByName(sourceName_);
}

bool XiBrActionBrowserWindowImp::BindSource(XiExprContextImp& context) {
  rowArgument_.Bind(context, false);
  boundView_ = rowArgument_.GetView();
  // The view of the argument itself wins; the search by name is just the second try.
  if (!boundView_)
    boundView_ = FindNamedView(context);
  if (boundView_)
    return static_cast<bool>(boundView_->GetRowGroup());
  XiString text;
  const XiDbAccessRow first = rowArgument_.GetFirstRow();
  // Both checks come before the record source is dereferenced below: it needs a first access row,
  // and that row needs a table.
  if (!first) {
    rowArgument_.ReportError(GetString(text, kMsgNoSource, sourceName_.GetText()));
    return false;
  }
  if (!first->GetTable()) {
    rowArgument_.ReportError(GetString(text, kMsgNoSourceTable, first->GetName().GetText()));
    return false;
  }
  // The view gets a row group object of its own instead of the one the record source holds.
  const XiDbRowGroup group(new XiDbRowGroupImp(*rowArgument_.GetRowSource()));
  boundView_ = XiDbView(new XiDbViewImp(group));
  return true;
}

void XiBrActionBrowserWindowImp::BuildSortOrder(XiDbRowGroupImp& group) {
  sortOrder_.Clear();
  // Without sort entries the order stays empty, and Execute then leaves the working view with the
  // order it copied from the bound view.
  if (sortColumns_.empty())
    return;
  sortOrder_ = XiDbSortOrder(new XiDbSortOrderImp());
  for (const auto& entry : sortColumns_)
    if (const XiDbOrderColumn column = entry->MakeOrderColumn(group))
      sortOrder_->AddColumn(column);
}

void XiBrActionBrowserWindowImp::AppendColumnsOf(int32_t rowIndex, XiDbRowGroupImp& group,
                                                 std::vector<XiDbArrayPosition>& out) const {
  bool named = false;
  for (const auto& entry : shownColumns_) {
    const XiDbArrayPosition position = entry->Resolve(group);
    // Names that resolve to another access row are passed over here; they count in the call made
    // for that row.
    if (position && position->GetRowIndex() == rowIndex) {
      out.push_back(position);
      named = true;
    }
  }
  // One named column is enough to suppress the rest of the row. The range check covers a group
  // without access rows, since index 0 is asked for unconditionally.
  if (named || rowIndex >= group.AccessRowCount())
    return;
  const XiDbRow row = group.AccessRowAt(rowIndex)->GetRow();
  // With no column named, the whole row is shown: three columns in row 1 give the positions (1,0),
  // (1,1) and (1,2). An empty row adds nothing.
  for (int32_t column = 0; row && column < row->GetColumnCount(); ++column)
    out.push_back(XiDbArrayPosition(new XiDbArrayPositionImp(rowIndex, column)));
}

void XiBrActionBrowserWindowImp::BuildResultColumns(XiDbRowGroupImp& group) {
  std::vector<XiDbArrayPosition> columns;
  // The first access row always leads, followed by the rows of the table entries in their order. A
  // shown column of a joined row therefore appears just when a table entry names that row.
  AppendColumnsOf(0, group, columns);
  for (const auto& entry : tables_)
    if (const int32_t index = entry->FindIndex(group); index != -1)
      AppendColumnsOf(index, group, columns);
  // Hiding comes last, so it works on named columns and on whole rows alike. Places are compared,
  // not names, so a qualified and an unqualified spelling of one column match. Each entry removes
  // one position at most.
  for (const auto& entry : hiddenColumns_) {
    const XiDbArrayPosition hidden = entry->Resolve(group);
    if (!hidden)
      continue;
    const auto found = std::find_if(columns.begin(), columns.end(),
                                    [&](const XiDbArrayPosition& shown) { return shown->SamePlace(*hidden); });
    if (found != columns.end())
      columns.erase(found);
  }
  resultColumns_.insert(resultColumns_.end(), columns.begin(), columns.end());
}

void XiBrActionBrowserWindowImp::Bind(XiExprContextImp& context) {
  XiBrActionWindowImp::Bind(context);
  boundContext_ = XiExprContext(&context);
  // The results of an earlier binding are dropped before the source is looked up, because the
  // early return below would otherwise leave them standing.
  boundView_.Clear();
  sortOrder_.Clear();
  resultColumns_.clear(); // a second binding does not repeat the columns
  if (!BindSource(context))
    return;
  // BindSource answers true just when the view has a row group, so the group can be dereferenced
  // without a check.
  const XiDbRowGroup group = boundView_->GetRowGroup();
  BuildSortOrder(*group);
  BuildResultColumns(*group);
}

XiResActionStatus XiBrActionBrowserWindowImp::Execute(XiExprContextImp& context, const XiValue& result) {
  if (!boundView_) {
    StoreBooleanResult(result, false); // nothing to show: no window over a missing table
    return XiResActionStatus::Normal;
  }
  // The action holds itself, since workingView_ is still written after the inherited Execute
  // returns and the object must live until then.
  const XiResAction keep(this);
  // The sort order is set on a copy, so the bound view stays unchanged for the next Execute.
  workingView_ = XiDbView(new XiDbViewImp(*boundView_));
  if (sortOrder_)
    workingView_->SetSortOrder(sortOrder_);
  const XiResActionStatus status = XiBrActionWindowImp::Execute(context, result);
  // The lists of the opened window read the view while they are made; clearing it keeps
  // GetWorkingView empty outside a running Execute.
  workingView_.Clear();
  return status;
}

// ---- SearchWindow

XiBrActionSearchWindowImp::XiBrActionSearchWindowImp(const XiError& errorRef) : targetList_(errorRef) {}

XiBrActionSearchWindowImp::XiBrActionSearchWindowImp(const XiBrActionSearchWindowImp& other)
    : XiBrActionBrowserWindowImp(other), targetList_(other.targetList_) {}

XiResAction XiBrActionSearchWindowImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiHandle<XiBrActionSearchWindowImp> action(new XiBrActionSearchWindowImp(reader.MakeError()));
  ReadInto(*action, reader, scope);
  return XiResAction(action.Get());
}

bool XiBrActionSearchWindowImp::ReadOwnProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  // The target list is asked first, and an id that it does not claim goes on to the browse
  // properties.
  return targetList_.ReadProperty(reader) || XiBrActionBrowserWindowImp::ReadOwnProperty(reader, scope);
}

void XiBrActionSearchWindowImp::Bind(XiExprContextImp& context) {
  // The target list is bound even when the browse binding found no source, because the inherited
  // Bind gives no answer to test.
  XiBrActionBrowserWindowImp::Bind(context);
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  targetList_.Bind(itf.Get());
}
