// The registration of the browser's action classes: each under its action
// ids, in place of a script-layer class of the same id, with the browser group
// as the group factory; the business graphs' actions among them.
#pragma once

//! Registers the browser's actions; calling it again changes nothing.
void RegisterBrowserActions();
