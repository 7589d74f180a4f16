// What the units of the file database share: its error codes and message
// numbers, the record buffer of one vector per stored field, the value
// vectors of one store call, and the file operations on file sets.
#pragma once

#include "core/XiString.h"
#include "database/model/XiDbMessages.h"
#include "database/store/CdmVec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace filedb {

// Error codes.
inline constexpr int32_t kCodeLocked = 111;
inline constexpr int32_t kCodeCopyDefinitions = 201; //!< build 1: the ".def" copy failed
inline constexpr int32_t kCodeWrite = 204;
inline constexpr int32_t kCodeTooManyFields = 206;
inline constexpr int32_t kCodeCopyData = 208;        //!< build 1: a later copy failed
inline constexpr int32_t kCodeChange = 209;
inline constexpr int32_t kCodeContent = 210;
inline constexpr int32_t kCodeFiles = 211;
inline constexpr int32_t kCodeVersion = 212;
inline constexpr int32_t kCodeNotStore = 213;
inline constexpr int32_t kCodeKeyLength = 215;

// Messages of the database object and its file sets.
inline constexpr int32_t kMsgNoDirectory = 2025;
inline constexpr int32_t kMsgCannotOpen = 2027;      //!< %s: file name
inline constexpr int32_t kMsgNoInfoRecord = 2097;    //!< %s: file name
inline constexpr int32_t kMsgProbeClose = 2099;
inline constexpr int32_t kMsgVersion = 2101;         //!< %s %s %s: file name, stored, expected
inline constexpr int32_t kMsgNotStoreFiles = 2121;   //!< %s: file name
inline constexpr int32_t kMsgClosed = 2122;
inline constexpr int32_t kMsgOtherDatabase = 2136;   //!< %s %s %s: file name, stored name, schema name
inline constexpr int32_t kMsgLocked = 2149;          //!< %s: database name
inline constexpr int32_t kMsgCopy = 2174;            //!< %s %s: from, to
inline constexpr int32_t kMsgPathTooLong = 2178;     //!< %s: base path
inline constexpr int32_t kMsgCloseFailed = 2208;
inline constexpr int32_t kMsgDeleteFile = 2209;      //!< %s %d: file, system error
inline constexpr int32_t kMsgRenameFile = 2210;      //!< %s %s %d: from, to, system error
inline constexpr int32_t kMsgCopySource = 2211;      //!< %s %d: file, system error
inline constexpr int32_t kMsgCopyTarget = 2212;      //!< %s %d: file, system error
inline constexpr int32_t kMsgTableClose = 2214;      //!< %s: table name

// Messages of the tables.
inline constexpr int32_t kMsgNotFound = 2030;
inline constexpr int32_t kMsgDeleteFailed = 2033;
inline constexpr int32_t kMsgDuplicate = 2045;
inline constexpr int32_t kMsgUpdateFailed = 2050;
inline constexpr int32_t kMsgInsertFailed = 2053;
inline constexpr int32_t kMsgDefinitionUnreadable = 2131;
inline constexpr int32_t kMsgRejectedValue = 2139;  //!< %s %s %s: old table, column, the validation's message
inline constexpr int32_t kMsgIndexTooLong = 2141;    //!< %s %s: index, table
inline constexpr int32_t kMsgKeyTooLong = 2142;      //!< %s: table
inline constexpr int32_t kMsgTooManyFields = 2155;   //!< %s %d: table, 256
inline constexpr int32_t kMsgFewerFields = 2197;     //!< %s: table
inline constexpr int32_t kMsgMoreFields = 2198;      //!< %s: table
inline constexpr int32_t kMsgFieldType = 2199;       //!< %s %s: table, field
inline constexpr int32_t kMsgMoreIndexes = 2200;     //!< %s: table
inline constexpr int32_t kMsgFewerIndexes = 2201;    //!< %s: table
inline constexpr int32_t kMsgNoLibrary = 705;        //!< %s: the library's file name

// Limits.
inline constexpr int32_t kMaxPath = 250;   //!< a base path and its extension
inline constexpr int32_t kMaxKey = 250;    //!< bytes of one key in an index entry
inline constexpr int32_t kMaxFields = 256;
inline constexpr int32_t kMaxIndexes = 16;  //!< composite keys 240 to 255
inline constexpr int16_t kDirectoryTable = 1;
inline constexpr const char* kInfoTableName = "CorvelDbInfo";
//! The extensions of a file set, in the order every file-set operation takes them.
inline constexpr const char* kExtensions[] = {".def", ".inf", ".dat", ".idx"};

//! Value vectors of one-byte elements owned for the life of the object.
class Vectors {
public:
  explicit Vectors(int count, int elementSize = 1);
  ~Vectors();
  Vectors(const Vectors&) = delete;
  Vectors& operator=(const Vectors&) = delete;

  //! False when memory ran out while they were made.
  bool IsValid() const { return valid_; }
  CdmVec* const* Data() const { return vectors_.data(); }
  CdmVec* At(int index) const { return vectors_[static_cast<size_t>(index)]; }
  int Count() const { return static_cast<int>(vectors_.size()); }

private:
  std::vector<CdmVec*> vectors_;
  bool valid_ = true;
};

//! The text of a vector up to its zero byte.
std::string VectorText(const CdmVec* vector);
//! Replaces the vector's bytes with the text and its zero byte: 1 or 0.
int SetVectorText(CdmVec* vector, const char* text);

// File operations of file sets (plain POSIX calls: exact names, no sharing rules).

bool FileExists(const std::string& path);
//! The errno of a failed delete, 0 on success.
int DeleteFile(const std::string& path);
//! Renames without replacing an existing target: the errno, 0 on success.
int RenameFile(const std::string& from, const std::string& to);
//! Copies byte for byte in 8192-byte pieces, the target created (owner read
//! and write) or emptied, and synced unless it is a throw-away copy. 0 on
//! success; else 1 when the source could not be opened or read, 2 when the
//! target could not be opened or written, with the system error in error.
int CopyFile(const std::string& from, const std::string& to, int* error, bool sync = true);
//! Takes the write permission away (the file set's protection after a failed rename).
void MarkReadOnly(const std::string& path);
bool IsReadOnly(const std::string& path);

} // namespace filedb
