#include "client/link/XiLinkStream.h"

namespace {

constexpr int32_t kBadInputCode = 101;

} // namespace

XiLinkStreamImp::XiLinkStreamImp(const QByteArray& payload, const XiError& sink, const char* tooManyItems,
                                 const char* callWithoutRecord)
    : XiResStreamImp(sink), payload_(payload), tooManyItems_(tooManyItems),
      callWithoutRecord_(callWithoutRecord), reference_(new XiResErrorReferenceImp()) {}

bool XiLinkStreamImp::IsSourceText() const { return false; }

XiResErrorReference XiLinkStreamImp::MakeReference() { return reference_; }

bool XiLinkStreamImp::ReadNode(const XiResBaseProperty&, const XiResVariableContext&, XiResNode& node) {
  return ReadItem(node);
}

bool XiLinkStreamImp::ReadChildren(const XiResNode& node) {
  for (;;) {
    XiResNode child;
    if (!ReadItem(child))
      return !failed_;
    (void)node->AddChild(child, true); // a node just read is nobody's child yet
    if (child->GetKind() == XiResKind::Composite && !ReadChildren(child))
      return false;
  }
}

XiExpr XiLinkStreamImp::ReadExpression(const XiResVariableContext&, const XiResBaseProperty&) {
  XiExpr expression;
  if (!ReadTokenTree(expression))
    expression.Clear();
  return expression;
}

bool XiLinkStreamImp::ReadInlineCall(XiExpr& expression) {
  XiResNode node;
  if (!ReadItem(node))
    return failed_ ? false : Fail(callWithoutRecord_);
  if (node->GetKind() == XiResKind::Composite && !ReadChildren(node))
    return false;
  expression = XiExprFactory::MakeCallByName(XiString(), node, true);
  return true;
}

bool XiLinkStreamImp::EnterLevel() {
  if (depth_ >= kMaxDepth)
    return Fail("nesting deeper than a message may go");
  ++depth_;
  return true;
}

void XiLinkStreamImp::LeaveLevel() {
  if (depth_ > 0)
    --depth_;
}

bool XiLinkStreamImp::CountItem() {
  if (++items_ > kMaxItems)
    return Fail(tooManyItems_);
  return true;
}

bool XiLinkStreamImp::Fail(const char* what) {
  if (failed_)
    return false;
  failed_ = true;
  XiString message;
  message.Format("The server sent an invalid message: %s.", what);
  if (GetErrorSink())
    (void)GetErrorSink()->Report(kBadInputCode, message); // reading has ended either way
  return false;
}
