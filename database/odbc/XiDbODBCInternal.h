// Helpers that several units of the ODBC driver share.
#pragma once

#include "core/XiString.h"
#include "core/XiValueType.h"
#include "database/odbc/XiDbODBCBinding.h"
#include "database/sql/XiDbODBCDialect.h"

namespace odbc {

//! The text as the driver manager's SQLCHAR arguments take it (never written to).
inline SQLCHAR* Text(const XiString& text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.GetText())); }

} // namespace odbc
