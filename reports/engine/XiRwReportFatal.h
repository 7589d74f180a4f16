// The report writer's fatal-error routine: a state that no maker produces (an
// operator, aggregate or token code outside the tables) ends the process with
// a message in the fatal-error dialog.
//
// Tests install a handler of their own; a handler that returns lets the caller
// go on with a safe result (an empty or null value), so every caller is
// written to survive the call.
#pragma once

#include "core/XiString.h"

using XiRwFatalHandler = void (*)(const XiString& text);

//! Hands the text to the installed handler; the default shows it in the
//! fatal-error dialog and ends the process.
void XiRwReportFatalError(const XiString& text);
//! Installs a handler (null restores the default) and returns the old one.
XiRwFatalHandler SetReportFatalHandler(XiRwFatalHandler handler);
