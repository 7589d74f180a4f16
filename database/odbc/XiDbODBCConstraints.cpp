#include "database/odbc/XiDbODBCConstraints.h"

#include "database/model/XiDbField.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbTable.h"
#include "database/sql/XiDbODBCDialect.h"

namespace {

//! The fields' names between quote characters, separated by ",".
XiString FieldNames(char quote, const XiDbIndexFieldList& fields, bool markDescending) {
  XiString text;
  for (int32_t index = 0; index < fields.Count(); ++index) {
    const XiDbIndexField& field = *fields.SlotAt(index);
    if (index > 0)
      text.AppendChar(',');
    text.Append(OdbcQuoteIdentifier(quote, field->GetField() ? field->GetField()->GetName() : XiString()));
    if (markDescending && field->IsDescending())
      text.AppendText(" DESC");
  }
  return text;
}

bool SqlAnywhereFamily(int32_t dialect) {
  return dialect == kOdbcSqlAnywhere5 || dialect == kOdbcAdaptive7 || dialect == kOdbcAdaptive8;
}

XiString Opening(int32_t dialect, char quote, const XiString& table, const XiDbForeignKeyImp& key) {
  XiString text;
  const XiString prefixed = table.Concat(key.GetName());
  switch (dialect) {
  case kOdbcSqlAnywhere5:
  case kOdbcAdaptive7:
  case kOdbcAdaptive8:
    if (!key.GetNullsAllowed())
      text.AppendText("NOT NULL ");
    text.AppendText("FOREIGN KEY ");
    text.Append(OdbcQuoteIdentifier('"', key.GetName()));
    text.AppendChar('(');
    return text;
  case kOdbcAccess:
    return XiString(" CONSTRAINT ").Concat(OdbcQuoteIdentifier(quote, prefixed)).ConcatText(" FOREIGN KEY (");
  case kOdbcOracle:
  case kOdbcSqlServer:
  case kOdbcPervasive:
    return XiString(" CONSTRAINT ").Concat(OdbcQuoteIdentifier('"', prefixed)).ConcatText(" FOREIGN KEY (");
  case kOdbcDb2:
  case kOdbcMySql:
    return XiString(" CONSTRAINT ").Concat(OdbcQuoteIdentifier(quote, key.GetName())).ConcatText(" FOREIGN KEY (");
  default: return text;
  }
}

const char* RuleText(int32_t rule) {
  switch (rule) {
  case 0: return "RESTRICT";
  case 1: return "CASCADE";
  case 2: return "SET NULL";
  default: return nullptr;
  }
}

void AppendRule(XiString& text, const char* action, int32_t rule) {
  const char* name = RuleText(rule);
  if (!name)
    return;
  text.AppendText(" ON ");
  text.AppendText(action);
  text.AppendChar(' ');
  text.AppendText(name);
}

void AppendRules(XiString& text, int32_t dialect, const XiDbForeignKeyImp& key) {
  if (SqlAnywhereFamily(dialect) || dialect == kOdbcMySql) {
    AppendRule(text, "DELETE", key.GetDeleteRule());
    AppendRule(text, "UPDATE", key.GetUpdateRule());
  } else if (dialect == kOdbcSqlServer) {
    if (key.GetDeleteRule() == 1)
      AppendRule(text, "DELETE", 1);
    if (key.GetUpdateRule() == 1)
      AppendRule(text, "UPDATE", 1);
  } else if (dialect == kOdbcDb2) {
    AppendRule(text, "DELETE", key.GetDeleteRule());
  }
}

//! Whether the engine takes NOT NULL in a column of CREATE TABLE.
bool WritesNotNull(int32_t dialect) {
  return dialect == kOdbcSqlAnywhere5 || dialect == kOdbcPervasive || dialect == kOdbcAdaptive7 ||
         dialect == kOdbcDb2 || dialect == kOdbcAdaptive8;
}

} // namespace

XiString OdbcPrimaryKeyClause(int32_t dialect, char quote, const XiString& table, const XiDbKeyImp& key) {
  switch (dialect) {
  case kOdbcSqlAnywhere5:
  case kOdbcAdaptive7:
  case kOdbcDb2:
  case kOdbcAdaptive8:
  case kOdbcMySql: return XiString("PRIMARY KEY(").Concat(FieldNames(quote, key.GetFields(), false)).ConcatText(")");
  case kOdbcAccess:
    return XiString(" CONSTRAINT ")
        .Concat(table)
        .ConcatText("PrimaryKey PRIMARY KEY (")
        .Concat(FieldNames('"', key.GetFields(), false))
        .ConcatText(")");
  case kOdbcOracle:
  case kOdbcSqlServer:
    return XiString(" CONSTRAINT ")
        .Concat(table)
        .ConcatText("PrimaryKey PRIMARY KEY(")
        .Concat(FieldNames('"', key.GetFields(), false))
        .ConcatText(")");
  case kOdbcPervasive:
    return XiString(" CONSTRAINT PrimaryKey PRIMARY KEY (")
        .Concat(FieldNames('"', key.GetFields(), false))
        .ConcatText(")");
  default: return XiString();
  }
}

bool OdbcCreateTableStatement(int32_t dialect, char quote, const XiDbTableImp& table,
                              const std::vector<XiString>& foreignKeyClauses, XiString& statement) {
  const XiDbKey key = table.GetPrimaryKey();
  const XiDbFieldImp* identity = key && key->IsIdentity() && key->FieldCount() > 0 ? key->FieldAt(0) : nullptr;
  XiString text("CREATE TABLE ");
  text.Append(OdbcQuoteIdentifier(quote, table.GetName()));
  text.AppendText(" (");
  for (int32_t index = 0; index < table.GetFieldCount(); ++index) {
    const XiDbFieldImp& field = *table.FieldAt(index);
    XiString alternative;
    const XiString type = field.GetType() ? OdbcColumnTypeText(dialect, *field.GetType(), alternative) : XiString();
    if (type.IsEmpty())
      return false;
    if (index > 0)
      text.AppendChar(',');
    text.Append(OdbcQuoteIdentifier(quote, field.GetName()));
    text.Append(type);
    if (&field == identity)
      text.AppendText(" IDENTITY");
    if (WritesNotNull(dialect) && !field.GetAllowNull())
      text.AppendText(" NOT NULL");
  }
  const XiString primary = key ? OdbcPrimaryKeyClause(dialect, quote, table.GetName(), *key) : XiString();
  if (!primary.IsEmpty()) {
    text.AppendChar(',');
    text.Append(primary);
  }
  for (const XiString& clause : foreignKeyClauses) {
    text.AppendChar(',');
    text.Append(clause);
  }
  text.AppendChar(')');
  statement = text;
  return true;
}

XiString OdbcForeignKeyClause(int32_t dialect, char quote, const XiString& table, const XiDbForeignKeyImp& key,
                              const XiString& referencedOwner) {
  XiString text = Opening(dialect, quote, table, key);
  text.Append(FieldNames(quote, key.GetFields(), false));
  text.AppendText(") REFERENCES ");
  const XiDbTableImp* referenced = key.GetReferencedTable();
  text.Append(OdbcQualifiedName(quote, referencedOwner, referenced ? referenced->GetName() : XiString()));
  text.AppendChar('(');
  if (referenced && referenced->GetPrimaryKey())
    text.Append(FieldNames(quote, referenced->GetPrimaryKey()->GetFields(), false));
  text.AppendChar(')');
  AppendRules(text, dialect, key);
  return text;
}

XiString OdbcCreateIndexStatement(int32_t dialect, char quote, const XiString& table, const XiDbIndexImp& index) {
  XiString text(index.IsUnique() ? "CREATE UNIQUE INDEX " : "CREATE INDEX ");
  const bool prefixed = dialect == kOdbcOracle || dialect == kOdbcSqlServer || dialect == kOdbcPervasive;
  text.Append(OdbcQuoteIdentifier(quote, prefixed ? table.Concat(index.GetName()) : index.GetName()));
  text.AppendText(" ON ");
  text.Append(OdbcQuoteIdentifier(quote, table));
  text.AppendText(" (");
  text.Append(FieldNames(quote, index.GetFields(), true));
  text.AppendChar(')');
  return text;
}
