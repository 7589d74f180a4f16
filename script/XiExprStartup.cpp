/*
 * Fills the expression factory's shared table of makers with the concrete literal, identifier,
 * unary, ternary and conversion node classes, then has the binary class install its own maker and
 * sets up the operator texts.
 */
#include "script/XiExprStartup.h"

#include "core/XiExpr.h"
#include "script/XiExprBinary.h"
#include "script/XiExprConvertToVariable.h"
#include "script/XiExprIdentifier.h"
#include "script/XiExprTernary.h"
#include "script/XiExprText.h"
#include "script/XiExprUnary.h"
#include "script/XiExprValue.h"

void InstallExprNodeMakers() {
  XiExprNodeMakers& makers = XiExprFactory::Makers();
  makers.literal = &XiExprValueImp::Make;
  makers.identifier = &XiExprIdentifierImp::Make;
  makers.unary = &XiExprUnaryImp::Make;
  makers.ternary = &XiExprTernaryImp::Make;
  makers.convertToVariable = &XiExprConvertToVariableImp::Make;
  XiExprBinaryImp::InstallMaker();
  InstallOperatorTexts();
}
