#include "client/browser/actions/XiBrActionRegistration.h"

#include "client/browser/actions/XiBrActionBoxes.h"
#include "client/browser/actions/XiBrActionCloseWindow.h"
#include "client/browser/actions/XiBrActionControlCreate.h"
#include "client/browser/actions/XiBrActionControlState.h"
#include "client/browser/actions/XiBrActionControlText.h"
#include "client/browser/actions/XiBrActionDatabaseLifecycle.h"
#include "client/browser/actions/XiBrActionErrorDisplay.h"
#include "client/browser/actions/XiBrActionExit.h"
#include "client/browser/actions/XiBrActionFocus.h"
#include "client/browser/actions/XiBrActionGeometry.h"
#include "client/browser/actions/XiBrActionGroup.h"
#include "client/browser/actions/XiBrActionIterate.h"
#include "client/browser/actions/XiBrActionListSelectionIterate.h"
#include "client/browser/actions/XiBrActionNavigation.h"
#include "client/browser/actions/XiBrActionProgressBar.h"
#include "client/browser/actions/XiBrActionRecords.h"
#include "client/browser/actions/XiBrActionReport.h"
#include "client/browser/actions/XiBrActionResourceAdd.h"
#include "client/browser/actions/XiBrActionTransactions.h"
#include "client/browser/actions/XiBrActionVisibility.h"
#include "client/browser/actions/XiBrActionWindow.h"
#include "client/browser/actions/XiBrActionWindowSet.h"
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
      {XiBrActionSetFocusImp::kId, &XiBrActionSetFocusImp::Make},
      {XiBrActionMoveFocusImp::kId, &XiBrActionMoveFocusImp::Make},
      {XiBrActionGetFocusImp::kId, &XiBrActionGetFocusImp::Make},
      {XiBrActionEnableImp::kEnableId, &XiBrActionEnableImp::MakeEnabling},
      {XiBrActionEnableImp::kDisableId, &XiBrActionEnableImp::MakeDisabling},
      {XiBrActionItemsEnableSet::kId, &XiBrActionItemsEnableSet::Make},
      {XiBrActionControlIsEnabledImp::kId, &XiBrActionControlIsEnabledImp::Make},
      {XiBrActionControlHideImp::kId, &XiBrActionControlHideImp::Make},
      {XiBrActionControlShowImp::kId, &XiBrActionControlShowImp::Make},
      {XiBrActionControlIsVisibleImp::kId, &XiBrActionControlIsVisibleImp::Make},
      {XiBrActionControlsVisibleSetImp::kId, &XiBrActionControlsVisibleSetImp::Make},
      {XiBrActionSetDefaultButtonImp::kId, &XiBrActionSetDefaultButtonImp::Make},
      {XiBrActionGetTextImp::kId, &XiBrActionGetTextImp::Make},
      {XiBrActionSetTextImp::kId, &XiBrActionSetTextImp::Make},
      {XiBrActionChangeFormatImp::kId, &XiBrActionChangeFormatImp::Make},
      {XiBrActionSetIconImp::kId, &XiBrActionSetIconImp::Make},
      {XiBrActionCloseAllWindowsImp::kId, &XiBrActionCloseAllWindowsImp::Make},
      {XiBrActionSetFrontWindowImp::kId, &XiBrActionSetFrontWindowImp::Make},
      {XiBrActionAllWindowsUpdateImp::kId, &XiBrActionAllWindowsUpdateImp::Make},
      {XiBrActionNativeWindowGetImp::kId, &XiBrActionNativeWindowGetImp::Make},
      {XiBrActionStatusBarSetImp::kStandingId, &XiBrActionStatusBarSetImp::MakeStanding},
      {XiBrActionStatusBarSetImp::kPassingId, &XiBrActionStatusBarSetImp::MakePassing},
      {XiBrActionStatusBarClearImp::kId, &XiBrActionStatusBarClearImp::Make},
      {XiBrActionProgressBarOpenImp::kId, &XiBrActionProgressBarOpenImp::Make},
      {XiBrActionProgressBarCloseImp::kId, &XiBrActionProgressBarCloseImp::Make},
      {XiBrActionProgressBarPositionSetImp::kId, &XiBrActionProgressBarPositionSetImp::Make},
      {XiBrActionProgressBarCancelledImp::kId, &XiBrActionProgressBarCancelledImp::Make},
      {XiBrActionProgressBarSetImp::kId, &XiBrActionProgressBarSetImp::Make},
      {XiBrActionWindowPixelSizeImp::kHeightId, &XiBrActionWindowPixelSizeImp::MakeHeight},
      {XiBrActionWindowPixelSizeImp::kWidthId, &XiBrActionWindowPixelSizeImp::MakeWidth},
      {XiBrActionControlMoveImp::kId, &XiBrActionControlMoveImp::Make},
      {XiBrActionControlRectangleGetImp::kId, &XiBrActionControlRectangleGetImp::Make},
      {XiBrActionFontSetImp::kId, &XiBrActionFontSetImp::Make},
      {XiBrActionWindowFrontByNameImp::kId, &XiBrActionWindowFrontByNameImp::Make},
      {XiBrActionWindowIconSetImp::kTitleBarId, &XiBrActionWindowIconSetImp::MakeTitleBar},
      {XiBrActionWindowIconSetImp::kId, &XiBrActionWindowIconSetImp::Make},
      {XiBrActionResourceAddImp::kId, &XiBrActionResourceAddImp::Make},
      {XiBrActionControlCreateImp::kId, &XiBrActionControlCreateImp::Make},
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
      {XiBrActionListSelectionIterateImp::kId, &XiBrActionListSelectionIterateImp::Make},
  };
  for (const auto& action : kActions)
    ReplaceActionMaker(action.id, action.maker);
  RegisterGraphActions();
  RegisterReportActions();
}
