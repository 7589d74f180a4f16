// The end of the process asked by a signal: SIGTERM (a desktop logout, a kill)
// and SIGHUP (the terminal or the session gone). A handler may do almost
// nothing safely, so it only writes the signal's number into a socket pair;
// the main thread reads it through a socket notifier and ends the application
// from its event loop, where ending is safe.
#pragma once

#include <functional>

//! Installs the handlers of SIGTERM and SIGHUP: each such signal calls `end` on the main thread
//! (a QApplication must exist). A later call replaces `end`; false when the pipe or a handler
//! cannot be made (the signals then keep their default action).
bool XinTerminationSignalsInstall(std::function<void()> end);
