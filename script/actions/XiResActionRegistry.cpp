#include "script/actions/XiResActionRegistry.h"

#include "core/XiArray.h"
#include "core/XiStartup.h"
#include "core/XiString.h"

XI_DEFINE_IDENTITY(ActionMakeInfoImp)

namespace {

XiTypedArray<ActionMakeInfo>& Registry() {
  static XiTypedArray<ActionMakeInfo> registry(10);
  return registry;
}

//! The record for the id; empty when the search does not meet it.
ActionMakeInfo FindRecord(int32_t id) {
  const XiTypedArray<ActionMakeInfo>& registry = Registry();
  int32_t low = 0;
  int32_t high = registry.Count() - 1;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    const ActionMakeInfo& record = *registry.SlotAt(middle);
    if (record->GetId() == id)
      return record;
    if (record->GetId() < id)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return ActionMakeInfo();
}

//! Runs after every layer has registered its actions (the last stage), so
//! that a registration out of order is named before any script is read.
void CheckOrderAtStartUp() {
  // A plain error object passes what it is told on to the global error sink.
  (void)CheckActionMakerOrder(XiError(new XiErrorImp()));
}

XI_STARTUP_INITIALISER(XiStartupStage::Testing, CheckOrderAtStartUp);

} // namespace

void RegisterActionMaker(int32_t id, XiResActionMaker maker) {
  if (!maker)
    return;
  Registry().Append(ActionMakeInfo(new ActionMakeInfoImp(id, maker)));
}

void ReplaceActionMaker(int32_t id, XiResActionMaker maker) {
  if (!maker)
    return;
  XiTypedArray<ActionMakeInfo>& registry = Registry();
  const ActionMakeInfo record(new ActionMakeInfoImp(id, maker));
  for (int32_t index = 0; index < registry.Count(); ++index) {
    const int32_t at = (*registry.SlotAt(index))->GetId();
    if (at == id) {
      *registry.SlotAt(index) = record;
      return;
    }
    if (at > id) {
      registry.InsertAt(record, index);
      return;
    }
  }
  registry.Append(record);
}

XiResAction FindActionMaker(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const ActionMakeInfo record = FindRecord(reader.GetPropertyId());
  if (!record)
    return XiResAction();
  // The maker may move the reader on; the node it was called for stays alive meanwhile.
  const XiResNode node = reader.GetCurrent();
  return record->GetMaker()(reader, scope);
}

void ClearActionMakers() { Registry().RemoveAll(); }

int32_t ActionMakerCount() { return Registry().Count(); }

ActionMakeInfo ActionMakerAt(int32_t index) {
  if (index < 0 || index >= Registry().Count())
    return ActionMakeInfo();
  return *Registry().SlotAt(index);
}

bool CheckActionMakerOrder(const XiError& sink) {
  const XiTypedArray<ActionMakeInfo>& registry = Registry();
  bool ascending = true;
  for (int32_t index = 1; index < registry.Count(); ++index) {
    const int32_t previous = (*registry.SlotAt(index - 1))->GetId();
    const int32_t id = (*registry.SlotAt(index))->GetId();
    if (id > previous)
      continue;
    ascending = false;
    if (!sink)
      continue;
    XiString message;
    message.Format("Action id %d is registered after id %d: the registry must ascend, or "
                   "scripts cannot find the action",
                   id, previous);
    (void)sink->Report(kScriptReadErrorCode, message); // every offending id is named
  }
  return ascending;
}

bool CreateActionFromReader(XiResAction& slot, XiResNodeReader& reader,
                            const XiResVariableContext& scope) {
  const XiResAction action = FindActionMaker(reader, scope);
  if (!action)
    return false;
  XiResAction::AddAction(slot, action, true);
  return true;
}
