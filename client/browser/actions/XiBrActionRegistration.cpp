#include "client/browser/actions/XiBrActionRegistration.h"

#include "client/browser/actions/XiBrActionBoxes.h"
#include "client/browser/actions/XiBrActionCloseWindow.h"
#include "client/browser/actions/XiBrActionDatabaseLifecycle.h"
#include "client/browser/actions/XiBrActionErrorDisplay.h"
#include "client/browser/actions/XiBrActionExit.h"
#include "client/browser/actions/XiBrActionGroup.h"
#include "client/browser/actions/XiBrActionIterate.h"
#include "client/browser/actions/XiBrActionNavigation.h"
#include "client/browser/actions/XiBrActionRecords.h"
#include "client/browser/actions/XiBrActionTransactions.h"
#include "client/browser/actions/XiBrActionVisibility.h"
#include "client/browser/actions/XiBrActionWindow.h"
#include "client/browser/graphs/XiBrGraphActions.h"
#include "script/actions/XiResActionRegistry.h"

#include <cstdint>

void RegisterBrowserActions() {
  XiBrActionGroupImp::Register();
  static constexpr struct {
    int32_t id;
    XiResActionMaker maker;
  } kActions[] = {
      {XiBrActionSectionImp::kId, &XiBrActionSectionImp::Make},
      {XiBrActionWindowImp::kId, &XiBrActionWindowImp::Make},
      {XiBrActionNoteImp::kId, &XiBrActionNoteImp::Make},
      {XiBrActionExitImp::kId, &XiBrActionExitImp::Make},
      {XiBrActionMasterWindowImp::kId, &XiBrActionMasterWindowImp::Make},
      {XiBrActionAcceptSelImp::kId, &XiBrActionAcceptSelImp::Make},
      {XiBrActionDetailImp::kId, &XiBrActionDetailImp::Make},
      {XiBrActionCloseDetailImp::kId, &XiBrActionCloseDetailImp::Make},
      {XiBrActionErrorImp::kId, &XiBrActionErrorImp::Make},
      {XiBrActionAskImp::kId, &XiBrActionAskImp::Make},
      {XiBrActionParentGroupImp::kId, &XiBrActionParentGroupImp::Make},
      {XiBrActionExecuteResourceImp::kId, &XiBrActionExecuteResourceImp::Make},
      {XiBrActionAskStringImp::kId, &XiBrActionAskStringImp::Make},
      {XiBrActionCloseWindowImp::kId, &XiBrActionCloseWindowImp::Make},
      {XiBrActionCancelWindowImp::kId, &XiBrActionCancelWindowImp::Make},
      {XiBrActionCloseWindowByNameImp::kId, &XiBrActionCloseWindowByNameImp::Make},
      {XiBrActionShowWindowImp::kId, &XiBrActionShowWindowImp::Make},
      {XiBrActionHideWindowImp::kId, &XiBrActionHideWindowImp::Make},
      {XiBrActionWindowsVisibleSetImp::kId, &XiBrActionWindowsVisibleSetImp::Make},
      {XiBrActionAllWindowsCloseExceptImp::kId, &XiBrActionAllWindowsCloseExceptImp::Make},
      {XiBrActionDatabaseInsertImp::kId, &XiBrActionDatabaseInsertImp::Make},
      {XiBrActionDatabaseInsertImp::kKeepKeyId, &XiBrActionDatabaseInsertImp::MakeKeepingKey},
      {XiBrActionDatabaseUpdateImp::kId, &XiBrActionDatabaseUpdateImp::Make},
      {XiBrActionDatabaseDeleteImp::kId, &XiBrActionDatabaseDeleteImp::Make},
      {XiBrActionErrorDisplayImp::kId, &XiBrActionErrorDisplayImp::Make},
      {XiBrActionErrorsDisplayAlwaysImp::kId, &XiBrActionErrorsDisplayAlwaysImp::Make},
      {XiBrActionDatabaseVersionGetImp::kId, &XiBrActionDatabaseVersionGetImp::Make},
      {XiBrActionOpenDatabaseImp::kId, &XiBrActionOpenDatabaseImp::Make},
      {XiBrActionSaveDatabaseImp::kId, &XiBrActionSaveDatabaseImp::Make},
      {XiBrActionCloseDatabaseImp::kId, &XiBrActionCloseDatabaseImp::Make},
      {XiBrActionDeleteDatabaseImp::kId, &XiBrActionDeleteDatabaseImp::Make},
      {XiBrActionBeginTransactionImp::kId, &XiBrActionBeginTransactionImp::Make},
      {XiBrActionEndTransactionImp::kId, &XiBrActionEndTransactionImp::Make},
      {XiBrActionAbortTransactionImp::kId, &XiBrActionAbortTransactionImp::Make},
      {XiBrActionDatabaseExecuteImp::kId, &XiBrActionDatabaseExecuteImp::Make},
      {XiBrActionFirstImp::kId, &XiBrActionFirstImp::Make},
      {XiBrActionLastImp::kId, &XiBrActionLastImp::Make},
      {XiBrActionNextImp::kId, &XiBrActionNextImp::Make},
      {XiBrActionPrevImp::kId, &XiBrActionPrevImp::Make},
      {XiBrActionRecordsIterateImp::kId, &XiBrActionRecordsIterateImp::Make},
  };
  for (const auto& action : kActions)
    ReplaceActionMaker(action.id, action.maker);
  RegisterGraphActions();
}
