/*
 * These are the defaults for a stream with no optional abilities: they answer empty or false or do
 * nothing, so a derived stream must supply ReadNode and overrides only what its source supports.
 */
#include "resources/nodes/XiResStream.h"

#include "resources/nodes/XiResOrigin.h"

XI_DEFINE_IDENTITY(XiResStreamImp)

bool XiResStreamImp::IsSourceText() const { return false; }

XiString XiResStreamImp::GetSourceName() const { return XiString(); }

void XiResStreamImp::SetLenient(bool) {}

XiExpr XiResStreamImp::ReadExpression(const XiResVariableContext&, const XiResBaseProperty&) {
  return XiExpr();
}

// Not an empty handle, so a caller testing the reference, as ReportRepeated does, goes on to
// Describe.
XiResErrorReference XiResStreamImp::MakeReference() {
  return XiResErrorReference(new XiResErrorReferenceImp());
}

XiResOffset XiResStreamImp::MakeOrigin() { return XiResOffset(); }

bool XiResStreamImp::SeekOrigin(const XiResOffset&) { return false; }

void XiResStreamImp::Finish() {}

void XiResStreamImp::AssignPosition(const XiResNode&) {}

bool XiResStreamImp::GetContentVersion(uint64_t&) const { return false; }
