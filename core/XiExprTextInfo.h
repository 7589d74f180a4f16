// The text style carried through an expression tree while it is written as
// text, and the formatting of literal values in that style.
//
// Every node's text passes through GetExpressionText, so a subclass (the
// database layer's SQL text info, which knows its database's quote character
// and date notation) can intercept any node or value. Styles: 0 Script, 1 Sql,
// 2 DatabaseSql, 3 Description, 4 Postfix (XiExprStyle).
#pragma once

#include "core/XiExpr.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "core/XiValue.h"

#include <cstdint>

class XiExprTextInfoImp : public XiImp {
  XI_ROOT_IDENTITY(XiExprTextInfoImp)
public:
  XiExprTextInfoImp(XiExprStyle style, bool quoteNames);
  ~XiExprTextInfoImp() override = default;

  //! 3: the text of a literal value in this style; an empty handle prints as a null.
  virtual XiString GetValueText(const XiValue& value);
  //! 4: the node's BuildText with this text info: the one point every node's text passes.
  virtual XiString GetExpressionText(XiExprImp& expression);
  //! 5: the character that quotes names: '"' here.
  virtual char GetQuoteChar() const;

  //! The escaping of string literal texts: control bytes as backslash letters
  //! (\a \b \t \n \v \f \r), '"' and '\' escaped, other bytes below 32 and 127
  //! as a backslash and three octal digits; bytes 128 to 255 unchanged.
  static XiString EscapeText(const XiString& text);
  //! The name between quote characters; a quote character inside it is
  //! doubled, so a name can never end its identifier early in SQL text.
  static XiString QuoteName(char quote, const XiString& name);

  XiExprStyle GetStyle() const { return style_; }
  bool GetQuoteNames() const { return quoteNames_ != 0; }

private:
  XiString TextOfString(const XiValue& value) const;
  XiString TextOfBoolean(const XiValue& value) const;
  XiString TextOfDate(const XiValue& value) const;

  XiExprStyle style_;   //!< one of the five styles; others print no operator texts
  uint8_t quoteNames_;  //!< dotted names are quoted in the DatabaseSql style
};

using XiExprTextInfo = XiHandle<XiExprTextInfoImp>;
