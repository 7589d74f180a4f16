// Progress windows and the status bar for scripts. A script opens a progress
// window and receives its number; the other progress actions take that number
// and look it up among the open windows first, so a stale or invented number
// is reported (3117), never followed. Open windows still registered close when
// the application ends.
//
//   StatusBarSet          (3681 standing text, 3682 passing text)  3000 the text
//   StatusBarClear        (3683)  the standing text shown again
//   ProgressBarOpen       (3741)  3772 top, 3034 left (fixed shorts), 3024 title,
//                                 3746 text beside the count, 3747 the top line,
//                                 3745 maximum, 3748 step, 3421 Cancel button; LongInt result
//   ProgressBarClose      (3742)  the element's value: the number
//   ProgressBarCancelled  (3744)  the same; Boolean result
//   ProgressBarPositionSet(3743)  3398 the number, 3325 the position
//   ProgressBarSet        (3750)  3398 the number, 3024 title, 3746 the top line,
//                                 3747 the text beside the count
#pragma once

#include "client/browser/XiBrProgressBar.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <map>
#include <memory>

//! The progress windows that scripts opened, by number.
class ProgressBarRegistry {
public:
  //! Keeps the window under a new number (distinct from every open one, never 0).
  static int32_t Add(std::unique_ptr<XiBrProgressBarImp> bar);
  //! Null for a number that names no open window.
  static XiBrProgressBarImp* Find(int32_t id);
  //! Closes the window of the number; false when none has it.
  static bool Close(int32_t id);
  //! Closes every window still registered.
  static void CloseAll();
  static int32_t Count();

private:
  static std::map<int32_t, std::unique_ptr<XiBrProgressBarImp>>& Bars();
};

class XiBrActionStatusBarSetImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionStatusBarSetImp, XiResActionImp)
public:
  static constexpr int32_t kStandingId = 3681;
  static constexpr int32_t kPassingId = 3682;
  static constexpr int32_t kTextId = 3000;

  explicit XiBrActionStatusBarSetImp(bool standing) : standing_(standing ? 1 : 0) {}
  XiBrActionStatusBarSetImp(const XiBrActionStatusBarSetImp& other);

  static XiResAction MakeStanding(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakePassing(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionStatusBarSetImp(*this)); }

private:
  static XiResAction Read(XiResNodeReader& reader, bool standing);

  uint8_t standing_;
  XiResActionArgument text_;
};

class XiBrActionStatusBarClearImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionStatusBarClearImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3683;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionStatusBarClearImp(*this)); }
};

class XiBrActionProgressBarOpenImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionProgressBarOpenImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3741;
  static constexpr int32_t kTopId = 3772;
  static constexpr int32_t kLeftId = 3034;
  static constexpr int32_t kTitleId = 3024;
  static constexpr int32_t kText1Id = 3746;
  static constexpr int32_t kText2Id = 3747;
  static constexpr int32_t kMaximumId = 3745;
  static constexpr int32_t kStepId = 3748;
  static constexpr int32_t kCancelButtonId = 3421;

  XiBrActionProgressBarOpenImp();
  XiBrActionProgressBarOpenImp(const XiBrActionProgressBarOpenImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionProgressBarOpenImp(*this)); }

private:
  int32_t top_ = 0;
  int32_t left_ = 0;
  XiResActionArgument title_, text1_, text2_, maximum_, step_, cancelButton_;
};

//! What the actions on an open progress window share: the number and the element's origin.
class XiBrActionProgressBarUseImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionProgressBarUseImp, XiResActionImp)
public:
  static constexpr int32_t kBarId = 3398;
  static constexpr int32_t kMsgNotANumber = 3035;
  static constexpr int32_t kMsgNoProgressBar = 3117;

  //! The number bound; one of another type than LongInt is reported (3035) and kept.
  void Bind(XiExprContextImp& context) override;

protected:
  XiBrActionProgressBarUseImp() = default;
  XiBrActionProgressBarUseImp(const XiBrActionProgressBarUseImp& other);
  //! Reads the element's own value as the number.
  void ReadOwnValue(XiResNodeReader& reader);
  //! The number when it names an open window; 0 without a number expression or, unless the
  //! caller wants an answer (answering), when the expression gives no value (both silently);
  //! else 0 for a null or one that names no open window (3117 with the origin, code 106).
  int32_t FindId(XiExprContextImp& context, bool answering);

  XiResErrorReference origin_;
  XiResActionArgument barId_;
};

class XiBrActionProgressBarPositionSetImp : public XiBrActionProgressBarUseImp {
  XI_CHAINED_IDENTITY(XiBrActionProgressBarPositionSetImp, XiBrActionProgressBarUseImp)
public:
  static constexpr int32_t kId = 3743;
  static constexpr int32_t kPositionId = 3325;

  XiBrActionProgressBarPositionSetImp() = default;
  XiBrActionProgressBarPositionSetImp(const XiBrActionProgressBarPositionSetImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionProgressBarPositionSetImp(*this)); }

private:
  XiResActionArgument position_;
};

class XiBrActionProgressBarSetImp : public XiBrActionProgressBarUseImp {
  XI_CHAINED_IDENTITY(XiBrActionProgressBarSetImp, XiBrActionProgressBarUseImp)
public:
  static constexpr int32_t kId = 3750;

  XiBrActionProgressBarSetImp() = default;
  XiBrActionProgressBarSetImp(const XiBrActionProgressBarSetImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionProgressBarSetImp(*this)); }

private:
  XiResActionArgument title_, text1_, text2_;
};

class XiBrActionProgressBarCancelledImp : public XiBrActionProgressBarUseImp {
  XI_CHAINED_IDENTITY(XiBrActionProgressBarCancelledImp, XiBrActionProgressBarUseImp)
public:
  static constexpr int32_t kId = 3744;

  XiBrActionProgressBarCancelledImp();
  XiBrActionProgressBarCancelledImp(const XiBrActionProgressBarCancelledImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionProgressBarCancelledImp(*this)); }
};

class XiBrActionProgressBarCloseImp : public XiBrActionProgressBarUseImp {
  XI_CHAINED_IDENTITY(XiBrActionProgressBarCloseImp, XiBrActionProgressBarUseImp)
public:
  static constexpr int32_t kId = 3742;

  XiBrActionProgressBarCloseImp() = default;
  XiBrActionProgressBarCloseImp(const XiBrActionProgressBarCloseImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionProgressBarCloseImp(*this)); }
};
