/*
 * Reads the leaf items of an export definition and writes their texts. A maker builds an item from
 * the reader's current element; names of fields, sets and tables are looked up at that time, with
 * a message for those not found, and Write later fetches the values of the moment through the
 * handles kept. Checks write nothing and answer Check instead; the other items end in WriteText,
 * so separators, quotes and width are handled in one place. RegisterExportKinds has to run before
 * a definition is read.
 */
#include "impexp/XiDbExportItems.h"

#include "database/model/XiDbContext.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbReading.h"
#include "database/views/XiDbSetView.h"
#include "impexp/XiDbExportGroup.h"
#include "impexp/XiDbImpExpInternal.h"

XI_DEFINE_IDENTITY(XiDbExportFieldImp)
XI_DEFINE_IDENTITY(XiDbExportExpressionImp)
XI_DEFINE_IDENTITY(XiDbExportTextImp)
XI_DEFINE_IDENTITY(XiDbExportRecordCountImp)
XI_DEFINE_IDENTITY(XiDbExportLinksImp)
XI_DEFINE_IDENTITY(XiDbExportCheckImp)

using xiimpexp::ReportMessage;

namespace {

//! Validation definitions of a field item.
constexpr int32_t kValidationIds[] = {2067, 2068};

// The types whose fields ReadName aligns to the right by default.
bool IsNumber(XiTypeCode code) {
  switch (code) {
  case XiTypeCode::ShortInt:
  case XiTypeCode::LongInt:
  case XiTypeCode::Float:
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: return true;
  default: return false;
  }
}

bool IsValidationId(int32_t id) { return id == kValidationIds[0] || id == kValidationIds[1]; }

//! The domain of a value's type, or null.
XiDbDomainImp* DomainOf(const XiValue& value) {
  if (!value)
    return nullptr;
  XiValueTypeImp* type = value->GetType().Get();
  return type && type->IsKindOf(XiDbDomainImp::StaticClassId()) ? static_cast<XiDbDomainImp*>(type) : nullptr;
}

} // namespace

// ---- fields

XiDbExportFieldImp::XiDbExportFieldImp(XiResNodeReader& reader, XiDbExportGroupImp* parent)
    : XiDbExportItemImp(parent) {
  (void)xidb::ReadComposite(reader, [&] {
    const int32_t id = reader.GetPropertyId();
    if (id == kNameId) {
      ReadName(reader);
      return true;
    }
    if (id == kUseDomainFormatId) {
      useDomainFormat_ = reader.GetBool() ? 1 : 0;
      return true;
    }
    if (IsValidationId(id)) {
      // The type is known only once the name has been read; a validation element ahead of the name
      // is read with a null type.
      const XiValue value = variable_ ? variable_->GetValue() : XiValue();
      (void)ReadValidateDefinition(validation_, reader, value ? value->GetType() : XiValueType());
      return true;
    }
    return ReadItemProperty(reader);
  });
  // Also reached when a name was given but not found: ReadName has then reported 2029, and 2008
  // follows here.
  if (!variable_) {
    ReportMessage(reader, kMsgNoField);
    return;
  }
  if (!useDomainFormat_)
    return;
  // The item's own validation wins; the domain's is taken only when the element gave none.
  if (!validation_) {
    if (XiDbDomainImp* domain = DomainOf(variable_->GetValue()))
      validation_ = domain->GetValidation();
  }
  if (validation_ && GetContext())
    validation_->Bind(*GetContext());
}

// A column of the row group hides a script variable of the same name, which is tried only when no
// column is found. The variable is cleared first, so of two name elements the last one counts,
// even when its name is unknown.
void XiDbExportFieldImp::ReadName(XiResNodeReader& reader) {
  const XiString name = reader.GetName();
  variable_.Clear();
  if (const XiDbRowGroup group = GetRowGroup()) {
    if (const XiDbColumn column = group->GetColumnByName(name, false))
      variable_ = column->GetVariable();
  }
  if (!variable_) {
    if (XiResVariableContextImp* context = GetContext())
      variable_ = XiVariable(context->FindVariable(name).Get());
  }
  if (!variable_) {
    ReportMessage(reader, kMsgNoName, name.GetText());
    return;
  }
  // The alignment depends on the order of elements: one given after the name overrides this
  // default, while one given before it is overwritten when the field is a number. It shows only
  // together with a width.
  const XiValue value = variable_->GetValue();
  if (value && IsNumber(value->GetTypeCode()))
    SetRightAligned(true);
}

XiDbExportItem XiDbExportFieldImp::Make(XiResNodeReader& reader, XiDbExportGroupImp* parent,
                                        XiResVariableContextImp*) {
  return XiDbExportItem(new XiDbExportFieldImp(reader, parent));
}

void XiDbExportFieldImp::Write(XiDbExportWriter& writer, XiDbProgressBarImp*, int32_t*, int32_t format) {
  if (!variable_)
    return;
  const XiValue value = variable_->GetValue();
  // A null value still writes an empty text, so that its place in the line is kept: delimited
  // values 1, null and 3 give 1,,3 in format 0, and a width of 5 gives five blanks. An item
  // without a variable, in contrast, writes nothing and leaves the pending separator untouched.
  if (!value || value->IsNull()) {
    WriteText(writer, XiString(), format);
    return;
  }
  XiString text;
  if (validation_)
    XiDbValidateDefImp::FormatValueText(*validation_, text, value);
  else
    text = value.AsString();
  WriteText(writer, text, format);
}

// ---- expressions

XiDbExportExpressionImp::XiDbExportExpressionImp(XiResNodeReader& reader, XiDbExportGroupImp* parent)
    : XiDbExportItemImp(parent) {
  (void)xidb::ReadComposite(reader, [&] {
    if (reader.GetPropertyId() != kExpressionId)
      return ReadItemProperty(reader);
    expression_.ReadFrom(reader);
    // An expression that cannot be bound is dropped, so that Write does not evaluate an unbound
    // one and puts out an empty text instead.
    if (expression_.GetExpression() && (!GetContext() || !expression_.Bind(*GetContext())))
      expression_.SetExpression(XiExpr());
    return true;
  });
}

XiDbExportItem XiDbExportExpressionImp::Make(XiResNodeReader& reader, XiDbExportGroupImp* parent,
                                             XiResVariableContextImp*) {
  return XiDbExportItem(new XiDbExportExpressionImp(reader, parent));
}

void XiDbExportExpressionImp::Write(XiDbExportWriter& writer, XiDbProgressBarImp*, int32_t*, int32_t format) {
  // Evaluated anew on each Write. Without an expression, a context or a value the text stays
  // empty, but WriteText is called all the same, so that the item keeps its place between the
  // separators.
  XiResVariableContextImp* context = GetContext();
  XiString text;
  if (expression_.GetExpression() && context) {
    const XiValue value = expression_.Evaluate(*context, false);
    if (value && !value->IsNull())
      text = value.AsString();
  }
  WriteText(writer, text, format);
}

// ---- texts

XiDbExportTextImp::XiDbExportTextImp(XiDbExportGroupImp* parent, const XiString& text)
    : XiDbExportItemImp(parent), text_(text) {
  SetDelimited(false);
}

XiDbExportItem XiDbExportTextImp::ReadCommon(XiResNodeReader& reader, XiDbExportGroupImp* parent,
                                             const XiString& text) {
  const XiHandle<XiDbExportTextImp> item(new XiDbExportTextImp(parent, text));
  (void)xidb::ReadComposite(reader, [&] { return item->ReadItemProperty(reader); });
  // Repeated after the constructor's call, because the properties read in between may have changed
  // the flag; the item stays undelimited whatever its element says.
  item->SetDelimited(false);
  return XiDbExportItem(item.Get());
}

XiDbExportItem XiDbExportTextImp::MakeText(XiResNodeReader& reader, XiDbExportGroupImp* parent,
                                           XiResVariableContextImp*) {
  // The element's value is the text itself, so no item properties are read here.
  return XiDbExportItem(new XiDbExportTextImp(parent, reader.GetString()));
}

XiDbExportItem XiDbExportTextImp::MakeDatabaseName(XiResNodeReader& reader, XiDbExportGroupImp* parent,
                                                   XiResVariableContextImp*) {
  // The name is fixed at reading. Without a database the item is still made, with an empty text,
  // and a width then fills it with blanks.
  const XiDbDatabase database = parent ? parent->GetDatabase() : XiDbDatabase();
  return ReadCommon(reader, parent, database ? database->GetName() : XiString());
}

XiDbExportItem XiDbExportTextImp::MakeLineFeed(XiResNodeReader& reader, XiDbExportGroupImp* parent,
                                               XiResVariableContextImp*) {
  xidb::PassOver(reader);
  // A single line feed serves all formats: text mode expands it in Put, and format 1 does so in
  // WriteText.
  return XiDbExportItem(new XiDbExportTextImp(parent, XiString("\n")));
}

XiDbExportItem XiDbExportTextImp::MakeViewName(XiResNodeReader& reader, XiDbExportGroupImp* parent,
                                               XiResVariableContextImp*) {
  // Without a view no item is made, so MakeExportItem returns false. The name is copied now; a
  // view set on the group later does not change the text.
  const XiDbView view = parent ? parent->GetView() : XiDbView();
  if (!view)
    return XiDbExportItem();
  return ReadCommon(reader, parent, view->GetName());
}

void XiDbExportTextImp::Write(XiDbExportWriter& writer, XiDbProgressBarImp*, int32_t*, int32_t format) {
  WriteText(writer, text_, format);
}

// ---- record counts

XiDbExportRecordCountImp::XiDbExportRecordCountImp(XiResNodeReader& reader, XiDbExportGroupImp* parent,
                                                   XiResVariableContextImp* context)
    : XiDbExportItemImp(parent) {
  (void)xidb::ReadComposite(reader, [&] {
    // Inside this element 2099 names the record to count, while as a child of a group the same id
    // makes a record.
    switch (reader.GetPropertyId()) {
    case kTableId: ReadTable(reader, context); return true;
    case kRecordId: ReadRecord(reader); return true;
    default: return ReadItemProperty(reader);
    }
  });
}

void XiDbExportRecordCountImp::ReadTable(XiResNodeReader& reader, XiResVariableContextImp* context) {
  const XiString name = reader.GetName();
  const XiDbDatabase database = GetDatabase();
  const XiDbTable table = LookupInDatabaseContext(context, name, database.Get());
  if (!table) {
    ReportMessage(reader, XiDbExportGroupImp::kMsgNoTable, name.GetText());
    return;
  }
  // The count gets a view of its own, separate from the parent's. When the table is not found,
  // view_ is left unset and Write falls back to the parent's count, unless a record is named.
  view_ = XiDbView(new XiDbViewImp(*table));
  if (XiResVariableContextImp* scope = GetContext())
    (void)view_->Bind(XiResVariableContext(scope));
}

void XiDbExportRecordCountImp::ReadRecord(XiResNodeReader& reader) {
  // Hands over the address of record_, so the definition can fill it at once or when a record of
  // that name is added later. Until then it is null, hence the test below, and this item has to
  // stay at its address while the reference waits.
  AddForwardReference(&record_, reader.GetName(), XiDbExportRecordImp::StaticClassId());
  if (!record_)
    return;
  if (const XiDbView view = record_->GetView())
    view->SetUpdateLock(false);
}

XiDbExportItem XiDbExportRecordCountImp::Make(XiResNodeReader& reader, XiDbExportGroupImp* parent,
                                              XiResVariableContextImp* context) {
  return XiDbExportItem(new XiDbExportRecordCountImp(reader, parent, context));
}

XiDbView XiDbExportRecordCountImp::GetView() { return view_ ? view_ : XiDbExportItemImp::GetView(); }

void XiDbExportRecordCountImp::Write(XiDbExportWriter& writer, XiDbProgressBarImp*, int32_t*, int32_t format) {
  // The first source present decides: a named record without rows writes 0 and does not fall
  // through to the view or the parent.
  int32_t count = 0;
  if (record_)
    count = record_->GetRecordCount();
  else if (view_)
    count = view_->GetRowCount();
  else if (ParentItem())
    count = ParentItem()->GetRecordCount();
  XiString text;
  text.Format("%d", count);
  WriteText(writer, text, format);
}

// ---- related records

XiDbExportLinksImp::XiDbExportLinksImp(XiResNodeReader& reader, XiDbExportGroupImp* parent)
    : XiDbExportItemImp(parent) {
  (void)xidb::ReadComposite(reader, [&] {
    if (reader.GetPropertyId() != kSetId)
      return ReadItemProperty(reader);
    const XiString name = reader.GetName();
    const XiDbDatabase database = GetDatabase();
    set_ = database ? database->FindSet(name) : XiDbSet();
    if (!set_)
      ReportMessage(reader, kMsgNoSuchSet, name.GetText());
    return true;
  });
  if (!set_)
    ReportMessage(reader, kMsgNoSet);
}

XiDbExportItem XiDbExportLinksImp::Make(XiResNodeReader& reader, XiDbExportGroupImp* parent,
                                        XiResVariableContextImp*) {
  return XiDbExportItem(new XiDbExportLinksImp(reader, parent));
}

void XiDbExportLinksImp::Write(XiDbExportWriter& writer, XiDbProgressBarImp*, int32_t*, int32_t format) {
  const XiDbRowGroup current = GetRowGroup();
  XiDbTableImp* mainTable = current ? current->GetMainTable() : nullptr;
  if (!set_ || !mainTable)
    return;
  // The records of the set's other table that the current row is linked to.
  XiDbTableImp* other = set_->GetFirstTable() == mainTable ? set_->GetSecondTable() : set_->GetFirstTable();
  // When the current row belongs to the set's first table, the keys come from the second, and the
  // other way round. Without a primary key there, or a column for it, the item writes nothing.
  const XiDbKey key = other ? other->GetPrimaryKey() : XiDbKey();
  if (!key || key->FieldCount() == 0)
    return;
  // Only the key's first field is written, also for a key of several fields. Its position among
  // the table's columns is looked up by name, as it need not be the first column.
  const int32_t position = other->FindFieldIndex(key->FieldAt(0)->GetName());
  if (position < 0)
    return;
  const XiDbView view(new XiDbSetViewImp(set_, *other));
  // The master row decides which records the view yields, so it is set before First. The view is
  // made anew on each Write, since the record may have moved to another row.
  view->SetMaster(current->GetMainRow());
  XiDbRowGroup rows;
  // Each key is a text of its own: delimited keys 7 and 9 give 7,9 in format 0, and a width
  // applies to each one. With no linked record nothing is written and the pending separator stays
  // as it was.
  for (bool found = view->First(rows); found; found = view->Next(rows, rows))
    WriteText(writer, rows->GetMainRow()->ColumnAt(position)->GetValue().AsString(), format);
}

// ---- checks

XiDbExportCheckImp::XiDbExportCheckImp(XiResNodeReader& reader, XiDbExportGroupImp* parent)
    : XiDbExportItemImp(parent), number_(reader.GetShort()), node_(reader.GetCurrent()) {
  // Reported while reading, because Check passes silently when there is no checker.
  if (!GetChecker())
    ReportMessage(reader, kMsgNoChecker);
}

bool XiDbExportCheckImp::Check(int32_t) {
  const XiDbImportExportChecker checker = GetChecker();
  if (!checker)
    return true;
  const XiDbView view = GetView();
  const XiDbRowGroup group = view ? view->GetRowGroup() : XiDbRowGroup();
  XiDbTableImp* table = group ? group->GetMainTable() : nullptr;
  const XiDbRowGroup current = GetRowGroup();
  const XiDbRow row = current ? current->GetMainRow() : XiDbRow();
  // Every answer except kFailed passes. The table and the row are null when there is no view or no
  // current row, so a checker has to expect both.
  return checker->Check(number_, table, row.Get(), node_) != XiDbImportExportCheckerImp::kFailed;
}

// ---- the kinds

void RegisterExportKinds() {
  // The ids are distinct, so the order of these calls does not matter. A second run would append
  // the kinds again behind the first ones, unless ClearExportMakers ran in between. Checks are
  // absent because they have no maker; the definition has its own id for them.
  RegisterExportMaker(XiDbExportFieldImp::kId, &XiDbExportFieldImp::Make);
  RegisterExportMaker(XiDbExportTextImp::kTextId, &XiDbExportTextImp::MakeText);
  RegisterExportMaker(XiDbExportTextImp::kDatabaseNameId, &XiDbExportTextImp::MakeDatabaseName);
  RegisterExportMaker(XiDbExportTextImp::kLineFeedId, &XiDbExportTextImp::MakeLineFeed);
  RegisterExportMaker(XiDbExportRecordImp::kId, &XiDbExportRecordImp::Make);
  RegisterExportMaker(XiDbExportLinksImp::kId, &XiDbExportLinksImp::Make);
  RegisterExportMaker(XiDbExportTextImp::kViewNameId, &XiDbExportTextImp::MakeViewName);
  RegisterExportMaker(XiDbExportExpressionImp::kId, &XiDbExportExpressionImp::Make);
  RegisterExportMaker(XiDbExportRecordCountImp::kId, &XiDbExportRecordCountImp::Make);
}
