// The change rules of run-time menus: small objects that re-apply one piece
// of a menu item's state that depends on data, whenever their owner
// refreshes. A menu keeps the rules its items declare (a text, a second
// text, a check mark or a disabled state given by an expression that is not
// constant) and its no-record rules; a window's menu bar applies them to the
// window, a pop-up menu to its own menu object just before it is shown.
//
//   XiBrChangeImp               the rule operations (base)
//     XiBrMenuTextExprImp       tag, text expression, which text (0 the text, else the second)
//     XiBrMenuCheckExprImp      tag, condition: the check mark
//     XiBrMenuDisableExprImp    tag, condition: true greys the item
//     XiBrMenuChangeNoRecordImp tag, table name: enabled while the table holds a record
//
// A rule's expression is bound by its owner once the owner's context exists;
// an expression that fails to bind is dropped, and the rule then does
// nothing. Copies must be bound again. Main thread only.
//
// One name for each rule operation that is known by two: applying a rule to
// its target is ApplyToWindow (also called Update), to a menu object
// ApplyToMenu (UpdateMenu), a notice that the rule ignores is Notify
// (Ignore), the view a rule watches is given by SetView (SetSource).
#pragma once

#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiMenuImp;
class XiWindowImp;
class XiDbViewImp;
class XiBrChangeImp;
using XiBrChange = XiHandle<XiBrChangeImp>;

//! The menu object of a window as the rules find it: a browser window's own
//! menu set (null when it has none), the application's main menu for the main
//! window, else none (null).
XiMenuImp* XiBrFindWindowMenu(const XiWindowImp* window);

class XiBrChangeImp : public XiImp {
  XI_ROOT_IDENTITY(XiBrChangeImp)
public:
  ~XiBrChangeImp() override = default;

  //! Applies the rule to the items of a menu object; nothing in the base.
  virtual void ApplyToMenu(XiMenuImp& menu, XiExprContextImp& context) {}
  //! Applies the rule to the window's menu bar.
  virtual void ApplyToWindow(XiWindowImp& window, XiExprContextImp& context) = 0;
  //! A new, unbound copy.
  virtual XiBrChange Clone() const = 0;
  //! A notification from the rule's owner; no rule kind acts on it.
  virtual void Notify(int32_t what, int32_t argument) {}
  //! The view the rule watches; nothing in the base.
  virtual void SetView(const XiHandle<XiDbViewImp>& view) {}
  //! Binds the rule's expression in the context; nothing in the base.
  virtual void Bind(XiExprContextImp& context) {}

protected:
  //! Binds the argument; one that fails to bind loses its expression, so the rule does nothing.
  static void BindArgument(XiResActionArgument& argument, XiExprContextImp& context);
  //! The argument's value in the context; empty without an expression or without a value.
  static XiValue EvaluateArgument(XiResActionArgument& argument, XiExprContextImp& context);
};

//! What the three expression rules of an item share: the item's tag and the argument.
class XiBrMenuExprRuleImp : public XiBrChangeImp {
  XI_CHAINED_IDENTITY(XiBrMenuExprRuleImp, XiBrChangeImp)
public:
  //! The argument is copied (the copy must be bound).
  XiBrMenuExprRuleImp(int32_t tag, const XiResActionArgument& argument);
  XiBrMenuExprRuleImp(const XiBrMenuExprRuleImp& other);
  //! A failed binding drops the expression: the rule does nothing from then on.
  void Bind(XiExprContextImp& context) override;
  int32_t GetTag() const { return tag_; }
  void SetTag(int32_t tag) { tag_ = tag; }
  const XiResActionArgument& GetArgument() const { return argument_; }

protected:
  XiValue Evaluate(XiExprContextImp& context) { return EvaluateArgument(argument_, context); }
  int32_t tag_;
  XiResActionArgument argument_;
};

class XiBrMenuTextExprImp : public XiBrMenuExprRuleImp {
  XI_CHAINED_IDENTITY(XiBrMenuTextExprImp, XiBrMenuExprRuleImp)
public:
  //! which 0: the item's text; any other: its second text.
  XiBrMenuTextExprImp(int32_t tag, const XiResActionArgument& text, int32_t which);
  XiBrMenuTextExprImp(const XiBrMenuTextExprImp& other) = default;
  void ApplyToMenu(XiMenuImp& menu, XiExprContextImp& context) override;
  void ApplyToWindow(XiWindowImp& window, XiExprContextImp& context) override;
  XiBrChange Clone() const override { return XiBrChange(new XiBrMenuTextExprImp(*this)); }
  int32_t GetWhich() const { return which_; }

private:
  int32_t which_;
};

class XiBrMenuCheckExprImp : public XiBrMenuExprRuleImp {
  XI_CHAINED_IDENTITY(XiBrMenuCheckExprImp, XiBrMenuExprRuleImp)
public:
  using XiBrMenuExprRuleImp::XiBrMenuExprRuleImp;
  void ApplyToMenu(XiMenuImp& menu, XiExprContextImp& context) override;
  void ApplyToWindow(XiWindowImp& window, XiExprContextImp& context) override;
  XiBrChange Clone() const override { return XiBrChange(new XiBrMenuCheckExprImp(*this)); }
};

class XiBrMenuDisableExprImp : public XiBrMenuExprRuleImp {
  XI_CHAINED_IDENTITY(XiBrMenuDisableExprImp, XiBrMenuExprRuleImp)
public:
  using XiBrMenuExprRuleImp::XiBrMenuExprRuleImp;
  void ApplyToMenu(XiMenuImp& menu, XiExprContextImp& context) override;
  void ApplyToWindow(XiWindowImp& window, XiExprContextImp& context) override;
  XiBrChange Clone() const override { return XiBrChange(new XiBrMenuDisableExprImp(*this)); }
};

//! Enables a menu item while a table of the context is open and holds a record.
class XiBrMenuChangeNoRecordImp : public XiBrChangeImp {
  XI_CHAINED_IDENTITY(XiBrMenuChangeNoRecordImp, XiBrChangeImp)
public:
  //! Property ids of the rule's element.
  static constexpr int32_t kTagId = 3003;
  static constexpr int32_t kTableId = 3008;

  //! Reads the rule's element (the reader stands on it); a tag that the menu
  //! (may be null) lacks is reported (602) and kept.
  XiBrMenuChangeNoRecordImp(XiResNodeReader& reader, XiMenuImp* menu);
  XiBrMenuChangeNoRecordImp(const XiBrMenuChangeNoRecordImp& other) = default;
  void ApplyToWindow(XiWindowImp& window, XiExprContextImp& context) override;
  XiBrChange Clone() const override { return XiBrChange(new XiBrMenuChangeNoRecordImp(*this)); }
  int32_t GetTag() const { return tag_; }
  const XiString& GetTableName() const { return tableName_; }

private:
  //! Whether the name resolves in the context to an open table that holds a record.
  bool TableHasRecord(XiExprContextImp& context) const;
  int32_t tag_ = -1;
  XiString tableName_;
};
