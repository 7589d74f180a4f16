// The installer plug-in Fenlathe: the two entry points that the setup program calls.
//
// The plug-in owns no window. It keeps the setup program's interface table and, for the database
// page (54) and pages 9 and 7 of the installation wizard, reads installation variables through
// the table and enables, disables, shows and hides the page's controls; on the database page it
// warns when the user goes on without a database file to copy or attach. It keeps no other state:
// every variable is read again at each message.
#pragma once

#include "installer/SetupInterface.h"

#define FENLATHE_EXPORT __attribute__((visibility("default")))

extern "C" {
//! Stores the interface table and returns 1; a null table is refused with 0 and leaves the
//! plug-in without a table, so that later messages change nothing.
FENLATHE_EXPORT int32_t WINAPI AdvancedEntry(const SetupFunction* table);

//! Handles one message of wizard page `page` shown in `dialog`; always returns 0.
FENLATHE_EXPORT int32_t WINAPI OnMessage(HWND dialog, uint32_t message, uint32_t wParam,
                                         uint32_t lParam, int32_t page);
}
