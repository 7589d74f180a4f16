// The actions on the main frame and its document windows:
//
//   ArrangeIcons (3477), CascadeWindow (3478), MinimizeWindow (3479), RestoreWindow (3480)
//   TileWindow           (3481)  the element's keyword: 3483 horizontally, 3484 vertically
//   ApplicationStateSet  (3954)  the element's keyword: 3653 maximised, 3654 minimised, 3655 normal
//   SetTaskWindowTitle   (3284)  the element's value: the main frame's title
//   WaitCursor           (3889)  the wait cursor on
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
