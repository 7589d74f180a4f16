// Helpers shared by the validation kinds of this layer.
#pragma once

#include "core/XiString.h"
#include "core/XiValueType.h"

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

} // namespace xidbrules
