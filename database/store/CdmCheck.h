// The store's file check: walks the definition file, the index file and the
// data file of the current store, verifies their structure and writes the first
// problem found to the store's report file B".err".
//
// A report is the problem's text, " Block Number " and a block or page number,
// then two line ends. The layer has at most one open report file: it is
// created (truncated) at a report while none is open and then receives every
// later report, of this check or a later one, until a store is closed or a
// store open fails. A check that finds nothing writes no file.
#pragma once

namespace cdm {

class Store;

//! Checks store; true when every check passes, false at the first problem
//! (reported) or when the report file cannot be created.
bool CheckStore(Store& store);

//! Closes the open report file, if any (a store closed or a store open failed).
void CloseCheckReport();

//! Checks the current store: 1 when every check passes, else 0.
int cdm_check_store();

} // namespace cdm
