/*
 * Holds the default behaviour of expression nodes, the operator builders of the XiExpr handle, and
 * the contexts and parsers that carry an error sink. Every builder goes through XiExprFactory,
 * which looks up a maker function in one shared table and calls it, so this code creates nodes
 * without naming their classes. The table has to be filled before expressions are built, because a
 * maker that is not set yields an empty expression instead of an error. ToDateLiteral ties the
 * parts together: it evaluates an expression in a context of its own, reads the result as a date
 * and builds a literal through the factory.
 */
#include "core/XiExpr.h"

#include "core/XiArray.h"
#include "core/XiDateTime.h"
#include "core/XiError.h"
#include "core/XiExprTextInfo.h"
#include "core/XiStringTableList.h"

XI_DEFINE_IDENTITY(XiExprImp)
XI_DEFINE_IDENTITY(XiExprContextImp)
XI_DEFINE_IDENTITY(XiExprParserImp)

// Type helpers ----------------------------------------------------------------

XiExprType PromoteNumeric(XiExprType type) {
  // Boolean counts as an integer and Numeric becomes Double. Invalid tells the caller that the
  // type takes no part in arithmetic.
  switch (type) {
  case XiExprType::ShortInt:
  case XiExprType::LongInt:
  case XiExprType::Boolean: return XiExprType::LongInt;
  case XiExprType::Float:
  case XiExprType::Double:
  case XiExprType::Numeric: return XiExprType::Double;
  default: return XiExprType::Invalid;
  }
}

XiExprType CombinePromoted(XiExprType left, XiExprType right) {
  // Both sides must already have gone through PromoteNumeric: a raw ShortInt is Invalid here, even
  // beside a Double. ShortInt and Float promote to LongInt and Double, which combine to Double.
  const auto promoted = [](XiExprType type) {
    return type == XiExprType::LongInt || type == XiExprType::Double;
  };
  if (!promoted(left) || !promoted(right))
    return XiExprType::Invalid;
  if (left == XiExprType::Double || right == XiExprType::Double)
    return XiExprType::Double;
  return XiExprType::LongInt;
}

XiString ExprTypeName(XiExprType type, const XiValueType& valueType) {
  return GetValueTypeName(ToTypeCode(type), valueType);
}

void ReportToExprSink(const XiExprErrorSink& sink, int32_t code, const XiString& message) {
  // Whether the sink accepts the report does not change a type check's answer.
  if (sink)
    (void)sink->Report(code, message);
}

// No sink reads the same as no error, so a caller without a sink cannot detect a failure this way.
bool ExprSinkHasError(const XiExprErrorSink& sink) { return sink && sink->HasError(); }

// Base behaviour of the node operations -----------------------------------------

XiValueType XiExprImp::GetType() const { return XiValueType(); }

XiValueObjectDef XiExprImp::GetClass() const {
  const XiValueType type = GetType();
  if (!type)
    return XiValueObjectDef();
  return type->GetClassDef();
}

XiExpr XiExprImp::GetOperand(int32_t index) const { return XiExpr(); }

XiExprOperator XiExprImp::GetOperator() const { return XiExprOperator::None; }

// The node hands itself to the text object, which does the formatting; GetTextInStyle ends up here
// too, with a text object made for that one call.
XiString XiExprImp::GetText(XiExprTextInfoImp& textInfo) {
  return textInfo.GetExpressionText(*this);
}

XiString XiExprImp::GetTextInStyle(XiExprStyle style) {
  const XiExprTextInfo textInfo(new XiExprTextInfoImp(style, true));
  return GetText(*textInfo);
}

XiExprVariable XiExprImp::GetVariable(XiExprContextImp& context) { return XiExprVariable(); }

bool XiExprImp::IsVariable() const { return false; }

bool XiExprImp::IsConstant() const { return false; }

// These defaults answer for the node alone and do not ask its operands, unlike RebindVariables
// below. A node that refers to a scope, directly or through an operand, has to give its own
// answer, and the same goes for DependsOn.
bool XiExprImp::RefersToScope(XiResVariableContextImp* scope) const { return false; }

bool XiExprImp::RefersToScopeMember(XiResVariableContextImp* scope) const { return false; }

int32_t XiExprImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                             XiResVariableContextImp* scope) {
  return 0;
}

bool XiExprImp::HasRunTimeBinding() const { return false; }

bool XiExprImp::SetOperand(int32_t index, const XiExpr& operand) { return false; }

void XiExprImp::Bind(XiExprContextImp& context) {}

// Gives back a handle on this same node, whereas Normalize and Freeze answer with the result of
// Clone. Callers must therefore go on with the returned expression and not assume that it is, or
// is not, the node they asked.
XiExpr XiExprImp::ResolveNames(XiExprParserImp& parser) { return XiExpr(this); }

XiExpr XiExprImp::Normalize() { return Clone(); }

bool XiExprImp::Write(XiResOutputImp& output) const { return false; }

void XiExprImp::ReleaseValues() {}

// Visits operands 0 to 2 and recurses into each, ending at a leaf because the default GetOperand
// is empty. The walk stops at the first empty operand, so a node must fill its operands without
// gaps: with operand 0 empty, operand 1 is never reached. A node with more than three operands
// needs a walk of its own.
void XiExprImp::RebindVariables(XiResVariableContextImp& scope) {
  for (int32_t index = 0; index < 3; ++index) {
    const XiExpr operand = GetOperand(index);
    if (!operand)
      return;
    operand->RebindVariables(scope);
  }
}

// Same walk and same limits as RebindVariables; a node that holds a name has to do the replacing
// itself.
void XiExprImp::RenameIdentifiers(const XiStringArray& names, const XiStringArray& newNames) {
  for (int32_t index = 0; index < 3; ++index) {
    const XiExpr operand = GetOperand(index);
    if (!operand)
      return;
    operand->RenameIdentifiers(names, newNames);
  }
}

// True means there was nothing to bind, so a plain node does not hold up its caller; SetOperand
// and Write answer false because here they do nothing.
bool XiExprImp::BindRunTime(XiExprContextImp& context) { return true; }

XiExpr XiExprImp::Freeze(XiResVariableContextImp* scope, XiExprContextImp& context) {
  return Clone();
}

// By default the variable a node stands for is also what an assignment writes to; an empty
// variable means that the node cannot be assigned to.
XiExprVariable XiExprImp::GetAssignTarget(XiExprContextImp& context) {
  return GetVariable(context);
}

// Builders ----------------------------------------------------------------------

XiExpr& XiExpr::InitFromValue(const XiValue& value) {
  // Replaces whatever this handle held; without a literal maker the handle ends up empty.
  Assign(XiExprFactory::MakeLiteral(value));
  return *this;
}

XiExpr XiExpr::MakeLiteral(const XiValue& value) { return XiExprFactory::MakeLiteral(value); }

// Negation uses the operator Minus with one operand; the two-operand difference is Subtract.
XiExpr XiExpr::MakeNegate() const { return XiExprFactory::MakeUnary(XiExprOperator::Minus, *this); }
XiExpr XiExpr::MakeNot() const { return XiExprFactory::MakeUnary(XiExprOperator::Not, *this); }
XiExpr XiExpr::MakeComplement() const {
  return XiExprFactory::MakeUnary(XiExprOperator::Complement, *this);
}

// In this and the following builders the expression itself is the left operand and stays
// unchanged, so a.MakeSubtract(b) stands for a - b. The result may be empty, and feeding it into
// another builder passes the empty operand on to the maker.
XiExpr XiExpr::MakeAdd(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::Add, *this, right);
}
XiExpr XiExpr::MakeSubtract(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::Subtract, *this, right);
}
XiExpr XiExpr::MakeMultiply(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::Times, *this, right);
}
XiExpr XiExpr::MakeDivide(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::Divide, *this, right);
}
XiExpr XiExpr::MakeModulo(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::Modulo, *this, right);
}
XiExpr XiExpr::MakeEqual(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::Equal, *this, right);
}
XiExpr XiExpr::MakeNotEqual(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::NotEqual, *this, right);
}
XiExpr XiExpr::MakeLessOrEqual(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::LessOrEqual, *this, right);
}
XiExpr XiExpr::MakeGreaterOrEqual(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::GreaterOrEqual, *this, right);
}
XiExpr XiExpr::MakeLess(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::Less, *this, right);
}
XiExpr XiExpr::MakeGreater(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::Greater, *this, right);
}
XiExpr XiExpr::MakeAnd(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::And, *this, right);
}
XiExpr XiExpr::MakeOr(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::Or, *this, right);
}
XiExpr XiExpr::MakeShiftLeft(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::ShiftLeft, *this, right);
}
XiExpr XiExpr::MakeShiftRight(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::ShiftRight, *this, right);
}
// The bitwise operators are distinct from the logical And and Or above; mixing them up builds a
// different node without any complaint here.
XiExpr XiExpr::MakeBitAnd(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::BitAnd, *this, right);
}
XiExpr XiExpr::MakeBitXor(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::BitXor, *this, right);
}
XiExpr XiExpr::MakeBitOr(const XiExpr& right) const {
  return XiExprFactory::MakeBinary(XiExprOperator::BitOr, *this, right);
}

namespace {

// Catalogue number of the report that a text does not read as a date, time
// or date-time; the arguments are the text and the target type's name.
constexpr int32_t kMessageNotADate = 784;
// The code the sink receives; the catalogue number above only selects the message text.
constexpr int32_t kTypeErrorCode = 1;

// The date readers are forgiving: they skip what is not a digit and never
// fail. A text counts as read when it holds a digit and nothing but blanks
// is left after what the reader took.
bool ReadWholly(const char* text, const char* rest) {
  // The digit is looked for in the whole text, not just in the part the reader took. It rejects an
  // empty text and one such as "abc", where a reader that skips everything would also reach the
  // end.
  bool digit = false;
  for (const char* at = text; *at; ++at)
    digit = digit || (*at >= '0' && *at <= '9');
  // `rest` points into `text`, so trailing blanks are accepted while any other leftover character
  // fails the test.
  while (*rest == ' ' || *rest == '\t')
    ++rest;
  return digit && *rest == '\0';
}

// Reads the text into a date-time that starts at 1900-01-01 00:00:00.000;
// false when the text does not read as the target.
bool ReadDateText(XiExprType target, const XiString& text, XiDateTime& dateTime) {
  // The caller's handle is replaced before anything is read, so after a false answer it holds a
  // half-read value that must not be used.
  dateTime = XiDateTime::InitNowOrZero(0);
  const char* rest = text.GetText();
  if (target == XiExprType::Date) {
    dateTime->SetTimeless(true);
    rest = dateTime->ParseDate(text.GetText());
  } else if (target == XiExprType::Time) {
    dateTime->SetDateless(true);
    rest = dateTime->ParseTime(text.GetText());
  } else {
    // Takes every target other than Date and Time; ToDateLiteral has already turned away types
    // that are not dates.
    rest = dateTime->ParseDateTime(text.GetText());
  }
  if (!ReadWholly(text.GetText(), rest))
    return false;
  dateTime->Normalise(true);
  return true;
}

void ReportNotADate(const XiExprErrorSink& sink, const XiString& text, XiExprType target) {
  if (!sink)
    return;
  // Built only when a sink is there to take it, which spares the catalogue lookup otherwise.
  XiString message;
  // The strings behind both GetText pointers must last until the call returns; the temporary type
  // name does, as it lives to the end of the full expression.
  GetStringDefault(message, kMessageNotADate, "'%s' is not a valid %s", text.GetText(),
                   ExprTypeName(target, XiValueType()).GetText());
  ReportToExprSink(sink, kTypeErrorCode, message);
}

} // namespace

XiExpr XiExpr::ToDateLiteral(XiExprType target, const XiExpr& expression,
                             const XiExprErrorSink& sink) {
  // Each way out that makes no literal returns the expression unchanged, so the caller always has
  // something to go on with. Only a text that cannot be read is reported; a target that is no date
  // type, a null value and a missing literal maker pass silently.
  if (!IsDateExprType(target) || !expression)
    return expression;
  // A fresh context has its own sink, so errors reported through it during the evaluation do not
  // land in `sink`.
  const XiExprContext context(new XiExprContextImp(1));
  const XiValue value = expression->Evaluate(*context);
  if (!value || value->IsNull())
    return expression;
  // Whatever type the value has, it is judged by its text form.
  const XiString text = value.AsString();
  XiDateTime dateTime;
  if (!ReadDateText(target, text, dateTime)) {
    ReportNotADate(sink, text, target);
    return expression;
  }
  const XiExpr literal = XiExprFactory::MakeLiteral(XiValue::InitFromDateTime(dateTime));
  // Empty when no literal maker is set; the original expression then stays in use.
  return literal ? literal : expression;
}

// Contexts and parsers ------------------------------------------------------------

XiExprContextImp::XiExprContextImp(int32_t mode) : mode_(mode) {}

// SharedSink makes the other context's sink first if it has none yet, so both contexts hold the
// same one. Copying an empty `sink_` would let each make its own later, and errors reported to the
// copy would never show in the original.
XiExprContextImp::XiExprContextImp(const XiExprContextImp& other)
    : XiImp(other), mode_(other.mode_), sink_(other.SharedSink()) {}

XiExprContextImp::~XiExprContextImp() = default;

// Makes a plain XiExprContextImp even when called on an object of a derived class. The copy starts
// with the same sink, but a later SetErrorSink on one does not affect the other.
XiHandle<XiExprContextImp> XiExprContextImp::Clone() const {
  return XiHandle<XiExprContextImp>(new XiExprContextImp(*this));
}

void XiExprContextImp::ReceiveObjectScope(XiResVariableContextImp&) {}

XiExprErrorSink XiExprContextImp::GetErrorSink() { return SharedSink(); }

void XiExprContextImp::SetErrorSink(const XiExprErrorSink& sink) {
  // An empty handle is ignored, so a sink once set can be replaced but not removed.
  if (sink)
    sink_ = sink;
}

const XiExprErrorSink& XiExprContextImp::SharedSink() const {
  // Made on first use, even through a const context. The returned reference is to the member
  // itself, so it follows a later SetErrorSink, while GetErrorSink hands out a separate handle.
  if (!sink_)
    sink_ = XiExprErrorSink(new XiErrorImp());
  return sink_;
}

// The parser makes its sink at once, where a context waits until one is asked for.
XiExprParserImp::XiExprParserImp() : sink_(new XiErrorImp()) {}

XiExprParserImp::~XiExprParserImp() = default;

void XiExprParserImp::CheckNode(XiExprImp& node) {}

// Factory -----------------------------------------------------------------------

XiExprNodeMakers& XiExprFactory::Makers() {
  // Constructed on the first call, so code that fills the table during start-up finds it ready
  // whatever the order of initialisation between source files. The reference is writable and leads
  // every caller to the same table.
  static XiExprNodeMakers makers;
  return makers;
}

XiExpr XiExprFactory::MakeLiteral(const XiValue& value) {
  // An unset entry gives an empty expression, here and in the other Make functions, so callers
  // have to test the result before using it.
  const auto maker = Makers().literal;
  return maker ? maker(value) : XiExpr();
}

XiExpr XiExprFactory::MakeIdentifier(const XiString& name) {
  const auto maker = Makers().identifier;
  return maker ? maker(name) : XiExpr();
}

XiExpr XiExprFactory::MakeUnary(XiExprOperator op, const XiExpr& operand) {
  const auto maker = Makers().unary;
  return maker ? maker(op, operand) : XiExpr();
}

// Operands are passed on unchecked, empty ones included; judging them is left to the maker.
XiExpr XiExprFactory::MakeBinary(XiExprOperator op, const XiExpr& left, const XiExpr& right) {
  const auto maker = Makers().binary;
  return maker ? maker(op, left, right) : XiExpr();
}

XiExpr XiExprFactory::MakeTernary(XiExprOperator op, const XiExpr& condition,
                                  const XiExpr& thenOperand, const XiExpr& elseOperand) {
  // The condition comes first, then the operand for true, then the one for false; the maker relies
  // on this order.
  const auto maker = Makers().ternary;
  return maker ? maker(op, condition, thenOperand, elseOperand) : XiExpr();
}

XiExpr XiExprFactory::MakeConvertToVariable(const XiExpr& operand) {
  const auto maker = Makers().convertToVariable;
  return maker ? maker(operand) : XiExpr();
}

XiExpr XiExprFactory::MakeCallByName(const XiString& name, const XiHandle<XiResNodeImp>& call,
                                     bool statementForm) {
  const auto maker = Makers().callByName;
  return maker ? maker(name, call, statementForm) : XiExpr();
}
