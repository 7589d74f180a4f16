#include "script/XiResTextParser.h"

#include "core/XiResVariableContext.h"
#include "resources/text/XiResFileStream.h"
#include "script/actions/XiResActionArgument.h"
#include "script/XiResExprParser.h"

XiResTextParser::XiResTextParser(const XiError& errorSink, const XiString& text, const XiExprContext& context)
    : text_(text), context_(context), errorSink_(errorSink) {}

XiExpr XiResTextParser::ParseExpression(bool unused, const XiString& leadingName, int32_t parserFlag) {
  const XiExpr expression = Read(leadingName);
  // A condition written after a leading name is bound by its caller; without
  // a context there is nothing to bind in.
  if (!expression || !leadingName.IsEmpty() || !context_)
    return expression;
  const XiResVariableContext scope = XiResVariableContext::Cast(context_);
  const XiResNameResolver resolver =
      scope ? XiResNameResolver(new XiResExprParserImp(scope, static_cast<uint8_t>(parserFlag))) : XiResNameResolver();
  XiResActionArgument argument;
  argument.SetExpression(expression);
  argument.SetErrorSink(errorSink_);
  argument.SetSourceReference(XiResErrorReference());
  // A failed binding has been reported to the sink, which callers test; the
  // argument's expression is what binding made of it either way.
  (void)argument.Bind(*context_, resolver);
  return argument.GetExpression();
}

XiExpr XiResTextParser::ParseExpressionUnbound() { return Read(XiString()); }

XiExpr XiResTextParser::Read(const XiString& leadingName) {
  const XiResStringStream stream(new XiResStringStreamImp(text_, errorSink_));
  // An empty text gives no first token; the parser reports the missing operand.
  (void)stream->GetToken();
  return stream->ParseExpression(XiResVariableContext::Cast(context_), leadingName, true);
}
