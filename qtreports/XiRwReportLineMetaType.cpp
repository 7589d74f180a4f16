/*
 * Registers the line type on the way into a variant and checks the exact type on the way out, so
 * no conversion is tried.
 */
#include "qtreports/XiRwReportLineMetaType.h"

void XiRwRegisterReportLineMetaType() {
  static const int id = qRegisterMetaType<XiRwReportLine>("XiRwReportLine");
  (void)id;
}

QVariant XiRwReportLineToVariant(const XiRwReportLine& line) {
  XiRwRegisterReportLineMetaType();
  return QVariant::fromValue(line);
}

XiRwReportLine XiRwReportLineFromVariant(const QVariant& value) {
  if (value.metaType() != QMetaType::fromType<XiRwReportLine>())
    return XiRwReportLine();
  return value.value<XiRwReportLine>();
}
