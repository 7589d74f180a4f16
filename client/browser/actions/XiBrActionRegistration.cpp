#include "client/browser/actions/XiBrActionRegistration.h"

#include "client/browser/actions/XiBrActionBoxes.h"
#include "client/browser/actions/XiBrActionErrorDisplay.h"
#include "client/browser/actions/XiBrActionExit.h"
#include "client/browser/actions/XiBrActionGroup.h"
#include "client/browser/actions/XiBrActionRecords.h"
#include "script/actions/XiResActionRegistry.h"

#include <cstdint>

void RegisterBrowserActions() {
  XiBrActionGroupImp::Register();
  static constexpr struct {
    int32_t id;
    XiResActionMaker maker;
  } kActions[] = {
      {XiBrActionSectionImp::kId, &XiBrActionSectionImp::Make},
      {XiBrActionNoteImp::kId, &XiBrActionNoteImp::Make},
      {XiBrActionExitImp::kId, &XiBrActionExitImp::Make},
      {XiBrActionErrorImp::kId, &XiBrActionErrorImp::Make},
      {XiBrActionAskImp::kId, &XiBrActionAskImp::Make},
      {XiBrActionParentGroupImp::kId, &XiBrActionParentGroupImp::Make},
      {XiBrActionExecuteResourceImp::kId, &XiBrActionExecuteResourceImp::Make},
      {XiBrActionAskStringImp::kId, &XiBrActionAskStringImp::Make},
      {XiBrActionDatabaseInsertImp::kId, &XiBrActionDatabaseInsertImp::Make},
      {XiBrActionDatabaseInsertImp::kKeepKeyId, &XiBrActionDatabaseInsertImp::MakeKeepingKey},
      {XiBrActionDatabaseUpdateImp::kId, &XiBrActionDatabaseUpdateImp::Make},
      {XiBrActionDatabaseDeleteImp::kId, &XiBrActionDatabaseDeleteImp::Make},
      {XiBrActionErrorDisplayImp::kId, &XiBrActionErrorDisplayImp::Make},
      {XiBrActionErrorsDisplayAlwaysImp::kId, &XiBrActionErrorsDisplayAlwaysImp::Make},
  };
  for (const auto& action : kActions)
    ReplaceActionMaker(action.id, action.maker);
}
