// The actions on the geometry of the running window and its controls, a
// control's font and the window's icons:
//
//   WindowPixelSize     (3671 height, 3672 width)  ShortInt result: the client area in pixels
//   ControlMove         (3673)  3004 the control's id; 1727 to 1730 top, left, bottom, right in
//                               pixels, 1513 to 1516 the same in form units (pixels win)
//   ControlRectangleGet (3157)  the same ids, each naming a variable that receives its edge
//   FontSet             (3749)  1050 the control's id, 1517 family, 1518 size, 1523 bold,
//                               1524 italic, 1797 underline
//   WindowFrontByName   (3894)  the element's name; Boolean result: found
//   WindowTitleBarIconSet (3934)  the element's value: the icon file (title bar and tab)
//   WindowIconSet       (3962)  3419 the icon file, 3961 on the title bar, 3076 on the tab
//
// An empty icon file name gives back the application's own icon.
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "core/XiString.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <array>
#include <cstdint>

class XiBrActionWindowPixelSizeImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionWindowPixelSizeImp, XiResActionImp)
public:
  static constexpr int32_t kHeightId = 3671;
  static constexpr int32_t kWidthId = 3672;

  explicit XiBrActionWindowPixelSizeImp(bool wantWidth);
  static XiResAction MakeHeight(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeWidth(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionWindowPixelSizeImp(*this)); }

private:
  int32_t wantWidth_;
};

//! What the move and the rectangle actions share: the control and the eight edges.
class XiBrActionControlRectImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionControlRectImp, XiResActionImp)
public:
  static constexpr int32_t kControlId = 3004;
  //! Top, left, bottom, right in pixels, then the same in form units.
  static constexpr std::array<int32_t, 8> kEdgeIds = {1727, 1728, 1729, 1730, 1513, 1514, 1515, 1516};

  void Bind(XiExprContextImp& context) override;

protected:
  XiBrActionControlRectImp() = default;
  XiBrActionControlRectImp(const XiBrActionControlRectImp& other);
  //! Reads the element's properties into the action.
  static void ReadInto(XiBrActionControlRectImp& action, XiResNodeReader& reader);

  XiBrValueArgument control_;
  //! Pixels top, left, bottom, right (0 to 3), then form units (4 to 7).
  std::array<XiResActionArgument, 8> edges_;
};

class XiBrActionControlMoveImp : public XiBrActionControlRectImp {
  XI_CHAINED_IDENTITY(XiBrActionControlMoveImp, XiBrActionControlRectImp)
public:
  static constexpr int32_t kId = 3673;
  static constexpr int32_t kMsgCrossed = 3107;

  XiBrActionControlMoveImp() = default;
  XiBrActionControlMoveImp(const XiBrActionControlMoveImp& other) = default;
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Edges crossing each other are reported (3107, code 106) and nothing moves.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionControlMoveImp(*this)); }
};

class XiBrActionControlRectangleGetImp : public XiBrActionControlRectImp {
  XI_CHAINED_IDENTITY(XiBrActionControlRectangleGetImp, XiBrActionControlRectImp)
public:
  static constexpr int32_t kId = 3157;

  XiBrActionControlRectangleGetImp() = default;
  XiBrActionControlRectangleGetImp(const XiBrActionControlRectangleGetImp& other) = default;
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! A missing control or a group gives zeros.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionControlRectangleGetImp(*this)); }
};

class XiBrActionFontSetImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionFontSetImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3749;
  static constexpr int32_t kControlId = 1050;
  static constexpr int32_t kFamilyId = 1517;
  static constexpr int32_t kSizeId = 1518;
  static constexpr int32_t kBoldId = 1523;
  static constexpr int32_t kItalicId = 1524;
  static constexpr int32_t kUnderlineId = 1797;
  static constexpr int32_t kMsgUnknownFamily = 3118; //!< %s: the name
  static constexpr int32_t kMsgInterfaceFont = 3132;

  XiBrActionFontSetImp() = default;
  XiBrActionFontSetImp(const XiBrActionFontSetImp& other);
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! An unknown family (the names compared with case) is reported and the font kept.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFontSetImp(*this)); }
  //! The family code of the name; -1 for "Default", -2 for a name of no family.
  static int32_t FamilyCode(const XiString& name);
  //! The size multiplied by the application's font scale, truncated.
  static int32_t ScaledSize(int32_t size);

private:
  XiBrValueArgument control_;
  XiResActionArgument family_, size_, bold_, italic_, underline_;
  XiResErrorReference familyOrigin_; //!< where the family was read, for its report
};

class XiBrActionWindowFrontByNameImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionWindowFrontByNameImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3894;

  explicit XiBrActionWindowFrontByNameImp(const XiString& name);
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionWindowFrontByNameImp(*this)); }

private:
  XiString name_;
};

class XiBrActionWindowIconSetImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionWindowIconSetImp, XiResActionImp)
public:
  static constexpr int32_t kTitleBarId = 3934;
  static constexpr int32_t kId = 3962;
  static constexpr int32_t kFileId = 3419;
  static constexpr int32_t kOnTitleBarId = 3961;
  static constexpr int32_t kOnTabId = 3076;
  static constexpr int32_t kMsgNoPlace = 3273;

  XiBrActionWindowIconSetImp(bool onTitleBar, bool onTab) : onTitleBar_(onTitleBar ? 1 : 0), onTab_(onTab ? 1 : 0) {}
  XiBrActionWindowIconSetImp(const XiBrActionWindowIconSetImp& other);
  //! 3934: the element's value is the file; title bar and tab.
  static XiResAction MakeTitleBar(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! 3962: neither place chosen is reported (3273).
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionWindowIconSetImp(*this)); }

private:
  XiResActionArgument file_;
  uint8_t onTitleBar_;
  uint8_t onTab_;
};
