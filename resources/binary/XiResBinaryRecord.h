// The records of the binary project form: what one chain of the block
// container holds for a resource, and the byte building that the binary
// writer and the expression nodes share when they write records.
//
// A resource is a flat sequence of records, one per element in depth-first
// order; a composite's children follow its record and are closed by an end
// record. Every number is little-endian.
//
//   record
//   +0  id       uint32   property id; 0xFFFFFFFF: the end record (kind 1)
//   +4  kind     int8     value kind, 0 to 10
//   +5  payload  by kind:
//         0 text        text (read and dropped)
//         1 composite   none; the children's records, then the end record
//         2 name        text
//         3 keyword     int16  keyword number (low 16 bits)
//         4 string      text
//         5 short       int16
//         6 long        int32
//         7 double      8 bytes IEEE 754
//         8 bool        uint8  0 false, anything else true
//         9 expression  expression (below)
//        10 binary      uint32 byte count, then that many bytes
//
//   text: int16 length (0 to 32767), then the bytes; no terminator, no
//         code-page conversion. Longer texts have no representation.
//
//   expression, prefix order: a tag (int8) and its fields; operands are
//   expressions again, written in place.
//     tag  fields                                 node
//      0   text name                              identifier
//      1   text                                   literal VarString
//      2   int16                                  literal ShortInt
//      3   int32                                  literal LongInt
//      4   4-byte IEEE 754 float                  literal Double (widened)
//      5   8-byte IEEE 754 double                 literal Double
//      6   uint8                                  literal Boolean
//      7   uint8 operator, operand                unary (45: convert to variable)
//      8   uint8 operator, left, right            binary
//      9   uint8 operator, first, second, third   conditional
//     10   text function name, int16 count,       call by name
//          count x (text argument name, expression)
//     11   one record (a composite with its       inline call over that node
//          children and end record)
//     12   text (read and dropped, "NULL")        literal VarString, null
//     13   none                                   no expression
//     14   text, 8 digits YYYYMMDD                literal Date
//     15   text, 9 digits HHmmssSSS               literal Time
//     16   text, 17 digits: date then time        literal DateTime
//
//   The string element 10 "ABC":  0A 00 00 00 | 04 | 03 00 41 42 43
//   The expression 1 + x:         08 0E | 03 01 00 00 00 | 00 01 00 78
#pragma once

#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiString.h"

#include <cstdint>
#include <vector>

class XiResOutputImp;

//! The id of the end record that closes the open composite.
inline constexpr uint32_t kResEndRecordId = 0xFFFFFFFF;
//! Id and kind.
inline constexpr uint32_t kResRecordHeaderSize = 5;
//! The longest text a signed 16-bit length can carry.
inline constexpr int32_t kResMaxRecordText = 32767;
//! The most arguments a signed 16-bit count can carry.
inline constexpr int32_t kResMaxRecordArguments = 32767;
//! The code every content error of the form is reported with.
inline constexpr int32_t kResRecordErrorCode = 101;

//! The tags of expression records.
enum class XiResExprTag : int8_t {
  Identifier = 0,
  String = 1,
  Short = 2,
  Long = 3,
  Float = 4,
  Double = 5,
  Bool = 6,
  Unary = 7,
  Binary = 8,
  Ternary = 9,
  Call = 10,
  InlineCall = 11,
  NullString = 12,
  Empty = 13,
  Date = 14,
  Time = 15,
  DateTime = 16,
};

//! The bytes of one record or expression item, built little-endian.
class XiResRecordBytes {
public:
  //! Room for a header and a small payload without growing.
  XiResRecordBytes() { bytes_.reserve(kTypicalSize); }

  void AppendByte(uint8_t value) { bytes_.push_back(value); }
  void AppendInt16(int16_t value);
  void AppendInt32(int32_t value);
  void AppendUInt32(uint32_t value);
  void AppendFloat(float value);
  void AppendDouble(double value);
  //! The 16-bit length and the bytes. A text longer than 32,767 bytes would
  //! read back as no text and leave its bytes to be taken for the next
  //! record: it is refused (reported with code 101) and nothing is appended.
  [[nodiscard]] bool AppendText(const XiString& text, const XiError& sink);
  void AppendRaw(const uint8_t* bytes, uint32_t count);

  const uint8_t* Data() const { return bytes_.data(); }
  uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
  static constexpr size_t kTypicalSize = 32;

  std::vector<uint8_t> bytes_;
};

// What a token of an expression tree stands for, whichever stream carries it:
// the readers of the binary form and of the server link read a token's fields
// in their own byte order, then build its node through these.

//! The identifier (tag 0) or text literal (tag 1) a named token makes.
XiExpr MakeExprTextToken(XiResExprTag tag, const XiString& text);
//! How many operands an operator token (tags 7, 8 and 9) is followed by.
int32_t ExprTokenOperandCount(XiResExprTag tag);
//! The node an operator token makes of its operands: a unary node (or the
//! conversion of a text to a variable, operator 45), a binary or a ternary one.
XiExpr MakeExprOperatorToken(XiResExprTag tag, XiExprOperator op, XiExpr* operands);
//! The null VarString literal of tag 12.
XiExpr MakeExprNullStringToken();

//! Reports a content error of the form (code 101) when there is a sink.
void ReportRecordError(const XiError& sink, const XiString& message);

//! Writes one expression item: the tag, then the item's bytes (none for an
//! empty item), through the writer's WriteExprItem.
[[nodiscard]] bool WriteExprRecordItem(XiResOutputImp& output, XiResExprTag tag,
                                       const XiResRecordBytes& item);
//! Writes an operand in place: the node writes itself, an empty operand is tag 13.
[[nodiscard]] bool WriteExprOperand(XiResOutputImp& output, const XiExpr& operand);
