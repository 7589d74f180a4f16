// A view's definition in the application's resources: creating a view from
// it (with the choice of the view class and the registry of view makers),
// reading and writing its properties, and copying a definition into a view
// derived from it.
//
//   2145 {                         the view, as WriteProperties writes it
//     2011 name   2033 table       the main access row (row group)
//     2130 { ... }  2200 { ... }   joined access rows and searches
//     2196 alias   2108 key mode
//     2076 condition   2197 filter
//     2077 { 2026 "row.col"  2031 "row.col" }     sort order
//     2117 unique order   2146 row limit
//     2139 { 2011 result name, aggregates, 2144 group columns }
//     2184 { ... }                 no-records definitions
//   }
#include "database/views/XiDbView.h"

#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbMessages.h"
#include "database/access/XiDbSearchAccessRow.h"
#include "database/views/XiDbForeignKeyView.h"
#include "database/views/XiDbNoRecords.h"
#include "database/views/XiDbSetView.h"
#include "resources/nodes/XiResNodeWriter.h"

#include <cstring>
#include <vector>

namespace {

struct ViewMaker {
  int32_t kind;
  XiDbViewMakerFunction maker;
};

// The list is built on the first call, so a maker can be registered during static initialisation,
// whatever the order in which the source files are initialised.
std::vector<ViewMaker>& ViewMakers() {
  static std::vector<ViewMaker> makers;
  return makers;
}

//! The view kinds the file and directory views register.
bool IsMadeViewKind(int32_t id) { return id == 2226 || id == 2229 || id == 2230; }

//! The text after the first dot (the whole text without one).
XiString AfterFirstDot(const XiString& text) {
  const char* dot = std::strchr(text.GetText(), '.');
  if (!dot)
    return text;
  const int32_t at = static_cast<int32_t>(dot - text.GetText());
  // "Orders.Total" gives "Total", and a text that ends in its first dot gives an empty string.
  return at + 1 < text.GetLength() ? text.Mid(at + 1, text.GetLength() - 1) : XiString();
}

XiString Joined(const XiString& prefix, const XiString& text, const XiString& suffix) {
  XiString joined(prefix);
  joined += text;
  joined += suffix;
  return joined;
}

//! The argument's expression as read, cloned; empty without one.
XiExpr CloneSource(const XiResActionArgument& argument) {
  const XiExpr& source = argument.GetSourceExpression();
  return source ? source->Clone() : XiExpr();
}

// Simple properties are begun and given a value; End is called just for the composite ones.
void WriteName(XiResNodeWriter& writer, int32_t id, const XiString& text) {
  writer.Begin(id, XiResKind::Name);
  writer.AddValue(XiValue::InitFromString(text));
}

void WriteExpression(XiResNodeWriter& writer, int32_t id, const XiExpr& expression) {
  writer.Begin(id, XiResKind::Expression);
  writer.SetExpression(expression);
}

} // namespace

// Appends without sorting. CreateFromProperties ends its search at the first kind above the wanted
// one, so makers must be registered in ascending order of kind: a 2229 placed before a 2226 would
// hide the latter.
void RegisterViewMaker(int32_t kind, XiDbViewMakerFunction maker) { ViewMakers().push_back({kind, maker}); }

bool HasViewMaker(int32_t kind) {
  for (const ViewMaker& maker : ViewMakers()) {
    if (maker.kind == kind)
      return true;
  }
  return false;
}

void ClearViewMakers() { ViewMakers().clear(); }

// Creation ---------------------------------------------------------------------------------------

XiDbView XiDbViewImp::CreateFromProperties(XiResNodeReader& reader, XiExprContextImp* context,
                                           XiDbDatabaseImp* database) {
  // Reading starts with a plain view. A property that calls for another class replaces the view on
  // the way, and the loop goes on with the replacement; hence the handle returned may hold a
  // different object from the one made here.
  XiDbView view(new XiDbViewImp());
  if (!reader.ExpectComposite())
    return view;
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    // The class test keeps a second property of this kind from converting the view again. The
    // property itself is not consumed here: the new view reads it in the ReadProperty call below.
    if (id == kForeignKeyId && !view->IsKindOf(XiDbForeignKeyViewImp::StaticClassId())) {
      const XiDbView made(new XiDbForeignKeyViewImp(*view));
      made->TakeDefinitionFrom(*view);
      view = made;
    } else if (id == kSetId && !view->IsKindOf(XiDbSetViewImp::StaticClassId())) {
      const XiDbView made(new XiDbSetViewImp(*view));
      made->TakeDefinitionFrom(*view);
      view = made;
    } else if (id == kBaseViewId) {
      const XiString baseName = reader.GetName();
      const XiDbView base = FindViewInContext(context, baseName);
      if (!base) {
        reader.ReportError(xidb::Message(kMsgBaseViewMissing, baseName.GetText()));
        reader.SkipRest();
        (void)reader.Next(); // leaves the definition
        return view;
      }
      // The clone replaces the view read so far, and just the prefix and suffix are carried into
      // it. Those two must therefore stand before the base view in the definition, while
      // conditions, filter, order and row limit belong after it.
      view = base->Clone(view->namePrefixSource_, view->nameSuffixSource_);
    } else if (IsMadeViewKind(id)) {
      for (const ViewMaker& maker : ViewMakers()) {
        // The search relies on the ascending order of the registry. A maker that returns nothing
        // leaves the current view in place, which then has to read the property itself.
        if (maker.kind > id)
          break;
        if (maker.kind == id) {
          if (const XiDbView made = maker.maker(*view))
            view = made;
          break;
        }
      }
    }
    // False means that the property is unknown to the view. Errors in a known property are
    // reported inside, with true returned, so that one mistake is not reported twice.
    if (!view->ReadProperty(reader, context, database))
      reader.ReportUnexpectedProperty();
  }
  // This waits until the properties are read, because a later name or table property can still
  // rename or replace the main row.
  if (!view->GetRowGroup())
    reader.ReportError(xidb::Message(kMsgNoTable));
  else if (view->rowGroup_)
    view->rowGroup_->DeclareMainRowVariable();
  return view;
}

// Completes a view just constructed from the source with what has been read so far. Aggregates,
// group order and result row are taken over as handles, not rebuilt as in CopyDefinitionTo, which
// suits a source that is about to be dropped.
void XiDbViewImp::TakeDefinitionFrom(const XiDbViewImp& source) {
  // The filter as read: the copy takes only an active (bound) filter.
  if (!filterArgument_.GetSourceExpression() && source.filterArgument_.GetSourceExpression())
    filterArgument_.InitCopy(source.filterArgument_);
  if (!conditionArgument_.GetSourceExpression() && source.conditionArgument_.GetSourceExpression())
    conditionArgument_.InitCopy(source.conditionArgument_);
  alias_ = source.alias_;
  keyMode_ = source.keyMode_;
  resultName_ = source.resultName_;
  nameSuffixSource_ = source.nameSuffixSource_;
  namePrefixSource_ = source.namePrefixSource_;
  groupOrder_ = source.groupOrder_;
  aggregates_ = source.aggregates_;
  resultRow_ = source.resultRow_;
  // These lists are appended to, not replaced, so a second call on the same view would double the
  // entries.
  for (int32_t index = 0; index < source.resultIndexFields_.Count(); ++index)
    resultIndexFields_.Append(*source.resultIndexFields_.SlotAt(index));
  for (int32_t index = 0; index < source.noRecords_.Count(); ++index)
    noRecords_.Append(*source.noRecords_.SlotAt(index));
  for (int32_t index = 0; index < source.ownTables_.Count(); ++index)
    ownTables_.Append(*source.ownTables_.SlotAt(index));
}

// Reading ----------------------------------------------------------------------------------------

bool XiDbViewImp::AcceptsOnFixed(XiResNodeReader& reader, std::initializer_list<int32_t> allowed) {
  // CopyDefinitionTo fixes the definition of a view derived from a base. From then on a table
  // property, for instance, is reported and the row group of the base stays. After false the
  // caller must not read the property.
  if (!definitionFixed_)
    return true;
  for (const int32_t id : allowed) {
    if (id == reader.GetPropertyId())
      return true;
  }
  reader.ReportError(xidb::Message(kMsgFixedDefinition));
  return false;
}

bool XiDbViewImp::ReadProperty(XiResNodeReader& reader, XiExprContextImp* context, XiDbDatabaseImp* database) {
  // Handles taken and dropped while reading keep the view alive; a view no
  // handle holds yet is not held, since letting go of it would destroy it.
  const XiDbView hold(ReferenceCount() > 0 ? this : nullptr);
  // The error has been reported by now, so true keeps the caller from adding an unexpected
  // property message.
  if (!AcceptsOnFixed(reader, {kNameSuffixId, kBaseViewId, kNamePrefixId, kConditionId, kFilterId, kSortOrderId,
                               kMaxRowsId}))
    return true;
  // Empty until a table has been read; properties that need the main row either wait in a member
  // or are passed over.
  XiDbAccessRowImp* main = rowGroup_ && rowGroup_->AccessRowCount() > 0 ? rowGroup_->AccessRowAt(0).Get() : nullptr;
  switch (reader.GetPropertyId()) {
  case kNameId:
    // Name and table may come in either order: with a row group present the main row is renamed
    // now, otherwise AdoptDefinitionTable does it from name_.
    name_ = reader.GetName();
    if (rowGroup_)
      rowGroup_->RenameMainRow(name_);
    // Only an aggregate view is named after its result row: a plain view
    // keeps its own name, so two views over one table do not clash.
    if (resultRow_ && !resultName_.IsEmpty())
      name_ = resultName_;
    return true;
  case kTableId: ReadTable(reader, context, database); return true;
  case kAliasId:
    // An alias read before the table is only stored here; ReadTable sets it on the main row later.
    alias_ = reader.GetName();
    if (main)
      main->SetLabel(alias_);
    return true;
  case kFieldId: {
    if (!main)
      return true;
    const XiDbField field = main->GetTable() ? main->GetTable()->FindField(reader.GetName()) : XiDbField();
    if (!field)
      reader.ReportInvalidValue();
    else
      main->AddSelectedField(field);
    return true;
  }
  case kKeyModeId:
    switch (reader.GetKeyword()) {
    case kKeyPrimaryKeyword: keyMode_ = kKeyPrimary; break;
    case kKeyMainRowKeyword: keyMode_ = kKeyMainRow; break;
    case kKeyAllKeyword: keyMode_ = kKeyAll; break;
    default: reader.ReportInvalidValue(); break;
    }
    // An aggregate view stays in main row mode whatever the keyword says. ReadAggregation sets the
    // same mode, so the order of the two properties does not matter.
    if (resultRow_)
      keyMode_ = kKeyMainRow;
    return true;
  case kAccessRowId:
    if (!rowGroup_)
      reader.ReportInvalidValue();
    else
      rowGroup_->ReadAccessRow(reader, rowGroup_->AccessRowAt(0), context);
    return true;
  case kSearchRowId: {
    if (!rowGroup_)
      return true;
    // Adding the search reports into this error object, whose message is then passed to the reader
    // at the place of the property.
    const XiError sink(new XiErrorImp());
    const XiDbAccessRow search(new XiDbSearchAccessRowImp(rowGroup_->AccessRowAt(0), reader, context));
    // A search whose table was not found has been reported: it is not kept.
    if (search->GetTable() && !rowGroup_->AddAccessRow(search, sink))
      reader.ReportError(sink->GetMessage());
    return true;
  }
  case kConditionId:
  case kFilterId: {
    if (!rowGroup_) {
      reader.ReportError(xidb::Message(kMsgNoTable));
      return true;
    }
    XiResActionArgument& argument = reader.GetPropertyId() == kConditionId ? conditionArgument_ : filterArgument_;
    argument.ReadFrom(reader);
    return true;
  }
  case kSortOrderId: return ReadSortOrder(reader);
  case kUniqueOrderId: makeOrderUnique_ = reader.GetBool() ? 1 : 0; return true;
  case kMaxRowsId: maxRows_ = reader.GetLong(); return true;
  case kAggregationId: return ReadAggregation(reader);
  case kNoRecordsId: AddNoRecords(XiDbNoRecordsImp::ReadFrom(reader, *this)); return true;
  // CreateFromProperties has already replaced the view by the time this is reached, so the
  // property just needs accepting.
  case kBaseViewId: return true;
  case kNameSuffixId: nameSuffixSource_ = reader.GetName(); return true;
  case kNamePrefixId: namePrefixSource_ = reader.GetName(); return true;
  // An id without a case of its own is tried as a table defined in place; it is refused as
  // unexpected only if the database makes no table from it.
  default: return ReadInlineTable(reader, context, database);
  }
}

void XiDbViewImp::ReadTable(XiResNodeReader& reader, XiExprContextImp* context, XiDbDatabaseImp* database) {
  const XiDbTable table = LookupInDatabaseContext(context, reader.GetName(), database);
  if (!table) {
    reader.ReportInvalidValue();
    reader.SkipRest();
    return;
  }
  // Adopting the table creates a new row group, so an alias read earlier has to be set again on
  // its main row.
  AdoptDefinitionTable(*table, context);
  if (!alias_.IsEmpty())
    rowGroup_->AccessRowAt(0)->SetLabel(alias_);
  // The table's name is a default for the result row: a result name already set, such as one read
  // with an aggregation, is kept.
  if (resultName_.IsEmpty())
    resultName_ = table->GetName();
}

void XiDbViewImp::AdoptDefinitionTable(XiDbTableImp& table, XiExprContextImp* context) {
  // Access rows added before this are dropped with the old row group, so the table has to come
  // before the joins in a definition.
  rowGroup_ = XiDbRowGroup(new XiDbRowGroupImp(table));
  // The class test makes the cast below valid; a context of another class is not made the parent.
  if (context && context->IsKindOf(XiResVariableContextImp::StaticClassId()))
    rowGroup_->GetContext().SetParent(XiResVariableContext(static_cast<XiResVariableContextImp*>(context)));
  if (name_.IsEmpty())
    name_ = table.GetName();
  else
    rowGroup_->RenameMainRow(name_);
}

XiDbArrayPosition XiDbViewImp::ResolveDefinitionColumn(XiResNodeReader& reader, const XiString& name) {
  XiDbArrayPosition position;
  const XiError sink(new XiErrorImp());
  // Once a result row exists, names refer to its columns and the part before the dot is ignored.
  // If Total is the third result column, "Orders.Total" gives row 0, column 2. Before that, names
  // are looked up in the access rows.
  if (resultRow_) {
    const XiString wanted = AfterFirstDot(name);
    for (int32_t column = 0; column < resultRow_->GetColumnCount() && !position; ++column) {
      if (resultRow_->ColumnAt(column)->GetName().Compare(wanted, 1) == 0)
        position = XiDbArrayPosition(new XiDbArrayPositionImp(0, column));
    }
  } else if (rowGroup_) {
    position = rowGroup_->ResolveColumnName(name, false, sink);
  }
  // A position with a negative column index counts as not found. Failure is reported to the reader
  // here, so callers can simply leave the column out.
  if (position && position->GetColumnIndex() >= 0)
    return position;
  if (sink->GetCode() != 0)
    reader.ReportError(sink->GetMessage());
  else
    reader.ReportInvalidValue();
  return XiDbArrayPosition();
}

bool XiDbViewImp::ReadSortOrder(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return true;
  sortOrder_ = XiDbSortOrder(new XiDbSortOrderImp());
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    if (id != kFieldId && id != kDescendingId)
      return false;
    const XiDbArrayPosition position = ResolveDefinitionColumn(reader, reader.GetName());
    // An unresolved column is left out and the rest of the order is still read.
    if (position)
      sortOrder_->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(position, id == kDescendingId)));
  }
  hasSortOrder_ = 1;
  // Keeps the order as read, which WriteProperties prefers to sortOrder_.
  definedOrder_ = sortOrder_;
  BuildRecordCache();
  return true;
}

// For an unnamed column the reader stands on the text itself. For a named one the caller has
// already entered the composite, whose field and name are read here.
bool XiDbViewImp::ReadGroupColumn(XiResNodeReader& reader, bool named) {
  if (!groupOrder_)
    groupOrder_ = XiDbSortOrder(new XiDbSortOrderImp());
  if (!named) {
    const XiString text = reader.GetName();
    const XiDbArrayPosition position = ResolveDefinitionColumn(reader, text);
    if (!position)
      return true;
    // "Orders.City" becomes a group column named City, which BuildResultRow then uses as the name
    // of the result column.
    const XiDbOrderColumn column(new XiDbOrderColumnImp(position, false));
    column->SetName(AfterFirstDot(text));
    groupOrder_->AddColumn(column);
    return true;
  }
  XiDbOrderColumn column;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kFieldId: {
      const XiString text = reader.GetName();
      if (const XiDbArrayPosition position = ResolveDefinitionColumn(reader, text)) {
        column = XiDbOrderColumn(new XiDbOrderColumnImp(position, false));
        column->SetName(AfterFirstDot(text));
      }
      break;
    }
    case kNameId:
      // The name replaces the one taken from the field, so it takes effect only after the field;
      // without a resolved field there is no column to name.
      if (column)
        column->SetName(reader.GetName());
      break;
    default: return false;
    }
  }
  if (column)
    groupOrder_->AddColumn(column);
  return true;
}

bool XiDbViewImp::ReadAggregation(XiResNodeReader& reader) {
  if (!rowGroup_) {
    reader.ReportError(xidb::Message(kMsgNoTable));
    reader.SkipRest();
    return true;
  }
  XiDbTableImp* table = MainTable();
  // The error does not end the reading: the rest of the aggregation is still taken in, so the
  // reader keeps its place.
  if (table && table->GetDatabase() && !table->GetDatabase()->SupportsAggregates())
    reader.ReportError(xidb::Message(kMsgAggregatesUnsupported));
  if (!reader.ExpectComposite())
    return true;
  keyMode_ = kKeyMainRow;
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    // A negative kind means that the element is not an aggregate and belongs to the switch below.
    const int32_t kind = XiDbAggregateImp::KindOfElement(id);
    if (kind >= 0) {
      // The list is created with the first aggregate, so an empty handle after the loop means that
      // none was read.
      if (!aggregates_)
        aggregates_ = XiDbAggregateList(new XiDbAggregateListImp());
      aggregates_->Add(XiDbAggregateImp::ReadFrom(kind, reader, rowGroup_->GetContext()));
      continue;
    }
    switch (id) {
    case kNameId: name_ = resultName_ = reader.GetName(); break;
    case kAliasId: alias_ = reader.GetName(); break;
    case kGroupColumnId: (void)ReadGroupColumn(reader, false); break;
    case kNamedGroupColumnId:
      if (!reader.ExpectComposite() || !ReadGroupColumn(reader, true))
        return false;
      break;
    default: return false;
    }
  }
  // This must follow the loop: as soon as resultRow_ is set, ResolveDefinitionColumn would look
  // for group columns in the result row instead of the access rows.
  BuildResultRow();
  if (!aggregates_) {
    reader.ReportError(xidb::Message(kMsgNoAggregates));
    return true;
  }
  // Aggregate columns come after the group columns. With two group columns and one aggregate, the
  // groups take positions 0 and 1 and the aggregate 2; WriteProperties counts on the groups being
  // first.
  for (int32_t index = 0; index < aggregates_->Count(); ++index)
    aggregates_->At(index)->AddResultColumn(*resultRow_);
  return true;
}

// Leaves a row with the group columns alone, so callers have to add the aggregate columns
// afterwards. Without group columns the row is empty, which suits totals over the whole view.
void XiDbViewImp::BuildResultRow() {
  resultRow_ = XiDbRow(new XiDbRowImp());
  resultIndexFields_.RemoveAll();
  if (!groupOrder_ || !rowGroup_)
    return;
  for (int32_t index = 0; index < groupOrder_->ColumnCount(); ++index) {
    const XiDbOrderColumn& order = groupOrder_->ColumnAt(index);
    const XiDbColumn source = rowGroup_->GetColumn(*order->GetPosition());
    if (!source)
      continue;
    const XiValueType type = source->GetValue()->GetType();
    const XiString name = order->GetName().IsEmpty() ? source->GetName() : order->GetName();
    resultRow_->AddColumn(name, type, false, XiDbColumnInfo());
    // AddColumn puts the new column last, so the count less one is its position, and the index
    // field must carry the same one.
    const int32_t position = resultRow_->GetColumnCount() - 1;
    XiHandle<XiDbDomainImp> domain(new XiDbDomainImp(XiString(), true));
    domain->SetTypeCode(type ? type->GetTypeCode() : XiTypeCode::VarString);
    const XiDbField field(new XiDbFieldImp(resultRow_->ColumnAt(position)->GetName(), XiValueType(domain.Get())));
    field->SetPosition(position);
    // These fields act as the key of an aggregate view, which GetKeyFieldIterator hands out in
    // place of the primary key.
    resultIndexFields_.Append(XiDbIndexField(new XiDbIndexFieldImp(field, false)));
  }
}

bool XiDbViewImp::ReadInlineTable(XiResNodeReader& reader, XiExprContextImp* context, XiDbDatabaseImp* database) {
  if (!database) {
    reader.ReportError(xidb::Message(kMsgNoDatabase));
    reader.SkipRest();
    return true;
  }
  const XiDbTable table = database->MakeTable(reader, FindDatabaseContext(context), true);
  if (!table)
    return false;
  // A database found through the context takes precedence over the one passed in.
  const XiDbDatabase owner = GetFromDatabaseContext(context);
  table->SetDatabase(owner ? owner.Get() : database);
  // TakeDefinitionFrom carries this list on, so the table stays with the definition if a later
  // property changes the view's class.
  ownTables_.Append(table);
  AdoptDefinitionTable(*table, context);
  return true;
}

// Writing ----------------------------------------------------------------------------------------

XiString XiDbViewImp::SortColumnName(const XiDbArrayPositionImp& position) const {
  XiString text;
  if (resultRow_) {
    text = resultName_;
    text += ".";
    if (const XiDbColumn column = resultRow_->GetColumn(position.GetColumnIndex()))
      text += column->GetName();
    return text;
  }
  if (!rowGroup_ || position.GetRowIndex() >= rowGroup_->AccessRowCount())
    return text;
  text = rowGroup_->AccessRowAt(position.GetRowIndex())->GetName();
  text += ".";
  if (const XiDbColumn column = rowGroup_->GetColumn(position))
    text += column->GetName();
  return text;
}

void XiDbViewImp::WriteProperties(XiResNodeWriter& writer) {
  writer.Begin(kDefinitionId, XiResKind::Composite);
  // The row group goes first, because reading refuses joined rows, conditions and aggregations
  // until a table has created it.
  if (rowGroup_)
    rowGroup_->WriteProperties(writer);
  WriteClassProperties(writer);
  if (!alias_.IsEmpty())
    WriteName(writer, kAliasId, alias_);
  // Indexed by keyMode_, so the entries must follow the numeric order of the modes; the range test
  // guards the access.
  static constexpr int32_t kKeywords[] = {kKeyPrimaryKeyword, kKeyMainRowKeyword, kKeyAllKeyword};
  if (keyMode_ >= kKeyPrimary && keyMode_ <= kKeyAll) {
    writer.Begin(kKeyModeId, XiResKind::Keyword);
    writer.AddValue(XiValue::InitFromLong(kKeywords[keyMode_]));
  }
  // The condition and the filter each keep their own property, so that a
  // round trip keeps both; a filter set at run time is the one written.
  if (const XiExpr condition = CloneSource(conditionArgument_))
    WriteExpression(writer, kConditionId, condition);
  // For a bound view filter_ alone decides: if it is empty no filter is written, even when the
  // definition had one.
  const XiExpr filter = bound_ ? filter_ : filterArgument_.GetSourceExpression();
  if (filter)
    WriteExpression(writer, kFilterId, filter);
  // The order as defined: the columns that made it unique are added again on reading.
  const XiDbSortOrder& order = definedOrder_ ? definedOrder_ : sortOrder_;
  if (order && hasSortOrder_) {
    writer.Begin(kSortOrderId, XiResKind::Composite);
    for (int32_t index = 0; index < order->ColumnCount(); ++index) {
      const XiDbOrderColumn& column = order->ColumnAt(index);
      WriteName(writer, column->IsDescending() ? kDescendingId : kFieldId, SortColumnName(*column->GetPosition()));
    }
    writer.End(kSortOrderId);
  }
  writer.Begin(kUniqueOrderId, XiResKind::Bool);
  writer.AddValue(XiValue::InitFromBool(makeOrderUnique_));
  writer.Begin(kMaxRowsId, XiResKind::Long);
  writer.AddValue(XiValue::InitFromLong(maxRows_));
  if (resultRow_) {
    writer.Begin(kAggregationId, XiResKind::Composite);
    WriteName(writer, kNameId, resultName_);
    if (aggregates_)
      aggregates_->WriteProperties(writer);
    // The names come from the result row at the same index, which works because group columns are
    // added before aggregates.
    for (int32_t index = 0; groupOrder_ && index < groupOrder_->ColumnCount(); ++index) {
      if (const XiDbColumn column = resultRow_->GetColumn(index))
        WriteName(writer, kGroupColumnId, column->GetName());
    }
    writer.End(kAggregationId);
  }
  for (int32_t index = 0; index < noRecords_.Count(); ++index)
    static_cast<const XiDbNoRecordsImp*>(noRecords_.SlotAt(index)->GetImp())->WriteTo(writer);
  writer.End(kDefinitionId);
}

// Copying ----------------------------------------------------------------------------------------

void XiDbViewImp::CopyDefinitionTo(XiDbViewImp& target, const XiString& prefix, const XiString& suffix) {
  if (!rowGroup_)
    return;
  const XiDbView hold(target.ReferenceCount() > 0 ? &target : nullptr);
  const bool rename = !prefix.IsEmpty() || !suffix.IsEmpty();
  target.name_ = Joined(prefix, name_, suffix);
  target.alias_ = alias_;
  target.rowGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*rowGroup_));
  // The two arrays run in parallel: with prefix "A_", the old entry "Orders" stands beside the new
  // "A_Orders", and references to the row in the copied expressions are renamed by these pairs.
  XiStringArray oldNames(10);
  XiStringArray newNames(10);
  if (rename) {
    for (int32_t index = 0; index < target.rowGroup_->AccessRowCount(); ++index) {
      const XiDbAccessRow& accessRow = target.rowGroup_->AccessRowAt(index);
      // The old name must be recorded before SetName below overwrites it.
      oldNames.Append(accessRow->GetName());
      newNames.Append(Joined(prefix, accessRow->GetName(), suffix));
      (void)accessRow->SetName(Joined(prefix, accessRow->GetName(), suffix));
    }
    target.rowGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*target.rowGroup_)); // its context holds the new names
  }
  const auto copyArgument = [&](const XiResActionArgument& source, XiResActionArgument& copy) {
    // The clone takes the renaming, so the source view keeps its own names.
    XiExpr expression = CloneSource(source);
    if (!expression)
      return;
    if (rename)
      expression->RenameIdentifiers(oldNames, newNames);
    copy.SetExpression(expression);
  };
  copyArgument(conditionArgument_, target.conditionArgument_);
  copyArgument(filterArgument_, target.filterArgument_);
  target.makeOrderUnique_ = makeOrderUnique_;
  target.maxRows_ = maxRows_;
  target.keyMode_ = keyMode_;
  target.hasSortOrder_ = hasSortOrder_;
  // From here on the copy accepts just the properties that AcceptsOnFixed is given, such as
  // condition, filter, order and row limit.
  target.definitionFixed_ = 1;
  if (hasSortOrder_ && sortOrder_) {
    target.sortOrder_ = XiDbSortOrder(new XiDbSortOrderImp(*sortOrder_));
    target.definedOrder_ = definedOrder_;
  }
  target.resultName_ = Joined(prefix, resultName_, suffix);
  if (groupOrder_ && aggregates_) {
    target.groupOrder_ = XiDbSortOrder(new XiDbSortOrderImp(*groupOrder_));
    // Needs the target's row group and group order in place, and creates the row to which the
    // aggregates below add their columns.
    target.BuildResultRow();
    target.aggregates_ = XiDbAggregateList(new XiDbAggregateListImp());
    for (int32_t index = 0; index < aggregates_->Count(); ++index) {
      const XiDbAggregateImp& source = *aggregates_->At(index);
      XiExpr argumentSource = source.GetArgumentSource() ? source.GetArgumentSource()->Clone() : XiExpr();
      if (argumentSource && rename)
        argumentSource->RenameIdentifiers(oldNames, newNames);
      XiResActionArgument argument;
      // The argument gets a clone of its own, so binding it does not touch argumentSource, which
      // the copy keeps as its unbound source.
      argument.SetExpression(argumentSource ? argumentSource->Clone() : XiExpr());
      // Binding goes against the target's context, so the aggregate reads the copied rows. If it
      // fails, the aggregate is still made, with an empty bound expression.
      const XiExpr bound = argumentSource && argument.Bind(target.rowGroup_->GetContext()) ? argument.GetExpression()
                                                                                          : XiExpr();
      const XiDbAggregate copy(new XiDbAggregateImp(source.GetName(), source.GetKind(), argumentSource, bound,
                                                    source.IsDistinct()));
      copy->SetArgumentText(source.GetArgumentText());
      target.aggregates_->Add(copy);
      copy->AddResultColumn(*target.resultRow_);
    }
  }
  // Comes last, when the row group, the order and the result row of the target are in place.
  target.BuildRecordCache();
}

// With an empty prefix and suffix the names stay as they are. The copy counts as fixed if this
// view has a row group; otherwise it is an empty view.
XiDbView XiDbViewImp::Clone(const XiString& prefix, const XiString& suffix) {
  const XiDbView copy(new XiDbViewImp());
  CopyDefinitionTo(*copy, prefix, suffix);
  return copy;
}
