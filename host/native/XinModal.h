// What the framework's application object asks of the host about modal loops
// and the end of the session.
#pragma once

//! True while a modal window loop or a modal dialog runs.
bool XinModalActive();
//! Clears the host's refusal to let the session end (the quit query's mark).
void XinEndSessionAllow();
