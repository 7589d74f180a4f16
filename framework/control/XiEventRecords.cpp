/*
 * Keeps two shared values as function-local statics, each built on first use.
 */
#include "framework/control/XiEventRecords.h"

XiString& XiStatusText() {
  static XiString text;
  return text;
}

XiMouseEvent::XiMouseEvent() {
  XiStatusText() = XiString();
}

XiFont& XiCellFont() {
  static XiFont font;
  return font;
}
