// The actions on the main frame and its document windows:
//
//   ArrangeIcons (3477), CascadeWindow (3478), MinimizeWindow (3479), RestoreWindow (3480)
//   TileWindow           (3481)  the element's keyword: 3483 horizontally, 3484 vertically
//   ApplicationStateSet  (3954)  the element's keyword: 3653 maximised, 3654 minimised, 3655 normal
//   SetTaskWindowTitle   (3284)  the element's value: the main frame's title
//   WaitCursor           (3889)  the wait cursor on
//   Calendar             (3486)  3495 the date variable, 1513 top and 1514 left (form units) or
//                                3209 under the focus control: a pop-up calendar; true when a date was picked
//
// Without a main frame or document windows they do nothing.
#pragma once

#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

//! The actions that read nothing and call one operation of the platform.
class XiBrActionFrameCommandImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionFrameCommandImp)
public:
  static constexpr int32_t kArrangeIconsId = 3477;
  static constexpr int32_t kCascadeId = 3478;
  static constexpr int32_t kMinimizeId = 3479;
  static constexpr int32_t kRestoreId = 3480;
  static constexpr int32_t kWaitCursorId = 3889;

  explicit XiBrActionFrameCommandImp(void (*command)()) : command_(command) {}

  static XiResAction MakeArrangeIcons(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeCascade(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeMinimize(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeRestore(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeWaitCursor(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp&, const XiValue&) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFrameCommandImp(*this)); }

private:
  void (*command_)();
};

class XiBrActionTileWindowImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionTileWindowImp)
public:
  static constexpr int32_t kId = 3481;
  static constexpr int32_t kHorizontalKeyword = 3483;
  static constexpr int32_t kVerticalKeyword = 3484;

  //! Another keyword is reported and tiles vertically.
  explicit XiBrActionTileWindowImp(XiResNodeReader& reader);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp&, const XiValue&) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTileWindowImp(*this)); }
  bool IsHorizontal() const { return horizontal_ == 1; }

private:
  int32_t horizontal_ = 0;
};

class XiBrActionApplicationStateSetImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionApplicationStateSetImp)
public:
  static constexpr int32_t kId = 3954;
  static constexpr int32_t kMaximisedKeyword = 3653;
  static constexpr int32_t kMinimisedKeyword = 3654;
  static constexpr int32_t kNormalKeyword = 3655;
  static constexpr int32_t kUnchanged = -1;

  //! Another keyword leaves the frame as it is.
  explicit XiBrActionApplicationStateSetImp(XiResNodeReader& reader);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp&, const XiValue&) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionApplicationStateSetImp(*this)); }
  //! 0 normal, 1 minimised, 2 maximised, kUnchanged.
  int32_t GetWindowState() const { return windowState_; }

private:
  int32_t windowState_ = kUnchanged;
};

class XiBrActionSetTaskWindowTitleImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionSetTaskWindowTitleImp)
public:
  static constexpr int32_t kId = 3284;

  XiBrActionSetTaskWindowTitleImp() = default;
  //! The title copied unbound.
  XiBrActionSetTaskWindowTitleImp(const XiBrActionSetTaskWindowTitleImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue&) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSetTaskWindowTitleImp(*this)); }

private:
  XiResActionArgument title_;
};

class XiBrActionCalendarImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionCalendarImp)
public:
  static constexpr int32_t kId = 3486;
  static constexpr int32_t kDateId = 3495;
  static constexpr int32_t kTopId = 1513;
  static constexpr int32_t kLeftId = 1514;
  static constexpr int32_t kUnderFocusId = 3209;

  explicit XiBrActionCalendarImp(XiResNodeReader& reader);
  //! The date copied unbound, the position and the flag with it.
  XiBrActionCalendarImp(const XiBrActionCalendarImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Works out the screen position (unless it is taken under the focus control), then binds the date.
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCalendarImp(*this)); }
  int16_t GetScreenX() const { return screenX_; }
  int16_t GetScreenY() const { return screenY_; }

private:
  bool Pick(XiExprContextImp& context);

  XiResActionArgument date_;
  int16_t top_ = 0;
  int16_t screenY_ = 0;
  int16_t left_ = 0;
  int16_t screenX_ = 0;
  uint8_t underFocus_ = 0;
};
