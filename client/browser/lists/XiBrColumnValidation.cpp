// The validation actions of a column (3139): run on a value that was just
// stored into a row, with the value before it in the column's value variable.
// The actions see the validated row as the list's current row; a row that is
// not the current one is lent to the current row group for the run and the
// group's own values come back afterwards.
#include "client/browser/lists/XiBrColumn.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrList.h"

bool XiBrAbstractColumnImp::ValidateValue(int32_t row, const XiValue& previous) {
  XiBrListImp* list = GetList();
  if (!validationActions_ || !list || !list->GetContext())
    return true;
  const XiBrListRow* record = list->RecordAtRow(row);
  const bool current = record == list->GetCurrentRecord();
  XiBrInterfaceImp* itf = list->GetBrInterface();
  if (!current && itf) {
    // The list holds the focus in another row: that edit is left first, and may refuse.
    const XiControl focus = itf->GetFocusControl();
    if (focus && focus->GetId() == list->GetId() && !itf->IsFocusChanging() && !itf->SetFocus(0))
      return false;
  }
  const XiDbRowGroup& currentRows = list->GetCurrentRowGroup();
  XiDbRowGroup kept;
  if (!current && currentRows && record && record->position) {
    // The current row's values and its saved ones both come back: an edit of it not stored yet stays one.
    kept = XiDbRowGroup(new XiDbRowGroupImp(*currentRows));
    kept->EnsureSavedRows();
    kept->CopyValuesFrom(*currentRows);
    kept->CopySavedValuesFrom(*currentRows);
    currentRows->CopyValuesFrom(*record->position);
    currentRows->SaveOriginalValues();
  }
  XiBrContextImp& context = *list->GetContext();
  if (hasValueVariable_ && valueVariable_.GetExpression())
    (void)valueVariable_.EvaluateInto(context, previous);
  const XiValue result = XiValue::InitFromBool(1);
  const XiResActionStatus status = validationActions_.ExecuteIfSet(context, result);
  if (kept) {
    currentRows->CopyValuesFrom(*kept);
    currentRows->CopySavedValuesFrom(*kept);
  }
  return status != XiResActionStatus::Abort && !(status == XiResActionStatus::Return && !result.AsBool());
}
