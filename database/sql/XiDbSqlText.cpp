#include "database/sql/XiDbSqlText.h"

#include "core/XiDateTime.h"
#include "database/model/XiDbDatabase.h"
#include "database/sql/XiDbODBCDialect.h"
#include "database/sql/XiDbSqlSelectBuilder.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprVariable.h"

XI_DEFINE_IDENTITY(XiDbSQLExprTextInfoImp)

namespace {

//! Each part between dots a plain SQL name.
bool IsPlainDottedName(const XiString& name) {
  const char* text = name.GetText();
  int32_t start = 0;
  for (;;) {
    const char* dot = XiStrChr(text + start, '.');
    const int32_t end = dot ? static_cast<int32_t>(dot - text) : name.GetLength();
    if (!XiExprVariableImp::IsPlainSqlName(name.Mid(start, end - 1)))
      return false;
    if (!dot)
      return true;
    start = end + 1;
  }
}

//! The base day of a Time value where the engine's time picture holds a
//! date, with whether its literal keeps milliseconds; false where the
//! picture is a time alone.
bool TimeBaseDay(int32_t dialect, int32_t& year, int32_t& month, int32_t& day, bool& milliseconds) {
  milliseconds = true;
  switch (dialect) {
  case kOdbcSqlServer: year = 1980, month = 1, day = 1; return true;
  case kOdbcOracle: year = 1900, month = 1, day = 1; return true;
  case kOdbcAccess: year = 1899, month = 12, day = 30, milliseconds = false; return true;
  default: return false;
  }
}

//! The bytes as hexadecimal digits, two per byte.
XiString HexDigits(const uint8_t* bytes, int32_t size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  XiString digits;
  for (int32_t index = 0; index < size; ++index) {
    digits.AppendChar(kDigits[bytes[index] >> 4]);
    digits.AppendChar(kDigits[bytes[index] & 0x0F]);
  }
  return digits;
}

} // namespace

int32_t XiDbSqlDialectOf(const XiDbDatabaseImp* database) {
  return database ? database->GetDialect() : kOdbcUnknown;
}

char XiDbSqlQuoteCharOf(const XiDbDatabaseImp* database) { return database ? database->GetQuoteChar() : '"'; }

XiString XiDbSqlQuoteName(char quote, const XiString& name) { return OdbcQuoteIdentifier(quote, name); }

XiString XiDbSqlQualifiedName(char quote, const XiString& owner, const XiString& name) {
  return OdbcQualifiedName(quote, owner, name);
}

XiString XiDbSqlTextLiteral(const XiDbDatabaseImp* database, const XiString& text) {
  const int32_t dialect = XiDbSqlDialectOf(database);
  if (dialect != kOdbcMySql)
    return OdbcQuoteLiteral(dialect, text);
  // A hexadecimal literal holds no quote and no backslash for a multibyte
  // connection character set to swallow; MySQL reads it in the character set
  // of the column it meets.
  if (text.IsEmpty())
    return XiString("''");
  return XiString("X'") + HexDigits(reinterpret_cast<const uint8_t*>(text.GetText()), text.GetLength()) + "'";
}

XiString XiDbSqlBinaryLiteral(const XiDbDatabaseImp* database, const XiBlob& bytes) {
  const XiString digits = bytes ? HexDigits(bytes->GetData(), bytes->GetSize()) : XiString();
  switch (XiDbSqlDialectOf(database)) {
  case kOdbcOracle: return XiString("HEXTORAW('") + digits + "')";
  case kOdbcAccess:
  case kOdbcSqlServer:
  case kOdbcAdaptive7:
  case kOdbcAdaptive8: return XiString("0x") + digits;
  case kOdbcDb2: return XiString("BX'") + digits + "'";
  default: return XiString("X'") + digits + "'";
  }
}

XiString XiDbSqlDateLiteral(const XiDbDatabaseImp* database, const XiValueImp& value) {
  const int32_t dialect = XiDbSqlDialectOf(database);
  const XiTypeCode code = value.GetTypeCode();
  XiDateTime moment = XiValue(XiValue::InitCopy(value)).AsDateTime();
  if (!moment)
    moment = XiDateTime(new XiDateTimeImp());
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  bool milliseconds = true;
  if (code == XiTypeCode::Time && TimeBaseDay(dialect, year, month, day, milliseconds)) {
    XiDateTime onDay(new XiDateTimeImp());
    onDay->InitFromParts(year, month, day, moment->GetHour(), moment->GetMinute(), moment->GetSecond(),
                         milliseconds ? moment->GetMillisecond() : 0);
    moment = onDay;
  }
  XiString picture = database ? database->FormatDateTimeLiteral(CodeIndex(code), true) : XiString();
  if (!milliseconds)
    picture = XiString("YYYY-MM-DD HH:mm:ss");
  XiString text;
  moment->Format(text, picture.IsEmpty() ? XiString("YYYY-MM-DD HH:mm:ss.SSS") : picture, false);
  // The picture's digits and signs need no hexadecimal form.
  if (dialect != kOdbcAccess)
    return OdbcQuoteLiteral(dialect, text);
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
  // Bytes written as text, unquoted, could end the statement early: they go as a hexadecimal literal.
  case XiTypeCode::Binary: return XiDbSqlBinaryLiteral(database, value.GetBlob());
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
    return operand ? NodeText(*operand) : XiString();
  }
  if (op == XiExprOperator::Equal && builder_)
    return builder_->WriteEquality(expression, *this);
  return NodeText(expression);
}

XiString XiDbSQLExprTextInfoImp::NodeText(XiExprImp& expression) {
  const XiString text = expression.BuildText(*this);
  if (GetStyle() != XiExprStyle::DatabaseSql)
    return text;
  // A variable node quotes its dotted names and refuses a bare name that is
  // not plain with an empty text; identifier and member nodes write their
  // names as they stand.
  if (expression.IsKindOf(XiExprVariableImp::StaticClassId())) {
    if (text.IsEmpty())
      refused_ = true;
    return text;
  }
  if ((expression.IsKindOf(XiExprMemberImp::StaticClassId()) ||
       expression.IsKindOf(XiExprIdentifierImp::StaticClassId())) &&
      !IsPlainDottedName(text)) {
    refused_ = true;
    return XiString();
  }
  return text;
}

char XiDbSQLExprTextInfoImp::GetQuoteChar() const { return XiDbSqlQuoteCharOf(database_.Get()); }

XiString XiDbSqlTextOf(const XiExpr& expression, XiDbDatabaseImp* database, XiDbSqlSelectBuilder* builder) {
  if (!expression)
    return XiString();
  const XiDbSQLExprTextInfo writer(new XiDbSQLExprTextInfoImp(XiExprStyle::DatabaseSql, database, builder));
  const XiString text = expression->GetText(*writer);
  return writer->WasRefused() ? XiString() : text;
}
