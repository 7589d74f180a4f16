// The binary node's text in every style, with the rewrites that make the
// program's expression semantics hold in the SQL sent to databases.
#include "script/expr/XiExprBinary.h"

#include "core/XiExprTextInfo.h"
#include "script/expr/XiExprText.h"
#include "script/expr/XiExprValue.h"

#include <cstring>

namespace {

constexpr const char* kNull = "NULL";
//! Escape characters of LIKE patterns, in the order they are tried.
constexpr const char* kEscapeCandidates = "~|@^#";

//! The parts, one blank between each two, built in one buffer.
XiString Joined(const XiString& first, const XiString& second, const XiString& third) {
  XiString text;
  text.Reserve(first.GetLength() + second.GetLength() + third.GetLength() + 2, false);
  text += first;
  text += ' ';
  text += second;
  text += ' ';
  text += third;
  return text;
}

XiString Parenthesised(const XiString& text) { return Joined("(", text, ")"); }

bool IsLikeOperator(XiExprOperator op) {
  return op == XiExprOperator::Like || op == XiExprOperator::Exactly;
}

//! Operators whose value is a condition: a NULL operand makes them always false in SQL.
bool IsConditionOperator(XiExprOperator op) {
  return (op >= XiExprOperator::LessOrEqual && op <= XiExprOperator::Greater) ||
         IsLikeOperator(op);
}

bool StartsNull(const XiExpr& operand) {
  const XiValueType type = operand->GetType();
  return type && type->GetStartsNull();
}

//! The first candidate that the pattern does not hold; the first candidate
//! when it holds them all (it is then escaped itself).
char ChooseEscape(const XiString& pattern) {
  for (const char* candidate = kEscapeCandidates; *candidate; ++candidate) {
    if (!std::strchr(pattern.GetText(), *candidate))
      return *candidate;
  }
  return kEscapeCandidates[0];
}

//! A script LIKE pattern as an SQL pattern: "*" becomes "%", "?" becomes "_",
//! a backslash makes the next character literal, and every literal "%", "_"
//! (and the escape character itself) gets the escape character in front.
//! `escape` is set when the pattern needs an ESCAPE clause, else left 0.
XiString SqlPattern(const XiString& pattern, char& escape) {
  const char candidate = ChooseEscape(pattern);
  XiString result;
  const char* text = pattern.GetText();
  const int32_t length = pattern.GetLength();
  for (int32_t at = 0; at < length; ++at) {
    char character = text[at];
    bool literal = false;
    if (character == '\\') {
      if (at + 1 == length)
        break;
      character = text[++at];
      literal = true;
    }
    if (!literal && character == '*') {
      result.AppendChar('%');
      continue;
    }
    if (!literal && character == '?') {
      result.AppendChar('_');
      continue;
    }
    if (character == '%' || character == '_' || character == candidate) {
      escape = candidate;
      result.AppendChar(candidate);
    }
    result.AppendChar(character);
  }
  return result;
}

//! The text of a string literal's value, when the operand is one that is not null.
bool PatternOf(const XiExpr& operand, XiString& pattern) {
  const auto literal = XiHandle<XiExprValueImp>::Cast(operand);
  if (!literal)
    return false;
  const XiValue& value = literal->GetValue();
  if (!value || value->IsNull() || !IsTextExprType(ToExprType(value->GetTypeCode())))
    return false;
  pattern = value.AsString();
  return true;
}

} // namespace

XiString XiExprBinaryImp::BuildText(XiExprTextInfoImp& textInfo) {
  const XiExprStyle style = textInfo.GetStyle();
  const bool postfix = style == XiExprStyle::Postfix;
  XiString left = left_ ? left_->GetText(textInfo) : XiString();
  if (left.IsEmpty())
    left = kNull;
  else if (!postfix && ComparePrecedence(operator_, left_->GetOperator()) == -1)
    left = Parenthesised(left);

  char escape = 0;
  XiString right = RightText(textInfo, escape);
  if (right.IsEmpty())
    right = kNull;
  else if (!postfix && ComparePrecedence(operator_, right_->GetOperator()) != 1)
    right = Parenthesised(right);

  if (postfix)
    return Joined(left, right, OperatorText(style, operator_));

  if (style == XiExprStyle::DatabaseSql) {
    bool rewritten = false;
    const XiString answer = NullRewrite(left, right, rewritten);
    if (rewritten)
      return answer;
  }

  XiString answer = Joined(left, OperatorText(style, operator_), right);
  const XiString close = OperatorCloseText(style, operator_);
  if (!close.IsEmpty()) {
    answer += ' ';
    answer += close;
  }
  if (escape) {
    answer += " ESCAPE '";
    answer += escape;
    answer += "'";
  }
  if (style == XiExprStyle::DatabaseSql)
    return NullableComparison(answer, left, right);
  return answer;
}

//! The right operand's text; in the DatabaseSql style the pattern of LIKE and
//! EXACTLY is rewritten for SQL. Only a string literal is a pattern that can be
//! rewritten: any other operand's text is SQL already and prints unchanged. The
//! rewritten pattern is printed as a literal through the text info, so its
//! quoting stays the text info's.
XiString XiExprBinaryImp::RightText(XiExprTextInfoImp& textInfo, char& escape) {
  if (!right_)
    return XiString();
  XiString pattern;
  if (textInfo.GetStyle() != XiExprStyle::DatabaseSql || !IsLikeOperator(operator_) ||
      !PatternOf(right_, pattern))
    return right_->GetText(textInfo);
  const XiExpr literal = XiExprValueImp::Make(XiValue::InitFromString(SqlPattern(pattern, escape)));
  return literal->GetText(textInfo);
}

//! The SQL for an operand that prints as NULL: comparisons for equality become
//! IS NULL tests, a NULL side of && and || drops out, and the other conditions
//! become a condition that is always false. Any other operator keeps its NULL
//! operand, so an arithmetic term stays a term ("x + NULL > 5").
XiString XiExprBinaryImp::NullRewrite(const XiString& left, const XiString& right,
                                      bool& rewritten) const {
  const bool leftNull = left.EqualsText(kNull);
  if (!leftNull && !right.EqualsText(kNull))
    return XiString();
  const XiString& other = leftNull ? right : left;
  rewritten = true;
  switch (operator_) {
  case XiExprOperator::Equal: return other + " IS NULL";
  case XiExprOperator::NotEqual: return other + " IS NOT NULL";
  case XiExprOperator::And:
  case XiExprOperator::Or: return other;
  default: break;
  }
  if (IsConditionOperator(operator_))
    return XiString("0!=0");
  rewritten = false;
  return XiString();
}

//! A column or variable whose values start null, compared as smaller than, at
//! most, or different from a constant, also matches its NULL rows: the
//! program's comparisons order NULL below every value.
XiString XiExprBinaryImp::NullableComparison(const XiString& answer, const XiString& left,
                                             const XiString& right) const {
  if (!left_ || !right_)
    return answer;
  const XiExprOperator op = operator_;
  const bool leftVariable = left_->IsVariable() && right_->IsConstant() && StartsNull(left_) &&
                            (op == XiExprOperator::Less || op == XiExprOperator::LessOrEqual ||
                             op == XiExprOperator::NotEqual);
  const bool rightVariable = left_->IsConstant() && right_->IsVariable() && StartsNull(right_) &&
                             (op == XiExprOperator::Greater ||
                              op == XiExprOperator::GreaterOrEqual ||
                              op == XiExprOperator::NotEqual);
  if (!leftVariable && !rightVariable)
    return answer;
  const XiString& variable = left_->IsVariable() ? left : right;
  return XiString(" ( ") + answer + " OR " + variable + " IS NULL ) ";
}
