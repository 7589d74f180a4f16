// Helpers that several units of the ODBC driver share.
#pragma once

#include "core/XiString.h"
#include "core/XiValueType.h"
#include "database/odbc/XiDbODBCBinding.h"

namespace odbc {

//! The text as the driver manager's SQLCHAR arguments take it (never written to).
inline SQLCHAR* Text(const XiString& text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.GetText())); }

//! A LongInt stored as text (a domain with a text form): the length of its
//! text form; -1 for every other type.
inline int32_t TextFormLength(const XiValueTypeImp& type) {
  XiString form;
  if (type.GetTypeCode() != XiTypeCode::LongInt || !type.GetNumberPadding(form))
    return -1;
  return form.GetLength();
}

} // namespace odbc
