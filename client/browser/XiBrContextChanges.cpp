// The change cycle of a browser context: after a script or an action ran,
// the context reports which variables and row fields changed since the last
// snapshot, runs the change actions of rows whose modified state flipped,
// lets dependent access rows find their records again and refreshes the
// views whose filters use a changed variable. One changed list travels
// through the four steps. The copy and accept items of copy definitions run
// from here as well.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "script/XiResObject.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbRow.h"
#include "script/XiResScriptVariable.h"

namespace {


bool Differ(const XiValue& current, const XiValue& snapshot) {
  if (!current || !snapshot)
    return current.Get() != snapshot.Get();
  return current->Compare(*snapshot, kNullsFirst) != 0;
}

//! The member variables of a row object (one per field), or none.
XiResVariableContext MembersOf(const XiValue& value) {
  XiResScriptObjectImp* object = value && value->GetTypeCode() == XiTypeCode::Object ? ScriptObjectOf(value) : nullptr;
  return object ? object->GetMembers() : XiResVariableContext();
}

//! Whether a field's changed mark is set. Values are changed in place here (a variable's SetValue
//! copies into its own value object), so a mark set only when a value object is made would miss
//! every edit: an edit in place sets the mark as well, seen against the copy.
bool Marked(const XiResVariable& field, const XiValue& copy, const XiValue& object) {
  if (!field || !copy)
    return false;
  const XiValue now = field->GetValue();
  return now.Get() != object.Get() || Differ(now, copy);
}

void RequestRefresh() {
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->RequestRefresh();
}

} // namespace

void XiBrContextImp::SetEditField(const XiResVariable& variable) {
  if (!previousField_) {
    previousField_ = currentField_;
    previousFieldValue_ = currentFieldValue_;
    previousFieldObject_ = currentFieldObject_;
  }
  currentField_ = variable;
  ClearCurrentFieldMark();
}

void XiBrContextImp::ClearCurrentFieldMark() {
  currentFieldObject_ = currentField_ ? currentField_->GetValue() : XiValue();
  currentFieldValue_ = currentFieldObject_ ? XiValue::InitCopy(*currentFieldObject_) : XiValue();
}

bool XiBrContextImp::CollectChanges(XiVariableList& changed) {
  const int32_t before = changed.Count();
  for (int32_t index = 0; index < GetVariableCount(); ++index) {
    const XiResVariable variable = GetVariableAt(index);
    const bool hasSnapshot = index < snapshot_.Count();
    const XiDbAccessRow accessRow = FindFieldByName(variable->GetName());
    if (!accessRow) {
      const XiResVariable& snapshot = hasSnapshot ? *snapshot_.SlotAt(index) : XiResVariable();
      if (!snapshot || Differ(variable->GetValue(), snapshot->GetValue()))
        changed.Append(XiVariable(variable.Get()));
      continue;
    }
    const XiDbRow& row = accessRow->GetRow();
    const XiDbRow saved = hasSnapshot ? snapshotRows_[static_cast<size_t>(index)] : XiDbRow();
    for (int32_t field = 0; row && field < row->GetColumnCount(); ++field) {
      const XiDbColumnImp& column = *row->ColumnAt(field);
      if (!saved || field >= saved->GetColumnCount() ||
          Differ(column.GetValue(), saved->ColumnAt(field)->GetValue()))
        changed.Append(column.GetVariable());
    }
  }
  if (Marked(currentField_, currentFieldValue_, currentFieldObject_)) {
    if (!changed.Contains(currentField_.Get()))
      changed.Append(XiVariable(currentField_.Get()));
    ClearCurrentFieldMark();
  }
  if (previousField_) {
    if (Marked(previousField_, previousFieldValue_, previousFieldObject_) && !changed.Contains(previousField_.Get()))
      changed.Append(XiVariable(previousField_.Get()));
    previousField_.Clear();
    previousFieldValue_.Clear();
    previousFieldObject_.Clear();
  }
  if (changed.Count() > before) {
    TakeSnapshot();
    forceChange_ = 0;
    return true;
  }
  const bool forced = forceChange_ != 0;
  forceChange_ = 0;
  return forced;
}

void XiBrContextImp::TakeSnapshot() {
  // Row variables keep a copy of their access row's current row, the others a
  // copy of their value; the snapshot grows with the variable list, never shrinks.
  for (int32_t index = 0; index < GetVariableCount(); ++index) {
    const XiResVariable variable = GetVariableAt(index);
    if (index >= snapshot_.Count()) {
      snapshot_.Append(XiResVariable(
          new XiResScriptVariableImp(variable->GetName(), XiValue::InitCopy(*variable->GetValue()))));
      snapshotRows_.emplace_back();
    } else if (const XiResVariable& copy = *snapshot_.SlotAt(index)) {
      copy->GetValue()->CopyFrom(*variable->GetValue());
    }
    const XiDbAccessRow accessRow = FindFieldByName(variable->GetName());
    XiDbRow& saved = snapshotRows_[static_cast<size_t>(index)];
    if (!accessRow || !accessRow->GetRow())
      saved.Clear();
    else if (!saved || saved->GetColumnCount() != accessRow->GetRow()->GetColumnCount())
      saved = XiDbRowImp::MakeCopyWithValues(*accessRow->GetRow());
    else
      saved->CopyValuesFrom(*accessRow->GetRow());
  }
}

void XiBrContextImp::RunChangeActions(const XiVariableList& changed) {
  (void)changed; // the change actions look at the rows' modified state, not at the list
  bool ran = false;
  for (size_t index = 0; index < rows_.size(); ++index)
    ran = rows_[index]->RunChangeAction(*this) || ran;
  if (ran)
    RequestRefresh();
}

void XiBrContextImp::NotifyDependentRows(XiVariableList& changed) {
  for (const auto& row : rows_) {
    if (row->rowGroup && row->rowGroup->AccessRowCount() > 0)
      row->rowGroup->AccessRowAt(0)->CollectChanges(changed);
  }
}

void XiBrContextImp::RefreshViews(XiVariableList& changed) {
  for (size_t index = 0; index < rows_.size(); ++index) {
    XiBrContextRow& row = *rows_[index];
    if (!row.view)
      continue;
    const XiExpr filter = row.view->GetCondition();
    if (filter && changed.IsReferencedBy(filter, *this)) {
      row.view->Refresh();
      if (row.calculated) {
        XiDbRowGroup target = FindRowGroupByName(row.view->GetName());
        if (target && target->AccessRowCount() > 0) {
          if (!row.view->First(target) && target->GetMainRow())
            target->GetMainRow()->Clear();
          const XiDbRow main = target->GetMainRow();
          const XiResVariableContext members = main ? MembersOf(main->GetRowObject()) : XiResVariableContext();
          for (int32_t field = 0; members && field < members->GetVariableCount(); ++field)
            changed.Append(XiVariable(members->GetVariableAt(field).Get()));
        }
      }
    }
    (void)row.view->RefreshIfAffected(changed, *this);
  }
}

void XiBrContextImp::RemoveCopyDefinition(const XiBrCopyImp* item) {
  for (int32_t index = 0; index < copyDefinitions_.Count(); ++index) {
    if (copyDefinitions_.SlotAt(index)->Get() == item) {
      copyDefinitions_.RemoveAt(index);
      return;
    }
  }
}

void XiBrContextImp::RemoveForeignCopies(XiBrContextImp& context) {
  for (int32_t index = 0; index < foreignCopies_.Count(); ++index)
    context.RemoveCopyDefinition(foreignCopies_.SlotAt(index)->Get());
}

void XiBrContextImp::AddForeignCopy(const XiBrCopy& item, const XiBrContext& context) {
  if (context)
    foreignCopyContext_ = context;
  foreignCopies_.Append(item);
}

bool XiBrContextImp::AcceptsItem(const XiValue& value) const {
  for (int32_t index = 0; index < acceptDefinitions_.Count(); ++index) {
    if ((*acceptDefinitions_.SlotAt(index))->Accepts(value))
      return true;
  }
  return false;
}

void XiBrContextImp::RunAcceptDefinitions() {
  for (int32_t index = 0; index < acceptDefinitions_.Count(); ++index) {
    XiTypedPtrArray<XiBrInterfaceImp> controls(10);
    const XiBrCopy item = *acceptDefinitions_.SlotAt(index);
    item->Run(controls, *this);
    RequestRefresh();
  }
}

void XiBrContextImp::BroadcastToControls(const XiString& name) {
  XiTypedPtrArray<XiBrInterfaceImp> controls(10);
  for (int32_t index = 0; index < copyDefinitions_.Count(); ++index) {
    const XiBrCopy item = *copyDefinitions_.SlotAt(index);
    // A field copy has no source row: it runs whichever row changed.
    const XiDbAccessRow source = item->GetSourceRow();
    if (!name.IsEmpty() && source && !(source->GetName() == name))
      continue;
    item->Run(controls, *this);
    RequestRefresh();
  }
  for (int32_t index = 0; index < controls.Count(); ++index)
    controls.ValueAt(index)->CopyRefresh();
}

void XiBrContextImp::RunChangeCycle(XiVariableList& changed) {
  RunChangeActions(changed);
  NotifyDependentRows(changed);
  RefreshViews(changed);
}

bool XiBrContextImp::CompleteSetUp(XiVariableList& changed) {
  if (!CollectChanges(changed))
    return false;
  RunChangeCycle(changed);
  return true;
}
