// The request through which code turns an expression held as text (a filter
// typed by a user, an expression stored in a report or a setting) into an
// expression tree. The text is read through a string stream, so the whole
// text form applies: comments, #define symbols and the other directives, the
// tokens and the expression grammar of the character stream.
//
//   XiResTextParser request(context->GetErrorSink(), text, context);
//   XiExpr bound = request.ParseExpression(false, XiString(), 0);
//   XiExpr unbound = request.ParseExpressionUnbound();
//
// Both results are empty when the text holds no valid expression; the
// messages have gone to the error sink then. Callers test the sink after the
// call rather than the result alone: a name that cannot be resolved is
// reported by the binding and may still leave an expression.
#pragma once

#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiString.h"

#include <cstdint>

class XiResTextParser {
public:
  //! Shares the sink, the text and the context.
  XiResTextParser(const XiError& errorSink, const XiString& text, const XiExprContext& context);

  //! Parses the text. Without a leading name the expression is bound in the
  //! context (its names resolved, then checked) and the bound expression is
  //! the result; with one the text may begin with an operator ("> 5"), the
  //! name standing in as its left operand, and the expression is returned
  //! unbound. The first argument has no effect; the parser flag is the lookup
  //! flag of the name resolver (XiResExprParserImp) made over the context when
  //! it is a variable scope; any other context binds with the resolver that
  //! the action arguments make for it, and without a context the expression
  //! is returned unbound.
  XiExpr ParseExpression(bool unused, const XiString& leadingName, int32_t parserFlag);
  //! Parses the text and returns the expression without binding it.
  XiExpr ParseExpressionUnbound();

  const XiString& GetText() const { return text_; }
  const XiExprContext& GetContext() const { return context_; }
  const XiError& GetErrorSink() const { return errorSink_; }

private:
  //! Reads the expression from a new string stream over the text.
  XiExpr Read(const XiString& leadingName);

  XiString text_;         //!< the text to parse
  XiExprContext context_; //!< where names are resolved; usually a variable scope
  XiError errorSink_;     //!< receives every message of reading and binding
};
