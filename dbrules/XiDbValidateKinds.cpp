/*
 * Pairs the property id of each validation kind with the static Make function of its definition
 * class, so that 2067, for one, leads to the template kind.
 */
#include "dbrules/XiDbValidateKinds.h"

#include "dbrules/XiDbValidateDefChar.h"
#include "dbrules/XiDbValidateDefCharConvert.h"
#include "dbrules/XiDbValidateDefPicture.h"
#include "dbrules/XiDbValidateDefRange.h"
#include "dbrules/XiDbValidateDefString.h"
#include "dbrules/XiDbValidateDefTemplate.h"

// The registrations outlive this call and belong to no object; the tests' RulesEnvironment
// therefore calls ClearValidateMakers before it and again on destruction.
void RegisterValidateKinds() {
  RegisterValidateMaker(XiDbValidateDefCharImp::kPropertyId, &XiDbValidateDefCharImp::Make);
  RegisterValidateMaker(XiDbValidateDefRangeImp::kPropertyId, &XiDbValidateDefRangeImp::Make);
  RegisterValidateMaker(XiDbValidateDefTemplateImp::kPropertyId, &XiDbValidateDefTemplateImp::Make);
  RegisterValidateMaker(XiDbValidateDefPictureImp::kPropertyId, &XiDbValidateDefPictureImp::Make);
  RegisterValidateMaker(XiDbValidateDefStringImp::kPropertyId, &XiDbValidateDefStringImp::Make);
  RegisterValidateMaker(XiDbValidateDefCharConvertImp::kPropertyId, &XiDbValidateDefCharConvertImp::Make);
}
