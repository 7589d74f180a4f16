// Report lines as item data: a QVariant that holds an XiRwReportLine holds a
// reference to the line, so an item of the layout tree keeps its line alive.
// The meta type answers to the name "XiRwReportLine" once registered.
#pragma once

#include "reports/engine/XiRwReportLine.h"

#include <QMetaType>
#include <QVariant>

Q_DECLARE_METATYPE(XiRwReportLine)

//! Registers the meta type under its name; calls after the first do nothing.
void XiRwRegisterReportLineMetaType();
//! A variant holding a reference to the line.
QVariant XiRwReportLineToVariant(const XiRwReportLine& line);
//! The line the variant holds; an empty handle when it holds anything else.
XiRwReportLine XiRwReportLineFromVariant(const QVariant& value);
