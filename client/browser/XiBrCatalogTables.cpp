/*
 * Presents the structure of the application's databases, and the names of its project's resources,
 * as in-memory tables. Constructing a table only defines its columns and key; the first range or
 * keyed read calls FillRows, which hands each named database to the table's AddDatabaseRows. Rows
 * are written through InsertOwn and UpdateOwn, because the ordinary write operations refuse.
 * Column numbers in the fill code are positions in the constructor's DefineColumns list, so
 * inserting or moving a column means changing both. After the fill, UpdateDatabase keeps a schema
 * row in step with its database.
 */
#include "client/browser/XiBrCatalogTables.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbValidateDef.h"
#include "resources/project/XiResProject.h"

#include <map>

XI_DEFINE_IDENTITY(XiBrSystemTableImp)
XI_DEFINE_IDENTITY(XiBrSchemasTableImp)
XI_DEFINE_IDENTITY(XiBrTablesTableImp)
XI_DEFINE_IDENTITY(XiBrFieldsTableImp)
XI_DEFINE_IDENTITY(XiBrKeysTableImp)
XI_DEFINE_IDENTITY(XiBrIndexesTableImp)
XI_DEFINE_IDENTITY(XiBrForeignKeysTableImp)
XI_DEFINE_IDENTITY(XiBrResourcesTableImp)

namespace {

constexpr XiTypeCode kText = XiTypeCode::VarString;
constexpr XiTypeCode kNumber = XiTypeCode::ShortInt;
constexpr XiTypeCode kFlag = XiTypeCode::Boolean;
//! Pixels per character of a field's display width.
constexpr int32_t kPixelsPerCharacter = 8;

//! The name of the index field's field; empty when it has none.
XiString PartName(const XiDbIndexFieldList& parts, int32_t index) {
  const XiDbIndexField& part = *parts.SlotAt(index);
  return part && part->GetField() ? part->GetField()->GetName() : XiString();
}

} // namespace

// The base ---------------------------------------------------------------------------------

XiBrSystemTableImp::XiBrSystemTableImp(const char* name, XiDbDatabaseImp& database)
    : XiDbMemoryTableImp(XiString(name), &database) {
  SetHidden(true);
}

// Fields are added in list order, which makes a column's place in the list its index for
// keyColumns and for the setters. The key has to come after the fields, because FieldAt must
// already find them.
void XiBrSystemTableImp::DefineColumns(std::initializer_list<XiBrCatalogColumn> columns,
                                       std::initializer_list<int32_t> keyColumns, bool notNull) {
  // One unnamed domain per type, shared by the table's columns of that type.
  std::map<XiTypeCode, XiDbDomain> domains;
  for (const XiBrCatalogColumn& column : columns) {
    // The map creates an empty handle the first time a type turns up. DatabaseSchemas, for
    // example, has eight columns but makes only three domains: text, number and flag.
    XiDbDomain& domain = domains[column.code];
    if (!domain) {
      domain = XiDbDomain(new XiDbDomainImp(XiString(), true));
      domain->SetTypeCode(column.code);
    }
    (void)AddField(XiDbField(new XiDbFieldImp(column.name, XiValueType(domain.Get()))), true);
  }
  // The name and the place of this key matter elsewhere: FindRecord reads through the index at 0
  // and expects the key's index there.
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  for (const int32_t column : keyColumns)
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(XiDbField(FieldAt(column)), false)));
  (void)AddKey(key);
  for (int32_t index = 0; notNull && index < GetFieldCount(); ++index)
    FieldAt(index)->SetAllowNull(false);
}

// The fill has to come before the range is made, or the first reader would see an empty table. The
// two keyed reads below follow the same rule.
XiDbRange XiBrSystemTableImp::MakeRange(XiDbRangeArgumentsImp& arguments) {
  FillRows();
  return XiDbMemoryTableImp::MakeRange(arguments);
}

bool XiBrSystemTableImp::ReadByKey(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, bool flag) {
  FillRows();
  // The memory table gets false whatever flag the caller passed.
  return XiDbMemoryTableImp::ReadByKey(index, keyRow, result, false);
}

bool XiBrSystemTableImp::ReadByKeyPrefix(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result,
                                         int32_t count) {
  FillRows();
  return XiDbMemoryTableImp::ReadByKeyPrefix(index, keyRow, result, count);
}

// The result is false in every case, so a refused operation can report and fail in a single
// return.
bool XiBrSystemTableImp::Refuse() {
  XiString text;
  ReportError(kCodeRefused, GetString(text, kMsgRefused));
  return false;
}

// Answers true to the one call that has to fill. The emptying names the memory table's version
// explicitly, which keeps it from going through an override.
bool XiBrSystemTableImp::BeginFill() {
  if (filled_)
    return false;
  // Marked first, so that a use of the table while it fills starts no second fill.
  filled_ = 1;
  (void)XiDbMemoryTableImp::EmptyTable();
  return true;
}

void XiBrSystemTableImp::FillRows() {
  if (!BeginFill())
    return;
  XiBrApplication* application = XiBrApplication::Instance();
  // The table is already marked as filled at this point, so without an application it stays empty
  // until filled_ is cleared.
  if (!application)
    return;
  const XiBrContext& context = application->GetContext();
  for (int32_t index = 0; index < context->GetDatabaseCount(); ++index) {
    const XiDbDatabase database = context->GetDatabaseAt(index);
    // The database name is the leading key column of the tables filled this way, so a database
    // without a name is not listed.
    if (database && !database->GetName().IsEmpty())
      AddDatabaseRows(*database);
  }
}

// Deleting first frees the primary key for the new row, which usually has the same one. When the
// delete fails, nothing is inserted.
bool XiBrSystemTableImp::UpdateOwn(XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  // The memory table's update deletes and inserts through the refusing operations.
  return XiDbMemoryTableImp::DriverDelete(oldRow) && XiDbMemoryTableImp::DriverInsert(newRow, true);
}

// The three setters overwrite the column's value in place. The fill loops use one row object for
// many inserts, so a column that is not set again still holds what the previous insert had.
void XiBrSystemTableImp::SetText(XiDbRowImp& row, int32_t column, const XiString& text) {
  row.ColumnAt(column)->GetValue()->CopyFrom(*XiValue::InitFromText(text.GetText()));
}

void XiBrSystemTableImp::SetNumber(XiDbRowImp& row, int32_t column, int32_t number) {
  row.ColumnAt(column)->GetValue()->CopyFrom(*XiValue::InitFromLong(number));
}

void XiBrSystemTableImp::SetFlag(XiDbRowImp& row, int32_t column, bool flag) {
  row.ColumnAt(column)->GetValue()->CopyFrom(*XiValue::InitFromBool(flag ? 1 : 0));
}

// Inserts one row per part, numbered from 1: an index over two fields gives two rows, with parts 1
// and 2, that are alike in all but part and field name. The caller must set the other columns
// beforehand. A count of 0 inserts nothing.
void XiBrSystemTableImp::InsertParts(XiDbRowImp& row, const XiDbIndexFieldList& parts, int32_t count,
                                     int32_t partColumn, int32_t fieldColumn) {
  for (int32_t part = 0; part < count; ++part) {
    SetNumber(row, partColumn, part + 1);
    // A part without a field is still listed, with an empty field name.
    SetText(row, fieldColumn, PartName(parts, part));
    (void)InsertOwn(row);
  }
}

// Schemas ----------------------------------------------------------------------------------

XiBrSchemasTableImp::XiBrSchemasTableImp(XiDbDatabaseImp& database) : XiBrSystemTableImp("DatabaseSchemas", database) {
  // WriteDatabase and UpdateDatabase address these columns by number, from 0 for DatabaseName to 7
  // for Default.
  DefineColumns({{"DatabaseName", kText},
                 {"DomainCount", kNumber},
                 {"FileName", kText},
                 {"TableCount", kNumber},
                 {"Version", kText},
                 {"Open", kFlag},
                 {"Hidden", kFlag},
                 {"Default", kFlag}},
                {0}, true);
}

void XiBrSchemasTableImp::WriteDatabase(XiDbRowImp& row, const XiString& name, XiDbDatabaseImp& database) {
  SetText(row, 0, name);
  SetNumber(row, 1, database.GetDomainCount());
  SetText(row, 2, database.GetLocation());
  SetNumber(row, 3, database.GetTableCount());
  SetText(row, 4, database.GetVersion());
  SetFlag(row, 5, database.IsOpen());
  SetFlag(row, 6, database.IsHidden());
  SetFlag(row, 7, database.IsContextDatabase());
}

void XiBrSchemasTableImp::AddDatabaseRows(XiDbDatabaseImp& database) {
  const XiDbRow row = XiDbRowImp::MakeForTable(*this);
  WriteDatabase(*row, database.GetName(), database);
  (void)InsertOwn(*row); // a second database of the name is reported by the table and left out
}

// Gives the stored record of a database, or an empty handle when the table has no index or no such
// name.
XiDbRow XiBrSchemasTableImp::FindRecord(const XiString& name) {
  if (GetIndexCount() == 0)
    return XiDbRow();
  // The first index is the one of the key "Primary", over DatabaseName.
  const XiDbRow row = XiDbRowImp::MakeForTable(*this);
  SetText(*row, 0, name);
  // One row serves as key and as result: only column 0 is set before the read, and a hit fills in
  // the others.
  return ReadByKey(*IndexAt(0), *row, *row, false) ? row : XiDbRow();
}

// Having nothing to update counts as success; false means that the stored row could not be
// replaced.
bool XiBrSchemasTableImp::UpdateDatabase(const XiString& name) {
  // An unused table reads the current state when it fills; a database listed after the fill has no row.
  const XiDbRow old = IsFilled() ? FindRecord(name) : XiDbRow();
  if (!old)
    return true;
  XiBrApplication* application = XiBrApplication::Instance();
  // The name is looked up again among the application's databases, so a row whose database is no
  // longer found there stays as it is.
  const XiDbDatabase database = application ? application->GetContext()->FindDatabase(name) : XiDbDatabase();
  if (!database)
    return true;
  // Only the columns that change while the application runs follow the database.
  const XiDbRow row = XiDbRowImp::MakeCopyWithValues(*old);
  SetText(*row, 2, database->GetLocation());
  SetFlag(*row, 5, database->IsOpen());
  SetFlag(*row, 7, database->IsContextDatabase());
  // Clients hear of the change only after the stored row has been replaced, so one that reads
  // again at once gets the new values.
  return UpdateOwn(*old, *row) && Notify(kChangeUpdate, old.Get(), row.Get());
}

// The constant true lets the call close the chain of conditions in UpdateDatabase.
bool XiBrSchemasTableImp::Notify(int32_t kind, const XiDbRowImp* oldRow, const XiDbRowImp* newRow) {
  // Views and lists over the table show the new values; the change has no source object.
  NotifyClients(XiDbTableChange(kind, this, oldRow, newRow, XiHandleBase()));
  return true;
}

// Tables -----------------------------------------------------------------------------------

XiBrTablesTableImp::XiBrTablesTableImp(XiDbDatabaseImp& database) : XiBrSystemTableImp("DatabaseTables", database) {
  DefineColumns({{"DatabaseName", kText},
                 {"TableName", kText},
                 {"FieldCount", kNumber},
                 {"ForeignKeyCount", kNumber},
                 {"IndexCount", kNumber},
                 {"KeyCount", kNumber},
                 {"TableIndex", kNumber},
                 {"Hidden", kFlag},
                 {"Global", kFlag}},
                {0, 1}, true);
}

void XiBrTablesTableImp::AddDatabaseRows(XiDbDatabaseImp& database) {
  // The 6 is the position of TableIndex in the column list. The lambda leaves that column and the
  // two names in 0 and 1 to ForEachTable and sets all the others. The other tables pass their own
  // TableIndex position in the same way.
  ForEachTable(database, 6, [this](XiDbRowImp& row, XiDbTableImp& table) {
    SetNumber(row, 2, table.GetFieldCount());
    SetNumber(row, 3, table.GetForeignKeyCount());
    SetNumber(row, 4, table.GetIndexCount());
    SetNumber(row, 5, table.GetKeyCount());
    SetFlag(row, 7, table.IsHidden());
    SetFlag(row, 8, table.IsGlobal());
    (void)InsertOwn(row);
  });
}

// Fields -----------------------------------------------------------------------------------

XiBrFieldsTableImp::XiBrFieldsTableImp(XiDbDatabaseImp& database) : XiBrSystemTableImp("DatabaseFields", database) {
  DefineColumns({{"DatabaseName", kText},
                 {"TableName", kText},
                 {"FieldName", kText},
                 {"AllowNull", kFlag},
                 {"DataType", kNumber},
                 {"Description", kText},
                 {"DomainName", kText},
                 {"FieldIndex", kNumber},
                 {"Heading", kText},
                 {"Length", kNumber},
                 {"Precision", kNumber},
                 {"Scientific", kFlag},
                 {"TableIndex", kNumber},
                 {"Hidden", kFlag},
                 {"Width", kNumber}},
                {0, 1, 2}, true);
}

// A domain's own width is returned as it is, while character counts are multiplied by 8. A domain
// of width 0 whose validation shows 12 characters gives 96; a plain type with a display width of
// 10 gives 80.
int32_t XiBrFieldsTableImp::WidthOf(const XiValueTypeImp& type) {
  // A domain's own width comes first, then the longest template or picture of its validation.
  if (type.IsKindOf(XiDbDomainImp::StaticClassId())) {
    const auto& domain = static_cast<const XiDbDomainImp&>(type);
    if (domain.GetWidth() != 0)
      return domain.GetWidth();
    const XiDbValidateDef& validation = domain.GetValidation();
    // A validation without a display length falls through to the type's own display width.
    if (validation && validation->GetDisplayLength() > 0)
      return kPixelsPerCharacter * validation->GetDisplayLength();
  }
  return kPixelsPerCharacter * type.GetDisplayWidth();
}

void XiBrFieldsTableImp::AddDatabaseRows(XiDbDatabaseImp& database) {
  ForEachTable(database, 12, [this](XiDbRowImp& row, XiDbTableImp& table) {
    for (int32_t index = 0; index < table.GetFieldCount(); ++index) {
      const XiDbFieldImp& field = *table.FieldAt(index);
      // A field may have no type. Its type columns then get 0, an empty text or false rather than
      // being skipped, because the columns allow no null and the reused row would otherwise show
      // the previous field's values.
      const XiValueType& type = field.GetType();
      SetText(row, 2, field.GetName());
      SetFlag(row, 3, field.GetAllowNull());
      // The column holds the numeric value of the type code, so renumbering XiTypeCode changes
      // what readers of this table see.
      SetNumber(row, 4, type ? static_cast<int32_t>(type->GetTypeCode()) : 0);
      SetText(row, 5, field.GetDescription());
      SetText(row, 6, type ? type->GetName() : XiString());
      SetNumber(row, 7, index);
      SetText(row, 8, field.GetHeading());
      SetNumber(row, 9, type ? type->GetLength() : 0);
      // The column named Precision shows the type's scale.
      SetNumber(row, 10, type ? type->GetScale() : 0);
      SetFlag(row, 11, type && type->GetGeneralFormat());
      SetFlag(row, 13, field.IsHidden());
      SetNumber(row, 14, type ? WidthOf(*type) : 0);
      (void)InsertOwn(row);
    }
  });
}

// Primary keys -----------------------------------------------------------------------------

XiBrKeysTableImp::XiBrKeysTableImp(XiDbDatabaseImp& database) : XiBrSystemTableImp("DatabasePrimaryKeys", database) {
  DefineColumns({{"DatabaseName", kText},
                 {"TableName", kText},
                 {"KeyPart", kNumber},
                 {"FieldName", kText},
                 {"Sequential", kFlag},
                 {"TableIndex", kNumber}},
                {0, 1, 2}, true);
}

void XiBrKeysTableImp::AddDatabaseRows(XiDbDatabaseImp& database) {
  ForEachTable(database, 5, [this](XiDbRowImp& row, XiDbTableImp& table) {
    const XiDbKey key = table.GetPrimaryKey();
    // This return leaves only the lambda: a table without a primary key adds no rows, and the walk
    // goes on with the next table.
    if (!key)
      return;
    // Set once before the parts, so each part's row repeats the flag of the whole key.
    SetFlag(row, 4, key->IsSequential());
    InsertParts(row, key->GetFields(), key->FieldCount(), 2, 3);
  });
}

// Indexes ----------------------------------------------------------------------------------

XiBrIndexesTableImp::XiBrIndexesTableImp(XiDbDatabaseImp& database) : XiBrSystemTableImp("DatabaseIndexes", database) {
  // The key needs the part number as well as the index name, because an index takes one row for
  // each of its fields.
  DefineColumns({{"DatabaseName", kText},
                 {"TableName", kText},
                 {"IndexName", kText},
                 {"IndexPart", kNumber},
                 {"FieldName", kText},
                 {"Unique", kFlag},
                 {"TableIndex", kNumber}},
                {0, 1, 2, 3}, true);
}

void XiBrIndexesTableImp::AddDatabaseRows(XiDbDatabaseImp& database) {
  ForEachTable(database, 6, [this](XiDbRowImp& row, XiDbTableImp& table) {
    for (int32_t number = 0; number < table.GetIndexCount(); ++number) {
      const XiDbIndex index = table.IndexAt(number);
      if (index->GetName() == XiString("Primary"))
        continue; // the primary key's index is listed with the keys
      // Name and uniqueness have to be in the row before InsertParts, which sets only columns 3
      // and 4.
      SetText(row, 2, index->GetName());
      SetFlag(row, 5, index->IsUnique());
      InsertParts(row, index->GetFields(), index->FieldCount(), 3, 4);
    }
  });
}

// Foreign keys -----------------------------------------------------------------------------

XiBrForeignKeysTableImp::XiBrForeignKeysTableImp(XiDbDatabaseImp& database)
    : XiBrSystemTableImp("DatabaseForeignKeys", database) {
  // The parent table is not part of the key: child table, foreign key name and part number already
  // tell the rows apart.
  DefineColumns({{"DatabaseName", kText},
                 {"ChildTableName", kText},
                 {"ForeignKeyName", kText},
                 {"ParentTableName", kText},
                 {"KeyPart", kNumber},
                 {"FieldName", kText},
                 {"TableIndex", kNumber}},
                {0, 1, 2, 4}, true);
}

void XiBrForeignKeysTableImp::AddDatabaseRows(XiDbDatabaseImp& database) {
  ForEachTable(database, 6, [this](XiDbRowImp& row, XiDbTableImp& table) {
    for (int32_t number = 0; number < table.GetForeignKeyCount(); ++number) {
      const XiDbForeignKey foreignKey = table.ForeignKeyAt(number);
      SetText(row, 2, foreignKey->GetName());
      const XiDbTableImp* parent = foreignKey->GetReferencedTable();
      // A foreign key without a referenced table is left out whole. The name just written does no
      // harm, as the next foreign key overwrites it before anything is inserted.
      if (!parent)
        continue;
      SetText(row, 3, parent->GetName());
      InsertParts(row, foreignKey->GetFields(), foreignKey->FieldCount(), 4, 5);
    }
  });
}

// Resources --------------------------------------------------------------------------------

XiBrResourcesTableImp::XiBrResourcesTableImp(XiDbDatabaseImp& database) : XiBrSystemTableImp("Resources", database) {
  // The only catalog table here whose columns may be null, as the last argument is false.
  DefineColumns({{"ResourceName", kText}}, {0}, false);
}

// Replaces the walk over the databases, since these rows come from the project. It therefore has
// to call BeginFill itself, or each read would fill the table again.
void XiBrResourcesTableImp::FillRows() {
  if (!BeginFill())
    return;
  XiBrApplication* application = XiBrApplication::Instance();
  const XiResProject project = application ? application->FindProjectForName(XiString()) : XiResProject();
  if (!project)
    return;
  const XiDbRow row = XiDbRowImp::MakeForTable(*this);
  for (int32_t index = 0; index < project->GetResourceCount(); ++index) {
    // GetResourceInfo hands back four texts; only the name goes into the table.
    XiString name;
    XiString fileName;
    XiString comment;
    XiString resultType;
    (void)project->GetResourceInfo(index, name, fileName, comment, resultType);
    SetText(*row, 0, name);
    (void)InsertOwn(*row);
  }
}

// Returns new tables that belong to the given database. Making them is cheap, as no catalog row is
// read until a table is first used.
std::vector<XiDbTable> MakeCatalogTables(XiDbDatabaseImp& database) {
  return {XiDbTable(new XiBrSchemasTableImp(database)),   XiDbTable(new XiBrTablesTableImp(database)),
          XiDbTable(new XiBrFieldsTableImp(database)),    XiDbTable(new XiBrKeysTableImp(database)),
          XiDbTable(new XiBrIndexesTableImp(database)),   XiDbTable(new XiBrForeignKeysTableImp(database)),
          XiDbTable(new XiBrResourcesTableImp(database))};
}
