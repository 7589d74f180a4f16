// The tokens of a report column's text: literal pieces and "{expression,
// format}" pieces, in text order. A token list's text is its tokens' texts
// joined. Freezing a list, before its line goes to the output, replaces what
// depends on the current row by constants, so that an output line keeps the
// record it was made for after the query moves on; neighbouring literal
// pieces are joined on the way.
//
// An expression token turns its value into text by type: texts and dates as
// they stand (through the format's mask when there is one), numbers through a
// numeric picture or as an amount in words ("textnum"), Booleans as "True" or
// "False", a domain's values through the domain's own validation when no
// format is given (bound in the report's context, so that a mask given by an
// expression sees the report's names). A null value prints as the empty text
// under every format.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiValueType.h"
#include "database/model/XiDbValidateDef.h"
#include "reports/engine/XiRwExpr.h"

#include <cstdint>

class XiRwReportImp;

class XiRwTokenImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwTokenImp)
public:
  explicit XiRwTokenImp(uint16_t start) : start_(start) {}
  ~XiRwTokenImp() override = default;

  //! What the token prints for the current record.
  virtual XiString GetText() const = 0;
  //! The token with what depends on the current row replaced by constants.
  virtual XiHandle<XiRwTokenImp>& Freeze(XiHandle<XiRwTokenImp>& out) const = 0;
  virtual bool IsLiteral() const = 0;
  //! The expression of an expression token; empty for a literal.
  virtual XiRwExpr GetExpression() const { return XiRwExpr(); }
  //! The token's start position in the column text (just after the brace of
  //! an expression piece).
  uint16_t GetStart() const { return start_; }

private:
  uint16_t start_;
};

using XiRwToken = XiHandle<XiRwTokenImp>;

//! Literal text of a column.
class XiRwTokenStringImp : public XiRwTokenImp {
  XI_CHAINED_IDENTITY(XiRwTokenStringImp, XiRwTokenImp)
public:
  XiRwTokenStringImp(const XiString& text, uint16_t start) : XiRwTokenImp(start), text_(text) {}
  XiString GetText() const override { return text_; }
  XiRwToken& Freeze(XiRwToken& out) const override;
  bool IsLiteral() const override { return true; }

private:
  XiString text_;
};

//! An expression of a column with its format.
class XiRwTokenExprImp : public XiRwTokenImp {
  XI_CHAINED_IDENTITY(XiRwTokenExprImp, XiRwTokenImp)
public:
  //! The expression is shared, not copied. A format that is neither empty nor
  //! "textnum" chooses its mask definition here: "Picture(mask)" a numeric
  //! picture, "Template(mask)" an entry template, both for the expression's
  //! own type; a bare mask a template for texts and dates, a picture for
  //! numbers, nothing for other types. A "Picture" or "Template" format
  //! without "(" has no mask and formats nothing. The report, which may be
  //! absent, is not counted: it outlives its columns' tokens.
  XiRwTokenExprImp(const XiRwExpr& expression, const XiString& format, uint16_t start, XiRwReportImp* report);
  ~XiRwTokenExprImp() override = default;

  //! The expression's current value as text under the format.
  XiString GetText() const override;
  //! A literal of the text when the frozen expression is constant, else a new
  //! expression token over the frozen expression.
  XiRwToken& Freeze(XiRwToken& out) const override;
  bool IsLiteral() const override { return false; }
  XiRwExpr GetExpression() const override { return expression_; }

  const XiString& GetPicture() const { return format_; }
  //! The mask definition the format chose; empty when it needs none.
  const XiDbValidateDef& GetDefinition() const { return definition_; }
  //! The type of value the definition was chosen for (Open without one).
  XiTypeCode GetDefinitionType() const { return definitionType_; }

  //! The amount read from the text, in words with its cents ("One Dollar and
  //! 00 Cents"); the empty text below 0, above 9999999.99 or for no number.
  static XiString AmountInWords(const XiString& number);

private:
  void ChooseDefinition();
  //! The scope a domain's validation is bound in: the report's (its run's
  //! while it runs), a new empty one without a report.
  XiResVariableContext EvaluationContext() const;
  XiString NumberText(const XiValue& value) const;

  XiRwExpr expression_;
  XiString format_;
  XiDbValidateDef definition_;
  XiRwReportImp* report_;
  XiTypeCode definitionType_ = XiTypeCode::Open;
};

class XiRwTokenListImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwTokenListImp)
public:
  void Append(const XiRwToken& token) { tokens_.Append(token); }
  int32_t Count() const { return tokens_.Count(); }
  const XiRwToken& At(int32_t index) const { return *tokens_.SlotAt(index); }
  void RemoveAll() { tokens_.RemoveAll(); }
  //! The tokens' texts joined ("" for an empty list).
  XiString GetText() const;
  //! A new list of the frozen tokens, neighbouring literals joined into one.
  XiHandle<XiRwTokenListImp>& Freeze(XiHandle<XiRwTokenListImp>& out) const;

private:
  XiTypedArray<XiRwToken> tokens_{10};
};

using XiRwTokenList = XiHandle<XiRwTokenListImp>;
