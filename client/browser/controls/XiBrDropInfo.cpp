#include "client/browser/controls/XiBrDropInfo.h"

#include "framework/resdef/XiResProperties.h"

XI_DEFINE_IDENTITY(XiBrDropInfoImp)

XiBrDropInfoImp::XiBrDropInfoImp(XiResNodeReader& reader, const XiResVariableContext&) { SkipResElement(reader); }

void XiBrDropInfoImp::Bind(XiExprContextImp&) {}

bool XiBrDropInfoImp::DragOver(XiDragEvent&, XiExprContextImp&) { return false; }

void XiBrDropInfoImp::Drop(XiDragEvent&, XiExprContextImp&) {}
