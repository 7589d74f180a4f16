// Report pictures: the least formatting a column's "{expression,picture}"
// token needs until the validation layer's pictures serve the report. A
// picture of digit places formats a number: "9" always shows a digit, "Z"
// shows a digit or, in the leading zeros of the integer part, a blank; one
// "." places the decimal point (the number is rounded to the places after
// it); "," groups digits and is blank among leading blanks. Other characters
// stand as they are, and a minus sign goes before the first digit shown.
// Values that are no number, and empty pictures, give the value's text.
#pragma once

#include "core/XiString.h"
#include "core/XiValue.h"

//! The value's text under the picture; a null value gives an empty text.
XiString XiRwFormatPicture(const XiValue& value, const XiString& picture);
