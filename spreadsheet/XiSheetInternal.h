// What the spreadsheet's file units share: the reasons a workbook file is refused.
#pragma once

#include <string>

namespace xisheet {

//! The reason as the spreadsheet application words it: the file's path in quotes, then what is wrong.
inline std::string Reason(const std::string& path, const char* says) { return "'" + path + "' " + says; }
inline constexpr const char* kDamaged = "is damaged or is not a workbook.";
inline constexpr const char* kPassword = "is protected by a password.";

} // namespace xisheet
