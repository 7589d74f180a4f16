// Error codes and message numbers of the database object model, and the one
// routine that formats a catalogue message for a report.
#pragma once

#include "core/XiString.h"
#include "core/XiStringTableList.h"

#include <cstdint>

namespace xidb {

// Error codes.
inline constexpr int32_t kCodeDefinition = 101;
inline constexpr int32_t kCodePlaceholder = 106;
inline constexpr int32_t kCodeDuplicateField = 200;
inline constexpr int32_t kCodeRefusedWrite = 204;
inline constexpr int32_t kCodeOpen = 206;
inline constexpr int32_t kCodeConflict = 207;
inline constexpr int32_t kCodeDriver = 210;
inline constexpr int32_t kCodeWorkingCopy = 211;

// Database protocol.
inline constexpr int32_t kMsgCreateOpen = 2017;       //!< Create on an open database
inline constexpr int32_t kMsgNoNameOrLocation = 2023; //!< empty name or location
inline constexpr int32_t kMsgExists = 2024;           //!< %s: the location
inline constexpr int32_t kMsgCopyFailed = 2174;       //!< %s %s: location, working location
inline constexpr int32_t kMsgNoPrimaryKey = 2082;
inline constexpr int32_t kMsgUnresolved = 2083;       //!< %s %s: key name, table name

// Tables.
inline constexpr int32_t kMsgKeyOrder = 2039;
inline constexpr int32_t kMsgDuplicateKey = 2040;     //!< %s: key name
inline constexpr int32_t kMsgFieldTaken = 2041;       //!< %s: field name
inline constexpr int32_t kMsgDuplicateField = 2042;   //!< %s: field name
inline constexpr int32_t kMsgDuplicateIndex = 2043;   //!< %s: index name
inline constexpr int32_t kMsgDuplicateForeignKey = 2044; //!< %s: foreign key name

// Fields.
inline constexpr int32_t kMsgNoType = 2093;
inline constexpr int32_t kMsgDuplicateStoredName = 2126; //!< %s %s %s: stored, field, table
inline constexpr int32_t kMsgDomainTyped = 2143;      //!< %s: field name

// Table definitions.
inline constexpr int32_t kMsgDuplicateTableStoredName = 2128; //!< %s %s: stored name, table
inline constexpr int32_t kMsgNoPostProcessing = 2182;

// Keys and foreign keys.
inline constexpr int32_t kMsgIndexNamedPrimary = 2117;
inline constexpr int32_t kMsgIdentityFields = 2215;   //!< %s %s: key name, table name
inline constexpr int32_t kMsgIdentityType = 2216;     //!< %s %s: key name, table name
inline constexpr int32_t kMsgNoReferencedTable = 2091;
inline constexpr int32_t kMsgKeyCount = 2084;         //!< %s %s: key name, referenced table
inline constexpr int32_t kMsgKeyTypes = 2085;         //!< %s %s %s %s
inline constexpr int32_t kMsgMissingParentEmpty = 2058; //!< %s: heading
inline constexpr int32_t kMsgMissingParentValue = 2090; //!< %s %s %s: heading, value, table
inline constexpr int32_t kMsgMissingParent = 2052;    //!< %s: foreign key name
inline constexpr int32_t kMsgRestrict = 2056;         //!< %s: foreign key name

// Record writes.
inline constexpr int32_t kMsgKeyValueMissing = 2057;  //!< %s: key name
inline constexpr int32_t kMsgRequiredField = 2058;    //!< %s: field name
inline constexpr int32_t kMsgNoTransaction = 2059;
inline constexpr int32_t kMsgNoKeyValue = 2123;       //!< %s: key name
inline constexpr int32_t kMsgSetRestrict = 2056;      //!< %s: record set name

// Placeholder databases.
inline constexpr int32_t kMsgUnresolvedDatabase = 2144;

//! The catalogue's message formatted with the arguments.
template <class... Arguments>
XiString Message(int32_t id, Arguments... arguments) {
  XiString text;
  GetString(text, id, arguments...);
  return text;
}

} // namespace xidb
