// The reports of the COM classes and calls, internal to script/com/: a
// catalogue message with up to three text arguments, reported through the
// action error sink with the code of run-time script errors (106). Such
// failures never stop a script.
#pragma once

#include "core/XiString.h"
#include "core/XiStringTableList.h"
#include "script/actions/XiResAction.h"

#include <cstdint>

inline void ReportCOMFailure(int32_t number, const XiString& first, const XiString& second = XiString(),
                             const XiString& third = XiString()) {
  XiString message;
  GetString(message, number, first.GetText(), second.GetText(), third.GetText());
  ReportActionError(kScriptRunErrorCode, message);
}
