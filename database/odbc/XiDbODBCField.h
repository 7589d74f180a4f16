// Result-column bindings: one XiDbODBCField per result column of a statement
// that returns rows. The field chooses the ODBC target type and buffer size
// that suit its value type, binds a buffer of its own to each (statement,
// column) it serves, and after a fetch turns the column's data into a value,
// fetching long binary data with SQLGetData where the buffer is not enough.
//
// One field may serve several statements at once: each (statement, column)
// has a binding record with a buffer index, counted from 0 per statement, and
// buffers only grow. Buffers and indicators never move while bound.
#pragma once

#include "core/XiValue.h"
#include "database/odbc/XiDbODBCBinding.h"
#include "database/sql/XiDbAbstractSqlTableRange.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiDbODBCDatabaseImp;

class XiDbODBCField : public XiDbAbstractSqlField {
public:
  //! The target type and buffer length of the value type; a column position
  //! of -1 numbers the columns in list order.
  XiDbODBCField(const XiValueType& type, XiDbODBCDatabaseImp* database, int32_t columnPosition);
  XiDbODBCField(const XiDbODBCField&) = delete;
  XiDbODBCField& operator=(const XiDbODBCField&) = delete;

  //! Binds a buffer to the column of the statement; a field of buffer length
  //! 0 binds nothing (it is read with SQLGetData). True on SQL_SUCCESS.
  bool Bind(SQLHSTMT statement, int32_t column);
  //! The column's data after a fetch into the value (null for SQL NULL); false
  //! for a text longer than its buffer or a long value that cannot be fetched.
  bool ReadValue(SQLHSTMT statement, int32_t column, XiValueImp& value);
  //! Forgets every binding of the statement.
  void Unbind(SQLHSTMT statement);

  int32_t GetBufferLength() const { return bufferLength_; }
  SQLSMALLINT GetTargetType() const { return targetType_; }
  int32_t GetBufferCount() const { return static_cast<int32_t>(buffers_.size()); }
  int32_t GetColumnPosition() const { return columnPosition_; }
  //! The buffer index of the binding, -1 without one.
  int32_t GetBufferIndex(SQLHSTMT statement, int32_t column) const;

private:
  struct Binding {
    SQLHSTMT statement;
    int32_t column;
    int32_t bufferIndex;
    SQLLEN indicator = odbc::kNullData;
  };

  Binding* Find(SQLHSTMT statement, int32_t column) const;
  //! A binary value from the bound buffer, or with SQLGetData where that is not enough.
  bool ReadBinary(Binding& binding, XiValueImp& value);
  //! A LongInt stored as text: its digits as a decimal number.
  bool ReadTextForm(const char* buffer, XiValueImp& value);
  //! Cuts trailing blanks and tabs when the database trims them.
  void TrimWhenAsked(char* text) const;

  XiDbODBCDatabaseImp* database_; //!< not counted: the database outlives its tables' fields
  int32_t bufferLength_ = 0;
  SQLSMALLINT targetType_ = 0;
  std::vector<std::unique_ptr<char[]>> buffers_;
  int32_t columnPosition_;
  std::vector<std::unique_ptr<Binding>> bindings_;
};

//! The fields of one statement's result columns, in column order; the list owns them.
using XiDbODBCFieldList = std::vector<std::unique_ptr<XiDbODBCField>>;

//! Unbinds the statement from every field of the list.
void UnbindFieldList(XiDbODBCFieldList& list, SQLHSTMT statement);
