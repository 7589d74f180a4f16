// Sounds, animation controls, the running window's rectangle, selecting a
// list's columns and the actions on every open window:
//
//   Beep                          (3451)  the default beep
//   SoundPlay                     (3600)  3058 the file (located when read), 3078 repeat until stopped
//   SoundStop                     (3601)
//   AnimationPlay                 (3766)  3004 the animation control's id, 3078 repeat, 3058 the file
//   AnimationStop                 (3767)  the element's value: the control's id
//   WindowRectangleGet            (3733)  1513 top, 1514 left, 1515 bottom, 1516 right: variables
//   WindowRectangleSet            (3734)  the same four, as values (all four, or nothing changes)
//   ListSelectAll                 (3751)  the element's value: the list's id
//   AllWindowsFocusUpdate         (3768)  every window's focus control finishes its input
//   AllWindowsPendingChangesCheck (3769)  every browser window's pending-changes script, when it has changed rows
//   UserEventPost                 (3853)  3579 the event number, 3854 the text: every browser window is offered it
//
// None stores a result.
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <array>
#include <cstdint>

//! Beep, SoundStop, AllWindowsFocusUpdate and AllWindowsPendingChangesCheck: they read nothing.
class XiBrActionPlainImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionPlainImp)
public:
  static constexpr int32_t kBeepId = 3451;
  static constexpr int32_t kSoundStopId = 3601;
  static constexpr int32_t kFocusUpdateId = 3768;
  static constexpr int32_t kPendingChangesId = 3769;

  explicit XiBrActionPlainImp(int32_t id) : id_(id) {}

  static XiResAction MakeBeep(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeSoundStop(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeFocusUpdate(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakePendingChanges(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionPlainImp(*this)); }

private:
  int32_t id_;
};

class XiBrActionSoundPlayImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionSoundPlayImp)
public:
  static constexpr int32_t kId = 3600;
  static constexpr int32_t kFileId = 3058;
  static constexpr int32_t kRepeatId = 3078;

  //! A file that cannot be found is reported (602) and kept all the same.
  explicit XiBrActionSoundPlayImp(XiResNodeReader& reader);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSoundPlayImp(*this)); }

private:
  XiString file_;
  uint8_t repeat_ = 0;
};

//! AnimationPlay and AnimationStop.
class XiBrActionAnimationImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionAnimationImp)
public:
  static constexpr int32_t kPlayId = 3766;
  static constexpr int32_t kStopId = 3767;
  static constexpr int32_t kControlId = 3004;
  static constexpr int32_t kRepeatId = 3078;
  static constexpr int32_t kFileId = 3058;
  static constexpr int32_t kMsgNoControl = 3002;
  static constexpr int32_t kMsgNotAnimation = 3123;

  XiBrActionAnimationImp(XiResNodeReader& reader, bool play);

  static XiResAction MakePlay(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeStop(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp&) override {}
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionAnimationImp(*this)); }

private:
  XiError error_; //!< shared by the copies
  bool play_;
  int32_t control_ = 0;
  uint8_t repeat_ = 0;
  XiString file_;
};

//! WindowRectangleGet and WindowRectangleSet: top, left, bottom, right.
class XiBrActionWindowRectangleImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionWindowRectangleImp)
public:
  static constexpr int32_t kGetId = 3733;
  static constexpr int32_t kSetId = 3734;
  static constexpr std::array<int32_t, 4> kSideIds = {1513, 1514, 1515, 1516};

  XiBrActionWindowRectangleImp(XiResNodeReader& reader, bool set);
  //! The four copied unbound.
  XiBrActionWindowRectangleImp(const XiBrActionWindowRectangleImp& other) = default;

  static XiResAction MakeGet(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeSet(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionWindowRectangleImp(*this)); }

private:
  bool set_;
  std::array<XiResActionArgument, 4> sides_;
};

class XiBrActionListSelectAllImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionListSelectAllImp)
public:
  static constexpr int32_t kId = 3751;
  //! The interface layer's selected attribute of a column.
  static constexpr int32_t kSelectedAttribute = 4096;

  explicit XiBrActionListSelectAllImp(XiResNodeReader& reader);
  XiBrActionListSelectAllImp(const XiBrActionListSelectAllImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionListSelectAllImp(*this)); }

private:
  XiBrListArgument list_;
};

class XiBrActionUserEventPostImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionUserEventPostImp)
public:
  static constexpr int32_t kId = 3853;
  static constexpr int32_t kEventId = 3579;
  static constexpr int32_t kTextId = 3854;

  explicit XiBrActionUserEventPostImp(XiResNodeReader& reader);
  XiBrActionUserEventPostImp(const XiBrActionUserEventPostImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionUserEventPostImp(*this)); }

private:
  XiResActionArgument event_;
  XiResActionArgument text_;
};
