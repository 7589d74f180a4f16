// Expression trees: the node base every expression of the system derives from,
// its counted handle with the builders, the evaluation context, the parser base
// and the factory through which layers below the script layer make nodes.
//
// A tree is made of XiExprImp nodes held through XiExpr handles; operands are
// shared handles, so a subtree may belong to several trees. The concrete node
// classes live in the script layer. Resources and core build trees only
// through XiExprFactory, whose makers the script layer installs at start-up
// (InstallExprNodeMakers in script/XiExprStartup.h), so they never link to it.
//
// Type codes of nodes (XiExprType): the value type codes 0 to 13, then
//   14 Invalid   the node has no valid type (unresolved name, rejected operands)
//   15 Deferred  the type is known only once a run-time name is bound
//
// Operator codes (XiExprOperator): 0 for leaves, 1 to 45 for the operators;
// their texts and precedence are in script/XiExprText.h.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueObject.h"
#include "core/XiValueType.h"

#include <cstdint>

class XiErrorImp;
class XiExpr;
class XiExprContextImp;
class XiExprParserImp;
class XiExprTextInfoImp;
class XiResNodeImp;
class XiResOutputImp;
class XiResVariableContextImp;
class XiStringArray;
class XiVariableImp;
class XiVariableList;

//! The error sink handed to Check and kept by contexts; empty turns reporting off.
using XiExprErrorSink = XiHandle<XiErrorImp>;
//! The variable a node names, as GetVariable and GetAssignTarget answer it.
using XiExprVariable = XiHandle<XiVariableImp>;

//! Type codes of expression nodes: the value type codes and two of their own.
enum class XiExprType : int32_t {
  String = 0,
  VarString = 1,
  ShortInt = 2,
  LongInt = 3,
  Float = 4,
  Double = 5,
  Boolean = 6,
  DateTime = 7,
  Date = 8,
  Time = 9,
  Numeric = 10,
  Array = 11,
  Object = 12,
  Binary = 13,
  Invalid = 14,  //!< no valid type
  Deferred = 15, //!< known only at run time
};

//! Operator codes of expression nodes, 0 to 45.
enum class XiExprOperator : int32_t {
  None = 0,
  Index = 1,
  Member = 2,
  PostIncrement = 3,
  PostDecrement = 4,
  PreIncrement = 5,
  PreDecrement = 6,
  Plus = 7,
  Minus = 8,
  Not = 9,
  Complement = 10,
  Times = 11,
  Divide = 12,
  Modulo = 13,
  Add = 14,
  Subtract = 15,
  ShiftLeft = 16,
  ShiftRight = 17,
  LessOrEqual = 18,
  GreaterOrEqual = 19,
  Less = 20,
  Greater = 21,
  Equal = 22,
  NotEqual = 23,
  Like = 24,
  Exactly = 25,
  BitAnd = 26,
  BitXor = 27,
  BitOr = 28,
  And = 29,
  Or = 30,
  Conditional = 31,
  Assign = 32,
  TimesAssign = 33,
  DivideAssign = 34,
  ModuloAssign = 35,
  AddAssign = 36,
  SubtractAssign = 37,
  ShiftLeftAssign = 38,
  ShiftRightAssign = 39,
  BitAndAssign = 40,
  BitXorAssign = 41,
  BitOrAssign = 42,
  Scope = 43,
  ValueAssign = 44,
  ConvertToVariable = 45,
};

//! Number of operator codes (0 to 45).
inline constexpr int32_t kExprOperatorCount = 46;

//! Text styles of expression text (XiExprTextInfoImp).
enum class XiExprStyle : int32_t {
  Script = 0,
  Sql = 1,
  DatabaseSql = 2,
  Description = 3,
  Postfix = 4,
};

constexpr int32_t ExprTypeIndex(XiExprType type) { return static_cast<int32_t>(type); }
constexpr int32_t ExprOperatorIndex(XiExprOperator op) { return static_cast<int32_t>(op); }
//! The expression type of a value type code.
constexpr XiExprType ToExprType(XiTypeCode code) {
  return static_cast<XiExprType>(CodeIndex(code));
}
//! The value type code of an expression type; 14 and 15 map to codes no value has.
constexpr XiTypeCode ToTypeCode(XiExprType type) {
  return static_cast<XiTypeCode>(ExprTypeIndex(type));
}
//! True for the value type codes String to Binary.
constexpr bool IsValueExprType(XiExprType type) {
  return ExprTypeIndex(type) >= 0 && ExprTypeIndex(type) <= ExprTypeIndex(XiExprType::Binary);
}
constexpr bool IsTextExprType(XiExprType type) {
  return type == XiExprType::String || type == XiExprType::VarString;
}
constexpr bool IsDateExprType(XiExprType type) {
  return type == XiExprType::DateTime || type == XiExprType::Date || type == XiExprType::Time;
}
//! The numeric promotion of the type rules: ShortInt, LongInt and Boolean give
//! LongInt; Float, Double and Numeric give Double; anything else Invalid.
XiExprType PromoteNumeric(XiExprType type);
//! The combination of two promoted types: Invalid when either is Invalid (or
//! any code other than LongInt and Double), Double when either is Double, else LongInt.
XiExprType CombinePromoted(XiExprType left, XiExprType right);
//! The type's name for messages: "String" to "Binary", "Class: " and the class
//! name for an Object type bound to a class, "Unknown" for Invalid and Deferred.
XiString ExprTypeName(XiExprType type, const XiValueType& valueType);

//! Reports code and message to the sink; nothing when the sink is empty.
void ReportToExprSink(const XiExprErrorSink& sink, int32_t code, const XiString& message);
//! True when the sink holds an error (a non-zero code); false for an empty sink.
bool ExprSinkHasError(const XiExprErrorSink& sink);

//! The node of every expression tree. The virtual operations keep this order
//! (slots 3 to 32 after the three of XiImp); each says what the base does.
//! A node is made with count 0 and lives while an XiExpr holds it.
class XiExprImp : public XiImp {
  XI_ROOT_IDENTITY(XiExprImp)
public:
  ~XiExprImp() override = default;

  //! 3: the node's type code.
  virtual XiExprType GetTypeCode() const = 0;
  //! 4: the node's value type; empty here.
  virtual XiValueType GetType() const;
  //! 5: the class that GetType refers to; empty without a type or a class.
  virtual XiValueObjectDef GetClass() const;
  //! 6: the operand at the index; empty here.
  virtual XiExpr GetOperand(int32_t index) const;
  //! 7: the operator code; None here.
  virtual XiExprOperator GetOperator() const;
  //! 8: the node's text: the text info's GetExpressionText of this node.
  virtual XiString GetText(XiExprTextInfoImp& textInfo);
  //! 9: GetText with a new text info of the style, quote flag 1.
  virtual XiString GetTextInStyle(XiExprStyle style);
  //! 10: the node's own text; operands are printed through their GetText.
  virtual XiString BuildText(XiExprTextInfoImp& textInfo) = 0;
  //! 11: the variable the node stands for; empty here.
  virtual XiExprVariable GetVariable(XiExprContextImp& context);
  //! 12: whether assignments go through this node; false here.
  virtual bool IsVariable() const;
  //! 13: whether the node is a constant; false here.
  virtual bool IsConstant() const;
  //! 14: whether the tree uses a variable the scope holds; false here.
  virtual bool RefersToScope(XiResVariableContextImp* scope) const;
  //! 15: whether the tree names a variable of the scope or a member of one; false here.
  virtual bool RefersToScopeMember(XiResVariableContextImp* scope) const;
  //! 16: 0 when no listed variable is used, 2 when one is, 1 when one is that
  //! the scope resolves to the same variable; 0 here.
  virtual int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                            XiResVariableContextImp* scope);
  //! 17: structural equality with another tree (false for an empty handle).
  virtual bool Equals(const XiExpr& other) const = 0;
  //! 18: whether names in the tree bind only at run time; false here.
  virtual bool HasRunTimeBinding() const;
  //! 19: replaces an operand; false (nothing replaced) here.
  virtual bool SetOperand(int32_t index, const XiExpr& operand);
  //! 20: binds calls to the context in which they will run; nothing here.
  virtual void Bind(XiExprContextImp& context);
  //! 21: computes and stores the type code, reporting type errors to the sink
  //! when it is not empty; answers whether the node is well typed.
  virtual bool Check(const XiExprErrorSink& sink) = 0;
  //! 22: the node to keep after name resolution; this node here.
  virtual XiExpr ResolveNames(XiExprParserImp& parser);
  //! 23: an equivalent simplified tree; never changes this node. A clone here.
  virtual XiExpr Normalize();
  //! 24: the node's value; empty when there is none. The value may be shared
  //! (a literal's or a variable's own value object): copy before changing it.
  virtual XiValue Evaluate(XiExprContextImp& context) = 0;
  //! 25: appends the node's record of the binary project form to the output.
  //! Record writing arrives with the resource streams: nothing is written
  //! here and the answer is false.
  virtual bool Write(XiResOutputImp& output) const;
  //! 26: lets go of values the tree owns; nothing here.
  virtual void ReleaseValues();
  //! 27: a deep copy with count 0 (literals share their value object).
  virtual XiExpr Clone() const = 0;
  //! 28: finds variables again in the scope; here passed to operands 0, 1, 2
  //! up to the first empty one.
  virtual void RebindVariables(XiResVariableContextImp& scope);
  //! 29: renames identifier parts (parallel arrays); the same walk here.
  virtual void RenameIdentifiers(const XiStringArray& names, const XiStringArray& newNames);
  //! 30: binds run-time names before an evaluation; false when one fails. True here.
  virtual bool BindRunTime(XiExprContextImp& context);
  //! 31: a copy in which variables outside the scope are literals of their
  //! current value in the context; a clone here.
  virtual XiExpr Freeze(XiResVariableContextImp* scope, XiExprContextImp& context);
  //! 32: the variable an assignment writes to; GetVariable here.
  virtual XiExprVariable GetAssignTarget(XiExprContextImp& context);
};

//! The counted handle of an expression node, with the builders of operator nodes.
//! Builders make new nodes through the installed XiExprFactory; operands are
//! shared, never copied; an empty result means no factory maker is installed.
class XiExpr : public XiHandle<XiExprImp> {
public:
  using XiHandle<XiExprImp>::XiHandle;
  XiExpr(const XiHandle<XiExprImp>& handle) noexcept : XiHandle<XiExprImp>(handle) {}

  //! This handle takes a new literal node holding the value object itself.
  XiExpr& InitFromValue(const XiValue& value);
  //! A new literal node holding the value object.
  static XiExpr MakeLiteral(const XiValue& value);

  //! Unary nodes over this handle's node (an empty handle gives an empty operand).
  XiExpr MakeNegate() const;
  XiExpr MakeNot() const;
  XiExpr MakeComplement() const;

  //! Binary nodes with this handle's node on the left.
  XiExpr MakeAdd(const XiExpr& right) const;
  XiExpr MakeSubtract(const XiExpr& right) const;
  XiExpr MakeMultiply(const XiExpr& right) const;
  XiExpr MakeDivide(const XiExpr& right) const;
  XiExpr MakeModulo(const XiExpr& right) const;
  XiExpr MakeEqual(const XiExpr& right) const;
  XiExpr MakeNotEqual(const XiExpr& right) const;
  XiExpr MakeLessOrEqual(const XiExpr& right) const;
  XiExpr MakeGreaterOrEqual(const XiExpr& right) const;
  XiExpr MakeLess(const XiExpr& right) const;
  XiExpr MakeGreater(const XiExpr& right) const;
  XiExpr MakeAnd(const XiExpr& right) const;
  XiExpr MakeOr(const XiExpr& right) const;
  XiExpr MakeShiftLeft(const XiExpr& right) const;
  XiExpr MakeShiftRight(const XiExpr& right) const;
  XiExpr MakeBitAnd(const XiExpr& right) const;
  XiExpr MakeBitXor(const XiExpr& right) const;
  XiExpr MakeBitOr(const XiExpr& right) const;

  //! Turns a text constant that faces a date, time or date-time operand into a
  //! literal of the target type (DateTime, Date or Time). Any other target, a
  //! null value or no value gives back the expression itself. A text that does
  //! not read as the target is reported to the sink (code 1, when the sink is
  //! not empty) and the expression itself is kept, so the comparison fails its
  //! type check instead of comparing with 1900-01-01.
  static XiExpr ToDateLiteral(XiExprType target, const XiExpr& expression,
                              const XiExprErrorSink& sink = XiExprErrorSink());
};

//! The evaluation context: null mode for comparisons and the error sink that
//! nodes report evaluation errors to. Variable scopes derive from it.
class XiExprContextImp : public XiImp {
  XI_ROOT_IDENTITY(XiExprContextImp)
public:
  //! The null mode: 0 a comparison with a null gives null, 1 a null orders
  //! before every value and two nulls are equal, 2 a null orders after every
  //! value. Every context of the system is made with 1.
  explicit XiExprContextImp(int32_t mode);
  //! A copy keeps the mode and shares the error sink, which is made first when
  //! the original has none yet, so both always report into one object.
  XiExprContextImp(const XiExprContextImp& other);
  ~XiExprContextImp() override;

  //! 3: a new context with the same mode, reporting into the same sink.
  virtual XiHandle<XiExprContextImp> Clone() const;

  //! Receives the member scope of an object made for a temporary variable
  //! (XiResScriptVariableImp::InitForType); nothing here.
  virtual void ReceiveObjectScope(XiResVariableContextImp& scope);

  int32_t GetMode() const { return mode_; }
  //! The sink, made (an empty XiErrorImp) on first request; never empty.
  XiExprErrorSink GetErrorSink();
  //! Replaces the sink this context reports into; an empty handle is refused,
  //! so the sink is never empty. Copies made before keep the sink they shared.
  void SetErrorSink(const XiExprErrorSink& sink);

private:
  //! The sink, made when there is none yet.
  const XiExprErrorSink& SharedSink() const;

  int32_t mode_;                   //!< null mode handed to value comparisons
  mutable XiExprErrorSink sink_;   //!< empty until first requested or copied
};

using XiExprContext = XiHandle<XiExprContextImp>;

//! The base of the parsers that build trees: it resolves identifiers and may
//! reject nodes. It owns an error object that collects what the parser reports.
class XiExprParserImp : public XiImp {
  XI_ROOT_IDENTITY(XiExprParserImp)
public:
  XiExprParserImp();
  ~XiExprParserImp() override;

  //! 3: the node that replaces an identifier (or call by name) node.
  virtual XiExpr ResolveIdentifier(XiExprImp& node) = 0;
  //! 4: lets a parser reject a node it built (through its sink); nothing here.
  virtual void CheckNode(XiExprImp& node);

  const XiExprErrorSink& GetErrorSink() const { return sink_; }

private:
  XiExprErrorSink sink_; //!< made by the constructor
};

//! Makers of nodes, installed by the script layer; a maker left null makes
//! the builders that need it answer an empty handle.
struct XiExprNodeMakers {
  XiExpr (*literal)(const XiValue& value) = nullptr;
  XiExpr (*identifier)(const XiString& name) = nullptr;
  XiExpr (*unary)(XiExprOperator op, const XiExpr& operand) = nullptr;
  XiExpr (*binary)(XiExprOperator op, const XiExpr& left, const XiExpr& right) = nullptr;
  XiExpr (*ternary)(XiExprOperator op, const XiExpr& condition, const XiExpr& thenOperand,
                    const XiExpr& elseOperand) = nullptr;
  XiExpr (*convertToVariable)(const XiExpr& operand) = nullptr;
  //! A call by name over a resource node of arguments; statementForm as the
  //! call node's form flag.
  XiExpr (*callByName)(const XiString& name, const XiHandle<XiResNodeImp>& call,
                       bool statementForm) = nullptr;
};

//! The process's node factory. Each unit that owns a node class sets its maker;
//! a later setting replaces an earlier one.
class XiExprFactory {
public:
  static XiExprNodeMakers& Makers();

  static XiExpr MakeLiteral(const XiValue& value);
  static XiExpr MakeIdentifier(const XiString& name);
  static XiExpr MakeUnary(XiExprOperator op, const XiExpr& operand);
  static XiExpr MakeBinary(XiExprOperator op, const XiExpr& left, const XiExpr& right);
  static XiExpr MakeTernary(XiExprOperator op, const XiExpr& condition, const XiExpr& thenOperand,
                            const XiExpr& elseOperand);
  static XiExpr MakeConvertToVariable(const XiExpr& operand);
  static XiExpr MakeCallByName(const XiString& name, const XiHandle<XiResNodeImp>& call,
                               bool statementForm);
};
