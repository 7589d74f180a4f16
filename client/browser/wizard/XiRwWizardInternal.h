// What the report wizard's units share: catalogue texts and the error dialog
// through which the wizard and its view tree tell the user what went wrong.
#pragma once

#include "client/browser/XiBrErrorDialog.h"
#include "core/XiError.h"
#include "core/XiString.h"
#include "core/XiStringTableList.h"

#include <cstdint>

namespace xirwwizard {

//! Shows the text in a new error dialog with the code.
inline void ReportInDialog(int32_t code, const XiString& text) {
  const XiError box(new XiBrErrorDialogImp());
  (void)box->Report(code, text);
}

//! The catalogue text of the id, else the fallback.
inline XiString Message(int32_t id, const char* fallback) {
  XiString text;
  return GetStringDefault(text, id, fallback);
}

//! The catalogue text of the id with the name for its %s, else the fallback's.
inline XiString MessageWithName(int32_t id, const char* fallback, const XiString& name) {
  XiString text;
  return GetStringDefault(text, id, fallback, name.GetText());
}

} // namespace xirwwizard
