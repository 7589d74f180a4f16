// The tokens of a report column's text: literal pieces and "{expression,
// picture}" pieces, in text order. A token list's text is its tokens' texts
// joined; a snapshot keeps the texts the tokens give now, so that an output
// line keeps the record it was made for after the query moves on.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "reports/engine/XiRwExpr.h"

#include <cstdint>

class XiRwTokenImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwTokenImp)
public:
  explicit XiRwTokenImp(uint16_t start) : start_(start) {}
  ~XiRwTokenImp() override = default;

  virtual bool IsLiteral() const = 0;
  //! What the token prints for the current record.
  virtual XiString GetText() const = 0;
  //! The expression of an expression token; empty for a literal.
  virtual XiRwExpr GetExpression() const { return XiRwExpr(); }
  //! The token's start position in the column text.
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
  bool IsLiteral() const override { return true; }
  XiString GetText() const override { return text_; }

private:
  XiString text_;
};

//! An expression of a column with its picture.
class XiRwTokenExprImp : public XiRwTokenImp {
  XI_CHAINED_IDENTITY(XiRwTokenExprImp, XiRwTokenImp)
public:
  XiRwTokenExprImp(const XiRwExpr& expression, const XiString& picture, uint16_t start,
                   const XiResVariableContext& context)
      : XiRwTokenImp(start), expression_(expression), picture_(picture), context_(context) {}
  bool IsLiteral() const override { return false; }
  //! The expression's current value under the picture.
  XiString GetText() const override;
  XiRwExpr GetExpression() const override { return expression_; }
  const XiString& GetPicture() const { return picture_; }
  const XiResVariableContext& GetContext() const { return context_; }

private:
  XiRwExpr expression_;
  XiString picture_;
  XiResVariableContext context_;
};

class XiRwTokenListImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwTokenListImp)
public:
  void Append(const XiRwToken& token) { tokens_.Append(token); }
  int32_t Count() const { return tokens_.Count(); }
  const XiRwToken& At(int32_t index) const { return *tokens_.SlotAt(index); }
  void RemoveAll() { tokens_.RemoveAll(); }
  //! The tokens' texts joined.
  XiString GetText() const;
  //! A new list of literal tokens holding the texts the tokens give now.
  XiHandle<XiRwTokenListImp> Snapshot() const;

private:
  XiTypedArray<XiRwToken> tokens_{10};
};

using XiRwTokenList = XiHandle<XiRwTokenListImp>;
