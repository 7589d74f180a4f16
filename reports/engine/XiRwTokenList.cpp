/*
 * Turns the pieces of a column's text into printable strings and freezes them for output. An
 * expression token picks its mask definition once, at construction, from the format and the
 * expression's type. GetText then evaluates the expression on each call and routes the value by
 * type to the domain, the mask, a numeric picture or words. Freezing a list freezes its tokens one
 * by one; an expression token builds a new token over the frozen expression and keeps only its
 * text when that is constant. Tokens do not change after construction, so lists can share them.
 */
#include "reports/engine/XiRwTokenList.h"

#include "core/XiValue.h"
#include "database/model/XiDbDomain.h"
#include "dbrules/XiDbValidateDefPicture.h"
#include "dbrules/XiDbValidateDefTemplate.h"
#include "reports/engine/XiRwPicture.h"
#include "reports/engine/XiRwReport.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

XI_DEFINE_IDENTITY(XiRwTokenImp)
XI_DEFINE_IDENTITY(XiRwTokenStringImp)
XI_DEFINE_IDENTITY(XiRwTokenExprImp)
XI_DEFINE_IDENTITY(XiRwTokenListImp)

namespace {

const char* const kTextNumber = "textnum";

// Indexed by value, 0 to 19; the trailing blank lets words be appended without separators. "Zero "
// is reached only for a whole amount of zero, because the other uses skip a 0 digit.
const char* const kUnits[] = {"Zero ",    "One ",     "Two ",       "Three ",    "Four ",
                              "Five ",    "Six ",     "Seven ",     "Eight ",    "Nine ",
                              "Ten ",     "Eleven ",  "Twelve ",    "Thirteen ", "Fourteen ",
                              "Fifteen ", "Sixteen ", "Seventeen ", "Eighteen ", "Nineteen "};
const char* const kTens[] = {"Zero ",  "Ten ",   "Twenty ",  "Thirty ", "Forty ",
                             "Fifty ", "Sixty ", "Seventy ", "Eighty ", "Ninety "};

bool IsTextOrDateCode(XiTypeCode code) {
  switch (code) {
  case XiTypeCode::String:
  case XiTypeCode::VarString:
  case XiTypeCode::DateTime:
  case XiTypeCode::Date:
  case XiTypeCode::Time: return true;
  default: return false;
  }
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string Unquoted(const std::string& text) {
  // A lone quote is both front and back; the length check keeps it as text.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    return text.substr(1, text.size() - 2);
  return text;
}

//! The mask of "Picture(mask)" or "Template(mask)": after the first "(" up to
//! the last ")" after it (to the end without one). False without "(".
bool MaskInParentheses(const std::string& format, std::string& mask) {
  const size_t open = format.find('(');
  if (open == std::string::npos)
    return false;
  // Searching from the end lets a mask hold parentheses of its own: Template("(99)") gives (99)
  // once the quotes are off.
  const size_t close = format.rfind(')');
  const size_t end = close == std::string::npos || close < open ? format.size() : close;
  mask = Unquoted(format.substr(open + 1, end - open - 1));
  return true;
}

//! The longest decimal number at the start of the text after its blanks;
//! "" when it holds no digit.
std::string LeadingNumber(const std::string& text) {
  // Accepts plain decimal notation only, so strtod never sees the hexadecimal or infinity
  // spellings it would also take: "0x10" gives "0", "inf" gives "" and "12 pcs" gives "12".
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
    ++i;
  const size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    ++i;
  size_t digits = 0;
  const auto skipDigits = [&]() {
    const size_t from = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
      ++i;
    return i - from;
  };
  digits += skipDigits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    digits += skipDigits();
  }
  if (digits == 0)
    return std::string();
  const size_t mantissaEnd = i;
  // An exponent counts only with digits behind it; otherwise the end goes back to the mantissa, so
  // "12e+" gives "12".
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
      ++i;
    if (skipDigits() == 0)
      i = mantissaEnd;
  }
  return text.substr(start, i - start);
}

//! The words of a two-digit group (tens and units digits); nothing for 0.
void AppendPair(std::string& words, char tens, char units) {
  const int number = (tens - '0') * 10 + (units - '0');
  if (number == 0)
    return;
  if (number <= 19) {
    words += kUnits[number];
    return;
  }
  words += kTens[tens - '0'];
  if (units == '0')
    return;
  // The blank after the tens word becomes the hyphen: digits 4 and 2 turn "Forty " into "Forty-",
  // and "Two " follows.
  words.back() = '-';
  words += kUnits[units - '0'];
}

} // namespace

XiRwToken& XiRwTokenStringImp::Freeze(XiRwToken& out) const {
  // A literal has nothing that depends on the row, so the handle gets this very token and the
  // frozen list shares it with the source list.
  out = XiRwToken(const_cast<XiRwTokenStringImp*>(this));
  return out;
}

XiRwTokenExprImp::XiRwTokenExprImp(const XiRwExpr& expression, const XiString& format, uint16_t start,
                                   XiRwReportImp* report)
    : XiRwTokenImp(start), expression_(expression), format_(format), report_(report) {
  ChooseDefinition();
}

void XiRwTokenExprImp::ChooseDefinition() {
  const std::string format(format_.GetText());
  if (format.empty() || format == kTextNumber || !expression_)
    return;
  const auto own = static_cast<XiTypeCode>(expression_->GetTypeCode());
  std::string mask;
  bool picture = false;
  if (StartsWith(format, "Picture") || StartsWith(format, "Template")) {
    if (!MaskInParentheses(format, mask))
      return;
    picture = StartsWith(format, "Picture");
    definitionType_ = own;
  } else if (IsTextOrDateCode(own)) {
    mask = Unquoted(format);
    definitionType_ = XiTypeCode::VarString;
  } else if (XiRwIsNumberCode(own)) {
    mask = Unquoted(format);
    picture = true;
    definitionType_ = XiTypeCode::Double;
  } else {
    return;
  }
  XiHandle<XiDbValidateDefMaskImp> definition(picture ? static_cast<XiDbValidateDefMaskImp*>(
                                                            new XiDbValidateDefPictureImp())
                                                      : new XiDbValidateDefTemplateImp());
  definition->SetText(XiString(mask.c_str()));
  definition_ = XiDbValidateDef(definition.Get());
}

XiString XiRwTokenExprImp::GetText() const {
  if (!expression_)
    return XiString();
  XiValue value;
  expression_->Evaluate(value, kNullsFirst);
  if (!value || value->IsNull())
    return XiString();
  const XiValueType& type = value->GetType();
  // Only an empty format lets the domain decide; a domain without a validation falls through to
  // the type rules below.
  if (type && format_.IsEmpty() && type->IsKindOf(XiDbDomainImp::StaticClassId())) {
    const auto& domain = static_cast<const XiDbDomainImp&>(*type);
    if (domain.GetValidation()) {
      XiString text;
      const XiResVariableContext context = EvaluationContext();
      return domain.FormatValue(text, *value, *context);
    }
  }
  const XiTypeCode code = value->GetTypeCode();
  // Booleans leave before the mask is looked at, so a format has no effect on them.
  if (code == XiTypeCode::Boolean)
    return XiString(value.AsBool() ? "True" : "False");
  if (XiRwIsNumberCode(code))
    return NumberText(value);
  XiString text = value.AsString();
  if (IsTextOrDateCode(code) && !text.IsEmpty() && definition_)
    XiDbValidateDefImp::FormatValueText(*definition_, text, value);
  return text;
}

XiResVariableContext XiRwTokenExprImp::EvaluationContext() const {
  // While the report runs, its names are bound in the run's scope, whose
  // parent is the report's context: the run's scope sees both.
  XiResVariableContext context = report_ ? report_->GetRunContext() : XiResVariableContext();
  if (!context && report_)
    context = report_->GetContext();
  return context ? context : XiResVariableContext(new XiResVariableContextImp());
}

XiString XiRwTokenExprImp::NumberText(const XiValue& value) const {
  // Tested before definition_, which stays empty for this format; the other way round the amount
  // would print as digits.
  if (std::string(format_.GetText()) == kTextNumber)
    return AmountInWords(value.AsString());
  if (!definition_)
    return value.AsString();
  // A numeric picture keeps what a printed number must not lose (its sign,
  // stars for a number too wide) beyond what the entry picture shows.
  if (definition_->IsPicture())
    return XiRwFormatPicture(value, static_cast<const XiDbValidateDefMaskImp&>(*definition_).GetText());
  XiString text;
  return XiDbValidateDefImp::FormatValueText(*definition_, text, value);
}

XiRwToken& XiRwTokenExprImp::Freeze(XiRwToken& out) const {
  XiRwExpr frozen;
  if (expression_)
    expression_->Freeze(frozen);
  // The new token chooses its definition again, from the frozen expression's type, and its GetText
  // supplies the formatted literal. A token without an expression stays an expression token and
  // prints nothing.
  const XiHandle<XiRwTokenExprImp> token(new XiRwTokenExprImp(frozen, format_, GetStart(), report_));
  if (frozen && frozen->IsConstant())
    out = XiRwToken(new XiRwTokenStringImp(token->GetText(), GetStart()));
  else
    out = XiRwToken(token.Get());
  return out;
}

XiString XiRwTokenExprImp::AmountInWords(const XiString& number) {
  const std::string read = LeadingNumber(number.GetText());
  if (read.empty())
    return XiString();
  double amount = std::strtod(read.c_str(), nullptr);
  // The bounds hold the printed form to ten characters, which the fixed digit positions below rely
  // on; a number that overflows to infinity fails here too.
  if (!(amount >= 0 && amount <= 9999999.99))
    return XiString();
  amount += 0.0; // a negative zero ("-0") would print its sign in front of the digits
  char d[32];
  // Seven zero-padded whole digits, the point and two cents: 1234567.5 becomes "1234567.50". d[0]
  // is the millions digit, d[1] to d[3] the thousands, d[4] to d[6] the rest and d[8] the first
  // cents digit, giving "One Million Two Hundred Thirty-Four Thousand Five Hundred Sixty-Seven
  // Dollars and 50 Cents".
  std::snprintf(d, sizeof d, "%010.2f", amount);
  std::string words;
  if (d[0] != '0')
    words += std::string(kUnits[d[0] - '0']) + "Million ";
  // Records whether one of the three thousands digits is set, so that 1000000 reads "One Million
  // Dollars" without a stray "Thousand".
  bool thousands = false;
  if (d[1] != '0') {
    words += std::string(kUnits[d[1] - '0']) + "Hundred ";
    thousands = true;
  }
  if (d[2] != '0' || d[3] != '0') {
    AppendPair(words, d[2], d[3]);
    thousands = true;
  }
  if (thousands)
    words += "Thousand ";
  if (d[4] != '0')
    words += std::string(kUnits[d[4] - '0']) + "Hundred ";
  AppendPair(words, d[5], d[6]);
  // No words so far means a whole part of zero: 0.5 gives "Zero Dollars and 50 Cents".
  if (words.empty())
    words = kUnits[0];
  // Singular only when the printed (rounded) whole amount is one.
  const bool one = std::string(d, 7) == "0000001";
  words += one ? "Dollar and " : "Dollars and ";
  words += std::string(d + 8, 2) + " Cents";
  return XiString(words.c_str());
}

XiString XiRwTokenListImp::GetText() const {
  XiString text;
  for (int32_t index = 0; index < tokens_.Count(); ++index)
    text.Append((*tokens_.SlotAt(index))->GetText());
  return text;
}

XiRwTokenList& XiRwTokenListImp::Freeze(XiRwTokenList& out) const {
  out = XiRwTokenList(new XiRwTokenListImp());
  for (int32_t index = 0; index < tokens_.Count(); ++index) {
    XiRwToken frozen;
    (*tokens_.SlotAt(index))->Freeze(frozen);
    const int32_t count = out->Count();
    // Merges a literal into the one before it: "Total: ", an expression frozen to "5" and " pcs"
    // end as the single literal "Total: 5 pcs".
    if (count > 0 && frozen->IsLiteral() && out->At(count - 1)->IsLiteral()) {
      // The slot gets a new token instead of a longer text, because the literal in it may be the
      // source list's own object. The joined token starts at 0, which no longer marks its place in
      // the column text.
      XiString joined = out->At(count - 1)->GetText();
      joined.Append(frozen->GetText());
      *out->tokens_.SlotAt(count - 1) = XiRwToken(new XiRwTokenStringImp(joined, 0));
      continue;
    }
    out->Append(frozen);
  }
  return out;
}
