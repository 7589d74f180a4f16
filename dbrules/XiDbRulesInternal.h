// Helpers shared by the validation kinds and the integrity rules of this layer.
#pragma once

#include "core/XiExpr.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "database/model/XiDbValidate.h"

#include <cstdint>
#include <string>

namespace xidbrules {

//! True without a type, and for String and VarString types.
inline bool IsTextType(const XiValueType& type) {
  return !type || type->GetTypeCode() == XiTypeCode::String || type->GetTypeCode() == XiTypeCode::VarString;
}

//! The text's characters as byte values 0 to 255.
inline std::string Bytes(const XiString& text) { return std::string(text.GetText()); }
inline int32_t CodeOf(char character) { return static_cast<unsigned char>(character); }

//! The characters of the text that the definition's filter lets through, as it left them.
inline XiString Filtered(XiDbValidateDefImp& definition, XiDbValidateImp& validator, const XiString& text) {
  std::string kept;
  for (const char character : Bytes(text)) {
    int32_t key = CodeOf(character);
    if (definition.FilterKey(validator, false, key))
      kept += static_cast<char>(key);
  }
  return XiString(kept.c_str());
}

//! The first character of the control's text that the filter refuses, or -1.
inline int32_t FirstRefused(XiDbValidateDefImp& definition, XiDbValidateImp& validator) {
  XiString text;
  validator.Control().GetText(text);
  for (const char character : Bytes(text)) {
    int32_t key = CodeOf(character);
    if (!definition.FilterKey(validator, false, key))
      return CodeOf(character);
  }
  return -1;
}

//! The caret a movement key gives over a selection ending at end, in a text
//! of the length; false for every other key.
inline bool MovesCaret(int32_t key, int32_t end, int32_t length, int32_t& caret) {
  switch (key) {
  case xidbkey::kRight: caret = end + 1 < length ? end + 1 : length; return true;
  case xidbkey::kLeft: caret = end - 1 > 0 ? end - 1 : 0; return true;
  case xidbkey::kLineStart: caret = 0; return true;
  case xidbkey::kLineEnd: caret = length; return true;
  default: return false;
  }
}

//! Types the text on a string control with a selection of its own, from the
//! validator's current input on, and reads the value; the validator's control
//! is put back. Nothing for an empty value handle.
inline void ConvertOnOwnString(XiDbValidateImp& validator, const XiString& text, XiValue& value) {
  if (!value)
    return;
  const XiDbTextControl aside = validator.GetControl();
  validator.SetControl(XiDbTextControl(new XiDbStringControlSelectionImp()));
  for (const char character : Bytes(text)) {
    int32_t key = CodeOf(character);
    (void)validator.FilterKey(false, key);
  }
  validator.ReadValue(value);
  validator.SetControl(aside);
}

// Integrity rules -------------------------------------------------------------------------

//! The construction context as a variable scope; empty when it is none.
inline XiResVariableContext ScopeOf(XiExprContextImp* context) {
  if (context && context->IsKindOf(XiResVariableContextImp::StaticClassId()))
    return XiResVariableContext(static_cast<XiResVariableContextImp*>(context));
  return XiResVariableContext();
}

//! The bound expression's value in the context, copied, its own values let go.
inline XiValue EvaluateCopy(const XiExpr& expression, XiExprContextImp& context) {
  const XiValue value = expression->Evaluate(context);
  XiValue copy;
  if (value) {
    copy = XiValue::InitOfType(value->GetType());
    copy.CopyFrom(value);
  }
  expression->ReleaseValues();
  return copy;
}

//! A condition's answer: a missing or null value counts as false.
inline bool EvaluateCondition(const XiExpr& expression, XiExprContextImp& context) {
  const XiValue value = EvaluateCopy(expression, context);
  return value && !value->IsNull() && value.AsBool();
}

} // namespace xidbrules
