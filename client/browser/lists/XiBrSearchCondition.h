// Search texts typed for one column (list filters, the filter texts of a
// column's stored layout, the form filter) made into a condition on that
// column. A text without "=", "<", ">" or a double quote is a plain value
// whose meaning follows the column's value type: equality for numbers, the
// whole day for dates and date-times, a pattern for texts; a text with them
// is read as an expression, and one that is no constant is the condition itself.
#pragma once

#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiString.h"
#include "core/XiValueType.h"

//! Fills `condition` (empty when no condition could be made: the text does not
//! parse, reported through the sink). The date picture may be empty: dates are
//! then read by the regional order and written by the date picture.
void MakeSearchCondition(XiExpr& condition, const XiString& text, bool exact, const XiString& datePicture,
                         const XiString& columnName, const XiValueType& columnType, XiExprContextImp& context,
                         const XiError& sink);
