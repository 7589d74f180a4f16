// The wait-cursor hook of the project reader: while a hook is set, opening a
// project file calls it first, so that the program can show that it is busy
// (the browser application sets the native layer's wait cursor here).
#pragma once

using XinWaitCursorHook = void (*)();

//! Stores the hook; null removes it.
void XinSetWaitCursorHook(XinWaitCursorHook hook);
XinWaitCursorHook XinGetWaitCursorHook();
//! Calls the hook when one is set.
void XiResRunWaitCursorHook();
