// Typed text read as a value of a given type, as a field and a pasted list
// cell read it: a number type takes only a number within its range, a date or
// time type only a date, a time or both, and nothing is read as 0 that nobody
// typed.
#pragma once

#include "core/XiString.h"
#include "core/XiValue.h"

//! Whether the type code is one of the date and time types.
bool IsDateOrTimeType(XiTypeCode code);
//! The text read into the target by the target's type; false, the target left as it was, when the text
//! is no value of that type. An empty text leaves a date or time as it was and answers true.
bool StoreTypedText(const XiString& text, const XiValue& target);
