// The identifier node: a name as the parser read it, possibly dotted
// (object.member). It has no type and no value; name resolution replaces it by
// the node the parser finds for the name. An identifier left in a tree makes
// the tree fail its check.
//
// Field: name_  the name (XiString), compared case-sensitively by Equals
#pragma once

#include "core/BlockPool.h"
#include "core/XiExpr.h"
#include "core/XiString.h"

class XiExprIdentifierImp : public XiExprImp, public XiPooled<XiExprIdentifierImp, 100> {
  XI_CHAINED_IDENTITY(XiExprIdentifierImp, XiExprImp)
public:
  explicit XiExprIdentifierImp(const XiString& name);
  ~XiExprIdentifierImp() override = default;

  //! A new identifier in a new handle; the factory's identifier maker.
  static XiExpr Make(const XiString& name);

  const XiString& GetName() const { return name_; }

  XiExprType GetTypeCode() const override { return XiExprType::Invalid; }
  //! The name, in every style.
  XiString BuildText(XiExprTextInfoImp& textInfo) override { return name_; }
  //! Another identifier of the same name (case-sensitive).
  bool Equals(const XiExpr& other) const override;
  //! Always false, reporting nothing: the parser reports names it cannot resolve.
  bool Check(const XiExprErrorSink& sink) override { return false; }
  //! The parser's ResolveIdentifier of this node.
  XiExpr ResolveNames(XiExprParserImp& parser) override;
  //! True when the scope holds a variable of the name (ignoring case), or the
  //! part before the first dot names an Object variable of the scope whose
  //! object has the rest as a member (member lookup: see the source).
  bool RefersToScopeMember(XiResVariableContextImp* scope) const override;
  //! Always empty: an identifier has no value.
  XiValue Evaluate(XiExprContextImp& context) override { return XiValue(); }
  bool Write(XiResOutputImp& output) const override;
  XiExpr Clone() const override;
  //! Each dot-separated part equal to an entry of names becomes the entry of
  //! newNames at the same index; dots (an empty part included) stay.
  void RenameIdentifiers(const XiStringArray& names, const XiStringArray& newNames) override;

private:
  XiString name_;
};
