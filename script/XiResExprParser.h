// Script name resolution: the resolver that binds the names written in an
// expression to the variables, members, functions and classes of a script.
//
// A binding pass makes one resolver over the scope in which the expression
// will run and asks the tree to resolve its names (ResolveNames); identifier
// nodes, "." nodes whose right side is a call, and calls by name call back
// ResolveIdentifier and take the node it gives. Every problem goes to the
// resolver's error object (code 1) and resolution goes on, so one pass
// reports several errors and the caller still gets a whole tree:
//
//   644  a name resolves to nothing (the name)
//   654  a class neither holds nor declares a member (member, class)
//   656  a member access on a value that is not an object
//
// A plain name is looked up innermost scope first: the scope's variables,
// then, in a method's scope, the members of the current object (as
// "this." and the name), then the same in each enclosing scope. A name found
// in a class's member scope becomes a member node; any other a variable
// node; the later segments of a dotted name walk the members of objects.
//
// Fields, after the base's error object:
//   scope_       innermost scope of the lookups; parents are searched outward
//   lookupFlag_  the database contexts' row-name flag: 0 for scripts, 1 for
//                the filters of forms, lists and fields (see GetLookupFlag)
//   renameFrom_  a first segment equal to it (case-sensitive) becomes renameTo_
//   renameTo_
#pragma once

#include "core/XiExpr.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiResExprParserImp : public XiExprParserImp {
  XI_CHAINED_IDENTITY(XiResExprParserImp, XiExprParserImp)
public:
  //! No renaming.
  XiResExprParserImp(const XiResVariableContext& scope, uint8_t lookupFlag);
  //! Lookup flag 0; the first segment renameFrom becomes renameTo (views and
  //! the record lookup rebind an expression to another row's name this way).
  XiResExprParserImp(const XiResVariableContext& scope, const XiString& renameFrom,
                     const XiString& renameTo);
  ~XiResExprParserImp() override = default;

  //! The node that replaces an identifier (never empty: the identifier comes
  //! back when nothing is found), a "." node over a call, or a call by name
  //! (what the call binding gives, possibly empty).
  XiExpr ResolveIdentifier(XiExprImp& node) override;
  //! Resolves a possibly dotted name from the start scope; empty when its
  //! first segment names nothing.
  XiExpr ResolveName(const XiString& name, XiResVariableContextImp* start);

  //! A resolver over the context (lookup flag 0) for the action arguments' binding.
  static XiResNameResolver MakeForContext(XiExprContextImp& context);
  //! Makes MakeForContext the action arguments' resolver maker.
  static void InstallAsNameResolver();

  const XiResVariableContext& GetScope() const { return scope_; }
  //! Passed to every scope's variable lookup: the plain scope ignores it, the
  //! database and browser contexts then match the labels of access rows too.
  uint8_t GetLookupFlag() const { return lookupFlag_; }
  const XiString& GetRenameFrom() const { return renameFrom_; }
  const XiString& GetRenameTo() const { return renameTo_; }

private:
  XiExpr ResolveMemberCall(XiExprImp& node);
  //! Walks the segments after the first; node and variable are the state so
  //! far. After a head found by an access row's label, a first segment that
  //! is no field of that row leaves the name unresolved (empty).
  XiExpr ResolveSegments(XiString rest, XiExpr node, XiResVariable variable, bool byLabel);
  void Report(int32_t number, const char* first = nullptr, const char* second = nullptr);

  XiResVariableContext scope_;
  uint8_t lookupFlag_ = 0;
  XiString renameFrom_;
  XiString renameTo_;
};

//! A handle on the context when it is a variable scope that handles hold;
//! empty otherwise, so the handle never destroys a context nothing else holds.
XiResVariableContext ScopeOfContext(XiExprContextImp& context);
