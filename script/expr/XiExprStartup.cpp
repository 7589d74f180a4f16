/*
 * Fills the core factory's table with the static Make functions of the node classes; the binary
 * node and the operator texts have install functions of their own.
 */
#include "script/expr/XiExprStartup.h"

#include "core/XiExpr.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprConvertToVariable.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprTernary.h"
#include "script/expr/XiExprText.h"
#include "script/expr/XiExprUnary.h"
#include "script/expr/XiExprValue.h"

void InstallExprNodeMakers() {
  // Bound by reference, so the assignments below change the factory's own table.
  XiExprNodeMakers& makers = XiExprFactory::Makers();
  makers.literal = &XiExprValueImp::Make;
  makers.identifier = &XiExprIdentifierImp::Make;
  makers.unary = &XiExprUnaryImp::Make;
  makers.ternary = &XiExprTernaryImp::Make;
  makers.convertToVariable = &XiExprConvertToVariableImp::Make;
  XiExprBinaryImp::InstallMaker();
  InstallOperatorTexts();
}
