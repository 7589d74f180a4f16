// The XI error table and the raising of the portable interface layer's
// numbered errors. The native layer holds the table of texts (the same one for
// both layers) and looks codes up in it; a code without a row reads
// "XIN Error %d".
#pragma once

#include "host/native/XinApp.h"

#include <cstdint>

//! The table, ending with the marker row (code 0, "Unknown Error").
const XinErrorText* xi_error_table();
//! Rows before the end marker.
int32_t xi_error_table_rows();
//! Raises a code through XinError with line 0; severity 1 is fatal, 0 not.
void xi_raise(int32_t code, int32_t severity);
