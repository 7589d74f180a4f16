// Access-row definitions in a view definition: reading one (nested under
// property 2130) into a row group, and each kind of access row writing its
// own back.
//
//   2130 {                       one access row following the master
//     2011 name   2196 label
//     2042 key                   parent record through a foreign key of the master's table
//     2129 { 2033 table 2042 key }   child records through another table's key
//     2064 set                   records the master's record set links
//     2033 table  2102 expr      a record of the table found by an expression
//     2200 { ... }               a search row (IN subquery) following the master
//     2203 { 2204 field 2102 value }  a fixed field value
//     2026 field                 a selected column
//     2130 { ... }               a row following this one
//   }
#include "database/access/XiDbRowGroup.h"

#include "database/access/XiDbExpressionAccessRow.h"
#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/access/XiDbSearchAccessRow.h"
#include "database/access/XiDbSetAccessRow.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbTable.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/actions/XiResActionArgument.h"

namespace {

constexpr int32_t kNameId = 2011;
constexpr int32_t kLabelId = 2196;
constexpr int32_t kTableId = 2033;
constexpr int32_t kForeignKeyId = 2042;
constexpr int32_t kChildrenId = 2129;
constexpr int32_t kSetId = 2064;
constexpr int32_t kNestedId = 2130;
constexpr int32_t kSearchId = 2200;
constexpr int32_t kExpressionId = 2102;
constexpr int32_t kFixedValueId = 2203;
constexpr int32_t kFixedFieldId = 2204;
constexpr int32_t kSelectedFieldId = 2026;

void WriteName(XiResNodeWriter& writer, int32_t id, const XiString& text) {
  writer.Begin(id, XiResKind::Name);
  writer.AddValue(XiValue::InitFromString(text));
}

XiString TableName(const XiDbTableImp* table) { return table ? table->GetName() : XiString(); }

//! What one definition has read so far.
struct Definition {
  XiDbAccessRow accessRow;
  XiDbTable table;
  XiString name;
  XiString label;
};

//! The table named by the current child, looked up for the master's database; reported when unknown.
XiDbTable ReadTable(XiResNodeReader& reader, const XiDbAccessRow& master, XiExprContextImp* context) {
  XiDbTableImp* masterTable = master->GetTable();
  const XiDbTable table =
      LookupInDatabaseContext(context, reader.GetName(), masterTable ? masterTable->GetDatabase() : nullptr);
  if (!table)
    reader.ReportInvalidValue();
  return table;
}

} // namespace

void XiDbRowGroupImp::ReadAccessRow(XiResNodeReader& reader, const XiDbAccessRow& master, XiExprContextImp* context) {
  // Handles taken and dropped while reading keep the group alive (a group no
  // handle holds yet is not held: letting go of it would destroy it).
  const XiDbRowGroup hold(ReferenceCount() > 0 ? this : nullptr);
  Definition definition;
  const auto adopt = [&](const XiDbAccessRow& accessRow) {
    definition.accessRow = accessRow;
    if (!definition.label.IsEmpty())
      accessRow->SetLabel(definition.label);
    (void)AddAccessRow(accessRow, XiError()); // only search rows are ever refused
  };
  if (reader.ExpectComposite()) {
    while (reader.Next()) {
      switch (reader.GetPropertyId()) {
      case kNameId:
        definition.name = reader.GetName();
        if (definition.accessRow)
          (void)definition.accessRow->SetName(definition.name);
        break;
      case kLabelId:
        definition.label = reader.GetName();
        if (definition.accessRow)
          definition.accessRow->SetLabel(definition.label);
        break;
      case kTableId:
        if (!master)
          break;
        if (XiDbTable table = ReadTable(reader, master, context)) {
          definition.table = table;
          if (definition.name.IsEmpty())
            definition.name = table->GetName();
        }
        break;
      case kForeignKeyId: {
        if (!master || !master->GetTable())
          break;
        const XiDbForeignKey key = master->GetTable()->FindForeignKey(reader.GetName());
        if (!key)
          reader.ReportInvalidValue();
        else
          adopt(XiDbAccessRow(new XiDbForeignKeyAccessRowImp(definition.name, master, key)));
        break;
      }
      case kChildrenId: {
        XiDbTable table;
        XiString keyName;
        if (reader.ExpectComposite()) {
          while (reader.Next()) {
            if (reader.GetPropertyId() == kTableId)
              table = master ? ReadTable(reader, master, context) : XiDbTable();
            else if (reader.GetPropertyId() == kForeignKeyId)
              keyName = reader.GetName();
            else
              reader.ReportUnexpectedProperty();
          }
        }
        if (!master)
          break;
        if (!table || keyName.IsEmpty()) {
          reader.ReportError(xidb::Message(kMsgChildrenIncomplete));
          break;
        }
        const XiDbForeignKey key = table->FindForeignKey(keyName);
        if (!key)
          reader.ReportError(xidb::Message(kMsgNoSuchChildKey, keyName.GetText(), table->GetName().GetText()));
        else
          adopt(XiDbAccessRow(new XiDbForeignKeyAccessRowImp(definition.name, master, key)));
        break;
      }
      case kSetId: {
        if (!master || !master->GetTable())
          break;
        const XiDbSet set = master->GetTable()->FindSet(reader.GetName());
        if (!set) {
          reader.ReportInvalidValue();
          break;
        }
        XiDbTableImp* table = set->GetFirstTable() == master->GetTable() ? set->GetSecondTable() : set->GetFirstTable();
        adopt(XiDbAccessRow(new XiDbSetAccessRowImp(definition.name, master, set, table)));
        break;
      }
      case kNestedId: ReadAccessRow(reader, definition.accessRow, context); break;
      case kSearchId: {
        const XiError sink(new XiErrorImp());
        const XiDbAccessRow search(new XiDbSearchAccessRowImp(master, reader, context));
        // A search whose table was not found has been reported: it is not kept.
        if (search->GetTable() && !AddAccessRow(search, sink) && sink->HasError())
          reader.ReportError(sink->GetMessage());
        break;
      }
      case kExpressionId: {
        if (!master)
          break;
        if (!definition.table) {
          reader.ReportError(xidb::Message(kMsgExpressionWithoutTable));
          break;
        }
        const XiHandle<XiDbExpressionAccessRowImp> row(
            new XiDbExpressionAccessRowImp(definition.name, definition.table.Get(), master));
        adopt(XiDbAccessRow(row.Get()));
        if (context && context->IsKindOf(XiResVariableContextImp::StaticClassId()))
          context_->SetParent(XiResVariableContext(static_cast<XiResVariableContextImp*>(context)));
        row->SetCondition(reader.GetExpression(), *context_);
        const XiExprErrorSink errors = context_->GetErrorSink();
        if (ExprSinkHasError(errors)) {
          (void)reader.MakeError()->Report(errors->GetCode(), errors->GetMessage());
          errors->Clear();
        }
        break;
      }
      case kFixedValueId: {
        XiDbField field;
        if (!reader.ExpectComposite())
          break;
        while (reader.Next()) {
          if (reader.GetPropertyId() == kFixedFieldId) {
            if (!definition.accessRow || !definition.accessRow->GetTable())
              continue;
            field = definition.accessRow->GetTable()->FindField(reader.GetName());
            if (!field)
              reader.ReportInvalidValue();
          } else if (reader.GetPropertyId() == kExpressionId) {
            if (definition.accessRow && field)
              definition.accessRow->AddFixedValue(field, reader); // the field must come before its value
          } else {
            reader.ReportUnexpectedProperty();
          }
        }
        break;
      }
      case kSelectedFieldId: {
        if (!definition.accessRow || !definition.accessRow->GetTable())
          break;
        const XiDbField field = definition.accessRow->GetTable()->FindField(reader.GetName());
        if (!field)
          reader.ReportInvalidValue();
        else
          definition.accessRow->AddSelectedField(field);
        break;
      }
      default: break;
      }
    }
  }
  if (!definition.accessRow)
    reader.ReportError(xidb::Message(kMsgNoAccessRowDefined));
}

void XiDbRowGroupImp::WriteProperties(XiResNodeWriter& writer) {
  if (AccessRowCount() == 0)
    return;
  const XiDbAccessRow& main = AccessRowAt(0);
  (void)main->WriteProperties(writer);
  // Search rows are no dependents of their master: those of the main row
  // are written after it, as the view definition reads them.
  for (int32_t index = 1; index < AccessRowCount(); ++index) {
    const XiDbAccessRow& row = AccessRowAt(index);
    if (!row->IsSearchRow() || row->GetMaster().Get() != main.Get())
      continue;
    writer.Begin(kSearchId, XiResKind::Composite);
    (void)row->WriteProperties(writer);
    writer.End(kSearchId);
  }
}

// Writing ----------------------------------------------------------------------------------------

XiExpr XiDbAccessRowImp::FixedSourceAt(int32_t index) const {
  if (index < static_cast<int32_t>(fixedArguments_.size()) && fixedArguments_[static_cast<size_t>(index)]) {
    if (const XiExpr& source = fixedArguments_[static_cast<size_t>(index)]->GetSourceExpression())
      return source;
  }
  return index < fixedValues_.Count() ? *fixedValues_.SlotAt(index) : XiExpr();
}

bool XiDbAccessRowImp::WriteProperties(XiResNodeWriter& writer) {
  WriteName(writer, kNameId, name_);
  WriteName(writer, kTableId, TableName(table_));
  return WriteDefinitionTail(writer);
}

bool XiDbAccessRowImp::WriteDefinitionTail(XiResNodeWriter& writer) {
  bool written = true;
  // Fixed values are written as read, so a definition written before the
  // view is bound keeps them.
  for (int32_t index = 0; index < fixedFields_.Count(); ++index) {
    const XiExpr value = FixedSourceAt(index);
    if (!value)
      continue;
    writer.Begin(kFixedValueId, XiResKind::Composite);
    WriteName(writer, kFixedFieldId, (*fixedFields_.SlotAt(index))->GetName());
    writer.Begin(kExpressionId, XiResKind::Expression);
    written = writer.SetExpression(value) && written;
    writer.End(kFixedValueId);
  }
  for (int32_t index = 0; index < dependents_.Count(); ++index) {
    writer.Begin(kNestedId, XiResKind::Composite);
    written = (*dependents_.SlotAt(index))->WriteProperties(writer) && written;
    writer.End(kNestedId);
  }
  return written;
}

bool XiDbForeignKeyAccessRowImp::WriteProperties(XiResNodeWriter& writer) {
  WriteName(writer, kNameId, GetName());
  const XiString keyName = foreignKey_ ? foreignKey_->GetName() : XiString();
  if (childDirection_) {
    writer.Begin(kChildrenId, XiResKind::Composite);
    WriteName(writer, kTableId, TableName(GetTable()));
    WriteName(writer, kForeignKeyId, keyName);
    writer.End(kChildrenId);
  } else {
    WriteName(writer, kForeignKeyId, keyName);
  }
  return WriteDefinitionTail(writer);
}

bool XiDbExpressionAccessRowImp::WriteProperties(XiResNodeWriter& writer) {
  WriteName(writer, kNameId, GetName());
  WriteName(writer, kTableId, TableName(GetTable()));
  // The condition as read: its names read back in a new group.
  writer.Begin(kExpressionId, XiResKind::Expression);
  const bool written = writer.SetExpression(conditionSource_ ? conditionSource_ : boundCondition_);
  return WriteDefinitionTail(writer) && written;
}

bool XiDbSetAccessRowImp::WriteProperties(XiResNodeWriter& writer) {
  WriteName(writer, kNameId, GetName());
  WriteName(writer, kTableId, TableName(GetTable()));
  // The set's name too: without it the definition reads back as a plain row
  // that no longer follows its master.
  if (set_)
    WriteName(writer, kSetId, set_->GetName());
  return WriteDefinitionTail(writer);
}

bool XiDbSearchAccessRowImp::WriteProperties(XiResNodeWriter& writer) {
  WriteName(writer, kTableId, TableName(GetTable()));
  WriteName(writer, kNameId, GetName());
  if (foreignKey_) {
    WriteName(writer, kForeignKeyId, foreignKey_->GetName());
    return true;
  }
  for (int32_t index = 0; index < ownFields_.Count() && index < masterFields_.Count(); ++index) {
    writer.Begin(kPairId, XiResKind::Composite);
    WriteName(writer, kOwnFieldId, (*ownFields_.SlotAt(index))->GetName());
    WriteName(writer, kMasterFieldId, (*masterFields_.SlotAt(index))->GetName());
    writer.End(kPairId);
  }
  return true;
}
