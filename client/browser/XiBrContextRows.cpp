// Rows of a browser context: row entries added for row groups, access rows,
// whole tables and row elements of a window's resource, their views and
// master rows bound once the window is built, the records they show re-read
// when their table changes, and rows copied into other scopes and written
// into messages. Every access row of a row is also a variable of the scope
// named after it, whose value is the row's object.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrCalculatedViewClient.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrScope.h"
#include "core/XiStringTableList.h"
#include "database/access/XiDbExpressionAccessRow.h"
#include "database/access/XiDbSearchAccessRow.h"
#include "database/model/XiDbColumn.h"
#include "script/XiResScriptVariable.h"
#include "script/actions/XiResActionGroup.h"

XI_DEFINE_IDENTITY(XiBrCalculatedViewClientImp)

namespace {

// Property ids of a row element.
constexpr int32_t kRowNameId = 2011;
constexpr int32_t kRowTableId = 2033;
constexpr int32_t kRowViewId = 3152;
constexpr int32_t kRowClearOnVanishId = 2194;
constexpr int32_t kRowSearchId = 2200;
constexpr int32_t kRowChangeActionId = 3918;
constexpr int32_t kRowJoinedId = 2130;
// Messages of row elements.
constexpr int32_t kMsgNoTable = 2007;        //!< %s: the table's name
constexpr int32_t kMsgViewAfterRow = 2119;
constexpr int32_t kMsgFlagWithoutRow = 3078;
constexpr int32_t kMsgSearchWithoutRow = 2140;
constexpr int32_t kMsgJoinedAfterView = 3235;
constexpr int32_t kMsgCalculatedWithoutView = 3053;
// Elements of the state a context writes.
constexpr int32_t kRowElement = 3148;
constexpr int32_t kColumnElement = 3002;
constexpr int32_t kNameProperty = 1004;
constexpr int32_t kValueProperty = 1028;
constexpr int32_t kCodeDefinition = 101;

XiString Text(int32_t id, const char* argument = nullptr) {
  XiString text;
  return argument ? GetString(text, id, argument) : GetString(text, id);
}

// The access row must have a record, since GetRow() is dereferenced without a test; both callers
// check it first.
XiResVariable RowVariable(const XiDbAccessRowImp& accessRow) {
  return XiResVariable(new XiResScriptVariableImp(accessRow.GetName(), accessRow.GetRow()->GetRowObject()));
}

} // namespace

// Appends one entry, then gives each access row of the group its variable, its saved row and its
// registrations on the table. With a null owner the tables get no watch, and with an empty sink a
// refused name goes unreported.
void XiBrContextImp::DeclareVariable(const XiDbRowGroup& group, const XiDbView& view, XiImp* owner,
                                     const XiError& sink, const XiResAction& changeAction) {
  // Appended before the group is tested, so an entry exists even for an empty group.
  // DeclareOwnerBoundRow relies on this when it takes rows_.back().
  rows_.push_back(std::make_unique<XiBrContextRow>(group, view, false, XiDbClient(), changeAction));
  if (!group)
    return;
  for (int32_t index = 0; index < group->AccessRowCount(); ++index) {
    XiDbAccessRowImp& accessRow = *group->AccessRowAt(index);
    // A refused name does not stop the loop: the access row stays in the group and is still
    // watched, while the name keeps leading to the earlier variable.
    if (accessRow.GetRow() && !AddVariable(RowVariable(accessRow)) && sink)
      (void)sink->Report(kCodeDefinition, Text(kMsgVariableTaken, accessRow.GetName().GetText()));
    if (!accessRow.GetTable())
      continue;
    // The saved row must exist before the steps below, because both the owner's watch and the
    // expression row's client are registered with it.
    if (!accessRow.GetSavedRow())
      accessRow.EnsureSavedRow();
    if (owner)
      accessRow.GetTable()->WatchRow(owner, accessRow.GetSavedRow());
    // The class test is what permits the static_cast. An expression row gets its client even when
    // there is no owner.
    if (accessRow.IsKindOf(XiDbExpressionAccessRowImp::StaticClassId()))
      WatchExpressionRow(static_cast<XiDbExpressionAccessRowImp&>(accessRow));
  }
}

void XiBrContextImp::DeclareOwnerBoundRow(const XiDbRowGroup& group, const XiDbView& view, const XiError& sink) {
  DeclareVariable(group, view, nullptr, sink, XiResAction());
  // BindRows then leaves out the Bind of this entry's view, but still binds the row group and
  // looks for the view's master row.
  rows_.back()->ownerBinds = 1;
}

void XiBrContextImp::WatchExpressionRow(XiDbExpressionAccessRowImp& row) {
  if (row.GetClient())
    return; // watched already: a second client would read the row twice per change
  // The same client goes to the row and to the table: the row's copy is what the test above finds
  // on a second call, the table's is what receives the changes.
  const XiDbClient client(new XiDbExpressionAccessRowClientImp(&row));
  row.SetClient(client);
  // Every insert, update, delete and refresh of the table makes the row read
  // again; the registration goes when the row leaves its table or dies.
  row.GetTable()->AddClient(client, row.GetSavedRow(), XiExpr(), kExpressionRowChanges);
}

// Wraps a single access row in a group of its own, for table rows and calculated rows. Unlike
// DeclareVariable it neither reports a taken name nor watches the table, so a caller that needs a
// watch sets it up itself.
void XiBrContextImp::AddAccessRowEntry(const XiDbAccessRow& accessRow, const XiDbView& view, bool calculated,
                                       const XiDbClient& client) {
  const XiDbRowGroup group(new XiDbRowGroupImp(accessRow));
  rows_.push_back(std::make_unique<XiBrContextRow>(group, view, calculated, client, XiResAction()));
  if (accessRow && accessRow->GetRow())
    (void)AddVariable(RowVariable(*accessRow)); // a taken name keeps its variable
}

void XiBrContextImp::AddTableRow(XiDbTableImp* table, XiImp* owner) {
  if (!table)
    return;
  const XiDbAccessRow accessRow(new XiDbAccessRowImp(table->GetName(), table));
  // Creates the saved row that WatchRow is given below.
  accessRow->EnsureSavedRow();
  AddAccessRowEntry(accessRow, XiDbView(), false, XiDbClient());
  if (owner)
    table->WatchRow(owner, accessRow->GetSavedRow());
}

// These entries have no row group and are kept in views_, so the loops over rows_ that search for
// records or names do not meet them.
void XiBrContextImp::AddViewEntry(const XiDbView& view) {
  views_.push_back(std::make_unique<XiBrContextRow>(XiDbRowGroup(), view, false, XiDbClient(), XiResAction()));
}

// Handles the properties in the order they arrive, and that order matters: a name counts only
// before the table or view, while the flag and the search need a group that already exists. With
// the name "Order" before the table "Orders" the access row is called "Order"; with the table
// first it is called "Orders", because the group is built at once. The row is declared after the
// last property, when the group is complete.
void XiBrContextImp::ReadRowDefinition(XiResNodeReader& reader, XiImp* owner) {
  if (!reader.ExpectComposite())
    return;
  XiString name;
  XiDbRowGroup group;
  XiDbView view;
  XiResActionGroup changeAction;
  const XiResVariableContext self(this);
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kRowNameId: name = reader.GetName(); break;
    case kRowTableId: {
      const XiString tableName = reader.GetName();
      const XiDbTable table = FindTable(tableName, GetGlobalScopeHandle().Get());
      if (!table) {
        (void)reader.ReportError(Text(kMsgNoTable, tableName.GetText()));
        // The group stays as it was, so if nothing else supplies one, the element declares no row.
        break;
      }
      if (name.IsEmpty())
        name = table->GetName();
      group = XiDbRowGroup(new XiDbRowGroupImp(XiDbAccessRow(new XiDbAccessRowImp(name, table.Get()))));
      break;
    }
    case kRowViewId:
      // Table and view are alternative sources of the group, so a view is refused once a group
      // exists. Its element is skipped as a whole to let the loop go on with the next property.
      if (group) {
        (void)reader.ReportError(Text(kMsgViewAfterRow));
        xibrscope::SkipElement(reader);
        break;
      }
      view = XiDbViewImp::CreateFromProperties(reader, this, GetGlobalScopeHandle().Get());
      if (view && !name.IsEmpty())
        view->SetName(name);
      // The entry gets a group object of its own, constructed from the view's group, so rows
      // joined later by a search are added to this group object and not to the view's.
      if (view && view->GetRowGroup())
        group = XiDbRowGroup(new XiDbRowGroupImp(*view->GetRowGroup()));
      break;
    case kRowClearOnVanishId: {
      // Read before the group is tested, so the value has been taken from the reader in the error
      // case too.
      const bool flag = reader.GetBool();
      if (group && group->AccessRowCount() > 0)
        group->AccessRowAt(0)->SetClearOnVanish(flag);
      else
        (void)reader.ReportError(Text(kMsgFlagWithoutRow));
      break;
    }
    case kRowSearchId: {
      if (!group || group->AccessRowCount() == 0) {
        (void)reader.ReportError(Text(kMsgSearchWithoutRow));
        xibrscope::SkipElement(reader);
        break;
      }
      // Collects the reason for a refused join, so that it can be passed on through the reader
      // like the other errors of this element.
      const XiError errors(new XiErrorImp());
      const XiDbAccessRow search(new XiDbSearchAccessRowImp(group->AccessRowAt(0), reader, this));
      // A search whose table was not found has been reported: a row without
      // table or record is not joined.
      if (search->GetTable() && !group->AddAccessRow(search, errors) && errors->HasError())
        (void)reader.ReportError(errors->GetMessage());
      break;
    }
    case kRowChangeActionId: XiResActionGroup::Create(changeAction, reader, self); break;
    // A joined row is read relative to the group's first access row, so the table has to come
    // before it. It is refused after a view, whose own group already fixes the rows.
    case kRowJoinedId:
      if (view) {
        (void)reader.ReportError(Text(kMsgJoinedAfterView));
        xibrscope::SkipElement(reader);
        break;
      }
      if (group && group->AccessRowCount() > 0) {
        group->ReadAccessRow(reader, group->AccessRowAt(0), this);
      } else {
        // Without a main row the element is still read, into a group that is dropped at the end of
        // this block, so the reader moves past it and the content is processed as usual.
        const XiDbRowGroup discarded(new XiDbRowGroupImp());
        discarded->ReadAccessRow(reader, XiDbAccessRow(), this);
      }
      break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  // No table and no view with a group means there is no record to declare; a change action read
  // above is dropped with it.
  if (!group)
    return;
  const XiError errors(new XiErrorImp());
  DeclareVariable(group, view, owner, errors, changeAction);
  if (errors->HasError())
    (void)reader.ReportError(errors->GetMessage());
}

// Builds a row whose record comes from a view: the access row takes the view's name and is made
// from the first row of the view's group. BindRows later finds the group again by that name to
// fill it.
void XiBrContextImp::ReadCalculatedRow(XiResNodeReader& reader, XiImp* owner) {
  XiDbView view;
  if (reader.ExpectComposite()) {
    while (reader.Next()) {
      if (reader.GetPropertyId() == kRowViewId)
        view = XiDbViewImp::CreateFromProperties(reader, this, GetGlobalScopeHandle().Get()); // a later one replaces it
      else
        (void)reader.ReportUnexpectedProperty();
    }
  }
  // Also reached when the element is not composite, since the view is then still empty.
  if (!view) {
    (void)reader.ReportError(Text(kMsgCalculatedWithoutView));
    return;
  }
  const XiDbRowGroup group = view->GetRowGroup();
  // Everything dereferenced below is tested here; a view without main table, access row or record
  // gets no entry.
  if (!group || !group->GetMainTable() || group->AccessRowCount() == 0 || !group->AccessRowAt(0)->GetRow())
    return;
  const XiDbAccessRow accessRow(new XiDbAccessRowImp(view->GetName(), *group->AccessRowAt(0)->GetRow()));
  // One client is registered on the view and also kept in the entry, because RemoveRow needs that
  // same object to take it off the view again.
  const XiDbClient client(new XiBrCalculatedViewClientImp(owner, accessRow, view.Get()));
  view->AddClient(client);
  AddAccessRowEntry(accessRow, view, true, client);
}

// Replaces or clears the view of the first row whose main access row has the name. An empty name
// matches the first row whatever it is called, and an unknown name changes nothing.
void XiBrContextImp::SetRowView(const XiString& name, const XiDbView& definition) {
  XiBrContextRow* entry = nullptr;
  for (const auto& row : rows_) {
    if (name.IsEmpty() || row->MainName() == name) {
      entry = row.get();
      break;
    }
  }
  if (!entry)
    return;
  if (!definition) {
    entry->view.Clear();
    return;
  }
  // Naming and binding are done on a clone, so the definition can be handed in repeatedly, as a
  // copy item does on each run. If cloning fails, the entry keeps the view it had.
  const XiDbView view = definition->Clone(XiString(), XiString());
  if (!view)
    return;
  view->SetName(name);
  (void)view->Bind(XiResVariableContext(this));
  entry->view = view;
}

// Finds the entry by the address of its group, not by name or content, and removes the first
// match. A null group matches an entry that has none; the owner's watches are then left alone.
bool XiBrContextImp::RemoveRow(const XiDbRowGroupImp* group, XiImp* owner) {
  for (auto row = rows_.begin(); row != rows_.end(); ++row) {
    if ((*row)->rowGroup.Get() != group)
      continue;
    if (owner && group) {
      for (int32_t index = 0; index < group->AccessRowCount(); ++index) {
        if (XiDbTableImp* table = group->AccessRowAt(index)->GetTable())
          table->UnwatchRows(owner);
      }
    }
    // Must come before the erase: the entry's destructor lets go of its handles but does not take
    // the client off the view.
    if ((*row)->view && (*row)->client)
      (*row)->view->RemoveClient((*row)->client.Get());
    // Erasing invalidates the iterator, so the function returns at once instead of continuing the
    // loop.
    rows_.erase(row);
    return true;
  }
  return false;
}

// Compares addresses, not contents: a different value object that also holds 5 is not found, even
// if some cell shows 5. Rows without a group or a record are passed over by the loop conditions.
bool XiBrContextImp::HoldsValue(const XiValueImp& value) const {
  for (const auto& row : rows_) {
    for (int32_t index = 0; row->rowGroup && index < row->rowGroup->AccessRowCount(); ++index) {
      const XiDbRow& current = row->rowGroup->AccessRowAt(index)->GetRow();
      for (int32_t column = 0; current && column < current->GetColumnCount(); ++column) {
        if (current->ColumnAt(column)->GetValue().Get() == &value)
          return true;
      }
    }
  }
  return false;
}

// Ends the owner's watches on the tables but keeps the entries, their records and the clients of
// views and expression rows.
void XiBrContextImp::UnwatchRows(const XiImp* owner) {
  for (const auto& row : rows_) {
    for (int32_t index = 0; row->rowGroup && index < row->rowGroup->AccessRowCount(); ++index) {
      if (XiDbTableImp* table = row->rowGroup->AccessRowAt(index)->GetTable())
        table->UnwatchRows(owner);
    }
  }
}

// Works in a fixed order: the context's views first, then for each row the change action, the
// view, the row group, the view's master row, and last the first read of a calculated row. Results
// of the Bind calls are ignored, so one failing view does not keep the others from being bound.
void XiBrContextImp::BindRows() {
  const XiResVariableContext self(this);
  for (XiTypedArrayIter<XiDbView> views = GetViewIterator(); views.IsValid(); views.Next())
    (void)(*views.CurrentSlot())->Bind(self);
  for (const auto& row : rows_) {
    row->Bind(*this);
    if (row->view && !row->ownerBinds)
      (void)row->view->Bind(self);
    if (row->rowGroup)
      row->rowGroup->Bind(self);
    if (row->view) {
      const XiDbTable master = row->view->GetMasterTable();
      // The master is looked up by its table's name among the access rows, first here and then in
      // each enclosing browser context, so the innermost match wins. For a master table
      // "Customer", a row "Customer" of this context hides one of an outer context.
      if (master && !master->GetName().IsEmpty()) {
        XiDbAccessRow found;
        for (XiBrContextImp* context = this; context && !found; context = context->EnclosingBrowserContext())
          found = context->FindFieldByName(master->GetName());
        XiString text;
        XiBrApplication* application = XiBrApplication::Instance();
        if (!found) {
          // A view that already has a master row keeps it without a message; the error is for one
          // that would be left with none.
          if (!row->view->GetMasterRow() && application)
            (void)application->ReportError(kCodeDefinition, Text(kMsgNoMasterRow, master->GetName().GetText()));
        } else if (!found->GetTable() || found->GetTable()->GetName() != master->GetName()) {
          if (application)
            (void)application->ReportError(kCodeDefinition, GetString(text, kMsgMasterMismatch,
                                                                      master->GetName().GetText(),
                                                                      master->GetName().GetText()));
        } else {
          // Reached only when the access row found also stands on a table of the master's name. A
          // row that merely has the name was reported above and is not used.
          row->view->SetMaster(found->GetRow());
        }
      }
    }
    if (row->calculated && row->view) {
      // A calculated row bears its view's name, which is how its group is found here. This comes
      // after the master row is set. If the view has no first record, the main row is cleared, so
      // no earlier values stay in it.
      XiDbRowGroup target = FindRowGroupByName(row->view->GetName());
      if (target && !row->view->First(target) && target->AccessRowCount() > 0 && target->GetMainRow())
        target->GetMainRow()->Clear();
    }
  }
}

// Returns false when some row showing the record could be neither read again nor cleared; true
// also covers the case that no row shows it. Without a table or a primary key there is nothing to
// compare by, so all rows are passed over.
bool XiBrContextImp::OnRecordChanged(const XiDbTableImp* table, const XiDbRowImp& keyRow) {
  bool result = true;
  const XiDbKey key = table ? table->GetPrimaryKey() : XiDbKey();
  for (const auto& row : rows_) {
    if (row->calculated || !row->rowGroup || !key)
      continue;
    for (int32_t index = 0; index < row->rowGroup->AccessRowCount(); ++index) {
      XiDbAccessRowImp& accessRow = *row->rowGroup->AccessRowAt(index);
      // The comparison uses the saved row, not the shown one, so an edited key does not hide the
      // match: with 7 saved and 8 typed in, a change of record 7 still reaches this row.
      if (accessRow.GetTable() != table || !accessRow.GetSavedRow() ||
          accessRow.GetSavedRow()->CompareBySortOrder(key->GetFields(), keyRow) != 0)
        continue;
      // A view that cannot read the record again (its order is not the key's)
      // or finds it gone leaves the row as without a view.
      if (row->view && row->view->RereadCurrent(*row->rowGroup)) {
        // Saved right after the read, so the originals are those of the record as it now stands.
        row->rowGroup->SaveOriginalValues();
        continue;
      }
      // Both the shown and the saved row are cleared; a saved row that kept the old key would
      // match the vanished record again at the next change.
      if (accessRow.GetClearOnVanish()) {
        if (accessRow.GetRow())
          accessRow.GetRow()->Clear();
        accessRow.GetSavedRow()->Clear();
      } else {
        // The loops go on, so the remaining rows are still refreshed; a later success does not
        // turn the result back to true.
        result = false;
      }
    }
  }
  return result;
}

// Goes through the variables rather than the rows and treats one as a row when a row's main access
// row has its name. Such a row is declared anew in the target.
void XiBrContextImp::CopyInto(XiResVariableContextImp& target) const {
  const XiBrContext browserTarget = FromContext(&target);
  for (int32_t index = 0; index < GetVariableCount(); ++index) {
    const XiResVariable variable = GetVariableAt(index);
    const XiBrContextRow* row = nullptr;
    for (const auto& candidate : rows_) {
      if (candidate->rowGroup && candidate->MainName() == variable->GetName()) {
        row = candidate.get();
        break;
      }
    }
    // FromContext must give back the target itself, otherwise the row would be declared in a
    // different scope. The copy gets a group object of its own but no view, owner or change
    // action.
    if (row && browserTarget.Get() == &target) {
      browserTarget->DeclareVariable(XiDbRowGroup(new XiDbRowGroupImp(*row->rowGroup)), XiDbView(), nullptr,
                                     XiError(new XiErrorImp()), XiResAction());
      continue;
    }
    // A row variable is never copied as a plain variable; a target that is no
    // browser context cannot hold a row, so it gets none.
    if (!row)
      (void)target.AddVariable(XiResVariable::Cast(variable->Clone())); // a name the target has is refused
  }
  // The rest of the scope's copy (its owner class) as the plain scope gives it.
  target.SetOwnerClass(GetOwnerClass());
}

// Writes the plain variables first, then one element per access row with its name and, if it has a
// record, the name and value of each column. The first failure ends the writing with false.
bool XiBrContextImp::WriteVariables(XiResElementWriter& writer) const {
  if (!XiDbContextImp::WriteVariables(writer))
    return false;
  for (const auto& row : rows_) {
    if (!row->rowGroup)
      continue;
    for (int32_t index = 0; index < row->rowGroup->AccessRowCount(); ++index) {
      const XiDbAccessRowImp& accessRow = *row->rowGroup->AccessRowAt(index);
      if (!writer.BeginById(kRowElement))
        return false;
      // A failure here does not return at once: written turns false, the column loop is skipped
      // and the row element is still closed below.
      bool written = writer.BeginById(kNameProperty) &&
                     writer.AddValue(XiValue::InitFromString(accessRow.GetName()));
      const XiDbRow& current = accessRow.GetRow();
      for (int32_t column = 0; written && current && column < current->GetColumnCount(); ++column) {
        XiDbColumnImp& cell = *current->ColumnAt(column);
        written = writer.BeginById(kColumnElement) && writer.BeginById(kNameProperty) &&
                  writer.AddValue(XiValue::InitFromString(cell.GetName())) && writer.BeginById(kValueProperty) &&
                  writer.AddValue(cell.GetValue());
        // End stands to the left of the && so that it is called even after a failed cell; in the
        // opposite order a failure would leave the column element open.
        written = writer.End(kColumnElement) && written;
      }
      // Closed even after a failure, so the writer's open element stays balanced.
      written = writer.End(kRowElement) && written;
      if (!written)
        return false;
    }
  }
  return true;
}
