#include "script/actions/XiResActionBuiltins.h"

#include "script/actions/XiResActionConvert.h"
#include "script/actions/XiResActionDate.h"
#include "script/actions/XiResActionFindFile.h"
#include "script/actions/XiResActionString.h"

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

void RegisterBuiltinFunctionActions(int32_t first, int32_t last) {
  for (const int32_t id : kBuiltinFunctionActionIds) {
    if (id >= first && id <= last)
      RegisterBuiltinFunctionAction(id);
  }
}
