// The XI error table: the texts of the numbered errors that the portable
// interface layer and the native layer raise through XinError. A code without
// a row reads "XIN Error %d" (the native layer's lookup formats it). The table
// is installed as the native layer's text table when the program starts.
#pragma once

#include "host/native/XinApp.h"

#include <cstdint>

//! The table, ending with the marker row (code 0, "Unknown Error").
const XinErrorText* xi_error_table();
//! Rows before the end marker.
int32_t xi_error_table_rows();
//! Raises a code through XinError with line 0; severity 1 is fatal, 0 not.
void xi_raise(int32_t code, int32_t severity);
