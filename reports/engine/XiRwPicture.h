// Report pictures: how a column's "{expression,picture}" token shows its
// value. A number is laid into the picture as a numeric picture of the
// validation layer lays it ("9" a digit, "Z" a digit or a blank, "," a group
// separator, "." the decimal point, sign and currency positions); a text is
// laid into the picture as into an entry template. Two things a printed
// number must not lose are kept here: a number too wide for the picture's
// digit places shows "*" in every place instead of its last digits, and a
// negative number under a picture without a sign position gets its minus
// sign before its first character shown. Other values, and empty pictures,
// give the value's text.
#pragma once

#include "core/XiString.h"
#include "core/XiValue.h"

//! The value's text under the picture; a null value gives an empty text.
XiString XiRwFormatPicture(const XiValue& value, const XiString& picture);
