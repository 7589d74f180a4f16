/*
 * Enters the static Make functions of four rule classes in the registry under their kId, which
 * links an id in a definition to the code that builds the rule.
 */
#include "dbrules/XiDbIntegrityKinds.h"

#include "dbrules/XiDbIntegrityConditional.h"
#include "dbrules/XiDbIntegrityExpression.h"
#include "dbrules/XiDbRunningTotal.h"

void RegisterIntegrityKinds() {
  RegisterIntegrityMaker(XiDbIntegrityExpressionImp::kId, &XiDbIntegrityExpressionImp::Make);
  RegisterIntegrityMaker(XiDbAssignImp::kId, &XiDbAssignImp::Make);
  RegisterIntegrityMaker(XiDbRunningTotalImp::kId, &XiDbRunningTotalImp::Make);
  RegisterIntegrityMaker(XiDbIntegrityConditionalImp::kId, &XiDbIntegrityConditionalImp::Make);
}
