/*
 * Carries output lines in Qt variants: registers their meta type once and answers an empty handle
 * for a variant of another type.
 */
#include "reports/qt/XiRwOutputLineMetaType.h"

void XiRwRegisterOutputLineMetaType() { static const int id = qRegisterMetaType<XiRwOutputLine>(); (void)id; }

QVariant XiRwOutputLineToVariant(const XiRwOutputLine& line) { return QVariant::fromValue(line); }

XiRwOutputLine XiRwOutputLineFromVariant(const QVariant& value) {
  if (value.metaType() != QMetaType::fromType<XiRwOutputLine>())
    return XiRwOutputLine();
  return value.value<XiRwOutputLine>();
}
