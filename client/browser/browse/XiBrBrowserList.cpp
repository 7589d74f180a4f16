/*
 * Builds the two lists of a browse window from the action that opened it. The result table takes
 * over the action's working view and creates a column per usable result position, while the column
 * list gets a table with a matching record for each. Both number their entries from the same first
 * id plus the position's index, which ties a record to its column. The result table builds its
 * columns before its properties are read, then limits widths and binds the action's fixed
 * condition, which later filters are combined with. Values move between a row group and the column
 * table through one shared record walk, which can also write changes back.
 */
#include "client/browser/browse/XiBrBrowserList.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/browse/XiBrActionBrowserWindow.h"
#include "client/browser/lists/XiBrColumn.h"
#include "core/XiDateTime.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbRange.h"
#include "framework/XiResControlFactory.h"
#include "xi/XiDefs.h"

#include <algorithm>
#include <cmath>
#include <string>

XI_DEFINE_IDENTITY(XiBrBrowserListImp)
XI_DEFINE_IDENTITY(XiBrBrowserColumnListImp)

namespace {

//! The width in pixels the column's definition holds (8 pixels a character when it gives none).
int32_t DefinedPixelWidth(const XiBrColumnImp& column) {
  const XI_OBJ_DEF* definition = column.GetDefinition();
  if (!definition)
    return 0;
  const auto* settings = static_cast<const XI_COLUMN_DEF*>(definition->v);
  // A pixel width takes precedence over the character width: with no pixel width and a width of 12
  // characters the result is 96.
  return settings->pixel_width != 0 ? settings->pixel_width
                                    : settings->width * XiBrAbstractColumnImp::kPixelsPerCharacter;
}

//! The field's description of the column, else the column's name.
XiString ColumnHeading(const XiDbColumnImp& column) {
  const XiString description = column.GetInfo() ? column.GetInfo()->GetDescription() : XiString();
  return description.IsEmpty() ? column.GetName() : description;
}

void ReportApplicationError(const XiError& error) {
  if (XiBrApplication* application = XiBrApplication::Instance())
    (void)application->ReportErrorObject(error);
}

//! Begins a transaction on the database; false, the database's error reported, when it does not begin.
bool BeginOn(XiDbDatabaseImp* database) {
  // A null database gives false without a report. Callers keep the result and commit only when it
  // is true, so they still run without a transaction.
  if (!database)
    return false;
  if (database->BeginTransaction(true))
    return true;
  ReportApplicationError(database->GetErrorRef());
  return false;
}

void SetNumber(XiDbRowImp& row, int32_t column, int32_t number) {
  // The number is narrowed to 16 bits, so row, column and id numbers must not exceed 32767.
  row.ColumnAt(column)->GetValue()->CopyFrom(*XiValue::InitFromShort(static_cast<int16_t>(number)));
}

XiString WithoutLineFeeds(const XiString& text) {
  std::string plain = text.GetText();
  // Each line feed becomes one space, so the words of a heading with several lines stay apart.
  std::replace(plain.begin(), plain.end(), '\n', ' ');
  return XiString(plain.c_str());
}

} // namespace

XiBrActionBrowserWindowImp* XiBrOpeningBrowseAction(const XiHandle<XiImp>& itf, XiResNodeReader& reader) {
  if (!itf || !itf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
    return nullptr;
  // The action belongs to the interface and is returned as a plain pointer; the callers here wrap
  // it in a handle for as long as they use it.
  const XiResAction& opening = static_cast<XiBrInterfaceImp&>(*itf).GetOpeningAction();
  if (!opening)
    return nullptr;
  if (!opening->IsKindOf(XiBrActionBrowserWindowImp::StaticClassId())) {
    XiString text;
    (void)reader.ReportError(GetString(text, XiBrBrowserListImp::kMsgNotBrowseAction));
    return nullptr;
  }
  return static_cast<XiBrActionBrowserWindowImp*>(opening.Get());
}

// ---- the result table

void XiBrBrowserListImp::Register(int32_t typeId) { RegisterResClassFactory(typeId, &Make); }

XiControl& XiBrBrowserListImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                    const XiHandle<XiImp>& itf) {
  auto* made = new XiBrBrowserListImp(itf);
  const XiResAction action(XiBrOpeningBrowseAction(itf, reader));
  // The order matters: building the columns sets the view that the row-cache property needs, and
  // the closing step needs the columns and the width limit that was read. The closing step holds
  // its own handle to the action.
  made->BuildColumnsFromAction(static_cast<XiBrActionBrowserWindowImp*>(action.Get()));
  return MakeReading(
      result, reader, made, itf, [made](XiResNodeReader& child) { return made->ReadBrowseProperty(child); },
      [made, action] {
        made->FinishColumns();
        if (action)
          made->BindCondition(static_cast<const XiBrActionBrowserWindowImp&>(*action));
      });
}

bool XiBrBrowserListImp::ReadBrowseProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kRowCacheLimitId: {
    const int32_t limit = reader.GetLong();
    if (GetView()) // a list without view has no cache to limit
      (void)GetView()->SetMaxRows(limit);
    return true;
  }
  // The limit is only stored here; FinishColumns applies it once the properties have been read.
  case kWidthLimitId: columnWidthLimit_ = reader.GetShort(); return true;
  default: return false;
  }
}

void XiBrBrowserListImp::BuildColumnsFromAction(XiBrActionBrowserWindowImp* action) {
  if (!action || !action->GetWorkingView())
    return;
  const XiDbRowGroup group = action->GetWorkingView()->GetRowGroup();
  if (!group)
    return;
  SetView(action->GetWorkingView(), XiResErrorReference());
  // The fixed condition is still empty at this point, so this literal reaches the base class
  // alone. BindCondition sets no filter itself, which leaves the list empty until the next
  // SetFilter.
  SetFilter(XiExpr::MakeLiteral(XiValue::InitFromBool(0))); // no row until a filter is set
  for (int32_t index = 0; index < action->GetColumnCount(); ++index) {
    const XiDbArrayPosition& position = action->GetColumnPosition(index);
    // A position without a field is skipped but still uses up its id: if the second of three is
    // missing, the columns get ids 10 and 12. Renumbering would break the match with the column
    // table, which counts the same way.
    const XiDbColumn field = group->GetColumn(*position);
    if (!field)
      continue;
    const XiHandle<XiBrColumnImp> column(new XiBrColumnImp());
    column->SetId(kFirstColumnId + index);
    column->SetFieldPosition(position);
    if (GetView())
      column->BindFieldByName(GetView()->GetRowGroup());
    column->SetReadOnly(true);
    if (!column->GetXiObject())
      column->SetAttribute(0x4000, true);
    const XiString heading = ColumnHeading(*field);
    // The column is made at least wide enough for its heading before the factor applies. With a
    // defined width of 50, a heading of 5 characters (40 pixels) and a factor of 1.25, the width
    // is 62.5, rounded to 63. The limit cuts the scaled width later.
    const int32_t least = XiBrAbstractColumnImp::kPixelsPerCharacter * static_cast<int32_t>(heading.GetLength());
    const int32_t width = std::max(DefinedPixelWidth(*column), least);
    const int32_t scaled = static_cast<int32_t>(std::floor(action->GetWidthFactor() * width + 0.5));
    // Adding binds the field again, which gives the column its field's heading and width: the heading
    // and the width are set after it, on the definition and on its shown copy.
    AddControl(XiControl(column.Get()));
    ForColumnAndCopy(*column, [&](XiBrColumnImp& each) {
      each.SetText(heading);
      each.SetPixelWidth(scaled);
    });
  }
}

void XiBrBrowserListImp::ForColumnAndCopy(XiBrColumnImp& column, const std::function<void(XiBrColumnImp&)>& apply) {
  apply(column);
  const XiControl shown = FindChildById(column.GetId());
  // The lookup can return the column itself; comparing the pointers keeps the change from being
  // applied twice.
  if (shown && shown.Get() != &column && shown->IsKindOf(XiBrColumnImp::StaticClassId()))
    apply(static_cast<XiBrColumnImp&>(*shown));
}

void XiBrBrowserListImp::LimitColumnWidths() {
  for (int32_t index = 0; index < ColumnDefinitionCount(); ++index) {
    ForColumnAndCopy(ColumnDefinitionAt(index), [this](XiBrColumnImp& column) {
      // The comparison uses the effective width, so a column defined only in characters is cut
      // too: 30 characters make 240 pixels, which a limit of 200 reduces to 200. Narrower columns
      // keep their definition.
      if (DefinedPixelWidth(column) > columnWidthLimit_)
        column.SetPixelWidth(columnWidthLimit_);
    });
  }
}

void XiBrBrowserListImp::FinishColumns() {
  // The default has to be in place before the widths are cut; a limit of 0 would set every column
  // with a positive width to 0.
  if (columnWidthLimit_ < 1)
    columnWidthLimit_ = kDefaultWidthLimit;
  LimitColumnWidths();
  ResolveColumnReference(); // a count of locked columns names the last one by its id
}

void XiBrBrowserListImp::BindCondition(const XiBrActionBrowserWindowImp& action) {
  // Clearing first means that each early return, and a failed bind at the end, leaves no condition
  // behind. SetFilter then passes its expression on unchanged.
  condition_.Clear();
  const XiDbRowGroup group = GetRowGroup();
  if (!action.GetCondition() || !group)
    return;
  XiResActionArgument argument;
  argument.SetExpression(action.GetCondition());
  if (XiBrApplication* application = XiBrApplication::Instance())
    argument.SetErrorSink(application->GetCurrentErrorSink());
  // The parent is set before the bind below, so the condition is bound with the action's context
  // already behind the group's own. A bound context of another kind leaves the parent as it was.
  if (XiExprContextImp* bound = action.GetBoundContext();
      bound && bound->IsKindOf(XiResVariableContextImp::StaticClassId()))
    group->GetContext().SetParent(XiResVariableContext(static_cast<XiResVariableContextImp*>(bound)));
  if (argument.Bind(group->GetContext()))
    condition_ = argument.GetExpression();
}

void XiBrBrowserListImp::SetFilter(const XiExpr& expression) {
  if (!condition_) {
    XiBrListImp::SetFilter(expression);
    return;
  }
  // With a condition C, a filter E becomes C AND E, and an empty filter becomes C alone, so
  // clearing the filter does not lift the condition.
  XiBrListImp::SetFilter(expression ? condition_.MakeAnd(expression) : condition_);
}

// ---- the column list

void XiBrBrowserColumnListImp::Register(int32_t typeId) { RegisterResClassFactory(typeId, &Make); }

XiControl& XiBrBrowserColumnListImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                          const XiHandle<XiImp>& itf) {
  auto* made = new XiBrBrowserColumnListImp(itf);
  return MakeReading(result, reader, made, itf, [made, &itf](XiResNodeReader& child) {
    // The table is built as soon as this property is met, and the property's own name becomes the
    // table's name. Without it the list gets no table here.
    if (child.GetPropertyId() != kTableNameId)
      return false;
    const XiResAction action(XiBrOpeningBrowseAction(itf, child));
    XiExprContextImp* context = made->GetContext();
    made->BuildColumnTable(child, static_cast<const XiBrActionBrowserWindowImp*>(action.Get()), child.GetName(),
                           context);
    return true;
  });
}

void XiBrBrowserColumnListImp::BuildColumnTable(XiResNodeReader& reader, const XiBrActionBrowserWindowImp* action,
                                                const XiString& name, XiExprContextImp* context) {
  if (!action)
    return;
  const XiDbDatabase database = context ? XiBrContextImp::GetFirstDatabase(context) : XiDbDatabase();
  XiDbTable table = MakeEmptyColumnTable(name.GetText(), database.Get());
  // The window keeps the table while it is open (the current row the list declares watches it).
  if (const XiBrInterface itf = context ? XiBrContextImp::FindForContext(context) : XiBrInterface())
    table = itf->AddTable(table);
  // The record is made after AddTable, whose return value replaces the local table. It is reused
  // for every insert, which works because each round sets all five fields again.
  const XiDbRow record = XiDbRowImp::MakeForTable(*table);
  const XiDbRowGroup group = action->GetWorkingView() ? action->GetWorkingView()->GetRowGroup() : XiDbRowGroup();
  if (group) {
    // Only a transaction begun here is ended here: a failed begin never commits the caller's.
    const bool began = BeginOn(database.Get());
    for (int32_t index = 0; index < action->GetColumnCount(); ++index) {
      const XiDbArrayPosition& position = action->GetColumnPosition(index);
      const int32_t rowIndex = position->GetRowIndex();
      // A position outside the group's access rows gets no record, and its id stays unused.
      if (rowIndex < 0 || rowIndex >= group->AccessRowCount())
        continue;
      const XiDbAccessRow& accessRow = group->AccessRowAt(rowIndex);
      XiString heading;
      // The heading comes from the field's description first, then from the column's name. Names
      // from access rows after the first get the row's name in front: column City in access row
      // Supplier at index 1 reads "Supplier.City", at index 0 just "City".
      if (XiDbTableImp* source = accessRow->GetTable();
          source && position->GetColumnIndex() < source->GetFieldCount())
        heading = source->FieldAt(position->GetColumnIndex())->GetDescription();
      if (heading.IsEmpty()) {
        const XiDbColumn column = group->GetColumn(*position);
        heading = column ? column->GetName() : XiString();
        if (rowIndex > 0)
          heading = XiString((std::string(accessRow->GetName().GetText()) + "." + heading.GetText()).c_str());
      }
      SetNumber(*record, kRowField, rowIndex);
      SetNumber(*record, kColumnField, position->GetColumnIndex());
      record->ColumnAt(kHeadingField)->GetValue()->CopyFrom(*XiValue::InitFromString(WithoutLineFeeds(heading)));
      // This must stay the same formula as in BuildColumnsFromAction, since the id is what links
      // the record to its result column.
      SetNumber(*record, kIdField, XiBrBrowserListImp::kFirstColumnId + index);
      // A new record's value is null, whereas ClearValues later writes an empty text.
      record->ColumnAt(kValueField)->GetValue()->SetNull(true);
      // A failed insert is reported and the loop continues, so the remaining columns still get
      // their records.
      if (!table->InsertRow(*record, true))
        ReportTableError(table.Get());
    }
    if (began)
      (void)database->CommitTransaction(true);
  }
  // The table is shown even when the group is missing or no position was usable; the list is then
  // simply empty.
  ShowTable(table, reader.GetOrigin());
}

void XiBrBrowserColumnListImp::ForEachRecord(const std::function<void(XiDbRowImp&)>& visit, bool update) const {
  const XiDbView& view = GetView();
  XiDbTableImp* table = view && view->GetRowGroup() ? view->GetRowGroup()->GetMainTable() : nullptr;
  if (!table)
    return;
  // For a read-only walk the database stays null, so BeginOn returns false and no transaction is
  // opened or committed.
  XiDbDatabaseImp* database = update ? table->GetDatabase() : nullptr;
  const bool began = BeginOn(database);
  const XiDbRowGroup group(new XiDbRowGroupImp(*table));
  // The literal true as the range's expression selects every record.
  const XiDbRangeArguments arguments(
      new XiDbRangeArgumentsImp(XiExpr::MakeLiteral(XiValue::InitFromBool(1)), group));
  const XiDbRange range = table->MakeRange(*arguments);
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  // All records are copied before the first visit, so updates cannot disturb the range while it is
  // being walked. The copy is needed because Next reuses the same row.
  std::vector<XiDbRow> records;
  for (bool found = range && range->First(*row); found; found = range->Next(*row))
    records.push_back(XiDbRowImp::MakeCopyWithValues(*row));
  for (const XiDbRow& record : records) {
    if (!update) {
      visit(*record);
      continue;
    }
    // UpdateRow needs the record both as it was and as changed, so the visitor works on a second
    // copy. In a read-only walk it gets the collected copy, and changes to that are dropped.
    const XiDbRow changed = XiDbRowImp::MakeCopyWithValues(*record);
    visit(*changed);
    if (!table->UpdateRow(*record, *changed))
      ReportTableError(table);
  }
  if (began)
    (void)database->CommitTransaction(true);
}

void XiBrBrowserColumnListImp::ClearValues() {
  XiBrInterfaceImp* itf = GetBrInterface();
  // The focus control is fetched before the focus is moved and gets it back only after all records
  // are written.
  const XiControl focus = itf ? itf->GetFocusControl() : XiControl();
  if (itf)
    (void)itf->SetFocus(0);
  ForEachRecord([](XiDbRowImp& row) { row.ColumnAt(kValueField)->GetValue()->CopyFrom(*XiValue::InitFromText("")); },
                true);
  if (focus)
    (void)focus->SetFocus(0);
}

void XiBrBrowserColumnListImp::FillValues(const XiDbRowGroupImp& source, const XiString& dateFormat) {
  XiBrInterfaceImp* itf = GetBrInterface();
  XiControl focus;
  // During a focus change the focus is left alone; the handle then stays empty and nothing is
  // restored at the end.
  if (itf && !itf->IsFocusChanging()) {
    focus = itf->GetFocusControl();
    (void)itf->SetFocus(0);
  }
  ForEachRecord(
      [&](XiDbRowImp& row) {
        // The record's row and column numbers address the source: a record with 1 and 2 takes
        // column 2 of access row 1. If either is out of range, or the access row has no row, the
        // visitor returns and the old value stays.
        const int32_t rowIndex = row.ColumnAt(kRowField)->GetValue().AsLong();
        const int32_t columnIndex = row.ColumnAt(kColumnField)->GetValue().AsLong();
        if (rowIndex < 0 || rowIndex >= source.AccessRowCount())
          return;
        const XiDbRow sourceRow = source.AccessRowAt(rowIndex)->GetRow();
        if (!sourceRow || columnIndex < 0 || columnIndex >= sourceRow->GetColumnCount())
          return;
        const XiValue value = sourceRow->ColumnAt(columnIndex)->GetValue();
        const XiTypeCode code = value->GetTypeCode();
        const XiValue target = row.ColumnAt(kValueField)->GetValue();
        // A null date takes the other branch and stays null instead of becoming a text. Without a
        // format, dates are copied as they are.
        if ((code == XiTypeCode::DateTime || code == XiTypeCode::Date) && !dateFormat.IsEmpty() && !value->IsNull()) {
          XiString text;
          if (const XiDateTime moment = value.AsDateTime())
            moment->Format(text, dateFormat, false);
          target->CopyFrom(*XiValue::InitFromString(text));
        } else {
          target->CopyFrom(*value);
        }
      },
      true);
  if (focus)
    (void)focus->SetFocus(0);
}

void XiBrBrowserColumnListImp::CopyValuesInto(XiDbRowImp& target) const {
  ForEachRecord(
      [&](XiDbRowImp& row) {
        const XiValue rowIndex = row.ColumnAt(kRowField)->GetValue();
        const int32_t columnIndex = row.ColumnAt(kColumnField)->GetValue().AsLong();
        // Only records of access row 0, the main table, are copied, because the target is a single
        // row of that table: a record with 0 and 3 sets column 3, one with 1 and 3 is passed over.
        // The null test comes first so that an unset row number is not taken for row 0.
        if (rowIndex->IsNull() || rowIndex.AsLong() != 0 || columnIndex < 0 || columnIndex >= target.GetColumnCount())
          return;
        target.ColumnAt(columnIndex)->GetValue()->CopyFrom(*row.ColumnAt(kValueField)->GetValue());
      },
      false);
}
