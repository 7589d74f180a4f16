/*
 * Connects built-in function ids to their action makers. A range request walks the list of known
 * ids and passes those inside the range to the single-id function, which offers the id to the
 * action classes in turn.
 */
#include "script/XiResActionBuiltins.h"

#include "script/XiResActionConvert.h"
#include "script/XiResActionDate.h"
#include "script/XiResActionFindFile.h"
#include "script/XiResActionString.h"

void RegisterBuiltinFunctionAction(int32_t id) {
  // Each class registers only its own ids.
  XiResActionSubstringImp::Register(id);
  XiResActionStringLengthImp::Register(id);
  XiResActionPowerImp::Register(id);
  XiResActionLogImp::Register(id);
  XiResActionCharacterToNumberImp::Register(id);
  XiResActionNumberToCharacterImp::Register(id);
  XiResActionFindFilePathImp::Register(id);
  XiResActionCurrentDateImp::Register(id);
  XiResActionRandomImp::Register(id);
  XiResActionDateInfoImp::Register(id);
  XiResActionConvertToTypeImp::Register(id);
}

// Both ends of the range count, and a range with first above last registers nothing.
void RegisterBuiltinFunctionActions(int32_t first, int32_t last) {
  for (const int32_t id : kBuiltinFunctionActionIds) {
    if (id >= first && id <= last)
      RegisterBuiltinFunctionAction(id);
  }
}
