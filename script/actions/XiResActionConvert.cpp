#include "script/actions/XiResActionConvert.h"

#include "core/XiString.h"
#include "core/XiValue.h"
#include "script/actions/XiResActionFlow.h"

XI_DEFINE_IDENTITY(XiResActionConvertToTypeImp)
XI_DEFINE_IDENTITY(XiResActionCharacterToNumberImp)
XI_DEFINE_IDENTITY(XiResActionNumberToCharacterImp)

XiResActionStatus XiResActionConvertToTypeImp::Execute(XiExprContextImp& context,
                                                       const XiValue& result) {
  CheckPendingInput(context);
  StoreFunctionResult(result, FunctionArgumentValue(value_, context));
  return XiResActionStatus::Normal;
}

XiResActionStatus XiResActionCharacterToNumberImp::Execute(XiExprContextImp& context,
                                                           const XiValue& result) {
  CheckPendingInput(context);
  const XiValue value = FunctionArgumentValue(text_, context);
  if (!value)
    return XiResActionStatus::Normal;
  const XiString text = value.AsString();
  if (text.IsEmpty()) {
    StoreFunctionResult(result, XiValue::InitFromLong(0));
    return XiResActionStatus::Normal;
  }
  // Characters are signed bytes, whatever the platform's char.
  const auto code = static_cast<int8_t>(static_cast<uint8_t>(text.GetText()[0]));
  StoreFunctionResult(result, XiValue::InitFromShort(code));
  return XiResActionStatus::Normal;
}

XiResActionStatus XiResActionNumberToCharacterImp::Execute(XiExprContextImp& context,
                                                           const XiValue& result) {
  CheckPendingInput(context);
  XiString text;
  const XiValue value = FunctionArgumentValue(code_, context);
  if (value) {
    const char character = static_cast<char>(static_cast<uint16_t>(value.AsShort()) & 0xffu);
    if (character != '\0')
      text.AppendChar(character);
  }
  StoreFunctionResult(result, XiValue::InitFromString(text));
  return XiResActionStatus::Normal;
}
