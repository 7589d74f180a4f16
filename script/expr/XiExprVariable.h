// The storage nodes of bound expressions, both made by name resolution and
// never by the parsers:
//
//   XiExprVariableImp  holds one variable: a script variable of a scope, a
//                      member variable of an object reached while binding, a
//                      column variable of the database layer, or (mode 1)
//                      the anonymous variable of a class construction, which
//                      the node owns and constructs at each evaluation.
//   XiExprMemberImp    a member of a script class named inside the class's
//                      own code: it holds the class and the member's position
//                      and finds the current object's variable at each evaluation.
//
// Both evaluate to the variable's own value object (shared, not copied) and
// are assignment targets. Both are written to the binary project form as a
// plain identifier record: tag 0, a 16-bit little-endian length, the name's
// bytes (no terminator); a name of 32,768 bytes or more is not written.
//
// The qualified name of a variable (its second name, or its name when that is
// empty) may be a dotted path "prefix.rest" by which the variable is reached
// from a scope: it is what variable nodes print, write and look up again.
#pragma once

#include "core/XiExpr.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiVariable.h"
#include "core/XiVariableList.h"

#include <cstdint>

class XiExprVariableImp : public XiExprImp {
  XI_CHAINED_IDENTITY(XiExprVariableImp, XiExprImp)
public:
  //! Modes: a variable of a scope or an object, or a construction's own variable.
  static constexpr int32_t kNamed = 0;
  static constexpr int32_t kConstruction = 1;

  //! Fields: variable_ (counted) and mode_.
  XiExprVariableImp(const XiVariable& variable, int32_t mode);
  ~XiExprVariableImp() override = default;

  static XiExpr Make(const XiVariable& variable, int32_t mode);

  const XiVariable& Variable() const { return variable_; }
  int32_t GetMode() const { return mode_; }
  //! The name the node prints, writes and looks up.
  const XiString& QualifiedName() const;

  //! The type code of the variable's value; Invalid without a value.
  XiExprType GetTypeCode() const override;
  XiValueType GetType() const override;
  //! The held object's class, else the class of the value's type.
  XiValueObjectDef GetClass() const override;
  //! The qualified name; in the DatabaseSql style a dotted one is quoted:
  //! both parts with the text info's name flag, only the rest without it.
  //! An undotted name stands bare in SQL, so one that is not a plain SQL name
  //! is refused there: the text is empty.
  XiString BuildText(XiExprTextInfoImp& textInfo) override;
  //! True for a name of letters, digits, "_", "$" and "#" not starting with a
  //! digit: one that can stand bare in SQL text.
  static bool IsPlainSqlName(const XiString& name);
  XiExprVariable GetVariable(XiExprContextImp& context) override { return variable_; }
  bool IsVariable() const override { return true; }
  //! The scope's own variable of the name is this very variable.
  bool RefersToScope(XiResVariableContextImp* scope) const override;
  //! RefersToScope, or the variable is the member "rest" of the object that
  //! the scope's variable "prefix" holds.
  bool RefersToScopeMember(XiResVariableContextImp* scope) const override;
  //! 0 when no listed variable holds this variable's value object; else 1
  //! when the scope resolves the qualified name to this very variable, 2 otherwise.
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) override;
  //! Another variable node whose variable has the same name (case-sensitive).
  bool Equals(const XiExpr& other) const override;
  //! True when the variable has a value; reports nothing.
  bool Check(const XiExprErrorSink& sink) override;
  //! The variable's own value; mode 1 first constructs the object.
  XiValue Evaluate(XiExprContextImp& context) override;
  bool Write(XiResOutputImp& output) const override;
  //! Mode 1: the variable lets go of its object.
  void ReleaseValues() override;
  XiExpr Clone() const override;
  //! Takes the variable the scope resolves the qualified name to, when it resolves.
  void RebindVariables(XiResVariableContextImp& scope) override;
  //! A clone when RefersToScopeMember(scope); else a literal of a copy of the
  //! current value, so later assignments do not show in it.
  XiExpr Freeze(XiResVariableContextImp* scope, XiExprContextImp& context) override;

  //! The variable a qualified name reaches from the scope's own variables
  //! through the members of objects; empty when a step is missing.
  static XiVariable ResolveQualifiedName(const XiString& name, XiResVariableContextImp& scope);

private:
  XiVariable variable_;
  int32_t mode_;
};

class XiExprMemberImp : public XiExprImp {
  XI_CHAINED_IDENTITY(XiExprMemberImp, XiExprImp)
public:
  //! The declaration is the variable at the index of the class's member scope.
  XiExprMemberImp(const XiResClassDef& classDef, int32_t index);
  //! The declaration as the resolver found it at the index of a scope of the class.
  XiExprMemberImp(XiResClassDefImp* classDef, int32_t index, const XiVariable& declaration);
  ~XiExprMemberImp() override = default;

  static XiExpr Make(XiResClassDefImp* classDef, int32_t index, const XiVariable& declaration);

  XiResClassDefImp* GetClassDef() const { return class_; }
  int32_t GetIndex() const { return index_; }
  const XiVariable& GetDeclaration() const { return declaration_; }

  XiExprType GetTypeCode() const override;
  XiValueType GetType() const override;
  //! The declaration's name, in every style.
  XiString BuildText(XiExprTextInfoImp& textInfo) override;
  //! The current object's variable for this member: in the nearest scope
  //! owned by a class of this class's chain, found by position (allowing
  //! for the members of derived classes before it) and confirmed by name;
  //! empty outside every such scope.
  XiExprVariable GetVariable(XiExprContextImp& context) override;
  bool IsVariable() const override { return true; }
  bool RefersToScope(XiResVariableContextImp* scope) const override { return false; }
  //! The scope's own variable of the declaration's name is the declaration.
  bool RefersToScopeMember(XiResVariableContextImp* scope) const override;
  //! 2 when a listed variable holds the run-time variable's value, else 0.
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) override;
  //! Another member node of the same declaration.
  bool Equals(const XiExpr& other) const override;
  bool Check(const XiExprErrorSink& sink) override;
  //! The run-time variable's own value; empty when there is none.
  XiValue Evaluate(XiExprContextImp& context) override;
  bool Write(XiResOutputImp& output) const override;
  XiExpr Clone() const override;
  //! Always a literal of a copy of the current value.
  XiExpr Freeze(XiResVariableContextImp* scope, XiExprContextImp& context) override;

private:
  XiExprVariable MemberIn(const XiResVariableContextImp& scope) const;
  //! The member's position in an object scope whose blocks run from the most
  //! derived class to the root; the plain index when the chain is not known.
  int32_t PositionInObject(const XiResVariableContextImp& scope) const;

  XiResClassDefImp* class_;  //!< not counted: classes outlive their expressions
  int32_t index_;            //!< position in the class's member scope
  XiVariable declaration_;   //!< counted: it may be a member of an object's scope
};
