// The schema changes of an ODBC table: whether a conversion record's change
// can be made in place, and the statements that make it.
//
// Every step first looks at the stored table as the catalogue lists it and
// runs only what is still to do: a column is dropped while it exists and
// added while it is missing, a rename runs while the old name stands and the
// new one does not. A conversion that stopped half way (the engine commits
// each data-definition statement on its own) therefore resumes where it
// stopped when it runs again.
#include "database/odbc/XiDbODBCSchemaChange.h"

#include "database/filedb/XiDbConversion.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbMessages.h"
#include "database/odbc/XiDbODBCConstraints.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/sql/XiDbODBCDialect.h"
#include "database/odbc/XiDbODBCManagement.h"
#include "database/odbc/XiDbODBCMatch.h"
#include "database/odbc/XiDbODBCTable.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

namespace {

//! Whether the engine takes NOT NULL on a column that ALTER TABLE adds.
bool AddsNotNull(int32_t dialect) {
  return dialect == kOdbcSqlAnywhere5 || dialect == kOdbcPervasive || dialect == kOdbcAdaptive7 ||
         dialect == kOdbcDb2 || dialect == kOdbcAdaptive8 || dialect == kOdbcMySql;
}

bool SameName(const std::string& left, const XiString& right) { return strcasecmp(left.c_str(), right.GetText()) == 0; }

//! The first word of a creation text after "CREATE", or empty when it does not begin so.
std::string CreatedKind(const XiString& text) {
  const char* at = text.GetText();
  if (strncasecmp(at, "CREATE", 6) != 0)
    return std::string();
  at += 6;
  while (*at == ' ')
    ++at;
  const char* end = at;
  while (*end && *end != ' ')
    ++end;
  return std::string(at, end);
}

} // namespace

XiString OdbcIndexPhysicalName(int32_t dialect, const XiString& table, const XiString& index) {
  const bool prefixed = dialect == kOdbcOracle || dialect == kOdbcSqlServer || dialect == kOdbcPervasive;
  return prefixed ? table.Concat(index) : index;
}

XiString OdbcForeignKeyPhysicalName(int32_t dialect, const XiString& table, const XiString& foreignKey) {
  const bool prefixed =
      dialect == kOdbcAccess || dialect == kOdbcOracle || dialect == kOdbcSqlServer || dialect == kOdbcPervasive;
  return prefixed ? table.Concat(foreignKey) : foreignKey;
}

bool OdbcCanRename(int32_t dialect) { return dialect != kOdbcAccess && dialect != kOdbcUnknown; }

XiString OdbcRenameTableStatement(int32_t dialect, char quote, const XiString& quotedTable, const XiString& table,
                                  const XiString& newName) {
  const XiString target = OdbcQuoteIdentifier(quote, newName);
  switch (dialect) {
  case kOdbcMySql:
  case kOdbcDb2:
  case kOdbcInformix: return XiString("RENAME TABLE ").Concat(quotedTable).ConcatText(" TO ").Concat(target);
  case kOdbcOracle:
  case kOdbcPervasive: return XiString("ALTER TABLE ").Concat(quotedTable).ConcatText(" RENAME TO ").Concat(target);
  case kOdbcSqlAnywhere5:
  case kOdbcAdaptive7:
  case kOdbcAdaptive8: return XiString("ALTER TABLE ").Concat(quotedTable).ConcatText(" RENAME ").Concat(target);
  case kOdbcSqlServer:
    return XiString("sp_rename ")
        .Concat(OdbcQuoteLiteral(dialect, table))
        .ConcatText(", ")
        .Concat(OdbcQuoteLiteral(dialect, newName));
  default: return XiString();
  }
}

XiString OdbcRenameColumnStatement(int32_t dialect, char quote, const XiString& quotedTable, const XiString& table,
                                   const XiString& from, const XiString& to) {
  const XiString source = OdbcQuoteIdentifier(quote, from);
  const XiString target = OdbcQuoteIdentifier(quote, to);
  switch (dialect) {
  case kOdbcMySql:
  case kOdbcOracle:
  case kOdbcPervasive:
  case kOdbcDb2:
    return XiString("ALTER TABLE ")
        .Concat(quotedTable)
        .ConcatText(" RENAME COLUMN ")
        .Concat(source)
        .ConcatText(" TO ")
        .Concat(target);
  case kOdbcSqlAnywhere5:
  case kOdbcAdaptive7:
  case kOdbcAdaptive8:
    return XiString("ALTER TABLE ").Concat(quotedTable).ConcatText(" RENAME ").Concat(source).ConcatText(" TO ").Concat(
        target);
  case kOdbcInformix:
    return XiString("RENAME COLUMN ").Concat(quotedTable).ConcatText(".").Concat(source).ConcatText(" TO ").Concat(
        target);
  case kOdbcSqlServer:
    return XiString("sp_rename ")
        .Concat(OdbcQuoteLiteral(dialect, table.ConcatText(".").Concat(from)))
        .ConcatText(", ")
        .Concat(OdbcQuoteLiteral(dialect, to))
        .ConcatText(", 'COLUMN'");
  default: return XiString();
  }
}

XiString OdbcDropItem(int32_t dialect, char quote, OdbcSchemaObject kind, const XiString& name) {
  const XiString quoted = OdbcQuoteIdentifier(quote, name);
  if (kind == OdbcSchemaObject::Column)
    return XiString("COLUMN ").Concat(quoted);
  if (dialect != kOdbcMySql)
    return quoted;
  return XiString(kind == OdbcSchemaObject::Index ? "INDEX " : "FOREIGN KEY ").Concat(quoted);
}

XiString OdbcAlterTableStatement(int32_t dialect, const XiString& quotedTable, const char* verb,
                                 const std::vector<XiString>& items) {
  if (items.empty())
    return XiString();
  XiString text("ALTER TABLE ");
  text.Append(quotedTable);
  text.AppendChar(' ');
  text.AppendText(verb);
  text.AppendChar(' ');
  for (size_t index = 0; index < items.size(); ++index) {
    if (index > 0) {
      text.AppendChar(',');
      if (dialect == kOdbcMySql) {
        text.AppendChar(' ');
        text.AppendText(verb);
        text.AppendChar(' ');
      }
    }
    text.Append(items[index]);
  }
  return text;
}

bool OdbcStoredShape::Names::Holds(const XiString& name) const {
  return std::any_of(names.begin(), names.end(), [&](const std::string& stored) { return SameName(stored, name); });
}

void OdbcStoredShape::Names::Remove(const XiString& name) {
  names.erase(std::remove_if(names.begin(), names.end(),
                             [&](const std::string& stored) { return SameName(stored, name); }),
              names.end());
}

// Whether in place ----------------------------------------------------------------------

bool XiDbODBCTableImp::CanAlterInPlace(const XiDbCvtTableImp& record, XiString& message) const {
  const int32_t dialect = Dialect();
  if (!OdbcCanRename(dialect)) {
    const bool renamed = record.kind == XiDbCvtTableImp::kRename ||
                         (record.kind == XiDbCvtTableImp::kRebuild && record.newTable &&
                          record.newTable->GetName().Compare(GetName(), 1) != 0);
    if (renamed) {
      message = xidb::Message(xidb::kMsgRenameNotInPlace, GetName().GetText());
      return false;
    }
    for (const XiDbCvtFieldImp& change : record.fields) {
      if (change.kind == 3 && change.source) {
        message = xidb::Message(xidb::kMsgFieldNotInPlace, change.source->GetName().GetText(), GetName().GetText());
        return false;
      }
    }
  }
  // SQL Server alters any table in place through its management objects; this
  // platform has them only when the program installs a maker, and without one
  // SQL Server takes the statement path and its limits (statements move or
  // drop a field but cannot convert its data).
  const bool managed = dialect == kOdbcSqlServer && HasOdbcManagementMaker();
  if (record.kind != XiDbCvtTableImp::kRebuild || managed || !record.newTable)
    return true;
  const std::vector<XiDbCvtFieldImp>& changes = record.fields;
  size_t from = 0;
  bool afterAdded = false;
  bool addedSeen = false;
  XiString addedName;
  const XiString& table = GetName();
  for (int32_t index = 0; index < record.newTable->GetFieldCount(); ++index) {
    const XiDbFieldImp* field = record.newTable->FieldAt(index);
    if (!afterAdded)
      from = 0;
    while (true) {
      const auto found = std::find_if(changes.begin() + static_cast<std::ptrdiff_t>(std::min(from, changes.size())),
                                      changes.end(),
                                      [&](const XiDbCvtFieldImp& change) { return change.target.Get() == field; });
      if (found == changes.end()) {
        if (!afterAdded && addedSeen) {
          message = xidb::Message(xidb::kMsgAddedNotLast, addedName.GetText(), table.GetText());
          return false;
        }
        afterAdded = false;
        break;
      }
      if (found->kind == 0) {
        message = found->source ? xidb::Message(xidb::kMsgFieldNotInPlace, found->source->GetName().GetText(),
                                                table.GetText())
                                : xidb::Message(xidb::kMsgConvertedField);
        return false;
      }
      if (found->kind == 2) {
        addedSeen = true;
        afterAdded = true;
        addedName = field->GetName();
        from = static_cast<size_t>(found - changes.begin()) + 1;
        continue;
      }
      if (found->kind == 3 && afterAdded) {
        message = xidb::Message(xidb::kMsgAddedNotLast, addedName.GetText(), table.GetText());
        return false;
      }
      afterAdded = false;
      break;
    }
  }
  return true;
}

// Applying a record -------------------------------------------------------------------------

bool XiDbODBCTableImp::ApplyTableConversion(XiDbCvtTableImp& record, const XiString& user, const XiString& password) {
  if (!OdbcDatabase())
    return false;
  TakeConnection();
  const bool server = Dialect() == kOdbcSqlServer && HasOdbcManagementMaker();
  switch (record.kind) {
  case XiDbCvtTableImp::kRename:
    if (!record.newTable)
      return false;
    if (server)
      return RenameByManagementObjects(record.newTable->GetName(), user, password);
    return RenameStoredTable(record.newTable->GetName());
  case XiDbCvtTableImp::kDrop: {
    if (server)
      return DropByManagementObjects(user, password);
    OdbcStoredShape shape;
    if (!ReadStoredShape(GetName(), shape))
      return false;
    return !shape.exists || ExecuteSql(XiString("DROP TABLE ").Concat(OdbcQuoteIdentifier(QuoteChar(), GetName())));
  }
  case XiDbCvtTableImp::kRebuild:
    if (record.recreateView)
      return RecreateView();
    if (server)
      return AlterTableByManagementObjects(record, user, password);
    return AlterTableBySql(record);
  default: return false;
  }
}

bool XiDbODBCTableImp::ReadStoredShape(const XiString& name, OdbcStoredShape& shape) {
  XiDbODBCDatabaseImp* database = OdbcDatabase();
  return database && database->ReadStoredShape(*this, name, shape);
}

char XiDbODBCTableImp::QuoteChar() const { return quoteText_.IsEmpty() ? '"' : quoteText_.GetText()[0]; }

bool XiDbODBCTableImp::RecreateView() {
  const XiString& creation = GetCreationStatement();
  // A table of no creation text of its own was made by CREATE TABLE.
  const std::string kind = creation.IsEmpty() ? std::string("TABLE") : CreatedKind(creation);
  const char* drop = strcasecmp(kind.c_str(), "VIEW") == 0    ? "DROP VIEW "
                     : strcasecmp(kind.c_str(), "TABLE") == 0 ? "DROP TABLE "
                                                              : nullptr;
  if (!drop)
    return false;
  OdbcStoredShape shape;
  if (!ReadStoredShape(GetName(), shape))
    return false;
  // The new definition is made when the current database opens its tables.
  return !shape.exists || ExecuteSql(XiString(drop).Concat(OdbcQuoteIdentifier(QuoteChar(), GetName())));
}

bool XiDbODBCTableImp::RenameStoredTable(const XiString& newName) {
  const int32_t dialect = Dialect();
  const XiString oldName = GetName();
  OdbcStoredShape before;
  OdbcStoredShape after;
  if (!ReadStoredShape(oldName, before) || !ReadStoredShape(newName, after))
    return false;
  if (!before.exists && after.exists) {
    SetName(newName); // renamed by an earlier run of the conversion
    return true;
  }
  const XiString statement = OdbcRenameTableStatement(dialect, QuoteChar(), QuotedQualifiedName(), oldName, newName);
  if (statement.IsEmpty()) {
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgCannotConvert));
    return false;
  }
  if (dialect == kOdbcOracle) {
    XiString dropKey;
    dropKey.Format("ALTER TABLE %s DROP CONSTRAINT %sPrimaryKey", QuotedQualifiedName().GetText(),
                   oldName.GetText());
    if (!ExecuteSql(dropKey))
      return false;
  }
  if (!ExecuteSql(statement))
    return false;
  SetName(newName);
  if (dialect != kOdbcOracle)
    return true;
  XiString addKey;
  addKey.Format("ALTER TABLE %s ADD CONSTRAINT %sPrimaryKey PRIMARY KEY(", QuotedQualifiedName().GetText(),
                newName.GetText());
  const XiDbKey key = GetPrimaryKey();
  for (int32_t index = 0; key && index < key->FieldCount(); ++index) {
    if (index > 0)
      addKey.AppendChar(',');
    addKey.Append(OdbcQuoteIdentifier('"', key->FieldAt(index)->GetName()));
  }
  addKey.AppendChar(')');
  return ExecuteSql(addKey);
}

bool XiDbODBCTableImp::RunAlter(const char* verb, const std::vector<XiString>& items) {
  const XiString statement = OdbcAlterTableStatement(Dialect(), QuotedQualifiedName(), verb, items);
  return statement.IsEmpty() || ExecuteSql(statement);
}

bool XiDbODBCTableImp::AlterTableBySql(XiDbCvtTableImp& record) {
  XiDbODBCDatabaseImp& database = *OdbcDatabase();
  const int32_t dialect = Dialect();
  const char quote = QuoteChar();
  XiDbTableImp* oldTable = record.oldTable ? record.oldTable.Get() : this;
  XiDbTableImp* newTable = record.newTable ? record.newTable.Get() : this;
  OdbcStoredShape shape;
  if (!ReadStoredShape(GetName(), shape))
    return false;
  if (!shape.exists && newTable->GetName().Compare(GetName(), 1) != 0) {
    OdbcStoredShape renamed;
    if (!ReadStoredShape(newTable->GetName(), renamed))
      return false;
    if (renamed.exists) {
      SetName(newTable->GetName()); // renamed by an earlier run of the conversion
      shape = renamed;
    }
  }
  if (!shape.exists) {
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgNoStoredTable, GetName().GetText(),
                                                 GetOwnerName().GetText()));
    return false;
  }
  // Foreign keys before indexes: an engine keeps the index a foreign key needs.
  std::vector<XiString> items;
  for (int32_t index = 0; index < oldTable->GetForeignKeyCount(); ++index) {
    const XiString name = OdbcForeignKeyPhysicalName(dialect, GetName(), oldTable->ForeignKeyAt(index)->GetName());
    if (shape.foreignKeys.MayDrop(name))
      items.push_back(OdbcDropItem(dialect, quote, OdbcSchemaObject::ForeignKey, name));
  }
  if (!RunAlter("DROP", items))
    return false;
  shape.foreignKeys.names.clear();
  items.clear();
  const XiDbKey oldKey = oldTable->GetPrimaryKey();
  for (int32_t index = 0; index < oldTable->GetIndexCount(); ++index) {
    const XiDbIndexImp& stored = *oldTable->IndexAt(index);
    if (oldKey && stored.GetName().Equals(oldKey->GetName()))
      continue; // the primary key's own index is its constraint
    const XiString name = OdbcIndexPhysicalName(dialect, GetName(), stored.GetName());
    if (!shape.indexes.MayDrop(name))
      continue;
    // SQL Server drops an index by a statement of its own, never by ALTER TABLE.
    if (dialect == kOdbcSqlServer &&
        !ExecuteSql(XiString("DROP INDEX ").Concat(QuotedQualifiedName()).ConcatText(".").Concat(
            OdbcQuoteIdentifier(quote, name))))
      return false;
    if (dialect != kOdbcSqlServer)
      items.push_back(OdbcDropItem(dialect, quote, OdbcSchemaObject::Index, name));
    shape.indexes.Remove(name);
  }
  if (!RunAlter("DROP", items))
    return false;
  items.clear();
  for (const XiDbCvtFieldImp& change : record.fields) {
    if (change.kind == 1 && change.source && shape.columns.MayDrop(change.source->GetName()))
      items.push_back(OdbcDropItem(dialect, quote, OdbcSchemaObject::Column, change.source->GetName()));
  }
  if (!RunAlter("DROP", items))
    return false;
  for (const XiDbCvtFieldImp& change : record.fields) {
    if (change.kind != 3 || !change.source || !change.target ||
        !shape.columns.MayDrop(change.source->GetName()) || !shape.columns.MustMake(change.target->GetName()))
      continue;
    const XiString rename = OdbcRenameColumnStatement(dialect, quote, QuotedQualifiedName(), GetName(),
                                                      change.source->GetName(), change.target->GetName());
    if (rename.IsEmpty() || !ExecuteSql(rename))
      return false;
    shape.columns.Add(change.target->GetName());
  }
  items.clear();
  for (int32_t index = 0; index < newTable->GetFieldCount(); ++index) {
    const XiDbFieldImp& field = *newTable->FieldAt(index);
    const auto added = std::find_if(record.fields.begin(), record.fields.end(), [&](const XiDbCvtFieldImp& change) {
      return change.kind == 2 && change.target.Get() == &field;
    });
    if (added == record.fields.end() || !shape.columns.MustMake(field.GetName()))
      continue;
    XiString alternative;
    const XiString type = database.GetColumnTypeText(field, alternative);
    if (type.IsEmpty())
      return false;
    XiString item = OdbcQuoteIdentifier(quote, field.GetName()).Concat(type);
    if (AddsNotNull(dialect) && !field.GetAllowNull())
      item.AppendText(" NOT NULL");
    items.push_back(item);
  }
  if (!RunAlter("ADD", items))
    return false;
  if (newTable->GetName().Compare(GetName(), 1) != 0 && !RenameStoredTable(newTable->GetName()))
    return false;
  items.clear();
  for (int32_t index = 0; index < newTable->GetForeignKeyCount(); ++index) {
    XiString clause = ForeignKeyClause(database, *newTable->ForeignKeyAt(index));
    // MySQL repeats ADD before each clause; its clauses begin with a blank.
    if (dialect == kOdbcMySql && clause.GetText()[0] == ' ')
      clause = XiString(clause.GetText() + 1);
    items.push_back(clause);
  }
  if (!RunAlter("ADD", items))
    return false;
  const XiDbKey newKey = newTable->GetPrimaryKey();
  for (int32_t index = 0; index < newTable->GetIndexCount(); ++index) {
    const XiDbIndexImp& wanted = *newTable->IndexAt(index);
    if (newKey && wanted.GetName().Equals(newKey->GetName()))
      continue;
    if (!shape.indexes.MustMake(OdbcIndexPhysicalName(dialect, GetName(), wanted.GetName())))
      continue;
    if (!ExecuteSql(OdbcCreateIndexStatement(dialect, quote, GetName(), wanted)))
      return false;
  }
  return true;
}
