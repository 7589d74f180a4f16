/*
 * Reads the nested parts of an export definition and writes them row by row. Constructors pass
 * their properties to ReadGroupProperty, which sets the name or view or makes a child item; a
 * definition also settles references to children that are read later. On writing, a definition
 * resets the shared counter and sets the progress maximum, a group writes its children in order,
 * and a record repeats its children for each matching row. Each record with a usable view walks a
 * row group of its own, whose context its children use to see the current row.
 */
#include "impexp/XiDbExportGroup.h"

#include "database/model/XiDbContext.h"
#include "database/model/XiDbReading.h"
#include "database/views/XiDbViewList.h"
#include "impexp/XiDbExportItems.h"
#include "impexp/XiDbImpExpInternal.h"

XI_DEFINE_IDENTITY(XiDbExportGroupImp)
XI_DEFINE_IDENTITY(XiDbExportRecordImp)
XI_DEFINE_IDENTITY(XiDbExportForwardRefImp)
XI_DEFINE_IDENTITY(XiDbExportDefinitionImp)

using xiimpexp::ReportMessage;

namespace {

bool Cancelled(XiDbProgressBarImp* progress) { return progress && progress->IsCancelled(); }

//! Binds the view's names in the context (none: the view stays unbound).
void AttachToContext(const XiDbView& view, XiResVariableContextImp* context) {
  if (context)
    (void)view->Bind(XiResVariableContext(context));
}

} // namespace

// ---- groups

XiDbExportGroupImp::XiDbExportGroupImp(XiDbExportGroupImp* parent) : XiDbExportItemImp(parent) {
  if (!parent)
    return;
  // View and name are copied as the parent has them now, so in the resource a parent's table or
  // view has to stand before the child records that rely on it.
  view_ = parent->GetView();
  name_ = parent->GetName();
}

// Stops at the first child that fails; a group without children passes.
bool XiDbExportGroupImp::Check(int32_t argument) {
  for (int32_t index = 0; index < children_.Count(); ++index) {
    if (!ChildAt(index)->Check(argument))
      return false;
  }
  return true;
}

int32_t XiDbExportGroupImp::GetRecordCount() {
  int32_t count = 0;
  for (int32_t index = 0; index < children_.Count(); ++index)
    count += ChildAt(index)->GetRecordCount();
  return count;
}

void XiDbExportGroupImp::Write(XiDbExportWriter& writer, XiDbProgressBarImp* progress, int32_t* counter,
                               int32_t format) {
  for (int32_t index = 0; index < children_.Count(); ++index) {
    // Asked before each child, so a cancellation keeps what earlier children wrote. Without a
    // progress bar nothing is ever cancelled here.
    if (Cancelled(progress))
      return;
    ChildAt(index)->Write(writer, progress, counter, format);
  }
}

bool XiDbExportGroupImp::ReadGroupProperty(XiResNodeReader& reader, XiResVariableContextImp* context) {
  switch (reader.GetPropertyId()) {
  case kNameId: name_ = reader.GetName(); return true;
  case kTableId: ReadTable(reader, context); return true;
  case kViewId: ReadViewDefinition(reader); return true;
  default: break;
  }
  XiDbExportItem child;
  // False tells the caller that the property is neither a group property nor a child item.
  if (!MakeExportItem(child, reader, this, context))
    return false;
  AddChild(child);
  // Comes after AddChild: in a definition this call settles the references that were waiting for a
  // child of this name.
  ChildAdded(child);
  return true;
}

void XiDbExportGroupImp::ReadTable(XiResNodeReader& reader, XiResVariableContextImp* context) {
  const XiString name = reader.GetName();
  const XiDbDatabase database = GetDatabase();
  const XiDbTable table = LookupInDatabaseContext(context, name, database.Get());
  if (!table) {
    // An unknown table leaves the view and hasTable_ untouched, so an inherited view stays in use
    // and a later view definition is still accepted.
    ReportMessage(reader, kMsgNoTable, name.GetText());
    return;
  }
  const XiDbView view(new XiDbViewImp(*table));
  AttachToContext(view, GetContext());
  SetView(view);
  hasTable_ = 1;
}

void XiDbExportGroupImp::ReadViewDefinition(XiResNodeReader& reader) {
  if (hasTable_) {
    // Once a table is read, a view definition is refused and its properties are passed over. The
    // other way round is allowed: a table read after a view definition replaces its view.
    ReportMessage(reader, kMsgViewAfterTable);
    xidb::PassOver(reader);
    return;
  }
  const XiDbDatabase database = GetDatabase();
  XiDbView view = XiDbViewImp::CreateFromProperties(reader, GetContext(), database.Get());
  if (view && !view->GetRowGroup())
    view.Clear();
  // Stored even when empty: a definition that gave no usable view also removes the inherited one,
  // and a record left that way is reported at the end of its constructor.
  view_ = view;
  if (!view)
    return;
  AttachToContext(view, GetContext());
  // The definition is written as the records stood when the write began.
  view->SetUpdateLock(true);
  SetView(view);
}

// ---- records

XiDbExportRecordImp::XiDbExportRecordImp(XiResNodeReader& reader, XiDbExportGroupImp* parent,
                                         XiResVariableContextImp* context)
    : XiDbExportGroupImp(parent) {
  // The base constructor only copied the parent's view. Setting it again here gives this record
  // its own row group and filter for it.
  if (const XiDbView inherited = GetView())
    SetView(inherited);
  (void)xidb::ReadComposite(reader, [&] { return ReadGroupProperty(reader, context); });
  // Tested only after all properties are read, because the record's own table or view may come
  // late among them.
  if (!GetView())
    ReportMessage(reader, kMsgNoView);
}

XiDbExportItem XiDbExportRecordImp::Make(XiResNodeReader& reader, XiDbExportGroupImp* parent,
                                         XiResVariableContextImp* context) {
  return XiDbExportItem(new XiDbExportRecordImp(reader, parent, context));
}

XiResVariableContextImp* XiDbExportRecordImp::GetContext() {
  // Children evaluate against the row this record stands on. Until a row group exists, the
  // parent's context serves.
  if (rowGroup_)
    return &rowGroup_->GetContext();
  return XiDbExportGroupImp::GetContext();
}

void XiDbExportRecordImp::SetView(const XiDbView& given) {
  XiDbView view = given;
  const XiHandle<XiDbViewListImp> list = view ? GetViewList() : XiHandle<XiDbViewListImp>();
  // A view of the same name in the run's list takes the place of the given one, and only such a
  // listed view brings a filter with it.
  XiDbView listed = list ? list->FindByName(view->GetName()) : XiDbView();
  if (listed)
    view = listed;
  XiDbExportGroupImp::SetView(view);
  // SetView can run more than once, first for the inherited view and then for the record's own, so
  // nothing of the earlier view may remain.
  rowGroup_.Clear();
  filter_.Clear();
  hasFilter_ = 0;
  if (!view || !view->GetRowGroup())
    return;
  // The record walks a row group of its own, so that a view shared with
  // other groups or windows keeps its own current row.
  rowGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*view->GetRowGroup()));
  // The call names the base class on purpose: this class's GetContext would now return the new row
  // group's own context, which must not become its own parent.
  XiResVariableContextImp* outer = XiDbExportGroupImp::GetContext();
  if (outer && outer != &rowGroup_->GetContext())
    rowGroup_->GetContext().SetParent(XiResVariableContext(outer));
  if (listed && listed->GetFilter()) {
    // The filter is cloned because its variables are bound to this record's row group; rebinding
    // the view's own filter would make it follow this record.
    filter_ = listed->GetFilter()->Clone();
    filter_->RebindVariables(rowGroup_->GetContext());
    hasFilter_ = 1;
  }
}

bool XiDbExportRecordImp::MoveToMatchingRow(bool first) {
  const XiDbView view = GetView();
  if (!view || !rowGroup_)
    return false;
  bool moved = first ? view->First(rowGroup_) : view->Next(rowGroup_, rowGroup_);
  // A row whose filter gives null or false is skipped. With results true, false, null, true, the
  // first call stops on row 1, the next on row 4 and a third returns false, so the record counts 2
  // rows.
  while (moved && hasFilter_) {
    const XiValue matches = filter_->Evaluate(rowGroup_->GetContext());
    filter_->ReleaseValues();
    if (matches && !matches->IsNull() && matches.AsBool())
      return true;
    moved = view->Next(rowGroup_, rowGroup_);
  }
  return moved;
}

int32_t XiDbExportRecordImp::GetRecordCount() {
  const XiDbView view = GetView();
  if (!view)
    return 0;
  int32_t count = 0;
  if (hasFilter_) {
    for (bool found = MoveToMatchingRow(true); found; found = MoveToMatchingRow(false))
      ++count;
    return count;
  }
  // Such views give their own count. The walk below is reached only by an unlocked view, so
  // lifting the lock after it restores the state found here.
  if (view->IsUpdateLocked() || view->GetMaxRows() != 0 || view->HasAggregates())
    return view->GetRowCount();
  // A plain view is counted by one straight walk of its range: building its
  // cache of every record only to count them costs many times more.
  view->SetUpdateLock(true);
  // A separate row group does the walking, which leaves the record's own current row alone.
  XiDbRowGroup scratch;
  for (bool found = view->First(scratch); found; found = view->Next(scratch, scratch))
    ++count;
  view->SetUpdateLock(false);
  return count;
}

void XiDbExportRecordImp::Write(XiDbExportWriter& writer, XiDbProgressBarImp* progress, int32_t* counter,
                                int32_t format) {
  const XiDbView view = GetView();
  if (!view)
    return;
  view->Refresh();
  // Rows that only write values are read straight from the view's range, as
  // they stood when the write began; a nested record or a count may move the
  // same view, which needs the view's cache to find its place again.
  const bool wasLocked = view->IsUpdateLocked();
  // A lock that was already there, such as one set by ReadViewDefinition, is neither taken nor
  // lifted here.
  const bool straight = !wasLocked && WritesOnlyValues();
  if (straight)
    view->SetUpdateLock(true);
  if (MoveToMatchingRow(true) && !Cancelled(progress)) {
    do {
      if (progress) {
        ++*counter;
        progress->SetPosition(*counter);
      }
      // Children get no progress bar, so nested records neither advance it nor look for a
      // cancellation; that is asked between rows of this record. The maximum counts the same way:
      // 3 rows with 5 nested rows each give a maximum of 3 and positions 1, 2 and 3.
      XiDbExportGroupImp::Write(writer, nullptr, counter, format);
    } while (MoveToMatchingRow(false) && !Cancelled(progress));
  }
  if (straight)
    view->SetUpdateLock(false);
}

bool XiDbExportRecordImp::WritesOnlyValues() const {
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiDbExportItem& child = ChildAt(index);
    // Looking at direct children is enough, since anything nested deeper sits in a group, which
    // already answers false.
    if (child->IsKindOf(XiDbExportGroupImp::StaticClassId()) || child->IsKindOf(XiDbExportRecordCountImp::StaticClassId()))
      return false;
  }
  return true;
}

// ---- definitions

bool XiDbExportForwardRefImp::Resolve(const XiDbExportItem& child) {
  // Both name and class have to match; a child of the same name but another class leaves the
  // reference waiting.
  if (child->GetName().Compare(name_, 1) != 0 || !child->IsKindOf(classId_))
    return false;
  *target_ = child.Get();
  if (const XiDbView view = child->GetView())
    view->SetUpdateLock(false);
  return true;
}

XiDbExportDefinitionImp::XiDbExportDefinitionImp(XiResNodeReader& reader, XiDbExportGroupImp* parent,
                                                 XiResVariableContextImp* context)
    : XiDbExportGroupImp(parent) {
  (void)xidb::ReadComposite(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kFileNameId:
      fileName_.ReadFrom(reader);
      // A file name expression that cannot be bound is dropped, and GetFileName then returns an
      // empty name.
      if (fileName_.GetExpression() && (!GetContext() || !fileName_.Bind(*GetContext())))
        fileName_.SetExpression(XiExpr());
      return true;
    case kDescriptionId: description_ = reader.GetString(); return true;
    case kCheckId: {
      const XiDbExportItem check(new XiDbExportCheckImp(reader, this));
      AddChild(check);
      ChildAdded(check);
      return true;
    }
    default: return ReadGroupProperty(reader, context);
    }
  });
  // All children are known by now, so a reference still waiting has no match in this definition.
  for (const XiDbExportForwardRef& reference : pending_)
    ReportMessage(reader, kMsgUnresolved, reference->GetName().GetText());
  pending_.clear();
}

void XiDbExportDefinitionImp::AddForwardReference(XiDbExportItemImp** target, const XiString& name,
                                                  XiClassId classId) {
  // Children already read are searched first. Otherwise the reference waits, and target must stay
  // valid until the definition is read, because Resolve writes through it.
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiDbExportItem& child = ChildAt(index);
    if (child->GetName().Compare(name, 1) == 0 && child->IsKindOf(classId)) {
      *target = child.Get();
      return;
    }
  }
  pending_.push_back(XiDbExportForwardRef(new XiDbExportForwardRefImp(target, name, classId)));
}

void XiDbExportDefinitionImp::ChildAdded(const XiDbExportItem& child) {
  // Only the definition's own children are referred to.
  if (child->GetParent() != this)
    return;
  // One child can settle several references. Settled ones leave the list at once, so a later child
  // of the same name cannot replace their target.
  std::erase_if(pending_, [&](const XiDbExportForwardRef& reference) { return reference->Resolve(child); });
}

void XiDbExportDefinitionImp::Write(XiDbExportWriter& writer, XiDbProgressBarImp* progress, int32_t* counter,
                                    int32_t format) {
  *counter = 0;
  (void)Check(0);
  // Counting can walk whole views, so it is done only when there is a bar to show it.
  if (progress)
    progress->SetMaximum(GetRecordCount());
  XiDbExportGroupImp::Write(writer, progress, counter, format);
}

XiString XiDbExportDefinitionImp::GetFileName() {
  XiResVariableContextImp* context = GetContext();
  if (!fileName_.GetExpression() || !context)
    return XiString();
  const XiValue value = fileName_.Evaluate(*context, false);
  return value ? value.AsString() : XiString();
}

// A definition without a description is shown under its name.
XiString XiDbExportDefinitionImp::GetTitle() { return description_.IsEmpty() ? GetName() : description_; }
