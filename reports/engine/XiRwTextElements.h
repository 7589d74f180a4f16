// The element writes that the report lines' text elements share: one simple
// element of an id holding a text, a flag or a number.
#pragma once

#include "core/XiResElementWriter.h"
#include "core/XiString.h"
#include "core/XiValue.h"

#include <cstdint>

namespace xirwtext {

inline bool WriteTextElement(XiResElementWriter& writer, int32_t id, const XiString& text) {
  return writer.BeginById(id) && writer.AddValue(XiValue::InitFromString(text));
}

//! Nothing (and true) for an empty text.
inline bool WriteTextIfSet(XiResElementWriter& writer, int32_t id, const XiString& text) {
  return text.IsEmpty() || WriteTextElement(writer, id, text);
}

inline bool WriteFlagElement(XiResElementWriter& writer, int32_t id, bool flag) {
  return writer.BeginById(id) && writer.AddValue(XiValue::InitFromBool(flag ? 1 : 0));
}

inline bool WriteNumberElement(XiResElementWriter& writer, int32_t id, int32_t number) {
  return writer.BeginById(id) && writer.AddValue(XiValue::InitFromLong(number));
}

} // namespace xirwtext
