// The actions that show, hide or close the application's open windows by
// name (letter case ignored; a name that matches no open window is skipped):
//
//   ShowWindow            (3192)  the element's name: the first open window of it is shown
//   HideWindow            (3193)  the same, hidden (it stays open)
//   WindowsVisibleSet     (3807)  3164 visibility (Boolean expression), 3113 window
//                                 names (repeatable); without names the running window
//   AllWindowsCloseExcept (3968)  3024 name expressions (repeatable): every other
//                                 window but the main window is asked to close;
//                                 Boolean result: all closed
#pragma once

#include "core/XiString.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiBrActionShowWindowImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionShowWindowImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3192;

  explicit XiBrActionShowWindowImp(const XiString& name = XiString()) : name_(name) {}
  XiBrActionShowWindowImp(const XiBrActionShowWindowImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionShowWindowImp(*this)); }
  const XiString& GetWindowName() const { return name_; }

protected:
  //! Shows or hides the first open window of the name.
  void SetVisible(bool visible) const;

private:
  XiString name_;
};

class XiBrActionHideWindowImp : public XiBrActionShowWindowImp {
  XI_CHAINED_IDENTITY(XiBrActionHideWindowImp, XiBrActionShowWindowImp)
public:
  static constexpr int32_t kId = 3193;

  using XiBrActionShowWindowImp::XiBrActionShowWindowImp;
  XiBrActionHideWindowImp(const XiBrActionHideWindowImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionHideWindowImp(*this)); }
};

class XiBrActionWindowsVisibleSetImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionWindowsVisibleSetImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3807;
  static constexpr int32_t kVisibleId = 3164;
  static constexpr int32_t kWindowId = 3113;

  XiBrActionWindowsVisibleSetImp() = default;
  //! The visibility copied unbound, the names in order.
  XiBrActionWindowsVisibleSetImp(const XiBrActionWindowsVisibleSetImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! Without a visibility value no window changes.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionWindowsVisibleSetImp(*this)); }

private:
  XiResActionArgument visible_;
  std::vector<XiString> names_;
};

class XiBrActionAllWindowsCloseExceptImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionAllWindowsCloseExceptImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3968;
  static constexpr int32_t kNameId = 3024;

  XiBrActionAllWindowsCloseExceptImp();
  //! A new unbound argument per name.
  XiBrActionAllWindowsCloseExceptImp(const XiBrActionAllWindowsCloseExceptImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! A name that fails to bind is dropped.
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionAllWindowsCloseExceptImp(*this)); }

private:
  std::vector<std::unique_ptr<XiResActionArgument>> names_;
};
