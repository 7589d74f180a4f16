// The actions on how windows look: SetColor sets up to eleven colour parts of
// a control of the running window, SetMenuBar puts a menu bar resource on the
// main window as the application's menu bar (windows opened later take it
// too), ShowWinName and ShowWinFile switch whether
// the titles set from then on end with the window's name and the name of the
// file that holds its resource (" [name]", " [file]", " [name-file]").
//
//   SetColor (3275)      1050 the control's id; the colours (0xRRGGBB) of the parts
//                        1525..1529 parts 0..4, 1752 part 8, 1530..1532 parts 5..7,
//                        1785 part 10, 1786 part 11
//   SetMenuBar (3279)    the menu bar's name ("project.name" for another open project) as the
//                        element's value; Boolean result
//   ShowWinName (3276)   the switch as the element's value
//   ShowWinFile (3277)   the switch as the element's value
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <array>
#include <cstdint>
#include <utility>

class XiBrActionSetColorImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionSetColorImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3275;
  static constexpr int32_t kControlId = 1050;
  //! The colour properties in the order they are set, each with the colour part it sets.
  static constexpr std::array<std::pair<int32_t, int32_t>, 11> kParts{{{1525, 0}, {1526, 1}, {1527, 2}, {1528, 3},
                                                                       {1529, 4}, {1752, 8}, {1530, 5}, {1531, 6},
                                                                       {1532, 7}, {1785, 10}, {1786, 11}}};

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! The colours given, each evaluated just before it is set; nothing for an id of no control (3002).
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSetColorImp(*this)); }

private:
  explicit XiBrActionSetColorImp(XiResNodeReader& reader);
  XiBrActionSetColorImp(const XiBrActionSetColorImp& other) = default;

  XiBrValueArgument control_;
  std::array<XiResActionArgument, kParts.size()> colors_;
};

class XiBrActionSetMenuBarImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionSetMenuBarImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3279;
  static constexpr int32_t kMenuBarKind = 3010;
  static constexpr int32_t kSecondMenuBarKind = 3725;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! False, the project's report shown, when the name gives no menu bar: the menu bar stays.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSetMenuBarImp(*this)); }

private:
  explicit XiBrActionSetMenuBarImp(XiResNodeReader& reader);
  XiBrActionSetMenuBarImp(const XiBrActionSetMenuBarImp& other) = default;

  XiString name_;
};

//! ShowWinName and ShowWinFile: one title switch of the application.
class XiBrActionShowWinImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionShowWinImp, XiResActionImp)
public:
  static constexpr int32_t kNameId = 3276;
  static constexpr int32_t kFileId = 3277;

  static XiResAction MakeName(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeFile(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionShowWinImp(*this)); }

private:
  XiBrActionShowWinImp(XiResNodeReader& reader, bool file);
  XiBrActionShowWinImp(const XiBrActionShowWinImp& other) = default;

  uint8_t on_ = 0;
  uint8_t file_ = 0;
};
