// The rules by which a list column decorates its cells, read from the
// column's resource: an icon item shows an icon or a bitmap in a cell whose
// value equals the item's value; an expression bitmap does so when its
// condition holds for the row; a font item gives its font and a colour item
// its text and back colours when their conditions hold. The column asks its
// items front to back, so their order in the resource is their priority.
//
// Conditional items (font and colour) hold each expression twice: the copy
// that is evaluated, bound in the list's context, and a copy for the
// dependency test, bound in the row's context, through which the column asks
// whether a change touches the item.
//
// Resource properties: 3027 icon id; 3452 bitmap; 3028 the value an icon item
// matches; 3022 a condition; 3048 a font; 3046 the text colour and 3208 the
// back colour of a colour item.
#pragma once

#include "core/XiExpr.h"
#include "core/XiImp.h"
#include "core/XiValue.h"
#include "framework/control/XiBitmap.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"
#include "xi/XiFont.h"

#include <cstdint>

class XiVariableList;

//! An icon or a bitmap shown in the cells whose value equals the item's value.
class XiBrCellIconImp : public XiImp {
  XI_ROOT_IDENTITY(XiBrCellIconImp)
public:
  explicit XiBrCellIconImp(XiResNodeReader& reader);
  //! Equal by the value comparison in which two nulls are equal and a null differs from any other value.
  bool Matches(const XiValue& value) const;
  int32_t GetIconId() const { return iconId_; }
  const XiBitmap& GetBitmap() const { return bitmap_; }
  const XiValue& GetValue() const { return value_; }

private:
  int32_t iconId_ = -1;
  XiBitmap bitmap_;
  XiValue value_;
};

//! An icon or a bitmap shown in the cells of the rows for which a condition holds.
class XiBrCellExpressionBitmapImp : public XiImp {
  XI_ROOT_IDENTITY(XiBrCellExpressionBitmapImp)
public:
  explicit XiBrCellExpressionBitmapImp(XiResNodeReader& reader);
  //! A condition that does not bind is dropped: the item then always holds.
  void Bind(XiExprContextImp& context);
  //! True without a condition, else the condition's value read as a Boolean.
  bool Test(XiExprContextImp& context);
  int32_t GetIconId() const { return iconId_; }
  const XiBitmap& GetBitmap() const { return bitmap_; }

private:
  int32_t iconId_ = -1;
  XiBitmap bitmap_;
  XiResActionArgument condition_;
};

//! What font and colour items share: a condition, held twice (evaluated, and for the dependency test).
class XiBrCellItemImp : public XiImp {
  XI_ROOT_IDENTITY(XiBrCellItemImp)
public:
  ~XiBrCellItemImp() override = default;
  //! 3022: the condition; false for another id.
  bool ReadProperty(XiResNodeReader& reader);
  virtual void SetErrorInfo(const XiError& sink, const XiResErrorReference& reference);
  //! True without a condition, else the condition's value read as a Boolean.
  bool Test(XiExprContextImp& context);
  //! The evaluated copies in the context, the test copies in the test context; one that does not bind is dropped.
  virtual void Bind(XiExprContextImp& context, XiExprContextImp& testContext);
  //! How the item depends on the change: 0 not, 1 through the current row, 2 wholly.
  virtual int32_t Classify(const XiVariableList& list, XiExprContextImp& context,
                           XiResVariableContextImp* scope) const;
  const XiExpr& GetConditionExpression() const { return condition_.GetSourceExpression(); }
  void SetConditionExpression(const XiExpr& expression);

protected:
  XiBrCellItemImp() = default;
  //! Binds the argument when it has an expression; one that does not bind loses it.
  static void BindOrDrop(XiResActionArgument& argument, XiExprContextImp& context);
  //! The test copy's dependency: 0 without an expression.
  static int32_t DependencyOf(const XiResActionArgument& argument, const XiVariableList& list,
                              XiExprContextImp& context, XiResVariableContextImp* scope);

  XiResActionArgument condition_;
  XiResActionArgument conditionForTest_;
};

//! A font for the cells of the rows for which the condition holds.
class XiBrCellFontImp : public XiBrCellItemImp {
  XI_CHAINED_IDENTITY(XiBrCellFontImp, XiBrCellItemImp)
public:
  explicit XiBrCellFontImp(XiResNodeReader& reader);
  //! A font item made at run time, without a condition.
  explicit XiBrCellFontImp(const XiFont& font);
  const XiFont& GetFont() const { return font_; }
  void SetFont(const XiFont& font) {
    font_ = font;
    fontMissing_ = 0;
  }
  //! The item's node gave no font: it keeps the default font.
  bool IsFontMissing() const { return fontMissing_ != 0; }

private:
  XiFont font_;
  uint8_t fontMissing_ = 1;
};

//! A text and a back colour, each an expression, for the cells of the rows for which the condition holds.
class XiBrCellColorImp : public XiBrCellItemImp {
  XI_CHAINED_IDENTITY(XiBrCellColorImp, XiBrCellItemImp)
public:
  explicit XiBrCellColorImp(XiResNodeReader& reader);
  //! A colour item made at run time: no condition, no colours.
  XiBrCellColorImp() = default;
  void SetErrorInfo(const XiError& sink, const XiResErrorReference& reference) override;
  void Bind(XiExprContextImp& context, XiExprContextImp& testContext) override;
  int32_t Classify(const XiVariableList& list, XiExprContextImp& context,
                   XiResVariableContextImp* scope) const override;
  bool HasForeground() const { return bool(foreground_.GetSourceExpression()); }
  bool HasBackground() const { return bool(background_.GetSourceExpression()); }
  //! The colour values, the expressions' values read as integers.
  int32_t EvaluateForeground(XiExprContextImp& context);
  int32_t EvaluateBackground(XiExprContextImp& context);
  const XiExpr& GetForegroundExpression() const { return foreground_.GetSourceExpression(); }
  const XiExpr& GetBackgroundExpression() const { return background_.GetSourceExpression(); }
  void SetForegroundExpression(const XiExpr& expression);
  void SetBackgroundExpression(const XiExpr& expression);

private:
  XiResActionArgument foreground_;
  XiResActionArgument background_;
  XiResActionArgument foregroundForTest_;
  XiResActionArgument backgroundForTest_;
};
