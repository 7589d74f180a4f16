// The two 14 by 14 tables behind every comparison and conversion of values,
// indexed by type code (0 String to 13 Binary).
//
// ValueCompareTable[this][other] compares two payloads (as
// XiValueImp::PayloadAddress gives them) and answers -1, 0 or 1.
// ValueConvertTable[source][target] converts a source payload into a target
// buffer (text targets: at most bufferSize - 1 characters and a terminator;
// date-time targets: the target's XiDateTime cell) and answers success.
// An empty cell means the two types do not compare, or do not convert.
// Neither table scales Numeric numbers: callers divide or multiply around them.
#pragma once

#include "core/XiValueType.h"

#include <array>
#include <cstddef>
#include <cstdint>

using XiCompareCell = int32_t (*)(const void* left, const void* right);
using XiConvertCell = bool (*)(const void* source, void* target, int32_t targetSize);

using XiCompareTable = std::array<std::array<XiCompareCell, kValueTypeCount>, kValueTypeCount>;
using XiConvertTable = std::array<std::array<XiConvertCell, kValueTypeCount>, kValueTypeCount>;

extern const XiCompareTable ValueCompareTable;
extern const XiConvertTable ValueConvertTable;

//! The cell for two codes; null for an empty cell or a code outside 0 to 13.
XiCompareCell CompareCellOf(XiTypeCode left, XiTypeCode right);
XiConvertCell ConvertCellOf(XiTypeCode source, XiTypeCode target);

//! 10 to the power of the exponent, exact for 0 to 22.
double PowerOfTen(int64_t exponent);
//! Rounds half away from zero: 0.5 is added (subtracted below 0), the fraction dropped.
double RoundHalfAway(double number);
//! Bytes of a buffer for a text of the length and its terminator, at most
//! the 32-bit maximum.
int32_t TextBufferSize(size_t length);
//! The text a date-time payload cell converts to: the record written by the
//! default picture.
XiString DateTimeCellText(const void* cell);
