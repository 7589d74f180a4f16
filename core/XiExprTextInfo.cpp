/*
 * Turns literal values and names into text, in the style and with the quote flag fixed at
 * construction. GetExpressionText hands this object to a node's BuildText, so one setting serves a
 * whole tree. GetValueText settles nulls first, then picks a formatter by type code; strings pass
 * through EscapeText before they get their quotes.
 */
#include "core/XiExprTextInfo.h"

#include <cstdio>

XI_DEFINE_IDENTITY(XiExprTextInfoImp)

XiExprTextInfoImp::XiExprTextInfoImp(XiExprStyle style, bool quoteNames)
    : style_(style), quoteNames_(quoteNames ? 1 : 0) {}

XiString XiExprTextInfoImp::GetValueText(const XiValue& value) {
  // The handle is tested before IsNull is called through it. Both cases give empty text in
  // DatabaseSql, so a caller there gets no NULL keyword.
  if (!value || value->IsNull())
    return style_ == XiExprStyle::DatabaseSql ? XiString() : XiString("NULL");
  switch (value->GetTypeCode()) {
  case XiTypeCode::String:
  case XiTypeCode::VarString: return TextOfString(value);
  case XiTypeCode::Boolean: return TextOfBoolean(value);
  case XiTypeCode::DateTime:
  case XiTypeCode::Date:
  case XiTypeCode::Time: return TextOfDate(value);
  default: return value.AsString();
  }
}

XiString XiExprTextInfoImp::GetExpressionText(XiExprImp& expression) {
  return expression.BuildText(*this);
}

char XiExprTextInfoImp::GetQuoteChar() const { return '"'; }

XiString XiExprTextInfoImp::QuoteName(char quote, const XiString& name) {
  XiString text;
  text.AppendChar(quote);
  // The walk stops at the first zero byte, whereas EscapeText goes by length. With '"' as quote,
  // a"b becomes "a""b", and an empty name gives two quotes.
  for (const char* character = name.GetText(); *character; ++character) {
    if (*character == quote)
      text.AppendChar(quote);
    text.AppendChar(*character);
  }
  text.AppendChar(quote);
  return text;
}

XiString XiExprTextInfoImp::EscapeText(const XiString& text) {
  XiString escaped;
  const int32_t length = text.GetLength();
  for (int32_t index = 0; index < length; ++index) {
    // Without the unsigned cast, bytes from 128 up could be negative where char is signed and fall
    // into the octal branch below.
    const unsigned char byte = static_cast<unsigned char>(*text.CharAt(index));
    switch (byte) {
    case 7: escaped.AppendText("\\a"); continue;
    case 8: escaped.AppendText("\\b"); continue;
    case 9: escaped.AppendText("\\t"); continue;
    case 10: escaped.AppendText("\\n"); continue;
    case 11: escaped.AppendText("\\v"); continue;
    case 12: escaped.AppendText("\\f"); continue;
    case 13: escaped.AppendText("\\r"); continue;
    case '"': escaped.AppendText("\\\""); continue;
    case '\\': escaped.AppendText("\\\\"); continue;
    default: break;
    }
    // Byte 1 gives \001 and 127 gives \177; the fixed width keeps a digit that follows from
    // joining the escape.
    if (byte < 32 || byte == 127) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%.3o", static_cast<unsigned>(byte));
      escaped.AppendText(octal);
      continue;
    }
    escaped.AppendChar(static_cast<char>(byte));
  }
  return escaped;
}

XiString XiExprTextInfoImp::TextOfString(const XiValue& value) const {
  // Escaping comes before the outer quotes are added, so those stay bare. For it's, DatabaseSql
  // gives 'it''s' and the other styles "it's".
  const XiString escaped = EscapeText(value.AsString());
  if (style_ != XiExprStyle::DatabaseSql)
    return XiString("\"") + escaped + "\"";
  // A single quote inside an SQL string literal is doubled, so the literal
  // can never end early and let the rest of the text through as SQL.
  XiString quoted("'");
  for (int32_t index = 0; index < escaped.GetLength(); ++index) {
    const char byte = *escaped.CharAt(index);
    if (byte == '\'')
      quoted.AppendChar('\'');
    quoted.AppendChar(byte);
  }
  quoted.AppendChar('\'');
  return quoted;
}

XiString XiExprTextInfoImp::TextOfBoolean(const XiValue& value) const {
  const bool flag = value.AsBool();
  if (style_ == XiExprStyle::DatabaseSql)
    return XiString(flag ? "'T'" : "'F'");
  if (style_ == XiExprStyle::Description)
    return XiString(flag ? "TRUE" : "FALSE");
  return value.AsString();
}

XiString XiExprTextInfoImp::TextOfDate(const XiValue& value) const {
  const XiString text = value.AsString();
  if (style_ == XiExprStyle::DatabaseSql)
    return XiString("'") + text + "'";
  // Sql, Description and Postfix fall through to the bare date text.
  if (style_ == XiExprStyle::Script) {
    XiString quoted;
    quoted.Format("\"%s\"", text.GetText());
    return quoted;
  }
  return text;
}
