// Takes its input as a token's format and a value text, split at the first
// line feed: the text is read as an amount in words, and printed through the
// format as a text, a number, a date and a Boolean, before and after the
// token is frozen; a frozen constant must print the same text.
#include "core/XiDateTime.h"
#include "reports/engine/XiRwTokenList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void PrintThrough(const XiValue& value, const XiString& format) {
  XiRwExpr expression;
  XiRwExpr::MakeValue(expression, value, 0);
  const XiRwToken token(new XiRwTokenExprImp(expression, format, 1, nullptr));
  const XiString text = token->GetText();
  XiRwToken frozen;
  token->Freeze(frozen);
  if (!frozen || std::string(frozen->GetText().GetText()) != text.GetText())
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = bytes.find('\n');
  const std::string format = bytes.substr(0, split);
  const std::string rest = split == std::string::npos ? std::string() : bytes.substr(split + 1);
  const XiString formatText(format.c_str());
  const XiString valueText(rest.c_str());
  const std::string words(XiRwTokenExprImp::AmountInWords(valueText).GetText());
  if (!words.empty() && words.find(" Cents") == std::string::npos)
    std::abort();
  PrintThrough(XiValue::InitFromString(valueText), formatText);
  PrintThrough(XiValue::InitFromDouble(std::strtod(rest.c_str(), nullptr)), formatText);
  PrintThrough(XiValue::InitFromLong(static_cast<int32_t>(std::strtol(rest.c_str(), nullptr, 10))), formatText);
  PrintThrough(XiValue::InitFromBool(rest.empty() ? 0 : 1), formatText);
  PrintThrough(XiValue::InitFromDateTime(XiDateTime::InitNowOrZero(1)), formatText);
  PrintThrough(XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Double)), formatText);
  return 0;
}
