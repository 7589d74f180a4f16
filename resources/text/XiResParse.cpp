#include "resources/text/XiResParse.h"

#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResOrigin.h"

XI_DEFINE_IDENTITY(XiResParseImp)

XiResParseImp::XiResParseImp(const XiResCharStream& charStream, const XiError& sink,
                             bool keepOrigins)
    : XiResStreamImp(sink), charStream_(charStream), keepOrigins_(keepOrigins ? 1 : 0) {}

bool XiResParseImp::IsSourceText() const { return true; }

XiString XiResParseImp::GetSourceName() const {
  return charStream_ ? charStream_->GetSourceName() : XiString();
}

void XiResParseImp::SetLenient(bool flag) { lenient_ = flag ? 1 : 0; }

bool XiResParseImp::ReadNode(const XiResBaseProperty& parentDefinition,
                             const XiResVariableContext& context, XiResNode& node) {
  node = charStream_ ? charStream_->ReadResource(parentDefinition, context, keepOrigins_ != 0)
                     : XiResNode();
  if (node && node->GetOrigin())
    node->GetOrigin()->SetStream(XiResStream(this));
  return lenient_ != 0 || node.IsSet();
}

XiExpr XiResParseImp::ReadExpression(const XiResVariableContext& context,
                                     const XiResBaseProperty&) {
  if (!charStream_ || !charStream_->GetToken())
    return XiExpr();
  // The parser takes a leading name, not a definition: an expression read on
  // its own has no name standing in for a missing left operand.
  return charStream_->ParseExpression(context, XiString(), true);
}

XiResOffset XiResParseImp::MakeOrigin() {
  return charStream_ ? charStream_->GetPosition() : XiResOffset();
}

bool XiResParseImp::SeekOrigin(const XiResOffset& origin) {
  if (charStream_)
    (void)charStream_->SetPosition(origin); // the parse state answers true either way
  return true;
}

void XiResParseImp::Finish() { parseFlag_ = 0; }
