/*
 * Hands out the native error texts, counts rows before code 0, and raises codes.
 */
#include "xi/XiErrors.h"

const XinErrorText* xi_error_table() {
  return kXinErrorTexts;
}

int32_t xi_error_table_rows() {
  int32_t rows = 0;
  while (kXinErrorTexts[rows].code != 0)
    ++rows;
  return rows;
}

void xi_raise(int32_t code, int32_t severity) {
  XinError(code, severity, 0);
}
