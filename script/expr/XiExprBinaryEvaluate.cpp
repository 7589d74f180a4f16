// The binary node's evaluation: arithmetic, shifts and bitwise operators,
// comparisons, pattern matching, logical operators, date and time arithmetic
// and the compound assignments that share the arithmetic. The assignments,
// the index and the member operator have units of their own.
//
// The node's type code, fixed by Check, chooses the arithmetic and the type of
// the answer. Operands are read through the value readers, so a null operand
// counts as 0, false, the empty text or 1900-01-01; only comparisons look at
// nulls. The order in which operands are evaluated is part of the contract
// (operands may call functions or assign): arithmetic, bitwise and pattern
// operators evaluate the right operand first, comparisons and operators whose
// left operand is a date the left one first.
#include "script/expr/XiExprBinary.h"

#include "core/XiDateTime.h"
#include "core/XiDuration.h"
#include "core/XiStringTableList.h"
#include "core/XiVariable.h"
#include "script/XiResScriptCommon.h"

#include <cstdint>

namespace {

using xiscript::Evaluated;

constexpr int32_t kMessageZeroDivisor = 649;
constexpr int32_t kValueErrorCode = 1;

bool IsDateOperand(const XiExpr& operand) {
  if (!operand)
    return false;
  const XiExprType type = operand->GetTypeCode();
  return type == XiExprType::Date || type == XiExprType::DateTime;
}

bool IsTimeOperand(const XiExpr& operand) {
  return operand && operand->GetTypeCode() == XiExprType::Time;
}

//! The comparisons, LIKE, EXACTLY, && and ||: operators whose answer is a truth.
bool AnswersTruth(XiExprOperator op) {
  switch (op) {
  case XiExprOperator::LessOrEqual:
  case XiExprOperator::GreaterOrEqual:
  case XiExprOperator::Less:
  case XiExprOperator::Greater:
  case XiExprOperator::Equal:
  case XiExprOperator::NotEqual:
  case XiExprOperator::Like:
  case XiExprOperator::Exactly:
  case XiExprOperator::And:
  case XiExprOperator::Or: return true;
  default: return false;
  }
}

//! Reads the arithmetic class of a result type: its numeric promotion, or the
//! type itself where it has none (texts, dates).
XiExprType ArithmeticKind(XiExprType type) {
  const XiExprType promoted = PromoteNumeric(type);
  return promoted == XiExprType::Invalid ? type : promoted;
}

// 32-bit integer arithmetic wraps around: it is done on unsigned words.
int32_t Wrapped(uint32_t word) { return static_cast<int32_t>(word); }
uint32_t Word(int32_t number) { return static_cast<uint32_t>(number); }

int32_t Remainder(int32_t dividend, int32_t divisor) {
  // The quotient of INT_MIN / -1 does not fit; its remainder is 0.
  if (divisor == -1)
    return 0;
  return dividend % divisor;
}

int32_t Shifted(XiExprOperator op, int32_t number, int32_t count) {
  const int32_t bits = count & 31;
  if (op == XiExprOperator::ShiftLeft || op == XiExprOperator::ShiftLeftAssign)
    return Wrapped(Word(number) << bits);
  return number >> bits; // arithmetic: the sign bit is copied in
}

int32_t BitwiseOf(XiExprOperator op, int32_t left, int32_t right) {
  switch (op) {
  case XiExprOperator::BitAnd:
  case XiExprOperator::BitAndAssign: return left & right;
  case XiExprOperator::BitXor:
  case XiExprOperator::BitXorAssign: return left ^ right;
  default: return left | right;
  }
}

bool IsShift(XiExprOperator op) {
  return op == XiExprOperator::ShiftLeft || op == XiExprOperator::ShiftRight ||
         op == XiExprOperator::ShiftLeftAssign || op == XiExprOperator::ShiftRightAssign;
}

bool ComparisonHolds(XiExprOperator op, int32_t order) {
  switch (op) {
  case XiExprOperator::LessOrEqual: return order != 1;
  case XiExprOperator::GreaterOrEqual: return order != -1;
  case XiExprOperator::Less: return order == -1;
  case XiExprOperator::Greater: return order == 1;
  case XiExprOperator::Equal: return order == 0;
  default: return order != 0;
  }
}

//! Milliseconds since midnight; a value without time counts as midnight.
int64_t TimeOfDay(const XiDateTime& dateTime) {
  const int32_t number = dateTime->GetTimeNumber();
  return number < 0 ? 0 : number;
}

//! The date-time with its time of day moved by the milliseconds, wrapped
//! within the day: a time never leaves its day, in either direction.
XiDateTime MovedTimeOfDay(const XiDateTime& dateTime, int64_t milliseconds) {
  const int64_t day = XiDateTimeImp::kMillisecondsPerDay;
  int64_t total = (TimeOfDay(dateTime) + milliseconds % day) % day;
  if (total < 0)
    total += day;
  dateTime->SetTimeNumber(static_cast<int32_t>(total));
  return dateTime;
}

XiDateTime MovedByDays(const XiDateTime& dateTime, int32_t days, bool later) {
  const XiDurationImp duration(days);
  XiDateTime moved;
  if (later)
    dateTime->Plus(moved, duration);
  else
    dateTime->Minus(moved, duration);
  return moved;
}

//! Stores native data of the code into a result of that same code without an
//! intermediate value; false (nothing stored) when the result has another code,
//! whose conversion then goes through a value of the code.
bool StoredDirectly(XiValue& result, XiTypeCode code, const void* data) {
  if (!result || result->GetTypeCode() != code)
    return false;
  if (!result->StorePlain(code, data))
    (void)result->SetFromTyped(code, data); // same code: the copy cannot fail
  return true;
}

void StoreBoolean(XiValue& result, bool flag) {
  const uint8_t byte = flag ? 1 : 0;
  if (!StoredDirectly(result, XiTypeCode::Boolean, &byte))
    result.CopyFrom(XiValue::InitFromBool(byte));
}

//! The text a String or VarString value reads as (the empty text when null);
//! null for a value of any other type.
const char* TextOfTextValue(const XiValue& value) {
  const char* text = value->GetText();
  return text && value->IsNull() ? "" : text;
}

bool IsZeroDouble(const XiValue& divisor) { return divisor.AsDouble() == 0.0; }

bool IsZeroLong(const XiValue& divisor) { return divisor.AsLong() == 0; }

void ReportZeroDivisor(XiExprContextImp& context) {
  XiString message;
  GetString(message, kMessageZeroDivisor);
  ReportToExprSink(context.GetErrorSink(), kValueErrorCode, message);
}

//! The message catalogue has no entry for a text past the limit: the text is its own.
void ReportTextTooLong(XiExprContextImp& context) {
  XiString message;
  message.Format("The text would be longer than %d characters.", GetTextLengthLimit());
  ReportToExprSink(context.GetErrorSink(), kValueErrorCode, message);
}

} // namespace

struct XiExprBinaryImp::Operands {
  XiValue left;          //!< the left operand's value, or the target's current value
  XiValue right;         //!< the right operand's value
  XiExprVariable target; //!< the variable a compound assignment writes; empty otherwise
};

XiValue XiExprBinaryImp::Evaluate(XiExprContextImp& context) {
  const bool late = HasRunTimeBinding();
  if (late && !BindRunTime(context))
    return XiValue();
  // Invalid and Deferred nodes have no type to answer in.
  if (!IsValueExprType(typeCode_))
    return XiValue();
  XiValue result;
  if (typeCode_ != XiExprType::Object)
    result = XiValue::FreshOfCode(spare_, ToTypeCode(typeCode_));
  if (!late && ComputesLong()) {
    int32_t number = 0;
    if (EvaluateLong(context, number))
      StoreLong(result, number, Operands());
    return result;
  }
  if (AnswersTruth(operator_)) {
    // A node typed other than Boolean takes the answer converted into its type.
    const int32_t outcome = EvaluateTruth(context, late);
    if (outcome >= 0)
      StoreBoolean(result, outcome == 1);
    return result;
  }
  switch (operator_) {
  case XiExprOperator::Times:
  case XiExprOperator::TimesAssign:
    EvaluateMultiply(context, result, operator_ == XiExprOperator::TimesAssign);
    break;
  case XiExprOperator::Divide:
  case XiExprOperator::DivideAssign:
    EvaluateDivide(context, result, operator_ == XiExprOperator::DivideAssign);
    break;
  case XiExprOperator::Modulo:
  case XiExprOperator::ModuloAssign:
    EvaluateModulo(context, result, operator_ == XiExprOperator::ModuloAssign);
    break;
  case XiExprOperator::Add:
  case XiExprOperator::AddAssign:
    EvaluateAdd(context, result, operator_ == XiExprOperator::AddAssign);
    break;
  case XiExprOperator::Subtract:
  case XiExprOperator::SubtractAssign:
    EvaluateSubtract(context, result, operator_ == XiExprOperator::SubtractAssign);
    break;
  case XiExprOperator::ShiftLeft:
  case XiExprOperator::ShiftRight:
  case XiExprOperator::BitAnd:
  case XiExprOperator::BitXor:
  case XiExprOperator::BitOr: EvaluateInteger(context, result, false); break;
  case XiExprOperator::ShiftLeftAssign:
  case XiExprOperator::ShiftRightAssign:
  case XiExprOperator::BitAndAssign:
  case XiExprOperator::BitXorAssign:
  case XiExprOperator::BitOrAssign: EvaluateInteger(context, result, true); break;
  case XiExprOperator::Assign: EvaluateAssign(context, result); break;
  case XiExprOperator::ValueAssign: EvaluateValueAssign(context, result); break;
  case XiExprOperator::Index: EvaluateIndex(context, result); break;
  case XiExprOperator::Member: EvaluateMember(context, result); break;
  default: break;
  }
  return result;
}

// Reading operands -------------------------------------------------------------------

//! In assign mode, takes the left operand's assignment target first; false
//! when there is none (nothing is then computed or assigned).
bool XiExprBinaryImp::ReadTarget(XiExprContextImp& context, bool assign, Operands& operands) {
  if (!assign)
    return true;
  if (left_)
    operands.target = left_->GetAssignTarget(context);
  return operands.target.IsSet();
}

//! Right operand, then left operand; in assign mode the target, the right
//! operand, then the target's current value. False when one gives no value.
//! A divisor test, when given, refuses a zero right operand (reported) before
//! the left operand is read.
bool XiExprBinaryImp::ReadRightThenLeft(XiExprContextImp& context, bool assign,
                                        Operands& operands,
                                        bool (*isZeroDivisor)(const XiValue& right)) {
  if (!ReadTarget(context, assign, operands))
    return false;
  operands.right = Evaluated(right_, context);
  if (!operands.right)
    return false;
  if (isZeroDivisor && isZeroDivisor(operands.right)) {
    ReportZeroDivisor(context);
    return false;
  }
  operands.left = assign ? operands.target->GetValue() : Evaluated(left_, context);
  return operands.left.IsSet();
}

//! Left operand, then right operand; assign mode reads as ReadRightThenLeft.
bool XiExprBinaryImp::ReadLeftThenRight(XiExprContextImp& context, bool assign,
                                        Operands& operands) {
  if (assign)
    return ReadRightThenLeft(context, assign, operands);
  operands.left = Evaluated(left_, context);
  if (!operands.left)
    return false;
  operands.right = Evaluated(right_, context);
  return operands.right.IsSet();
}

//! Puts the computed value into the result, converting it into the node's
//! type; in assign mode it goes into the target first and the result takes
//! the target's new value.
void XiExprBinaryImp::Store(XiValue& result, const XiValue& value, const Operands& operands) {
  if (!operands.target) {
    result.CopyFrom(value);
    return;
  }
  const XiValue stored = operands.target->SetValue(value);
  result.CopyFrom(stored);
}

XiValue XiExprBinaryImp::NumberToStore(XiTypeCode code, const void* data) {
  XiValue number = XiValue::FreshOfCode(spareNumber_, code);
  (void)number->StorePlain(code, data); // a fresh value of the code takes it
  return number;
}

void XiExprBinaryImp::StoreLong(XiValue& result, int32_t number, const Operands& operands) {
  if (!operands.target && StoredDirectly(result, XiTypeCode::LongInt, &number))
    return;
  Store(result, NumberToStore(XiTypeCode::LongInt, &number), operands);
}

void XiExprBinaryImp::StoreDouble(XiValue& result, double number, const Operands& operands) {
  if (!operands.target && StoredDirectly(result, XiTypeCode::Double, &number))
    return;
  Store(result, NumberToStore(XiTypeCode::Double, &number), operands);
}

// Arithmetic -----------------------------------------------------------------------------

void XiExprBinaryImp::EvaluateMultiply(XiExprContextImp& context, XiValue& result, bool assign) {
  const XiExprType kind = PromoteNumeric(typeCode_);
  if (kind == XiExprType::Invalid)
    return;
  Operands operands;
  if (!ReadRightThenLeft(context, assign, operands))
    return;
  if (kind == XiExprType::LongInt) {
    const uint32_t product = Word(operands.left.AsLong()) * Word(operands.right.AsLong());
    StoreLong(result, Wrapped(product), operands);
    return;
  }
  StoreDouble(result, operands.left.AsDouble() * operands.right.AsDouble(), operands);
}

void XiExprBinaryImp::EvaluateDivide(XiExprContextImp& context, XiValue& result, bool assign) {
  Operands operands;
  if (!ReadRightThenLeft(context, assign, operands, &IsZeroDouble))
    return;
  StoreDouble(result, operands.left.AsDouble() / operands.right.AsDouble(), operands);
}

void XiExprBinaryImp::EvaluateModulo(XiExprContextImp& context, XiValue& result, bool assign) {
  Operands operands;
  if (!ReadRightThenLeft(context, assign, operands, &IsZeroLong))
    return;
  StoreLong(result, Remainder(operands.left.AsLong(), operands.right.AsLong()), operands);
}

//! Shifts and bitwise operators: 32-bit integers, the right operand first.
void XiExprBinaryImp::EvaluateInteger(XiExprContextImp& context, XiValue& result, bool assign) {
  Operands operands;
  if (!ReadRightThenLeft(context, assign, operands))
    return;
  const int32_t right = operands.right.AsLong();
  const int32_t left = operands.left.AsLong();
  const int32_t answer =
      IsShift(operator_) ? Shifted(operator_, left, right) : BitwiseOf(operator_, left, right);
  StoreLong(result, answer, operands);
}

void XiExprBinaryImp::EvaluateAdd(XiExprContextImp& context, XiValue& result, bool assign) {
  const XiExprType kind = ArithmeticKind(typeCode_);
  switch (kind) {
  case XiExprType::String:
  case XiExprType::VarString: {
    Operands operands;
    if (!ReadRightThenLeft(context, assign, operands))
      return;
    const XiString right = operands.right.AsString();
    // "+=" on a VarString appends to the target's own text: its value is the
    // answer, so the text is never copied whole.
    if (operands.target && operands.left->AppendText(right.GetText(), static_cast<size_t>(right.GetLength()))) {
      result = operands.left;
      return;
    }
    const XiString left = operands.left.AsString();
    if (static_cast<int64_t>(left.GetLength()) + right.GetLength() > GetTextLengthLimit()) {
      ReportTextTooLong(context);
      return;
    }
    Store(result, XiValue::InitFromString(left + right), operands);
    return;
  }
  case XiExprType::LongInt:
  case XiExprType::Double: {
    Operands operands;
    if (!ReadRightThenLeft(context, assign, operands))
      return;
    if (kind == XiExprType::LongInt) {
      const uint32_t sum = Word(operands.left.AsLong()) + Word(operands.right.AsLong());
      StoreLong(result, Wrapped(sum), operands);
      return;
    }
    StoreDouble(result, operands.left.AsDouble() + operands.right.AsDouble(), operands);
    return;
  }
  case XiExprType::DateTime:
  case XiExprType::Date: AddToDate(context, result, assign); return;
  case XiExprType::Time: AddToTime(context, result, assign); return;
  default: return;
  }
}

//! A date plus a number of days, in either order; only a date on the left
//! can be a compound assignment's target.
void XiExprBinaryImp::AddToDate(XiExprContextImp& context, XiValue& result, bool assign) {
  Operands operands;
  XiDateTime date;
  int32_t days = 0;
  if (IsDateOperand(left_)) {
    if (!ReadLeftThenRight(context, assign, operands))
      return;
    date = operands.left.AsDateTime();
    days = operands.right.AsLong();
  } else {
    if (!ReadRightThenLeft(context, false, operands))
      return;
    date = operands.right.AsDateTime();
    days = operands.left.AsLong();
  }
  Store(result, XiValue::InitFromDateTime(MovedByDays(date, days, true)), operands);
}

//! A time plus a number of milliseconds, in either order, wrapped within the day.
void XiExprBinaryImp::AddToTime(XiExprContextImp& context, XiValue& result, bool assign) {
  Operands operands;
  XiDateTime time;
  int32_t milliseconds = 0;
  if (IsTimeOperand(left_)) {
    if (!ReadLeftThenRight(context, assign, operands))
      return;
    time = operands.left.AsDateTime();
    milliseconds = operands.right.AsLong();
  } else {
    if (!ReadRightThenLeft(context, false, operands))
      return;
    time = operands.right.AsDateTime();
    milliseconds = operands.left.AsLong();
  }
  Store(result, XiValue::InitFromDateTime(MovedTimeOfDay(time, milliseconds)), operands);
}

void XiExprBinaryImp::EvaluateSubtract(XiExprContextImp& context, XiValue& result, bool assign) {
  const XiExprType kind = ArithmeticKind(typeCode_);
  switch (kind) {
  case XiExprType::LongInt:
  case XiExprType::Double: {
    if (kind == XiExprType::LongInt && SubtractsDates()) {
      SubtractDates(context, result);
      return;
    }
    Operands operands;
    if (!ReadRightThenLeft(context, assign, operands))
      return;
    if (kind == XiExprType::LongInt) {
      const uint32_t difference = Word(operands.left.AsLong()) - Word(operands.right.AsLong());
      StoreLong(result, Wrapped(difference), operands);
      return;
    }
    StoreDouble(result, operands.left.AsDouble() - operands.right.AsDouble(), operands);
    return;
  }
  case XiExprType::DateTime:
  case XiExprType::Date: SubtractFromDate(context, result, assign); return;
  case XiExprType::Time: SubtractFromTime(context, result, assign); return;
  default: return;
  }
}

//! The difference of two dates in whole days, or of two times in milliseconds.
void XiExprBinaryImp::SubtractDates(XiExprContextImp& context, XiValue& result) {
  Operands operands;
  if (!ReadLeftThenRight(context, false, operands))
    return;
  const XiDateTime left = operands.left.AsDateTime();
  const XiDateTime right = operands.right.AsDateTime();
  if (IsTimeOperand(left_)) {
    const int64_t difference = TimeOfDay(left) - TimeOfDay(right);
    StoreLong(result, static_cast<int32_t>(difference), operands);
    return;
  }
  XiDuration difference;
  left->Difference(difference, *right);
  StoreLong(result, difference ? difference->GetDays() : 0, operands);
}

//! A date minus a number of days; only a date operand on the left can be a
//! compound assignment's target.
void XiExprBinaryImp::SubtractFromDate(XiExprContextImp& context, XiValue& result, bool assign) {
  Operands operands;
  if (!ReadLeftThenRight(context, assign && IsDateOperand(left_), operands))
    return;
  const XiDateTime date = operands.left.AsDateTime();
  const int32_t days = operands.right.AsLong();
  Store(result, XiValue::InitFromDateTime(MovedByDays(date, days, false)), operands);
}

//! A time minus a number of milliseconds, wrapped within the day.
void XiExprBinaryImp::SubtractFromTime(XiExprContextImp& context, XiValue& result, bool assign) {
  Operands operands;
  if (!ReadLeftThenRight(context, assign, operands))
    return;
  const XiDateTime time = operands.left.AsDateTime();
  const int64_t milliseconds = operands.right.AsLong();
  Store(result, XiValue::InitFromDateTime(MovedTimeOfDay(time, -milliseconds)), operands);
}

// Comparisons, patterns and logic ---------------------------------------------------------

int32_t XiExprBinaryImp::ComparisonOutcome(XiExprContextImp& context, bool late) {
  XiValue left;
  XiValue right;
  if (!late && leftNode_ && rightNode_ && leftNode_->ComputesLong() && rightNode_->ComputesLong()) {
    int32_t leftNumber = 0;
    int32_t rightNumber = 0;
    const bool leftAnswered = leftNode_->EvaluateLong(context, leftNumber);
    const bool rightAnswered = rightNode_->EvaluateLong(context, rightNumber);
    if (leftAnswered && rightAnswered)
      return ComparisonHolds(operator_, leftNumber < rightNumber ? -1 : (leftNumber > rightNumber ? 1 : 0)) ? 1 : 0;
    // A null side compares by the context's null mode, as values.
    left = leftNode_->LongValue(leftAnswered, leftNumber);
    right = rightNode_->LongValue(rightAnswered, rightNumber);
  } else {
    left = Evaluated(left_, context);
    if (!left)
      return -1;
    right = Evaluated(right_, context);
    if (!right)
      return -1;
  }
  const int32_t order = left->Compare(*right, context.GetMode());
  if (order == kNotComparable)
    return -1;
  const int32_t sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
  return ComparisonHolds(operator_, sign) ? 1 : 0;
}

//! LIKE and EXACTLY: the right operand is the pattern and is evaluated first.
int32_t XiExprBinaryImp::MatchOutcome(XiExprContextImp& context) {
  const XiValue pattern = Evaluated(right_, context);
  if (!pattern)
    return -1;
  const XiValue subject = Evaluated(left_, context);
  if (!subject)
    return -1;
  const bool ignoreCase = operator_ == XiExprOperator::Like;
  // Texts are matched as they stand; other values through their text form.
  const char* subjectText = TextOfTextValue(subject);
  const char* patternText = TextOfTextValue(pattern);
  const bool matches = subjectText && patternText
                           ? XiString::MatchWildcardText(subjectText, patternText, ignoreCase ? 1 : 0)
                           : subject.AsString().MatchesPattern(pattern.AsString(), ignoreCase);
  return matches ? 1 : 0;
}

//! An operand's truth as AsBool reads its value: a binary node's null answer
//! is false; false only when the operand gives no value at all. Inline ahead
//! of LogicalOutcome, its caller, so operands are read without a call.
inline bool XiExprBinaryImp::ReadTruth(const XiExpr& operand, XiExprBinaryImp* node,
                                       XiExprContextImp& context, bool late, bool& flag) {
  if (!late && node && node->ComputesTruth()) {
    flag = node->EvaluateTruth(context, false) == 1;
    return true;
  }
  const XiValue value = Evaluated(operand, context);
  if (!value)
    return false;
  flag = value.AsBool();
  return true;
}

//! && and ||: the right operand is evaluated only when the left one does not decide.
int32_t XiExprBinaryImp::LogicalOutcome(XiExprContextImp& context, bool late) {
  bool leftTrue = false;
  if (!ReadTruth(left_, leftNode_, context, late, leftTrue))
    return -1;
  const bool isAnd = operator_ == XiExprOperator::And;
  if (leftTrue != isAnd)
    return leftTrue ? 1 : 0;
  bool rightTrue = false;
  if (!ReadTruth(right_, rightNode_, context, late, rightTrue))
    return -1;
  return rightTrue ? 1 : 0;
}

// Evaluation between binary nodes ------------------------------------------------------

bool XiExprBinaryImp::SubtractsDates() const {
  return left_ && IsDateExprType(left_->GetTypeCode());
}

bool XiExprBinaryImp::ComputesTruth() const {
  return typeCode_ == XiExprType::Boolean && AnswersTruth(operator_);
}

//! An operand's number as AsLong reads its value: a binary node's null answer
//! counts as 0; false only when the operand gives no value at all. Inline
//! ahead of EvaluateLong, its caller, so operands are read without a call.
inline bool XiExprBinaryImp::ReadLong(const XiExpr& operand, XiExprBinaryImp* node,
                                      XiExprContextImp& context, int32_t& number) {
  if (node && node->ComputesLong()) {
    if (!node->EvaluateLong(context, number))
      number = 0;
    return true;
  }
  const XiValue value = Evaluated(operand, context);
  if (!value)
    return false;
  number = value.AsLong();
  return true;
}

//! Right operand, then left operand, as ReadRightThenLeft reads them.
bool XiExprBinaryImp::EvaluateLong(XiExprContextImp& context, int32_t& number) {
  int32_t right = 0;
  if (!ReadLong(right_, rightNode_, context, right))
    return false;
  int32_t left = 0;
  if (!ReadLong(left_, leftNode_, context, left))
    return false;
  switch (operator_) {
  case XiExprOperator::Times: number = Wrapped(Word(left) * Word(right)); break;
  case XiExprOperator::Add: number = Wrapped(Word(left) + Word(right)); break;
  default: number = Wrapped(Word(left) - Word(right)); break;
  }
  return true;
}

int32_t XiExprBinaryImp::EvaluateTruth(XiExprContextImp& context, bool late) {
  switch (operator_) {
  case XiExprOperator::Like:
  case XiExprOperator::Exactly: return MatchOutcome(context);
  case XiExprOperator::And:
  case XiExprOperator::Or: return LogicalOutcome(context, late);
  default: return ComparisonOutcome(context, late);
  }
}

XiValue XiExprBinaryImp::LongValue(bool answered, int32_t number) {
  XiValue value = XiValue::FreshOfCode(spare_, XiTypeCode::LongInt);
  if (answered)
    StoreLong(value, number, Operands());
  return value;
}
