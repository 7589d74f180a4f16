#include "database/access/XiDbRowGroup.h"

#include "core/XiResScopeChanges.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbTable.h"
#include "script/XiResScriptVariable.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiDbRowGroupImp)
XI_DEFINE_IDENTITY(XiDbRowGroupContextImp)
XI_DEFINE_IDENTITY(XiDbAccessColumnImp)

namespace {

constexpr int32_t kCodeName = 106;

template <class... Arguments>
XiDbArrayPosition Refuse(const XiError& sink, int32_t message, Arguments... arguments) {
  if (sink)
    sink->Report(kCodeName, xidb::Message(message, arguments...));
  return XiDbArrayPosition();
}

} // namespace

// Context -------------------------------------------------------------------------------

XiHandle<XiExprContextImp> XiDbRowGroupContextImp::Clone() const {
  return XiHandle<XiExprContextImp>(new XiDbRowGroupContextImp(*this));
}

int32_t XiDbRowGroupContextImp::FindVariableIndex(const XiString& name, bool useLabels) const {
  if (useLabels && rowGroup_) {
    for (int32_t index = 0; index < rowGroup_->AccessRowCount(); ++index) {
      const XiDbAccessRowImp& row = *rowGroup_->AccessRowAt(index);
      if (!row.GetLabel().IsEmpty() && row.GetLabel().Equals(name))
        return FindVariableIndex(row.GetName());
    }
  }
  return FindVariableIndex(name);
}

// Access columns ------------------------------------------------------------------------

XiDbColumn XiDbAccessColumnImp::GetColumn() const {
  return accessRow_ && accessRow_->GetRow() ? accessRow_->GetRow()->GetColumn(columnIndex_) : XiDbColumn();
}

XiString XiDbAccessColumnImp::GetQualifiedName() const {
  const XiDbColumn column = GetColumn();
  XiString text;
  text.Format("%s.%s", accessRow_ ? accessRow_->GetName().GetText() : "",
              column ? column->GetName().GetText() : "");
  return text;
}

// Construction --------------------------------------------------------------------------

XiDbRowGroupImp::XiDbRowGroupImp() = default;

XiDbRowGroupImp::XiDbRowGroupImp(XiDbTableImp& table) : context_(new XiDbRowGroupContextImp(this)) {
  AddAccessRow(XiDbAccessRow(new XiDbAccessRowImp(table.GetName(), &table)), XiError());
}

XiDbRowGroupImp::XiDbRowGroupImp(const XiDbAccessRow& accessRow) : context_(new XiDbRowGroupContextImp(this)) {
  AddAccessRow(accessRow, XiError());
}

XiDbRowGroupImp::XiDbRowGroupImp(const XiDbRowGroupImp& other)
    : XiImp(other), context_(new XiDbRowGroupContextImp(this)) {
  for (int32_t index = 0; index < other.AccessRowCount(); ++index) {
    XiDbAccessRowImp& source = *other.AccessRowAt(index);
    XiDbAccessRow master = source.GetMaster();
    const int32_t masterIndex = other.IndexOf(master.Get());
    if (masterIndex >= 0 && masterIndex < index)
      master = AccessRowAt(masterIndex);
    (void)source.CloneInto(master, *this);
  }
  CopyValuesFrom(other);
}

XiDbRowGroupImp::~XiDbRowGroupImp() {
  context_.Clear();
  accessRows_.RemoveAll();
}

int32_t XiDbRowGroupImp::IndexOf(const XiDbAccessRowImp* accessRow) const {
  for (int32_t index = 0; accessRow && index < AccessRowCount(); ++index) {
    if (AccessRowAt(index).Get() == accessRow)
      return index;
  }
  return -1;
}

void XiDbRowGroupImp::Declare(const XiDbAccessRowImp& accessRow) {
  if (!context_ || !accessRow.GetRow())
    return;
  const XiResVariable variable(new XiResScriptVariableImp(accessRow.GetName(), accessRow.GetRow()->GetRowObject()));
  (void)context_->AddVariable(variable);
}

bool XiDbRowGroupImp::AddAccessRow(const XiDbAccessRow& accessRow, const XiError& sink) {
  if (!accessRow)
    return false;
  const XiDbTableImp* main = GetMainTable();
  const XiDbTableImp* table = accessRow->GetTable();
  if (AccessRowCount() > 0 && accessRow->IsSearchRow() && table && main &&
      table->GetDatabase() != main->GetDatabase()) {
    if (sink)
      sink->Report(xidb::kCodeDefinition, xidb::Message(kMsgOtherDatabase, accessRow->GetName().GetText()));
    return false;
  }
  accessRows_.Append(accessRow);
  Declare(*accessRow);
  return true;
}

void XiDbRowGroupImp::RemoveAccessRow(const XiDbAccessRow& accessRow) {
  if (!accessRow)
    return;
  const XiDbAccessRow keep = accessRow;
  for (int32_t index = keep->DependentCount() - 1; index >= 0; --index)
    RemoveAccessRow(keep->DependentAt(index));
  const int32_t place = IndexOf(keep.Get());
  if (place >= 0)
    accessRows_.RemoveAt(place);
  for (int32_t index = 0; index < AccessRowCount(); ++index) {
    if (AccessRowAt(index)->ContainsDependent(keep.Get())) {
      AccessRowAt(index)->RemoveDependent(keep.Get());
      break;
    }
  }
  if (keep->GetRow() && context_)
    context_->RemoveVariable(keep->GetName());
}

// Names ---------------------------------------------------------------------------------

XiDbArrayPosition XiDbRowGroupImp::ResolveColumnName(const XiString& name, bool useLabels, const XiError& sink) {
  const char* text = name.GetText();
  const char* dot = std::strchr(text, '.');
  int32_t rowIndex = 0;
  XiString rowName;
  XiString columnName = name;
  if (!dot) {
    if (AccessRowCount() == 0)
      return Refuse(sink, kMsgNoRows, "");
    rowName = AccessRowAt(0)->GetName();
  } else {
    const int32_t at = static_cast<int32_t>(dot - text);
    XiString prefix = at > 0 ? name.Mid(0, at - 1) : XiString();
    columnName = XiString(dot + 1);
    for (int32_t index = 0; useLabels && index < AccessRowCount(); ++index) {
      if (!AccessRowAt(index)->GetLabel().IsEmpty() && AccessRowAt(index)->GetLabel().Equals(prefix)) {
        prefix = AccessRowAt(index)->GetName();
        break;
      }
    }
    rowIndex = -1;
    for (int32_t index = 0; index < AccessRowCount() && rowIndex < 0; ++index) {
      if (AccessRowAt(index)->GetName().Compare(prefix, 1) == 0)
        rowIndex = index;
    }
    if (rowIndex < 0)
      return Refuse(sink, kMsgNoAccessRow, prefix.GetText());
    rowName = prefix;
  }
  const XiDbRow& row = AccessRowAt(rowIndex)->GetRow();
  if (!row)
    return Refuse(sink, kMsgNoCurrentRow);
  const XiDbColumnImp* column = row->FindColumn(columnName);
  if (!column)
    return Refuse(sink, kMsgNoColumn, columnName.GetText(), rowName.GetText());
  return XiDbArrayPosition(new XiDbArrayPositionImp(rowIndex, column->GetIndex()));
}

XiDbColumn XiDbRowGroupImp::GetColumnByName(const XiString& name, bool useLabels) {
  const XiDbArrayPosition position = ResolveColumnName(name, useLabels, XiError());
  return position ? GetColumn(*position) : XiDbColumn();
}

XiDbAccessColumn XiDbRowGroupImp::GetAccessColumnByName(const XiString& name) {
  const XiDbArrayPosition position = ResolveColumnName(name, false, XiError());
  if (!position)
    return XiDbAccessColumn();
  return XiDbAccessColumn(
      new XiDbAccessColumnImp(AccessRowAt(position->GetRowIndex()).Get(), position->GetColumnIndex()));
}

XiDbColumn XiDbRowGroupImp::GetColumn(const XiDbArrayPositionImp& position) const {
  return AccessRowAt(position.GetRowIndex())->GetRow()->GetColumn(position.GetColumnIndex());
}

XiDbArrayPosition XiDbRowGroupImp::GetPositionOfColumn(const XiDbColumnImp* column) const {
  for (int32_t index = 0; column && index < AccessRowCount(); ++index) {
    const XiDbRow& row = AccessRowAt(index)->GetRow();
    if (row && row->GetColumn(column->GetIndex()).Get() == column)
      return XiDbArrayPosition(new XiDbArrayPositionImp(index, column->GetIndex()));
  }
  return XiDbArrayPosition();
}

XiDbAccessRow XiDbRowGroupImp::FindAccessRowOfColumn(const XiDbColumnImp* column) const {
  const XiDbArrayPosition position = GetPositionOfColumn(column);
  return position ? AccessRowAt(position->GetRowIndex()) : XiDbAccessRow();
}

XiDbAccessRow XiDbRowGroupImp::FindAccessRow(const XiString& name) const {
  for (int32_t index = 0; index < AccessRowCount(); ++index) {
    if (AccessRowAt(index)->GetName().Compare(name, 1) == 0)
      return AccessRowAt(index);
  }
  return XiDbAccessRow();
}

void XiDbRowGroupImp::RenameMainRow(const XiString& name) {
  if (AccessRowCount() == 0)
    return;
  XiDbAccessRowImp& main = *AccessRowAt(0);
  if (context_)
    context_->RemoveVariable(main.GetName());
  (void)main.SetName(name);
  Declare(main);
}

void XiDbRowGroupImp::AppendToAccessRowNames(const XiString& suffix) {
  for (int32_t index = AccessRowCount() - 1; index >= 0; --index) {
    XiDbAccessRowImp& accessRow = *AccessRowAt(index);
    XiString name(accessRow.GetName());
    name += suffix;
    // Renamed in place: the variable keeps its place in the scope and the row object it stands for.
    if (const XiResVariable variable = context_ ? context_->FindVariable(accessRow.GetName()) : XiResVariable()) {
      variable->SetName(name);
      NoteShapeChange(); // a member access that found the old name looks it up again
    }
    (void)accessRow.SetName(name); // an access row without a row has only its name to change
  }
}

void XiDbRowGroupImp::DeclareMainRowVariable() {
  if (AccessRowCount() == 0 || !AccessRowAt(0)->HasSelectedFields())
    return;
  XiDbAccessRowImp& main = *AccessRowAt(0);
  if (context_)
    context_->RemoveVariable(main.GetName());
  (void)main.SetName(XiString(main.GetName()));
  Declare(main);
}

void XiDbRowGroupImp::Bind(const XiResVariableContext& scope) {
  if (!scope)
    return;
  if (context_)
    context_->SetParent(scope);
  for (int32_t index = 0; index < AccessRowCount(); ++index)
    AccessRowAt(index)->BindValues(*scope);
}

bool XiDbRowGroupImp::HasSameLayout(const XiDbRowGroupImp* other, bool* layoutChanged) const {
  if (!other || other->GetMainTable() != GetMainTable())
    return false;
  bool changed = other->AccessRowCount() != AccessRowCount();
  for (int32_t index = 0; !changed && index < AccessRowCount(); ++index)
    changed = AccessRowAt(index)->GetTable() != other->AccessRowAt(index)->GetTable();
  if (changed && layoutChanged)
    *layoutChanged = true;
  return true;
}

XiDbRow XiDbRowGroupImp::GetMainRow() const { return AccessRowCount() > 0 ? AccessRowAt(0)->GetRow() : XiDbRow(); }

XiDbTableImp* XiDbRowGroupImp::GetMainTable() const {
  return AccessRowCount() > 0 ? AccessRowAt(0)->GetTable() : nullptr;
}
