// The value pictures of the graphs: every number a graph writes (value-axis
// labels, value texts) is formatted by one picture text, where "9" and "Z"
// stand for digits, "." for the point, "," for a thousands separator, "$",
// "*", "+", "-" and "(" for floating signs and fills, ")", "CR", "DR" and "%"
// for marks after the point.
#pragma once

#include "core/XiString.h"

//! The value written by the picture; never fails. A value that is not a finite number is
//! written as 0; characters the picture language does not know are copied unchanged.
XiString FormatGraphValue(double value, const XiString& picture);
