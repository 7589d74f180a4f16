// The remembered type check of an action argument's bound expression.
//
// Every action tests its arguments before it evaluates them, so a statement in
// a loop would check its whole expression tree on every pass although nothing
// in the tree changed. The answer of a check depends only on the operators of
// the tree and on the types its leaves have, so it is remembered together with
// those leaf types:
//
//   leaf                 what the answer rests on
//   variable (named)     the type record (and its code) of the variable's value;
//                        none while the variable has no value
//   literal              the type record of its value
//   call of a function   the result type of its call action
//   object.member        the type record of the object variable's value, the
//                        class of the object it holds and the member's type
//                        record as the classes now declare it (a named
//                        variable on the left, a member name on the right)
//
// While every leaf still shows the same type record with the same code, the
// remembered answer stands; otherwise the tree is checked again in full (which
// also retypes its nodes) and the leaves are taken anew. Only trees of plain
// operators (unary, binary and ternary, other than scope and indexing, and
// member access only as above) over those leaves with scalar types are
// remembered: other objects,
// arrays and every other kind of node have rules that look further than a
// leaf's type (classes, held objects, element types, run-time names), and
// such a tree is checked in full every time, as is one whose leaves keep
// changing. The owner forgets the answer whenever its bound expression is
// replaced or bound again.
#pragma once

#include "core/XiExpr.h"
#include "core/XiString.h"
#include "core/XiValueObject.h"
#include "core/XiValueType.h"

#include <cstdint>
#include <vector>

class XiResActionArgumentCheck {
public:
  //! The expression's check without an error sink, remembered while its leaves keep their types.
  bool IsValid(const XiExpr& expression);
  //! A full check reporting to the sink; its answer is remembered as IsValid's.
  bool Check(const XiExpr& expression, const XiExprErrorSink& sink);
  //! Drops the remembered answer: the next test checks in full.
  void Forget();

  //! True while an answer is remembered (for tests).
  bool Remembers() const { return state_ == State::Valid || state_ == State::Invalid; }

  //! Misses in a row after which the tree is checked in full every time.
  static constexpr int32_t kMaxMisses = 4;

private:
  enum class State : uint8_t { Unknown, Valid, Invalid, Always };

  enum class LeafKind : uint8_t { Variable, Literal, Call };

  //! The class of the object the leaf's value holds, as a member's rule reads it.
  static XiValueObjectDefImp* HeldClass(const XiExprImp& node);
  //! The member's type as the member rule finds it: in the held object's
  //! class, else in the class the object's type names.
  static XiValueType MemberTypeOf(const XiExprImp& node, const XiValueObjectDefImp* heldClass, const XiString& name);

  //! One leaf of the tree and the type it had at the last full check.
  struct Leaf {
    XiExpr node;       //!< held, so its address stays this leaf's
    XiValueType type;  //!< held, so no other type can take its address
    XiTypeCode code;
    LeafKind kind;
    XiValueObjectDef heldClass; //!< the object's class, held, for a member access's object
    bool holdsObject = false;   //!< the leaf is the object of a member access
    XiString memberName;        //!< the member it gives
    XiValueType memberType;     //!< held, as type is
  };

  //! Remembers the answer of a full check, when the tree's leaves allow it.
  void Remember(const XiExpr& expression, bool answer);
  //! Appends the leaves below the node; false when some node's answer rests
  //! on more than its leaves' types.
  bool CollectLeaves(const XiExpr& node);
  //! Appends the object of a member access by name read from a named variable;
  //! false for any other member access.
  bool CollectMember(const XiExprImp& node);
  bool LeavesUnchanged() const;
  //! The type a leaf's check rests on; empty without a value or a result type.
  static XiValueType CurrentType(const XiExprImp& node, LeafKind kind);
  //! The same type's address, without holding it (for comparing only).
  static const XiValueTypeImp* CurrentTypeAddress(const XiExprImp& node, LeafKind kind);

  XiExpr expression_;         //!< the tree the answer belongs to
  std::vector<Leaf> leaves_;
  State state_ = State::Unknown;
  int32_t misses_ = 0; //!< full checks in a row caused by changed leaves
};
