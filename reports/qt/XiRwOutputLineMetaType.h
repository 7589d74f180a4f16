// Output lines as item data: a QVariant that holds an XiRwOutputLine holds a
// reference to the line, so a row of a Qt model keeps its line alive. The
// meta type answers to the name "XiRwOutputLine" once registered.
#pragma once

#include "reports/engine/XiRwOutputLine.h"

#include <QMetaType>
#include <QVariant>

Q_DECLARE_METATYPE(XiRwOutputLine)

//! Registers the meta type under its name; calls after the first do nothing.
void XiRwRegisterOutputLineMetaType();
//! A variant holding a reference to the line.
QVariant XiRwOutputLineToVariant(const XiRwOutputLine& line);
//! The line the variant holds; an empty handle when it holds anything else.
XiRwOutputLine XiRwOutputLineFromVariant(const QVariant& value);
