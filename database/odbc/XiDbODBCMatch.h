// Comparing a table's definition with the columns the engine stores for it:
// the stored columns as the catalogue lists them, the type names cut to their
// leading words, and the messages of the fields that do not fit.
#pragma once

#include "core/XiString.h"

#include <cstdint>
#include <string>
#include <vector>

class XiDbTableImp;

namespace xidb {

inline constexpr int32_t kMsgSeveralOwners = 2135;   //!< %s: table
inline constexpr int32_t kMsgPervasiveTable = 2154;  //!< %s %d: table, limit
inline constexpr int32_t kMsgPervasiveFields = 2155; //!< %s %d: table, limit
inline constexpr int32_t kMsgPervasiveField = 2156;  //!< %s %s %d: field, table, limit
inline constexpr int32_t kMsgPervasiveKey = 2157;    //!< %s %s %d: key, table, limit
inline constexpr int32_t kMsgNoStoredTable = 2163;   //!< %s %s: table, owner
inline constexpr int32_t kMsgOwnerWithBlank = 2164;  //!< %s %s: table, owner
inline constexpr int32_t kMsgColumnType = 2204; //!< %s %s %s %s %s %s: database, owner, table, field, expected, stored
inline constexpr int32_t kMsgColumnSize = 2205; //!< %s %s %s %s %d %s: database, owner, table, field, length, stored
inline constexpr int32_t kMsgColumnMissing = 2206; //!< %s %s %s %s: database, owner, table, field

} // namespace xidb

//! The columns of one stored table, in catalogue order.
struct OdbcStoredColumn {
  std::string name;
  std::string type; //!< cut at its first character that is neither a letter nor a blank, and at " identity"
  int32_t size = 0;
};

//! A catalogue type name cut to what the comparison looks at.
std::string OdbcCutTypeName(const std::string& type);

//! Whether every field of the table fits a stored column. Misfits and size
//! warnings land in the lists; with stopAtFirst the walk ends at the first misfit.
bool OdbcCompareStoredColumns(int32_t dialect, const XiDbTableImp& table, const XiString& databaseName,
                              const XiString& owner, const std::vector<OdbcStoredColumn>& columns, bool stopAtFirst,
                              std::vector<XiString>& misfits, std::vector<XiString>& warnings);
