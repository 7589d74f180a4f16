#include "database/sql/XiDbSqlText.h"

#include "core/XiDateTime.h"
#include "database/model/XiDbDatabase.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/sql/XiDbSqlSelectBuilder.h"

XI_DEFINE_IDENTITY(XiDbSQLExprTextInfoImp)

int32_t XiDbSqlDialectOf(const XiDbDatabaseImp* database) {
  if (!database || !database->IsKindOf(XiDbODBCDatabaseImp::StaticClassId()))
    return kOdbcUnknown;
  return static_cast<const XiDbODBCDatabaseImp*>(database)->GetDialect();
}

char XiDbSqlQuoteCharOf(const XiDbDatabaseImp* database) { return database ? database->GetQuoteChar() : '"'; }

XiString XiDbSqlQuoteName(char quote, const XiString& name) { return OdbcQuoteIdentifier(quote, name); }

XiString XiDbSqlQualifiedName(char quote, const XiString& owner, const XiString& name) {
  return OdbcQualifiedName(quote, owner, name);
}

XiString XiDbSqlTextLiteral(const XiDbDatabaseImp* database, const XiString& text) {
  return OdbcQuoteLiteral(XiDbSqlDialectOf(database), text);
}

XiString XiDbSqlDateLiteral(const XiDbDatabaseImp* database, const XiValueImp& value) {
  const int32_t dialect = XiDbSqlDialectOf(database);
  const XiTypeCode code = value.GetTypeCode();
  XiDateTime moment = XiValue(XiValue::InitCopy(value)).AsDateTime();
  if (!moment)
    moment = XiDateTime(new XiDateTimeImp());
  if (code == XiTypeCode::Time && dialect == kOdbcSqlServer) {
    // SQL Server keeps times in datetime columns, on its day 1980-01-01.
    XiDateTime onDay(new XiDateTimeImp());
    onDay->InitFromParts(1980, 1, 1, moment->GetHour(), moment->GetMinute(), moment->GetSecond(),
                         moment->GetMillisecond());
    moment = onDay;
  }
  const XiString picture = database ? database->FormatDateTimeLiteral(CodeIndex(code), true) : XiString();
  XiString text;
  moment->Format(text, picture.IsEmpty() ? XiString("YYYY-MM-DD HH:mm:ss.SSS") : picture, false);
  if (dialect != kOdbcAccess)
    return XiDbSqlTextLiteral(database, text);
  // Access delimits every date and time literal with "#"; its date pictures
  // carry them, its time picture does not.
  if (text.GetLength() > 0 && text.GetText()[0] == '#')
    return text;
  return XiString("#") + text + "#";
}

XiString XiDbSqlLiteral(const XiDbDatabaseImp* database, const XiValueImp& value) {
  switch (value.GetTypeCode()) {
  case XiTypeCode::String:
  case XiTypeCode::VarString: return XiDbSqlTextLiteral(database, value.ToString());
  case XiTypeCode::Boolean: return XiString(XiValue(XiValue::InitCopy(value)).AsBool() ? "'T'" : "'F'");
  case XiTypeCode::DateTime:
  case XiTypeCode::Date:
  case XiTypeCode::Time: return XiDbSqlDateLiteral(database, value);
  default: return value.ToString();
  }
}

XiDbSQLExprTextInfoImp::XiDbSQLExprTextInfoImp(XiExprStyle style, XiDbDatabaseImp* database,
                                               XiDbSqlSelectBuilder* builder)
    : XiExprTextInfoImp(style, true), database_(database), builder_(builder) {}

XiDbSQLExprTextInfoImp::~XiDbSQLExprTextInfoImp() = default;

XiString XiDbSQLExprTextInfoImp::GetValueText(const XiValue& value) {
  const XiExprStyle style = GetStyle();
  if (style == XiExprStyle::DatabaseSql)
    return !value || value->IsNull() ? XiString() : XiDbSqlLiteral(database_.Get(), *value);
  if (!value || value->IsNull())
    return XiString("NULL");
  switch (value->GetTypeCode()) {
  case XiTypeCode::String:
  case XiTypeCode::VarString: return XiString("\"") + value.AsString() + "\"";
  case XiTypeCode::Boolean:
    if (style == XiExprStyle::Description)
      return XiString(value.AsBool() ? "TRUE" : "FALSE");
    return value.AsString();
  default: return value.AsString();
  }
}

XiString XiDbSQLExprTextInfoImp::GetExpressionText(XiExprImp& expression) {
  const XiExprOperator op = expression.GetOperator();
  if (op == XiExprOperator::ConvertToVariable) {
    const XiExpr operand = expression.GetOperand(0);
    return operand ? operand->BuildText(*this) : XiString();
  }
  if (op == XiExprOperator::Equal && builder_)
    return builder_->WriteEquality(expression, *this);
  return expression.BuildText(*this);
}

char XiDbSQLExprTextInfoImp::GetQuoteChar() const { return XiDbSqlQuoteCharOf(database_.Get()); }

XiString XiDbSqlTextOf(const XiExpr& expression, XiDbDatabaseImp* database, XiDbSqlSelectBuilder* builder) {
  if (!expression)
    return XiString();
  const XiDbSQLExprTextInfo writer(new XiDbSQLExprTextInfoImp(XiExprStyle::DatabaseSql, database, builder));
  return expression->GetText(*writer);
}
