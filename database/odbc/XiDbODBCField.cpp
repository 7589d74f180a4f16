/*
 * Moves result columns from ODBC into values. Constructing a field fixes its C target type and
 * buffer length from the value type and the dialect; Bind hands a buffer and an indicator to the
 * driver, a fetch fills both, and ReadValue decodes them by the type of the value it is given.
 * Bind must come before the fetch and ReadValue after it, since a column without a binding record
 * reads as null. A buffer length of 0 means that no memory is bound and ReadBinary fetches the
 * data itself.
 */
#include "database/odbc/XiDbODBCField.h"

#include "database/odbc/XiDbODBCInternal.h"

#include "core/XiBlob.h"
#include "core/XiDateTime.h"
#include "database/odbc/XiDbODBCDatabase.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr SQLSMALLINT kCShort = 5;
constexpr SQLSMALLINT kCFloat = 7;
constexpr SQLSMALLINT kCDouble = 8;
constexpr SQLSMALLINT kCBinary = -2;
constexpr int32_t kLongTextBuffer = 32767;
constexpr int32_t kBoundBinaryBuffer = 1024;

// The sizes count the terminating null: 20 bytes hold 19 characters, as many as "2024-01-31
// 12:30:45" has. Oracle is tested first and gets 20 for all three types; only Date and Time
// outside Access and SQL Server get the narrower 15 and 18.
int32_t DateBuffer(int32_t dialect, XiTypeCode code) {
  if (dialect == kOdbcOracle)
    return 20;
  if (code == XiTypeCode::DateTime)
    return 28;
  if (dialect == kOdbcAccess || dialect == kOdbcSqlServer)
    return 28;
  return code == XiTypeCode::Date ? 15 : 18;
}

//! The value type code whose C data the target type binds.
XiTypeCode SourceCodeOf(SQLSMALLINT targetType) {
  // Must stay in step with the target types the constructor picks: one without a case here is read
  // as text.
  switch (targetType) {
  case kCShort: return XiTypeCode::ShortInt;
  case odbc::kCLong: return XiTypeCode::LongInt;
  case kCFloat: return XiTypeCode::Float;
  case kCDouble: return XiTypeCode::Double;
  default: return XiTypeCode::String;
  }
}

} // namespace

XiDbODBCField::XiDbODBCField(const XiValueType& type, XiDbODBCDatabaseImp* database, int32_t columnPosition)
    : database_(database), columnPosition_(columnPosition) {
  const XiTypeCode code = type ? type->GetTypeCode() : XiTypeCode::Object;
  const int32_t dialect = database ? database->GetDialect() : kOdbcUnknown;
  switch (code) {
  case XiTypeCode::String:
    targetType_ = odbc::kCChar;
    bufferLength_ = type->GetStorageSize();
    break;
  case XiTypeCode::VarString:
    targetType_ = odbc::kCChar;
    // A VarString of a declared length below 3 has no length of its own.
    bufferLength_ = type->GetLength() < 3 ? kLongTextBuffer : type->GetLength() + 1;
    break;
  case XiTypeCode::ShortInt:
    targetType_ = kCShort;
    bufferLength_ = 2;
    break;
  case XiTypeCode::LongInt: {
    // A text length of 5 gives 6 bytes, which hold "00042" and its terminator; a negative length
    // means a plain 4-byte integer.
    const int32_t textForm = odbc::TextFormLength(*type);
    targetType_ = textForm >= 0 ? odbc::kCChar : odbc::kCLong;
    bufferLength_ = textForm >= 0 ? textForm + 1 : 4;
    break;
  }
  case XiTypeCode::Float:
    targetType_ = kCFloat;
    bufferLength_ = 4;
    break;
  case XiTypeCode::Double:
  case XiTypeCode::Numeric:
    targetType_ = kCDouble;
    bufferLength_ = 8;
    break;
  case XiTypeCode::Boolean:
    targetType_ = odbc::kCChar;
    bufferLength_ = 2;
    break;
  case XiTypeCode::DateTime:
  case XiTypeCode::Date:
  case XiTypeCode::Time:
    targetType_ = odbc::kCChar;
    bufferLength_ = DateBuffer(dialect, code);
    break;
  case XiTypeCode::Binary:
    targetType_ = kCBinary;
    // Bound only where the database gets data on bound columns, because ReadBinary fetches a value
    // over 1024 bytes again from the bound column.
    bufferLength_ = database && database->GetsDataOnBoundColumns() ? kBoundBinaryBuffer : 0;
    break;
  default: break;
  }
  if (bufferLength_ > 0)
    buffers_.push_back(std::make_unique<char[]>(static_cast<size_t>(bufferLength_)));
}

XiDbODBCField::Binding* XiDbODBCField::Find(SQLHSTMT statement, int32_t column) const {
  for (const std::unique_ptr<Binding>& binding : bindings_)
    if (binding->statement == statement && binding->column == column)
      return binding.get();
  return nullptr;
}

int32_t XiDbODBCField::GetBufferIndex(SQLHSTMT statement, int32_t column) const {
  const Binding* binding = Find(statement, column);
  return binding ? binding->bufferIndex : -1;
}

bool XiDbODBCField::Bind(SQLHSTMT statement, int32_t column) {
  Binding* binding = Find(statement, column);
  if (!binding) {
    int32_t index = 0;
    // The index counts the statement's earlier bindings: columns 3 and 5 of one statement get 0
    // and 1, and column 3 of a second statement gets 0 again. Both statements then share buffer 0,
    // so a value must be read before the other statement fetches.
    for (const std::unique_ptr<Binding>& other : bindings_)
      if (other->statement == statement)
        ++index;
    bindings_.push_back(std::make_unique<Binding>(Binding{statement, column, index}));
    binding = bindings_.back().get();
  }
  if (bufferLength_ == 0)
    return true;
  while (static_cast<size_t>(binding->bufferIndex) >= buffers_.size())
    buffers_.push_back(std::make_unique<char[]>(static_cast<size_t>(bufferLength_)));
  // Null until a fetch overwrites it, so a column read too early gives null rather than stale
  // bytes. The driver keeps both addresses passed below, so neither the buffer nor the record may
  // move.
  binding->indicator = odbc::kNullData;
  return OdbcDriverManager().SQLBindCol(statement, static_cast<SQLUSMALLINT>(column), targetType_,
                                        buffers_[static_cast<size_t>(binding->bufferIndex)].get(), bufferLength_,
                                        &binding->indicator) == odbc::kSuccess;
}

// The driver is not told and still holds the indicator addresses: the statement must not fetch
// again before its columns are rebound or released.
void XiDbODBCField::Unbind(SQLHSTMT statement) {
  std::erase_if(bindings_,
                [statement](const std::unique_ptr<Binding>& binding) { return binding->statement == statement; });
}

void XiDbODBCField::TrimWhenAsked(char* text) const {
  if (!database_ || !database_->GetTrimBlanksOption())
    return;
  for (size_t length = std::strlen(text); length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t'); --length)
    text[length - 1] = '\0';
}

bool XiDbODBCField::ReadBinary(Binding& binding, XiValueImp& value) {
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  const XiBlob blob(new XiBlobImp());
  // ReadValue has already dealt with null here. An indicator of 300 copies 300 bytes; one of 5000
  // means that the 1024-byte buffer holds only the beginning.
  if (bufferLength_ > 0) {
    const char* buffer = buffers_[static_cast<size_t>(binding.bufferIndex)].get();
    if (binding.indicator > bufferLength_) {
      // Longer than the bound buffer: the whole value once more, at its size.
      blob->Resize(static_cast<int32_t>(binding.indicator));
      if (odbc.SQLGetData(binding.statement, static_cast<SQLUSMALLINT>(binding.column), kCBinary, blob->GetData(),
                          binding.indicator, &binding.indicator) != odbc::kSuccess)
        return false;
    } else {
      blob->Assign(static_cast<int32_t>(binding.indicator), buffer);
    }
    value.SetBlob(blob);
    return true;
  }
  // Reading one byte tells the size and whether the value is null. For a longer value the driver
  // answers SQL_SUCCESS_WITH_INFO, so the check below must accept more than kSuccess.
  unsigned char first = 0;
  const SQLRETURN result = odbc.SQLGetData(binding.statement, static_cast<SQLUSMALLINT>(binding.column), kCBinary,
                                           &first, 1, &binding.indicator);
  if (!odbc::Succeeded(result))
    return false;
  if (binding.indicator == odbc::kNullData) {
    value.SetNull(true);
    return true;
  }
  // Kept because the second call overwrites the indicator. SQLGetData continues where it stopped:
  // of 5 bytes the first goes to offset 0 and the other 4 to offset 1. Sizes 0 and 1 need no
  // second call.
  const SQLLEN size = binding.indicator;
  blob->Resize(static_cast<int32_t>(size));
  if (size > 0)
    static_cast<unsigned char*>(blob->GetData())[0] = first;
  if (size > 1 &&
      odbc.SQLGetData(binding.statement, static_cast<SQLUSMALLINT>(binding.column), kCBinary,
                      static_cast<unsigned char*>(blob->GetData()) + 1, size - 1, &binding.indicator) != odbc::kSuccess)
    return false;
  value.SetBlob(blob);
  return true;
}

bool XiDbODBCField::ReadValue(SQLHSTMT statement, int32_t column, XiValueImp& value) {
  Binding* binding = Find(statement, column);
  // With buffer length 0 the indicator is not filled by the fetch, so the null test is left to
  // ReadBinary.
  if (!binding || (bufferLength_ != 0 && binding->indicator == odbc::kNullData)) {
    value.SetNull(true);
    return true;
  }
  char* buffer = bufferLength_ != 0 ? buffers_[static_cast<size_t>(binding->bufferIndex)].get() : nullptr;
  const XiTypeCode code = value.GetTypeCode();
  switch (code) {
  case XiTypeCode::Boolean: value.CopyFrom(*XiValue::InitFromBool(buffer && buffer[0] == 'T' ? 1 : 0)); return true;
  case XiTypeCode::DateTime:
  case XiTypeCode::Date:
  case XiTypeCode::Time: {
    const XiDateTime dateTime = XiDateTime::InitNowOrZero(0);
    // A text that does not match the picture keeps the parts that were read.
    (void)dateTime->Parse(XiString(buffer ? buffer : ""),
                          database_ ? database_->FormatDateTimeLiteral(CodeIndex(code), false) : XiString(), false);
    if (code == XiTypeCode::Time && database_ && database_->GetDialect() == kOdbcSqlServer)
      dateTime->SetDateless(true);
    value.CopyFrom(*XiValue::InitFromDateTime(dateTime));
    return true;
  }
  case XiTypeCode::VarString:
    // With an 11-byte buffer, 10 characters pass (10 + 1 = 11) and 11 are refused.
    if (!buffer || binding->indicator + 1 > bufferLength_)
      return false; // cut by its buffer: refused rather than shortened
    TrimWhenAsked(buffer);
    return value.SetFromTyped(XiTypeCode::VarString, buffer);
  case XiTypeCode::Numeric: {
    if (!buffer || targetType_ != kCDouble)
      return false;
    double number = 0;
    std::memcpy(&number, buffer, sizeof number);
    return value.AssignFrom(*XiValue::InitFromDouble(number));
  }
  case XiTypeCode::Binary: return ReadBinary(*binding, value);
  case XiTypeCode::LongInt:
    if (targetType_ == odbc::kCChar)
      return ReadTextForm(buffer, value);
    return value.SetFromTyped(XiTypeCode::LongInt, buffer);
  case XiTypeCode::String:
  case XiTypeCode::ShortInt:
  case XiTypeCode::Float:
  case XiTypeCode::Double: {
    // The buffer is read as what it was bound as, and converted to the value's type.
    if (!buffer)
      return false;
    const XiTypeCode source = SourceCodeOf(targetType_);
    if (source == XiTypeCode::String) {
      // Unlike a VarString, an overlong text is cut here, not refused. The forced terminator keeps
      // strlen inside the buffer; a numeric source must keep its bytes and skips this.
      buffer[bufferLength_ - 1] = '\0';
      if (code == XiTypeCode::String)
        TrimWhenAsked(buffer);
    }
    return value.SetFromTyped(source, buffer);
  }
  default: return true;
  }
}

bool XiDbODBCField::ReadTextForm(const char* buffer, XiValueImp& value) {
  // The text form pads with zeros: "00042" is 42, not an octal number.
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an older error would otherwise reject
  // a good number.
  errno = 0;
  const long number = std::strtol(buffer, &end, 10);
  if (end != buffer && *end == '\0' && errno == 0 && number >= INT32_MIN && number <= INT32_MAX) {
    value.CopyFrom(*XiValue::InitFromLong(static_cast<int32_t>(number)));
    return true;
  }
  // Text such as "12A" or "3000000000" is no 32-bit number and is kept as a string, so the method
  // succeeds either way.
  value.CopyFrom(*XiValue::InitFromString(XiString(buffer)));
  return true;
}

void UnbindFieldList(XiDbODBCFieldList& list, SQLHSTMT statement) {
  for (const std::unique_ptr<XiDbODBCField>& field : list)
    field->Unbind(statement);
}
