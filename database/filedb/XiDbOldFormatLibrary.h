// The conversion library "morvex": the reader of the older file format, a
// library of the platform outside this program. It is looked up by name at
// the start of every conversion of an older file set and let go at its end.
// Its nine functions are those the maker numbered 11 to 19; a Linux build of
// the library exports them as "morvex_11" to "morvex_19" with the store's
// conventions (table 1 the table directory, key 240 the first composite key,
// values in the store's value vectors, made and freed by the library).
#pragma once

#include "database/store/CdmVec.h"

#include <cstdint>
#include <functional>
#include <memory>

class XiDbOldFormatLibrary {
public:
  virtual ~XiDbOldFormatLibrary() = default;
  //! 11: non-zero when the old file set at base is open and current in the library.
  virtual int32_t Open(int32_t mode, const char* base) = 0;
  //! 12: non-zero when the cursor stands on the first entry of the table and key.
  virtual int32_t First(int32_t table, int32_t key) = 0;
  //! 13: non-zero while the cursor moved to a further entry of the same table and key.
  virtual int32_t Next() = 0;
  //! 14: the cursor's entry.
  virtual int32_t Current(int32_t* table, int32_t* key, int32_t* record) = 0;
  //! 15: each vector receives its field's stored bytes.
  virtual int32_t ReadRecord(int32_t table, int32_t record, CdmVec** values) = 0;
  //! 16: non-zero when table 1's field 0 equals the name; out's first 4-byte element is the record's number.
  virtual int32_t SearchName(const char* name, CdmVec* out) = 0;
  //! 17: non-zero when the old file set was closed.
  virtual int32_t Close() = 0;
  //! 18: an empty vector of the element size.
  virtual CdmVec* NewVector(int32_t elementSize) = 0;
  //! 19.
  virtual void FreeVector(CdmVec* vector) = 0;

  //! The library by name: null when it is missing or lacks a function.
  static std::unique_ptr<XiDbOldFormatLibrary> Load();
  //! Replaces the lookup (tests put a stand-in here); an empty function restores the platform's.
  static void SetLoader(std::function<std::unique_ptr<XiDbOldFormatLibrary>()> loader);
};
