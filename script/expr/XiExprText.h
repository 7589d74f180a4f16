// The operator table of the expression language: for each operator code 0 to
// 45 its text in the four text columns (script, SQL, SQL for databases,
// description), the text that closes a bracketing operator ("]" of the index,
// "?" of the conditional) and its precedence.
//
//   style        column   note
//   0 Script     0        also used by 4 Postfix
//   1 Sql        1        keeps EXACTLY
//   2 DatabaseSql 2       EXACTLY written as LIKE
//   3 Description 3       words (" times ", " not equal to ")
//   other        -        every text empty
//
// Lower precedence numbers bind tighter; operator nodes parenthesise an
// operand whose operator compares as looser than their own.
#pragma once

#include "core/XiExpr.h"
#include "core/XiOperatorText.h"
#include "core/XiString.h"

#include <cstdint>

//! The opening texts by operator code and column.
const XiOperatorTextTable& OperatorTextTable();
//! The closing texts by operator code and column.
const XiOperatorTextTable& OperatorClosingTextTable();

//! The operator's text in the style; empty for a style outside 0 to 4 or a
//! code outside 0 to 45.
XiString OperatorText(XiExprStyle style, XiExprOperator op);
//! As OperatorText, from the closing-text table.
XiString OperatorCloseText(XiExprStyle style, XiExprOperator op);
//! The precedence number (0 to 14); 0 for a code outside 0 to 45.
int32_t OperatorPrecedence(XiExprOperator op);
//! 0 when both bind alike, -1 when a binds tighter (smaller number), else 1.
int32_t ComparePrecedence(XiExprOperator a, XiExprOperator b);

//! Makes core's operator texts (GetOperatorText) answer from this table.
void InstallOperatorTexts();
