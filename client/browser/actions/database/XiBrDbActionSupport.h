// The steps the database actions share: the wait cursor, taking the focus
// control's pending input before a record is used, reading the database a
// node names (looked up when the action is made), and moving an error into the
// script's last error (recorded, for the script to show later) or into the
// action error sink (shown at once).
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "database/model/XiDbDatabase.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiExprContextImp;
class XiResActionArgument;
struct XinWindow;

namespace brdbaction {

//! The error code of a refused run-time request.
inline constexpr int32_t kRequestRefusedCode = 106;

//! Shows the wait cursor.
void BeginWait();
//! The current window of the context chain takes its focus control's pending input into its row;
//! true without a window, false when the input is refused.
bool AcceptFocusInput(XiExprContextImp& context);
//! The native window of the running window's interface, else the main frame's (null without either).
XinWindow* RunningOrMainWindow(XiExprContextImp& context);
//! The name child of the reader looked up among the databases of the construction scope;
//! message 602 through the reader when none is found. An empty name finds nothing and, with
//! mayBeEmpty, is not reported.
XiDbDatabaseImp* ReadDatabase(XiResNodeReader& reader, XiExprContextImp* scope, bool mayBeEmpty);
//! The text the argument evaluates to; empty when it is absent or gives no value.
XiString EvaluateText(XiResActionArgument& argument, XiExprContextImp& context);
//! The code and text into the script's last error, when one is installed.
void Record(int32_t code, const XiString& message);
//! An error held by the object goes into the script's last error; nothing when it holds none.
void RecordHeld(const XiError& error);
//! An error held by the object goes into the action error sink, which shows it.
void ShowHeld(const XiError& error);

} // namespace brdbaction
