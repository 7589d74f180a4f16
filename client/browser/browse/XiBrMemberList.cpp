/*
 * Lets the user move records between a source list and a list of chosen ones. The chosen records
 * are kept in a table of their own; a move inserts or deletes only there, and the source list
 * passes over the records it finds in it. ReadProperty sets up the tables, lists and buttons,
 * OnButton starts a move, and both lists are then brought up to date. The source list depends on
 * the chosen list's view: its navigation finds no row until SetChosenView has given it one.
 */
#include "client/browser/browse/XiBrMemberList.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/controls/XiBrButton.h"
#include "client/browser/lists/XiBrBrowseInternal.h"
#include "core/XiStringTableList.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbSortOrder.h"
#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResControls.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiBrSourceListImp)
XI_DEFINE_IDENTITY(XiBrMemberListImp)

namespace {

constexpr int32_t kMsgHeadingField = 3024;

// The class is checked before the cast, so a handle to another kind of object gives null just as
// an empty one does. The callers test for null and then leave out the steps that need the
// interface.
XiBrInterfaceImp* BrInterfaceOf(const XiHandle<XiImp>& itf) {
  return itf && itf->IsKindOf(XiBrInterfaceImp::StaticClassId()) ? static_cast<XiBrInterfaceImp*>(itf.Get())
                                                                   : nullptr;
}

//! The target's columns take the source's of the same place, as far as both have columns (the chosen
//! table's fields are the source table's, its sequence field last).
void CopyColumns(const XiDbRowImp& source, XiDbRowImp& target) {
  // The shorter row sets the limit. With three source fields and a chosen table of four, columns 0
  // to 2 are copied and the sequence in column 3 is left alone; the same holds when copying back.
  for (int32_t column = 0; column < std::min(target.GetColumnCount(), source.GetColumnCount()); ++column)
    target.ColumnAt(column)->GetValue()->CopyFrom(*source.ColumnAt(column)->GetValue());
}

//! The first index's fields of the table's record of the main row: found, the record into found.
bool HoldsRecordOf(XiDbTableImp& table, const XiDbRowImp& row, XiDbRowImp& found) {
  // A table without an index has nothing to look up by, so no record counts as held in it.
  if (table.GetIndexCount() == 0)
    return false;
  const XiDbRow key = XiDbRowImp::MakeForTable(table);
  CopyColumns(row, *key);
  return table.ReadByKey(*table.IndexAt(0), *key, found, false);
}

//! A new position of the list's view; empty without a view.
XiDbRowGroup CopyOfGroup(const XiBrListImp& list) {
  const XiDbRowGroup group = list.GetRowGroup();
  return group ? XiDbRowGroup(new XiDbRowGroupImp(*group)) : XiDbRowGroup();
}

//! Begins a transaction on the table's database, when it has one; whether one was begun.
bool BeginOn(XiDbTableImp& table) { return table.GetDatabase() && table.GetDatabase()->BeginTransaction(false); }

} // namespace

// ---- the source list

XiControl& XiBrSourceListImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& itf,
                                   const XiDbTable& source) {
  auto* made = new XiBrSourceListImp(itf);
  if (source)
    made->SetView(XiDbView(new XiDbViewImp(*source)), reader.GetOrigin());
  MakeReading(result, reader, made, itf, OwnPropertyReader());
  if (const XiDbRowGroup group = made->GetRowGroup()) {
    XiString heading;
    // The list is ordered by its heading column where the group has one; otherwise the view's
    // order is not touched.
    if (const XiDbArrayPosition position = group->ResolveColumnName(GetString(heading, kMsgHeadingField), false, XiError())) {
      const XiDbSortOrder order(new XiDbSortOrderImp());
      order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(position, false)));
      made->GetView()->SetSortOrder(order);
    }
  }
  return result;
}

// A record is acceptable when the chosen table does not hold it yet. Without a chosen table to
// compare with, or without a main row, it is accepted.
bool XiBrSourceListImp::IsAcceptable(const XiDbRowGroupImp& position) const {
  XiDbTableImp* chosen = chosenView_ && chosenView_->GetRowGroup() ? chosenView_->GetRowGroup()->GetMainTable() : nullptr;
  const XiDbRow main = position.GetMainRow();
  if (!chosen || !main)
    return true;
  // Only a place for ReadByKey to write to; the answer is all that is used.
  const XiDbRow found = XiDbRowImp::MakeForTable(*chosen);
  return !HoldsRecordOf(*chosen, *main, *found);
}

// Moves the position on in the given direction until it stands on a record that is not chosen; one
// that already does is not moved. On false the position may still stand on a chosen record, so
// callers must go by the result and not by the position.
bool XiBrSourceListImp::Skip(XiDbRowGroup& position, bool forward) const {
  if (!GetView() || !chosenView_ || !position)
    return false;
  while (!IsAcceptable(*position)) {
    XiDbRowGroup step = CopyOfGroup(*this);
    if (!(forward ? GetView()->Next(position, step) : GetView()->Previous(position, step)))
      return false;
    position = step;
  }
  return true;
}

bool XiBrSourceListImp::SkipChosenForward(XiDbRowGroup& position) const { return Skip(position, true); }

bool XiBrSourceListImp::SkipChosenBackward(XiDbRowGroup& position) const { return Skip(position, false); }

bool XiBrSourceListImp::FirstPosition(XiDbRowGroup& out) const {
  if (!GetView())
    return false;
  if (!out)
    out = CopyOfGroup(*this);
  return GetView()->First(out) && SkipChosenForward(out);
}

bool XiBrSourceListImp::LastPosition(XiDbRowGroup& out) const {
  if (!GetView())
    return false;
  if (!out)
    out = CopyOfGroup(*this);
  return GetView()->Last(out) && SkipChosenBackward(out);
}

bool XiBrSourceListImp::NextPosition(const XiDbRowGroup& position, XiDbRowGroup& out) const {
  if (!GetView() || !position)
    return false;
  if (!out)
    out = CopyOfGroup(*this);
  // With records 1 to 4 of which 2 and 3 are chosen, Next from 1 lands on 2 and the skip carries
  // it on to 4.
  return GetView()->Next(position, out) && SkipChosenForward(out);
}

bool XiBrSourceListImp::PreviousPosition(const XiDbRowGroup& position, XiDbRowGroup& out) const {
  if (!GetView() || !position)
    return false;
  if (!out)
    out = CopyOfGroup(*this);
  return GetView()->Previous(position, out) && SkipChosenBackward(out);
}

// Tells whether the position remembered by PositionAt can still be used. Both row counts must be
// what they were then, as an added or removed record shifts the indexes, and the remembered record
// itself must not have been chosen since.
bool XiBrSourceListImp::WalkHolds() const {
  return walk_.index >= 0 && walk_.position && GetView() && chosenView_ &&
         walk_.viewRows == GetView()->GetRowCount() && walk_.chosenRows == chosenView_->GetRowCount() &&
         IsAcceptable(*walk_.position);
}

bool XiBrSourceListImp::PositionAt(int32_t index, XiDbRowGroup& out) const {
  int32_t at = 0;
  // Walking on from the remembered place saves steps when rows are asked for in rising order:
  // after index 40, index 42 takes two steps, while index 39 starts again from the first row. The
  // position is copied, so that a caller moving its own does not move the remembered one.
  if (WalkHolds() && walk_.index <= index) {
    out = XiDbRowGroup(new XiDbRowGroupImp(*walk_.position));
    at = walk_.index;
  } else if (!FirstPosition(out)) {
    return false;
  }
  for (; at < index; ++at) {
    XiDbRowGroup next;
    if (!NextPosition(out, next))
      return false;
    out = next;
  }
  // Both views exist at this point, since WalkHolds and FirstPosition each fail without them.
  walk_ = Walk{index, XiDbRowGroup(new XiDbRowGroupImp(*out)), GetView()->GetRowCount(), chosenView_->GetRowCount()};
  return true;
}

// The remembered walk is dropped before the base class refreshes, so that a row asked for during
// the refresh is not reached from an old position. Equal row counts alone would not show that the
// order had changed.
void XiBrSourceListImp::Refresh() {
  walk_ = Walk();
  XiBrListImp::Refresh();
}

// Takes the difference of the counts and reads no record: 10 source rows with 3 chosen give 7.
// This relies on the chosen records being among the source view's rows; the lower bound keeps the
// count from going negative.
int32_t XiBrSourceListImp::RowCount() const {
  if (!GetView() || !chosenView_)
    return 0; // without a chosen list the navigation finds no row either
  return std::max(0, GetView()->GetRowCount() - chosenView_->GetRowCount());
}

// Counts unchosen records from the first one until the primary key fields match, so the cost grows
// with the index. Without a position, a primary key or a first row the result is 0, and when the
// walk ends without a match it is the index of the last row.
int32_t XiBrSourceListImp::IndexOfPosition(const XiDbRowGroup& position) const {
  const XiDbTable main = GetMainTable();
  const XiDbKey key = main ? main->GetPrimaryKey() : XiDbKey();
  XiDbRowGroup walk;
  if (!position || !key || !FirstPosition(walk))
    return 0;
  int32_t index = 0;
  for (;;) {
    if (walk->GetMainRow()->CompareBySortOrder(key->GetFields(), *position->GetMainRow()) == 0)
      return index;
    XiDbRowGroup next;
    if (!NextPosition(walk, next))
      return index;
    walk = next;
    ++index;
  }
}

// ---- the member list

void XiBrMemberListImp::Register(int32_t typeId) { RegisterResClassFactory(typeId, &Make); }

XiControl& XiBrMemberListImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                   const XiHandle<XiImp>& itf) {
  return MakeResRead(result, reader, new XiBrMemberListImp(),
                     [&](XiBrMemberListImp& list) { return list.ReadProperty(reader, itf); });
}

// The table has to be read before the lists that show it: the chosen list is refused without one.
// The two lists may come in either order, as whichever is read second connects the source list to
// the chosen view.
bool XiBrMemberListImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  XiBrInterfaceImp* bri = BrInterfaceOf(itf);
  switch (reader.GetPropertyId()) {
  case kTableId: {
    // The global scope's table, else the table the window's context knows by the name ("Db.Table" too).
    const XiString name = reader.GetName();
    const XiDbDatabase& global = GetGlobalScopeHandle();
    XiDbTable source = global ? global->FindTable(name) : XiDbTable();
    if (!source && bri)
      source = XiBrContextImp::ResolveDottedName(&bri->GetContext(), name, nullptr);
    if (!source) {
      (void)reader.ReportInvalidValue();
      // True although the name was not found: the property itself was recognised and its error has
      // been reported, while false is for unknown properties.
      return true;
    }
    SetTables(source, MakeMemoryCopy(*source, source->GetName(), nullptr), itf);
    return true;
  }
  case kSourceListId: {
    XiControl made;
    (void)XiBrSourceListImp::Make(made, reader, itf, sourceTable_);
    sourceList_ = static_cast<XiBrSourceListImp*>(made.Get());
    if (bri)
      bri->AddChild(made);
    if (chosenList_)
      sourceList_->SetChosenView(chosenList_->GetView());
    return true;
  }
  case kChosenListId: MakeChosenList(reader, itf); return true;
  case kAddButtonId: addButton_ = MakeButton(reader, itf).Get(); return true;
  case kRemoveButtonId: removeButton_ = MakeButton(reader, itf).Get(); return true;
  case kSequenceId:
    sequenceFieldName_ = reader.GetName();
    AddSequenceField();
    return true;
  default: return false;
  }
}

void XiBrMemberListImp::SetTables(const XiDbTable& source, const XiDbTable& chosen, const XiHandle<XiImp>& itf) {
  sourceTable_ = source;
  chosenTable_ = chosen;
  // The handle returned by AddTable replaces the one passed in, so that later steps work on the
  // table the interface gave back.
  if (XiBrInterfaceImp* bri = BrInterfaceOf(itf))
    chosenTable_ = bri->AddTable(chosenTable_);
  AddSequenceField();
}

// Called both when the tables are set and when the sequence name is read, and does nothing until
// both are known, so these two may come in either order. An existing field of the name prevents a
// second one. Other methods take the sequence to be the table's last field.
void XiBrMemberListImp::AddSequenceField() {
  if (sequenceFieldName_.IsEmpty() || !chosenTable_ || chosenTable_->FindField(sequenceFieldName_))
    return;
  const XiDbDomain type(new XiDbDomainImp(XiString(), true));
  type->SetTypeCode(XiTypeCode::ShortInt);
  (void)chosenTable_->AddField(XiDbField(new XiDbFieldImp(sequenceFieldName_, XiValueType(type.Get()))), true);
}

void XiBrMemberListImp::MakeChosenList(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  if (!chosenTable_) {
    (void)reader.ReportInvalidValue(); // no table to show: the list element is passed over
    return;
  }
  auto* list = new XiBrListImp(itf);
  list->SetView(XiDbView(new XiDbViewImp(*chosenTable_)), reader.GetOrigin());
  XiControl made;
  (void)XiBrListImp::MakeReading(made, reader, list, itf, XiBrListImp::OwnPropertyReader());
  chosenList_ = list;
  if (XiBrInterfaceImp* bri = BrInterfaceOf(itf))
    bri->AddChild(made);
  if (sourceList_)
    sourceList_->SetChosenView(chosenList_->GetView());
  // The sequence order is set only here, so the sequence name has to be read before the chosen
  // list for its view to be sorted by it. The order column is given as row 0 and the last field of
  // the table.
  if (!sequenceFieldName_.IsEmpty() && chosenList_->GetView()) {
    const XiDbSortOrder order(new XiDbSortOrderImp());
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, chosenTable_->GetFieldCount() - 1, false)));
    chosenList_->GetView()->SetSortOrder(order);
  }
}

XiControl XiBrMemberListImp::MakeButton(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  XiControl button;
  (void)XiBrButtonImp::Make(button, reader, itf, itf);
  if (!button)
    return button;
  button->SetOwner(XiControl(this));
  if (XiBrInterfaceImp* bri = BrInterfaceOf(itf))
    bri->AddChild(button);
  return button;
}

// The control is tested first because a button that was not read is null, and an empty control
// would otherwise match it.
void XiBrMemberListImp::OnButton(const XiControl& control) {
  if (control && control.Get() == addButton_)
    AddCurrent();
  else if (control && control.Get() == removeButton_)
    RemoveCurrent();
}

// Parts that the node did not define are null and are passed over.
void XiBrMemberListImp::SetVisible(bool visible) {
  for (XiControlImp* part : {addButton_, removeButton_, static_cast<XiControlImp*>(sourceList_),
                             static_cast<XiControlImp*>(chosenList_)})
    if (part)
      part->SetShown(visible);
}

// One more than the sequence of the last record in the chosen view, or 1 when there is none. Gaps
// left by removed records are not filled: 1, 2, 5 gives 6. The chosen list and table must exist,
// which AddCurrent checks before calling.
int32_t XiBrMemberListImp::NextSequence() const {
  XiDbRowGroup last = CopyOfGroup(*chosenList_);
  if (!last || !chosenList_->GetView()->Last(last))
    return 1;
  // A view made before the field was added has no column of it: the stored record has.
  const int32_t field = chosenTable_->GetFieldCount() - 1;
  const XiDbRow record = XiDbRowImp::MakeForTable(*chosenTable_);
  if (!HoldsRecordOf(*chosenTable_, *last->GetMainRow(), *record))
    return 1;
  return record->ColumnAt(field)->GetValue().AsLong() + 1;
}

void XiBrMemberListImp::AddCurrent() {
  if (!chosenTable_ || !sourceTable_ || !sourceList_ || !chosenList_)
    return;
  XiBrListRow* current = sourceList_->GetCurrentRecord();
  if (!current || !current->position || !current->position->GetMainRow())
    return;
  // The row number is taken before the insert, because afterwards the record counts as chosen and
  // the source list's navigation passes over it.
  const int32_t shownAt = sourceList_->RowNumberOfRecord(current);
  const XiDbRow record = XiDbRowImp::MakeForTable(*chosenTable_);
  CopyColumns(*current->position->GetMainRow(), *record);
  if (!sequenceFieldName_.IsEmpty()) {
    const int32_t sequence = NextSequence();
    // The value is made as a short to match the ShortInt type that the sequence field was given.
    record->ColumnAt(chosenTable_->GetFieldCount() - 1)->GetValue()->CopyFrom(
        *XiValue::InitFromShort(static_cast<int16_t>(sequence)));
  }
  // Remembered so that the commit below runs only for a transaction begun here.
  const bool began = BeginOn(*chosenTable_);
  if (!chosenTable_->InsertRow(*record, true))
    ReportTableError(chosenTable_.Get());
  if (began)
    (void)chosenTable_->GetDatabase()->CommitTransaction(true);
  chosenList_->RefreshData();
  if (shownAt >= 0)
    sourceList_->RemoveVisibleRecord(shownAt); // the moved record leaves the source list's display
}

void XiBrMemberListImp::RemoveCurrent() {
  if (!sourceTable_ || !chosenTable_ || !chosenList_)
    return;
  const XiBrListRow* current = chosenList_->GetCurrentRecord();
  if (!current || !current->position || !current->position->GetMainRow())
    return;
  // The stored record is read into a row of the chosen table's full layout and that row is
  // deleted. It is needed again after the delete, to show the record in the source list.
  const XiDbRow found = XiDbRowImp::MakeForTable(*chosenTable_);
  if (!HoldsRecordOf(*chosenTable_, *current->position->GetMainRow(), *found))
    return;
  const bool began = BeginOn(*chosenTable_);
  if (!chosenTable_->DeleteRow(*found, XiHandleBase()))
    ReportTableError(chosenTable_.Get());
  if (began)
    (void)chosenTable_->GetDatabase()->CommitTransaction(true);
  chosenList_->RefreshData();
  if (!sourceList_)
    return;
  // The row has the source table's layout, so the copy leaves the additional sequence value
  // behind.
  const XiDbRow record = XiDbRowImp::MakeForTable(*sourceTable_);
  CopyColumns(*found, *record);
  sourceList_->AppendInsertedRow(*record); // the record shows in the source list again
}
