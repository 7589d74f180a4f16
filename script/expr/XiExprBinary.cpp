/*
 * Gives an expression node with two operands its type and its tree operations. The constructor
 * stores the operands and runs Check, which types them first, then asks ResultOfRule what the
 * operator yields and reports rejected operands to the sink. Clone and Freeze build new nodes
 * through Make, so the constructor types them again, while ResolveNames and BindRunTime work on
 * the node in place. Operands are stored through SetLeft and SetRight, which keep the direct
 * pointers leftNode_ and rightNode_ in step with the handles.
 */
#include "script/expr/XiExprBinary.h"

#include "core/XiStringTableList.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprText.h"
#include "script/expr/XiExprValue.h"
#include "script/expr/XiExprVariable.h"
#include "script/XiResScriptHooks.h"

XI_DEFINE_IDENTITY(XiExprBinaryImp)

namespace {

constexpr int32_t kMessageRejectedOperands = 638;
constexpr int32_t kMessageUnknownMember = 654;
constexpr int32_t kTypeErrorCode = 1;

XiValueType MemberTypeIn(const XiValueObjectDef& classDef, const XiString& name) {
  return XiResScriptHooks::MemberType(classDef.Get(), name);
}

bool DerivesFrom(const XiValueObjectDef& derived, const XiValueObjectDef& base) {
  return derived.Equals(base) || XiResScriptHooks::IsDerivedFrom(derived.Get(), base.Get());
}

// Relies on the comparison operators standing together in the enum, from LessOrEqual to NotEqual.
// An operator added between them would also have its text literals turned into dates by Check.
bool IsComparison(XiExprOperator op) {
  return op >= XiExprOperator::LessOrEqual && op <= XiExprOperator::NotEqual;
}

bool IsIdentifier(const XiExpr& node) {
  return node && node->IsKindOf(XiExprIdentifierImp::StaticClassId());
}

bool IsLiteral(const XiExpr& node) {
  return node && node->IsKindOf(XiExprValueImp::StaticClassId());
}

//! True for a constant operand whose value is null: the NULL literal.
bool IsNullConstant(const XiExpr& operand) {
  // Constancy is tested first, so that evaluating in a fresh context needs no variables. The
  // operand must not be null.
  if (!operand->IsConstant())
    return false;
  const XiExprContext context(new XiExprContextImp(kNullsFirst));
  const XiValue value = operand->Evaluate(*context);
  return value && value->IsNull();
}

bool CanReadAs(XiExprType from, XiExprType to) {
  if (!IsValueExprType(from) || !IsValueExprType(to))
    return false;
  return XiValueImp::CanConvert(ToTypeCode(from), ToTypeCode(to));
}

XiExprType Combined(XiExprType left, XiExprType right) {
  return CombinePromoted(PromoteNumeric(left), PromoteNumeric(right));
}

// Types both + and +=. The compound form must put its result back in the left operand, so a date
// on the right alone sets the result type only for the plain form. Text is tested before dates, so
// text plus a date is text.
XiExprType AdditionRule(XiExprType left, XiExprType right, bool compound) {
  if (left == XiExprType::Invalid || right == XiExprType::Invalid)
    return XiExprType::Invalid;
  if (IsTextExprType(left) || IsTextExprType(right))
    return XiExprType::VarString;
  if (IsDateExprType(left))
    return PromoteNumeric(right) != XiExprType::Invalid ? left : XiExprType::Invalid;
  if (IsDateExprType(right) && !compound)
    return PromoteNumeric(left) != XiExprType::Invalid ? right : XiExprType::Invalid;
  return Combined(left, right);
}

XiExprType SubtractionRule(XiExprType left, XiExprType right, bool compound) {
  if (!IsDateExprType(left))
    return Combined(left, right);
  // Two dates subtract to a LongInt number. With -= the result has to fit the date on the left, so
  // that pair goes on to the numeric test instead.
  if (IsDateExprType(right) && !compound)
    return XiExprType::LongInt;
  return PromoteNumeric(right) != XiExprType::Invalid ? left : XiExprType::Invalid;
}

//! The left type when the check passes, otherwise Invalid.
XiExprType LeftWhen(bool accepted, XiExprType left) {
  return accepted ? left : XiExprType::Invalid;
}

XiValueType ElementTypeOf(const XiValueType& type) {
  return type ? type->GetElementType() : XiValueType();
}

XiValueObjectDef ClassOf(const XiValueType& type) {
  return type ? type->GetClassDef() : XiValueObjectDef();
}

XiString ClassNameOf(const XiValueObjectDef& classDef) {
  XiString name;
  if (classDef)
    classDef->GetName(name);
  return name;
}

bool OperandsEqual(const XiExpr& mine, const XiExpr& theirs) {
  if (!mine || !theirs)
    return !mine && !theirs;
  return mine->Equals(theirs);
}

int32_t DependencyOf(const XiExpr& operand, const XiVariableList& list, XiExprContextImp& context,
                     XiResVariableContextImp* scope) {
  return operand ? operand->DependsOn(list, context, scope) : 0;
}

XiExpr CloneOf(const XiExpr& operand) { return operand ? operand->Clone() : XiExpr(); }

XiExpr NormalizedOf(const XiExpr& operand) { return operand ? operand->Normalize() : XiExpr(); }

XiExpr FrozenOf(const XiExpr& operand, XiResVariableContextImp* scope, XiExprContextImp& context) {
  return operand ? operand->Freeze(scope, context) : XiExpr();
}

//! A literal's Boolean reading, as constant folding sees it.
bool LiteralIsTrue(const XiExpr& literal) {
  const XiExprContext context(new XiExprContextImp(kNullsFirst));
  return literal->Evaluate(*context).AsBool();
}

XiExpr BooleanLiteral(bool flag) { return XiExprValueImp::Make(XiValue::InitFromBool(flag)); }

//! The operand as a binary node, so evaluation can reach it without a virtual call.
XiExprBinaryImp* BinaryNodeOf(const XiExpr& operand) {
  // The class must match exactly, not by IsKindOf: HasRunTimeBinding calls this class's own
  // version on the pointer, which would bypass an override in a derived class. The pointer owns
  // nothing.
  if (!operand || !operand->ClassId().Equals(XiExprBinaryImp::StaticClassId()))
    return nullptr;
  return static_cast<XiExprBinaryImp*>(operand.Get());
}

} // namespace

// Construction -------------------------------------------------------------------

XiExprBinaryImp::XiExprBinaryImp(XiExprOperator op, const XiExpr& left, const XiExpr& right)
    : operator_(op) {
  // Goes through the setters so that the direct node pointers are filled as well. The Check that
  // follows has an empty sink: absent operands still give a node, whose type is Invalid, and
  // nothing is reported.
  SetLeft(left);
  SetRight(right);
  (void)Check(XiExprErrorSink());
}

XiExprBinaryImp::~XiExprBinaryImp() = default;

XiExpr XiExprBinaryImp::Make(XiExprOperator op, const XiExpr& left, const XiExpr& right) {
  return XiExpr(new XiExprBinaryImp(op, left, right));
}

void XiExprBinaryImp::InstallMaker() { XiExprFactory::Makers().binary = &XiExprBinaryImp::Make; }

// Typing ---------------------------------------------------------------------------

bool XiExprBinaryImp::Check(const XiExprErrorSink& sink) {
  // Cleared first, so an early return leaves Invalid and not the type of an earlier check.
  typeCode_ = XiExprType::Invalid;
  if (!left_ || !right_)
    return false;
  if (!left_->Check(sink))
    return false;
  // A member name does not check by itself.
  if (!right_->Check(sink) && !(operator_ == XiExprOperator::Member && IsIdentifier(right_)))
    return false;
  // A Deferred side puts off the decision: the node passes as Deferred without a report, and
  // BindRunTime runs Check again once the operands are bound.
  if (left_->GetTypeCode() == XiExprType::Deferred ||
      right_->GetTypeCode() == XiExprType::Deferred) {
    typeCode_ = XiExprType::Deferred;
    return true;
  }
  // Must come before ResultOfRule, because it can replace an operand and with it the type that the
  // rule reads.
  if (IsComparison(operator_))
    TurnTextConstantsIntoDates(sink);
  bool done = false;
  typeCode_ = ResultOfRule(sink, done);
  // done lets a rule accept a node whose type is still Invalid, as a member call may be before it
  // is resolved. Without it that node would be reported as rejected.
  if (done || typeCode_ != XiExprType::Invalid)
    return true;
  ReportRejectedOperands(sink);
  return false;
}

// The other side's type is the target of the conversion. The right literal goes first, so the left
// one is measured against the type the right one has after its own conversion.
void XiExprBinaryImp::TurnTextConstantsIntoDates(const XiExprErrorSink& sink) {
  if (IsLiteral(right_) && IsTextExprType(right_->GetTypeCode()))
    SetRight(XiExpr::ToDateLiteral(left_->GetTypeCode(), right_, sink));
  if (IsLiteral(left_) && IsTextExprType(left_->GetTypeCode()))
    SetLeft(XiExpr::ToDateLiteral(right_->GetTypeCode(), left_, sink));
}

XiExprType XiExprBinaryImp::ResultOfRule(const XiExprErrorSink& sink, bool& done) {
  const XiExprType left = left_->GetTypeCode();
  const XiExprType right = right_->GetTypeCode();
  const XiExprType combined = Combined(left, right);
  switch (operator_) {
  case XiExprOperator::Times: return combined;
  case XiExprOperator::Divide:
    // Whole numbers divide to a Double, so 7 / 2 has type Double. DivideAssign keeps the left type
    // instead.
    return combined == XiExprType::LongInt ? XiExprType::Double : combined;
  case XiExprOperator::Modulo:
  case XiExprOperator::ShiftLeft:
  case XiExprOperator::ShiftRight:
  case XiExprOperator::BitAnd:
  case XiExprOperator::BitXor:
  case XiExprOperator::BitOr:
    // These operators take whole numbers only: a pair that combines to anything but LongInt is
    // rejected.
    return combined == XiExprType::LongInt ? combined : XiExprType::Invalid;
  case XiExprOperator::Add: return AdditionRule(left, right, false);
  case XiExprOperator::Subtract: return SubtractionRule(left, right, false);
  case XiExprOperator::LessOrEqual:
  case XiExprOperator::GreaterOrEqual:
  case XiExprOperator::Less:
  case XiExprOperator::Greater:
  case XiExprOperator::Equal:
  case XiExprOperator::NotEqual: return ComparisonResult();
  case XiExprOperator::Like:
  case XiExprOperator::Exactly:
    return LeftWhen(IsTextExprType(left) && IsTextExprType(right), XiExprType::Boolean);
  case XiExprOperator::And:
  case XiExprOperator::Or:
    return LeftWhen(left == XiExprType::Boolean && right == XiExprType::Boolean,
                    XiExprType::Boolean);
  case XiExprOperator::Assign: return AssignmentResult();
  case XiExprOperator::TimesAssign:
  case XiExprOperator::DivideAssign: return LeftWhen(combined != XiExprType::Invalid, left);
  case XiExprOperator::ModuloAssign:
  case XiExprOperator::ShiftLeftAssign:
  case XiExprOperator::ShiftRightAssign:
  case XiExprOperator::BitAndAssign:
  case XiExprOperator::BitXorAssign:
  case XiExprOperator::BitOrAssign: return LeftWhen(combined == XiExprType::LongInt, left);
  case XiExprOperator::AddAssign:
    return LeftWhen(AdditionRule(left, right, true) != XiExprType::Invalid, left);
  case XiExprOperator::SubtractAssign:
    return LeftWhen(SubtractionRule(left, right, true) != XiExprType::Invalid, left);
  case XiExprOperator::Index: return IndexResult();
  case XiExprOperator::Member: return MemberResult(sink, done);
  case XiExprOperator::ValueAssign: done = true; return XiExprType::Boolean;
  default: return XiExprType::Invalid;
  }
}

XiExprType XiExprBinaryImp::ComparisonResult() const {
  XiExprType left = left_->GetTypeCode();
  XiExprType right = right_->GetTypeCode();
  // A NULL constant takes the type of the other side.
  if (IsNullConstant(left_))
    left = right_->GetTypeCode();
  // Reads left after its own adjustment, so NULL against NULL leaves both sides with one type.
  // NULL against a LongInt gives LongInt on both, and the result is Boolean.
  if (IsNullConstant(right_))
    right = left;
  if (PromoteNumeric(left) != XiExprType::Invalid && PromoteNumeric(right) != XiExprType::Invalid) {
    left = Combined(left, right);
    right = left;
  }
  if (left == right && left != XiExprType::Invalid)
    return XiExprType::Boolean;
  const bool dateWithDateTime = (left == XiExprType::Date && right == XiExprType::DateTime) ||
                                (left == XiExprType::DateTime && right == XiExprType::Date);
  if (dateWithDateTime || (IsTextExprType(left) && IsTextExprType(right)))
    return XiExprType::Boolean;
  return XiExprType::Invalid;
}

XiExprType XiExprBinaryImp::AssignmentResult() {
  // For a binary node this holds with Index and Member, so a[i] = x passes and a + b = x does not.
  if (!left_->IsVariable())
    return XiExprType::Invalid;
  const XiExprType left = left_->GetTypeCode();
  const XiExprType right = right_->GetTypeCode();
  if (CanReadAs(right, left))
    return left;
  const XiValueType leftType = left_->GetType();
  if (left == XiExprType::Object) {
    // A NULL literal has type VarString, so the type alone would also let in ordinary text; the
    // null test keeps that out.
    const bool nullObject = right == XiExprType::VarString && IsNullConstant(right_);
    bool related = false;
    if (right == XiExprType::Object) {
      // A side whose type names no class is not held to the class rule.
      const XiValueObjectDef leftClass = ClassOf(leftType);
      const XiValueObjectDef rightClass = ClassOf(right_->GetType());
      related = !leftClass || !rightClass || DerivesFrom(rightClass, leftClass);
    }
    if (!nullObject && !related)
      return XiExprType::Invalid;
    // The result has the variable's type, not that of the value, so assigning a derived object
    // gives the base type declared on the left.
    type_ = leftType;
    return XiExprType::Object;
  }
  if (left == XiExprType::Array && right == XiExprType::Array) {
    const XiValueType leftElement = ElementTypeOf(leftType);
    const XiValueType rightElement = ElementTypeOf(right_->GetType());
    if (!leftElement || !rightElement)
      return XiExprType::Invalid;
    if (!CanReadAs(ToExprType(rightElement->GetTypeCode()), ToExprType(leftElement->GetTypeCode())))
      return XiExprType::Invalid;
    type_ = leftType;
    return XiExprType::Array;
  }
  return XiExprType::Invalid;
}

XiExprType XiExprBinaryImp::IndexResult() {
  if (left_->GetTypeCode() != XiExprType::Array ||
      PromoteNumeric(right_->GetTypeCode()) != XiExprType::LongInt)
    return XiExprType::Invalid;
  const XiValueType element = ElementTypeOf(left_->GetType());
  if (!element)
    return XiExprType::Invalid;
  // Keeps the element's full type beside its code, so an element that is itself an array or an
  // object can be indexed or asked for members in turn.
  type_ = element;
  return ToExprType(element->GetTypeCode());
}

XiExprType XiExprBinaryImp::MemberResult(const XiExprErrorSink& sink, bool& done) {
  if (left_->GetTypeCode() != XiExprType::Object)
    return XiExprType::Invalid;
  if (!IsIdentifier(right_)) {
    // A member call, which name resolution replaces later.
    const XiExprType right = right_->GetTypeCode();
    if (right == XiExprType::Invalid) {
      // Check takes this as success and reports nothing; ResolveNames hands the node to the parser
      // later.
      done = true;
      return right;
    }
    type_ = right_->GetType();
    return right;
  }
  // From here the node is accepted even if the name is unknown, since the lookup happens at run
  // time. A name that neither class lookup finds gets the type VarString.
  done = true;
  const XiString name = right_->GetTextInStyle(XiExprStyle::Script);
  XiValueType member = MemberTypeIn(left_->GetClass(), name);
  if (!member) {
    const XiValueObjectDef declared = ClassOf(left_->GetType());
    if (sink) {
      XiString message;
      GetString(message, kMessageUnknownMember, name.GetText(), ClassNameOf(declared).GetText());
      ReportToExprSink(sink, kTypeErrorCode, message);
    }
    member = MemberTypeIn(declared, name);
  }
  type_ = member;
  return member ? ToExprType(member->GetTypeCode()) : XiExprType::VarString;
}

void XiExprBinaryImp::ReportRejectedOperands(const XiExprErrorSink& sink) const {
  // One error is enough: a more precise report already in the sink, such as one from an operand,
  // is not followed by this general one.
  if (!sink || ExprSinkHasError(sink))
    return;
  const XiString left = ExprTypeName(left_->GetTypeCode(), left_->GetType());
  const XiString right = ExprTypeName(right_->GetTypeCode(), right_->GetType());
  const XiString op = OperatorText(XiExprStyle::Script, operator_) +
                      OperatorCloseText(XiExprStyle::Script, operator_);
  XiString message;
  GetString(message, kMessageRejectedOperands, left.GetText(), right.GetText(), op.GetText());
  ReportToExprSink(sink, kTypeErrorCode, message);
}

// Tree operations ---------------------------------------------------------------------

XiExpr XiExprBinaryImp::GetOperand(int32_t index) const {
  if (index == 0)
    return left_;
  if (index == 1)
    return right_;
  return XiExpr();
}

bool XiExprBinaryImp::IsVariable() const {
  return operator_ == XiExprOperator::Index || operator_ == XiExprOperator::Member;
}

bool XiExprBinaryImp::RefersToScope(XiResVariableContextImp* scope) const {
  return (left_ && left_->RefersToScope(scope)) || (right_ && right_->RefersToScope(scope));
}

bool XiExprBinaryImp::RefersToScopeMember(XiResVariableContextImp* scope) const {
  return (left_ && left_->RefersToScopeMember(scope)) ||
         (right_ && right_->RefersToScopeMember(scope));
}

int32_t XiExprBinaryImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                   XiResVariableContextImp* scope) {
  const int32_t left = DependencyOf(left_, list, context, scope);
  const int32_t right = DependencyOf(right_, list, context, scope);
  // The larger answer wins, and both operands are asked in either case. Only an answer of 2 is put
  // to ReadsUnchangedMember, which can turn it into 0; a 1 stays.
  const int32_t answer = left > right ? left : right;
  if (answer == 2 && ReadsUnchangedMember(list, context))
    return 0;
  return answer;
}

//! member.name, on a member that holds an object whose member of that name is
//! not listed: the listed change of the object leaves what is read unchanged.
bool XiExprBinaryImp::ReadsUnchangedMember(const XiVariableList& list, XiExprContextImp& context) const {
  if (operator_ != XiExprOperator::Member || !IsIdentifier(right_) || !left_ ||
      !left_->IsKindOf(XiExprMemberImp::StaticClassId()))
    return false;
  const XiExprVariable holder = left_->GetVariable(context);
  const XiValueObject object = holder ? HeldObject(holder->GetValue()) : XiValueObject();
  // With no object held, or no member found on it, the answer is false and the dependency stands.
  if (!object)
    return false;
  const XiResVariable member = XiResScriptHooks::FindMember(*object, right_->GetTextInStyle(XiExprStyle::Script));
  return member && !list.Contains(member.Get());
}

bool XiExprBinaryImp::Equals(const XiExpr& other) const {
  // The cast gives null for another kind of node, and the order of operands counts: a + b does not
  // equal b + a.
  const auto binary = XiHandle<XiExprBinaryImp>::Cast(other);
  return binary && binary->operator_ == operator_ && OperandsEqual(left_, binary->left_) &&
         OperandsEqual(right_, binary->right_);
}

// Handle and direct pointer must change together. Writing left_ alone would leave leftNode_
// pointing to the former operand, which may already be gone.
void XiExprBinaryImp::SetLeft(const XiExpr& operand) {
  left_ = operand;
  leftNode_ = BinaryNodeOf(left_);
}

void XiExprBinaryImp::SetRight(const XiExpr& operand) {
  right_ = operand;
  rightNode_ = BinaryNodeOf(right_);
}

//! Binary operands are asked directly, without a virtual call.
bool XiExprBinaryImp::HasRunTimeBinding() const {
  // leftNode_ owns nothing and is valid as long as left_ holds the operand. The qualified name
  // makes the call direct; other operands take the virtual one, and an absent one answers false.
  const bool left = leftNode_ ? leftNode_->XiExprBinaryImp::HasRunTimeBinding()
                              : left_ && left_->HasRunTimeBinding();
  if (left)
    return true;
  return rightNode_ ? rightNode_->XiExprBinaryImp::HasRunTimeBinding()
                    : right_ && right_->HasRunTimeBinding();
}

// Does not run Check, so the node keeps its old type until the caller does. An empty operand or an
// index other than 0 and 1 changes nothing and returns false.
bool XiExprBinaryImp::SetOperand(int32_t index, const XiExpr& operand) {
  if (!operand)
    return false;
  if (index == 0) {
    SetLeft(operand);
    return true;
  }
  if (index == 1) {
    SetRight(operand);
    return true;
  }
  return false;
}

void XiExprBinaryImp::Bind(XiExprContextImp& context) {
  if (left_)
    left_->Bind(context);
  // The right side of Member is looked up in the left object, not in the context, so it is not
  // bound here.
  if (right_ && operator_ != XiExprOperator::Member)
    right_->Bind(context);
}

// The caller must store the node returned: for a member call the parser may give back a different
// one.
XiExpr XiExprBinaryImp::ResolveNames(XiExprParserImp& parser) {
  parser.CheckNode(*this);
  // A resolution that gives nothing keeps the operand, so the tree stays whole.
  if (left_) {
    const XiExpr resolved = left_->ResolveNames(parser);
    if (resolved)
      SetLeft(resolved);
  }
  if (operator_ == XiExprOperator::Member) {
    // A member name is looked up at run time; a member call is the parser's to bind.
    if (IsIdentifier(right_))
      return XiExpr(this);
    return parser.ResolveIdentifier(*this);
  }
  if (right_) {
    const XiExpr resolved = right_->ResolveNames(parser);
    if (resolved)
      SetRight(resolved);
  }
  return XiExpr(this);
}

XiExpr XiExprBinaryImp::Normalize() {
  // Operands are folded first, so constants rise from the bottom: in (1 + 2) * 3 the left side
  // becomes 3, then the node itself becomes 9.
  const XiExpr left = NormalizedOf(left_);
  const XiExpr right = NormalizedOf(right_);
  if (IsLiteral(left) && IsLiteral(right) && Check(XiExprErrorSink())) {
    // A fold that reports an error (a zero divisor) or gives no value is not
    // made: the node stays, so its evaluation reports at run time.
    const XiExprContext context(new XiExprContextImp(kNullsFirst));
    const XiValue value = Evaluate(*context);
    if (value && !ExprSinkHasError(context->GetErrorSink()))
      return XiExprValueImp::Make(value);
  }
  if (operator_ == XiExprOperator::And) {
    // One literal is enough to decide: true && x becomes x and false && x becomes false, and the
    // same holds with the literal on the right. For Or the roles are swapped: true || x is true,
    // false || x is x.
    if (IsLiteral(left))
      return LiteralIsTrue(left) ? right : BooleanLiteral(false);
    if (IsLiteral(right))
      return LiteralIsTrue(right) ? left : BooleanLiteral(false);
  }
  if (operator_ == XiExprOperator::Or) {
    if (IsLiteral(left))
      return LiteralIsTrue(left) ? BooleanLiteral(true) : right;
    if (IsLiteral(right))
      return LiteralIsTrue(right) ? BooleanLiteral(true) : left;
  }
  return Make(operator_, left, right);
}

void XiExprBinaryImp::ReleaseValues() {
  if (left_)
    left_->ReleaseValues();
  if (right_)
    right_->ReleaseValues();
}

XiExpr XiExprBinaryImp::Clone() const { return Make(operator_, CloneOf(left_), CloneOf(right_)); }

bool XiExprBinaryImp::BindRunTime(XiExprContextImp& context) {
  bool bound = true;
  if (left_)
    bound = left_->BindRunTime(context);
  if (right_ && bound)
    bound = right_->BindRunTime(context);
  // Types that were Deferred may be known now, so the node is typed again. The return value tells
  // only about the binding, not about this check.
  if (bound)
    (void)Check(XiExprErrorSink());
  return bound;
}

XiExpr XiExprBinaryImp::Freeze(XiResVariableContextImp* scope, XiExprContextImp& context) {
  // The constructor types the new node from the frozen operands, and this node keeps its own.
  return Make(operator_, FrozenOf(left_, scope, context), FrozenOf(right_, scope, context));
}
