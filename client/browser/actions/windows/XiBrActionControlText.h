// The actions that read or change what a control of the running window shows:
//
//   SetDefaultButton (3355)  3004 the button's id, 3059 on (fixed Boolean; true when not given)
//   GetText          (3361)  the element's value: a control id; VarString result
//   SetText          (3362)  3004 the control's id, 3000 the text (not for data fields: 3124)
//   ChangeFormat     (3389)  3384 to 3388 the display format's parts 0 to 4 (a later
//                            one of a part wins), handed to every field and list column
//   SetIcon          (3418)  3170 the control's id, 3419 an icon number, 3452 a bitmap
//                            definition (used instead of the number when given)
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "database/model/XiDbValidate.h"
#include "framework/control/XiBitmap.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"

#include <cstdint>
#include <vector>

class XiBrActionSetDefaultButtonImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionSetDefaultButtonImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3355;
  static constexpr int32_t kControlId = 3004;
  static constexpr int32_t kDefaultId = 3059;
  static constexpr int32_t kMsgNotAButton = 3044; //!< %d: the control's id

  XiBrActionSetDefaultButtonImp() = default;
  XiBrActionSetDefaultButtonImp(const XiBrActionSetDefaultButtonImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override { control_.Bind(context); }
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSetDefaultButtonImp(*this)); }

private:
  XiBrValueArgument control_;
  uint8_t default_ = 1;
};

class XiBrActionGetTextImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionGetTextImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3361;

  XiBrActionGetTextImp();
  XiBrActionGetTextImp(const XiBrActionGetTextImp& other) : XiResActionImp(other), control_(other.control_) {}

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override { control_.Bind(context); }
  //! A missing control gives the empty text.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionGetTextImp(*this)); }

private:
  XiBrValueArgument control_;
};

class XiBrActionSetTextImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionSetTextImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3362;
  static constexpr int32_t kControlId = 3004;
  static constexpr int32_t kTextId = 3000;
  static constexpr int32_t kMsgFieldText = 3124;

  XiBrActionSetTextImp() = default;
  XiBrActionSetTextImp(const XiBrActionSetTextImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! A text that fails to bind is absent: nothing is set.
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSetTextImp(*this)); }

private:
  XiBrValueArgument control_;
  XiResActionArgument text_;
};

//! One part of a display format: its number (0 to 4) and its value.
struct XiBrFormatPartArgument {
  XiBrFormatPartArgument(int32_t number, XiResNodeReader& reader);
  XiBrFormatPartArgument(const XiBrFormatPartArgument& other) = default;

  int32_t number;
  XiResActionArgument value;
};

class XiBrActionChangeFormatImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionChangeFormatImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3389;
  static constexpr int32_t kFirstPartId = 3384;
  static constexpr int32_t kLastPartId = 3388;

  XiBrActionChangeFormatImp() = default;
  XiBrActionChangeFormatImp(const XiBrActionChangeFormatImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! A part that fails to bind is left out of the format.
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionChangeFormatImp(*this)); }
  //! The format of the parts' values (the key of a part is its number; part 0 the null key).
  XiDbValidateFormat MakeFormat(XiExprContextImp& context);
  //! The key of the part in a display format.
  static const void* PartKey(int32_t number);

private:
  std::vector<XiBrFormatPartArgument> parts_;
};

class XiBrActionSetIconImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionSetIconImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3418;
  static constexpr int32_t kControlId = 3170;
  static constexpr int32_t kIconId = 3419;
  static constexpr int32_t kBitmapId = 3452;

  XiBrActionSetIconImp() = default;
  //! The arguments unbound, the bitmap shared.
  XiBrActionSetIconImp(const XiBrActionSetIconImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! A bitmap given is used alone, even when it cannot be loaded.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSetIconImp(*this)); }

private:
  XiBrValueArgument control_;
  XiResActionArgument icon_;
  XiBitmap bitmap_;
};
