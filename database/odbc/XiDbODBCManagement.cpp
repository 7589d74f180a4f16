// The schema changes of SQL Server tables through the management objects, in
// their phases: columns (committed when columns were dropped or added, else
// cancelled), the data conversion, the drops of keys, indexes and foreign
// keys, and their additions, each phase committed or cancelled alike.
#include "database/odbc/XiDbODBCManagement.h"

#include "core/XiExprTextInfo.h"
#include "database/filedb/XiDbConversion.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbMessages.h"
#include "database/odbc/XiDbODBCConstraints.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/XiDbODBCSchemaChange.h"
#include "database/odbc/XiDbODBCTable.h"

#include <algorithm>

namespace {

// The installed maker lives in this one static, null at first; SetOdbcManagementMaker writes
// through the returned reference.
OdbcManagementMaker& Maker() {
  static OdbcManagementMaker maker = nullptr;
  return maker;
}

XiString ExpressionText(const XiExpr& expression) {
  XiExprTextInfoImp info(XiExprStyle::DatabaseSql, false);
  return expression->GetText(info);
}

//! The default text of an added column that allows no nulls and has no initial value.
XiString DefaultFor(const XiDbFieldImp& field) {
  // A field without a type counts as String. 'F' fits XiDbODBCField::ReadValue, which takes a
  // Boolean text as true only when it starts with 'T'.
  switch (field.GetType() ? field.GetType()->GetTypeCode() : XiTypeCode::String) {
  case XiTypeCode::ShortInt:
  case XiTypeCode::LongInt:
  case XiTypeCode::Float:
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: return XiString("0");
  case XiTypeCode::Boolean: return XiString("'F'");
  default: return XiString("''");
  }
}

std::vector<XiString> FieldNames(const XiDbIndexFieldList& fields) {
  std::vector<XiString> names;
  for (int32_t index = 0; index < fields.Count(); ++index) {
    const XiDbIndexField& field = *fields.SlotAt(index);
    // A slot without a field still adds an empty name, so that the names keep the positions of the
    // index's columns.
    names.push_back(field->GetField() ? field->GetField()->GetName() : XiString());
  }
  return names;
}

// Compares field objects by address: another object with the same name does not match.
bool UsesField(const XiDbIndexImp& index, const XiDbFieldImp* field) {
  const XiDbIndexFieldList& fields = index.GetFields();
  for (int32_t at = 0; at < fields.Count(); ++at)
    if ((*fields.SlotAt(at))->GetField().Get() == field)
      return true;
  return false;
}

} // namespace

void SetOdbcManagementMaker(OdbcManagementMaker maker) { Maker() = maker; }

std::unique_ptr<OdbcManagementObjects> MakeOdbcManagementObjects() {
  return Maker() ? Maker()() : std::unique_ptr<OdbcManagementObjects>();
}

bool HasOdbcManagementMaker() { return Maker() != nullptr; }

XiString XiDbODBCTableImp::ServerName() { return OdbcDatabase()->GetServerName(); }

XiString XiDbODBCTableImp::PlainName() const {
  return GetOwnerName().IsEmpty() ? GetName() : GetOwnerName().ConcatText(".").Concat(GetName());
}

// Goes from server to database to table and stops at the first failure. A caller passes table as
// false when its operation needs only the database object, as dropping a table does.
bool XiDbODBCTableImp::ConnectManagement(OdbcManagementObjects& objects, const XiString& user,
                                         const XiString& password, bool table) {
  return objects.Connect(ServerName(), user, password) && objects.OpenDatabase(OdbcDatabase()->GetLocation()) &&
         (!table || objects.OpenTable(PlainName()));
}

bool XiDbODBCTableImp::RenameByManagementObjects(const XiString& newName, const XiString& user,
                                                 const XiString& password) {
  std::unique_ptr<OdbcManagementObjects> objects = MakeOdbcManagementObjects();
  // Any failure, a missing maker included, just gives false; unlike AlterTableByManagementObjects,
  // this method does not go through FailManagement.
  return objects && ConnectManagement(*objects, user, password, true) && objects->BeginAlter() &&
         objects->SetTableName(newName) && objects->CommitAlter();
}

bool XiDbODBCTableImp::DropByManagementObjects(const XiString& user, const XiString& password) {
  std::unique_ptr<OdbcManagementObjects> objects = MakeOdbcManagementObjects();
  return objects && ConnectManagement(*objects, user, password, false) && objects->RemoveTable(PlainName());
}

// The result is false in every case, so that a caller can report and leave in one statement. The
// text goes to the table and, where there is one, to its database.
bool XiDbODBCTableImp::FailManagement(OdbcManagementObjects& objects) {
  XiString text = objects.GetErrorText();
  if (text.IsEmpty())
    text = xidb::Message(xidb::kMsgCannotConvert); // the platform gave no description
  ReportError(xidb::kCodeOpen, text);
  if (GetDatabase())
    GetDatabase()->ReportError(xidb::kCodeOpen, text);
  return false;
}

// Fills the list with the table's indexes over the field, then removes them from the server. The
// caller hands the same list to RecreateIndexes, which builds its statements from these objects.
// An index already listed is not added twice, but it is removed as well.
bool XiDbODBCTableImp::DropIndexesOnColumn(OdbcManagementObjects& objects, const XiDbFieldImp* field,
                                           std::vector<XiDbIndex>& list) {
  for (int32_t index = 0; index < GetIndexCount(); ++index) {
    const XiDbIndex candidate = IndexAt(index);
    if (UsesField(*candidate, field) && std::none_of(list.begin(), list.end(), [&](const XiDbIndex& listed) { return listed.Get() == candidate.Get(); }))
      list.push_back(candidate);
  }
  for (const XiDbIndex& index : list) {
    // The index named Primary is a key on the server, called "OrdersPrimaryKey" for a table
    // Orders. Its removal is committed at once and a new alteration begun, so that the caller
    // still has one open afterwards. Other indexes go by table name plus index name.
    if (index->GetName().EqualsText("Primary")) {
      if (!objects.RemoveKey(XiString(), GetName().ConcatText("PrimaryKey")) || !objects.CommitAlter() ||
          !objects.BeginAlter())
        return false;
    } else if (!objects.RemoveIndex(GetName().Concat(index->GetName()))) {
      return false;
    }
  }
  return true;
}

// Works with SQL statements through ExecuteSql, not with the management objects, and stops at the
// first that fails.
bool XiDbODBCTableImp::RecreateIndexes(const std::vector<XiDbIndex>& list) {
  const XiDbODBCDatabaseImp& database = *OdbcDatabase();
  for (const XiDbIndex& index : list) {
    XiString statement;
    if (index->GetName().EqualsText("Primary")) {
      const XiDbKey key = GetPrimaryKey();
      statement = XiString("ALTER TABLE ")
                      .Concat(GetName())
                      .ConcatText(" ADD")
                      .Concat(key ? OdbcPrimaryKeyClause(database.GetDialect(), database.GetQuoteChar(), GetName(),
                                                         *key)
                                  : XiString());
    } else {
      statement = OdbcCreateIndexStatement(database.GetDialect(), database.GetQuoteChar(), GetName(), *index);
    }
    if (!ExecuteSql(statement))
      return false;
  }
  return true;
}

// convertData comes back true when a changed column has an expression; its values are then set by
// the UPDATE in AlterTableByManagementObjects, not here.
bool XiDbODBCTableImp::AlterColumns(OdbcManagementObjects& objects, XiDbCvtTableImp& record, bool& convertData) {
  XiDbODBCDatabaseImp& database = *OdbcDatabase();
  bool changed = false;
  convertData = false;
  if (!objects.BeginAlter())
    return false;
  for (XiDbCvtFieldImp& change : record.fields) {
    // A change that carries statements is tried through the database's own connection first. If
    // all of them succeed, the management objects are not used for it; an empty list or a failing
    // statement leads to the switch below.
    if (!change.statements.empty() &&
        std::all_of(change.statements.begin(), change.statements.end(),
                    [&](const XiString& statement) { return database.ExecuteStatement(statement); }))
      continue;
    // As the cases use the kinds, 0 alters a column, 1 drops it, 2 adds one and 3 renames it.
    switch (change.kind) {
    case 1:
      changed = true;
      if (!change.source || !objects.RemoveColumn(change.source->GetName()))
        return false;
      break;
    case 3:
      if (!change.source || !change.target || !objects.SetColumnName(change.source->GetName(), change.target->GetName()))
        return false;
      break;
    case 0: {
      if (!change.source || !change.target)
        return false;
      // Indexes over the column go first, since SQL Server can refuse to alter a column that an
      // index uses. They are rebuilt at the end of this case, also when only convertData was set.
      std::vector<XiDbIndex> list;
      if (!DropIndexesOnColumn(objects, change.source.Get(), list))
        return false;
      if (change.expression) {
        convertData = true;
      } else {
        int32_t length = 0;
        int32_t precision = 0;
        int32_t scale = 0;
        const XiString type = change.target->GetType()
                                  ? database.GetSqlServerColumnType(*change.target->GetType(), length, precision, scale)
                                  : XiString();
        // Parts that the type does not use are passed as -1: length 40 with precision 0 gives (40,
        // -1, -1), and with both 0 all three are -1. A nonzero precision passes all three values
        // as they came.
        const bool set = precision != 0 ? objects.SetColumnType(change.source->GetName(), type, length, precision, scale)
                         : length != 0  ? objects.SetColumnType(change.source->GetName(), type, length, -1, -1)
                                        : objects.SetColumnType(change.source->GetName(), type, -1, -1, -1);
        if (!set)
          return false;
        (void)objects.SetColumnAllowNulls(change.source->GetName(), change.target->GetAllowNull()); // may be refused
      }
      if (!RecreateIndexes(list))
        return false;
      break;
    }
    case 2: {
      changed = true;
      if (!change.target)
        return false;
      OdbcManagedColumn column;
      column.name = change.target->GetName();
      if (change.target->GetType())
        column.type =
            database.GetSqlServerColumnType(*change.target->GetType(), column.length, column.precision, column.scale);
      column.allowNulls = change.target->GetAllowNull();
      // The expression wins as default text. Without one, a column that refuses nulls needs a
      // default, because rows already in the table must get some value.
      if (change.expression)
        column.defaultText = ExpressionText(change.expression);
      else if (!column.allowNulls)
        column.defaultText = DefaultFor(*change.target);
      if (!objects.AddColumn(column))
        return false;
      break;
    }
    default: break;
    }
  }
  return changed ? objects.CommitAlter() : objects.CancelAlter();
}

// A key, index or foreign key of kind 0 is replaced: its old form is removed here and its new one
// created by AddConstraints. Kind 1 is only removed, kind 3 is renamed in place, and kind 2 is
// left to AddConstraints.
bool XiDbODBCTableImp::DropConstraints(OdbcManagementObjects& objects, XiDbCvtTableImp& record) {
  const XiString primary = GetName().ConcatText("PrimaryKey");
  bool changed = false;
  if (!objects.BeginAlter())
    return false;
  for (const XiDbCvtKeyImp& change : record.keys) {
    if (change.kind == 3) {
      if (!objects.SetKeyName(primary, primary))
        return false;
    } else if (change.kind == 1 || change.kind == 0) {
      changed = true;
      XiDbDatabaseImp& database = *GetDatabase();
      // SQL Server does not drop a primary key while foreign keys refer to it, so those of the
      // other tables go first. Their names start with their own table: foreign key Order of table
      // Lines is "LinesOrder".
      for (int32_t index = 0; index < database.GetTableCount(); ++index) {
        XiDbTableImp& other = *database.TableAt(index);
        if (other.GetName().Equals(GetName()))
          continue;
        for (int32_t at = 0; at < other.GetForeignKeyCount(); ++at) {
          const XiDbForeignKey foreignKey = other.ForeignKeyAt(at);
          if (foreignKey->GetReferencedTable() && foreignKey->GetReferencedTable()->GetName().Equals(GetName()) &&
              !objects.RemoveKey(other.GetName(), other.GetName().Concat(foreignKey->GetName())))
            return false;
        }
      }
      if (!objects.RemoveKey(XiString(), primary))
        return false;
    }
  }
  for (const XiDbCvtIndexImp& change : record.indexes) {
    // The index named Primary is handled as a key by the loop above; an entry without a source has
    // no old name to work on.
    if (!change.source || change.source->GetName().EqualsText("Primary"))
      continue;
    const XiString name = GetName().Concat(change.source->GetName());
    if (change.kind == 3) {
      if (!change.target || !objects.SetIndexName(name, GetName().Concat(change.target->GetName())))
        return false;
    } else if ((change.kind == 1 || change.kind == 0) && !objects.RemoveIndex(name)) {
      return false;
    }
  }
  for (const XiDbCvtForeignKeyImp& change : record.foreignKeys) {
    if (!change.source)
      continue;
    const XiString name = GetName().Concat(change.source->GetName());
    if (change.kind == 3) {
      if (!change.target || !objects.SetKeyName(name, GetName().Concat(change.target->GetName())))
        return false;
    } else if (change.kind == 1 || change.kind == 0) {
      changed = true;
      (void)objects.RemoveKey(XiString(), name); // a key that is gone already is no failure
    }
  }
  return changed ? objects.CommitAlter() : objects.CancelAlter();
}

// Runs after DropConstraints, which has freed the names of replaced entries. The primary key is
// added before the foreign keys, so that a foreign key to this same table finds it.
bool XiDbODBCTableImp::AddConstraints(OdbcManagementObjects& objects, XiDbCvtTableImp& record) {
  bool changed = false;
  if (!objects.BeginAlter())
    return false;
  for (const XiDbCvtKeyImp& change : record.keys) {
    if ((change.kind != 2 && change.kind != 0) || !change.target)
      continue;
    changed = true;
    if (!objects.AddKey(GetName().ConcatText("PrimaryKey"), OdbcManagementObjects::kPrimaryKey,
                        FieldNames(change.target->GetFields()), XiString(), {}))
      return false;
  }
  for (const XiDbCvtIndexImp& change : record.indexes) {
    if ((change.kind != 2 && change.kind != 0) || !change.target ||
        (change.source && change.source->GetName().EqualsText("Primary")))
      continue;
    XiString columns;
    for (const XiString& name : FieldNames(change.target->GetFields()))
    {
      columns.AppendChar('[');
      columns.Append(name);
      columns.AppendText("] ");
    }
    if (!objects.AddIndex(GetName().Concat(change.target->GetName()), columns,
                          change.target->IsUnique() ? OdbcManagementObjects::kUniqueIndex : 0))
      return false;
  }
  for (const XiDbCvtForeignKeyImp& change : record.foreignKeys) {
    if ((change.kind != 2 && change.kind != 0) || !change.target)
      continue;
    changed = true;
    // A foreign key points at the columns of the referenced table's primary key. Without such a
    // table or key, the name or the column list is passed empty.
    const XiDbTableImp* referenced = change.target->GetReferencedTable();
    const XiDbKey referencedKey = referenced ? referenced->GetPrimaryKey() : XiDbKey();
    if (!objects.AddKey(GetName().Concat(change.target->GetName()), OdbcManagementObjects::kForeignKey,
                        FieldNames(change.target->GetFields()), referenced ? referenced->GetName() : XiString(),
                        referencedKey ? FieldNames(referencedKey->GetFields()) : std::vector<XiString>()))
      return false;
  }
  return changed ? objects.CommitAlter() : objects.CancelAlter();
}

// The order of the phases matters: the columns are altered first, the UPDATE then works on the
// altered table, and the keys and indexes are changed last, drops before additions. Each phase
// starts only when the one before it succeeded, and a later failure does not undo an earlier phase
// here.
bool XiDbODBCTableImp::AlterTableByManagementObjects(XiDbCvtTableImp& record, const XiString& user,
                                                     const XiString& password) {
  std::unique_ptr<OdbcManagementObjects> objects = MakeOdbcManagementObjects();
  if (ServerName().IsEmpty() || !objects) {
    ReportError(xidb::kCodeOpen, xidb::Message(xidb::kMsgCannotConvert));
    return false;
  }
  bool convertData = false;
  if (!ConnectManagement(*objects, user, password, true) || !AlterColumns(*objects, record, convertData))
    return FailManagement(*objects);
  if (convertData) {
    XiString update("UPDATE ");
    update.Append(PlainName());
    update.AppendText(" SET ");
    bool first = true;
    // Columns A and B with expression texts X and Y on dbo.Orders give "UPDATE dbo.Orders SET
    // A=X,B=Y". The list is not empty, because AlterColumns sets convertData only for a change
    // that also passes this test.
    for (const XiDbCvtFieldImp& change : record.fields) {
      if (change.kind != 0 || !change.expression || !change.target)
        continue;
      if (!first)
        update.AppendChar(',');
      first = false;
      update.Append(change.target->GetName());
      update.AppendChar('=');
      update.Append(ExpressionText(change.expression));
    }
    if (!objects->ExecuteImmediate(update))
      return FailManagement(*objects);
  }
  if (!DropConstraints(*objects, record) || !AddConstraints(*objects, record))
    return FailManagement(*objects);
  return true;
}
