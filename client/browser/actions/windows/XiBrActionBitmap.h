// Five small actions: bitmaps between Binary variables and files, the focus
// moved on as the next-field key would, the last error's text and a number
// standing for a variable's data.
//
//   3946 BitmapSave    3058 file, 3452 the Binary variable (a packed DIB),
//                      3984 and 3985 the largest width and height (the
//                      bitmap is shrunk to fit, keeping its proportions),
//                      3989 dots per inch written into ".bmp" files
//   3950 BitmapLoad    3058 file, 3452 the Binary variable it fills (null
//                      when the file gives no bitmap)
//   3890 FocusNext     answers whether the focus moved
//   3892 ErrorTextGet  answers the last recoverable script error's text
//   3039 AddressOf     its own expression: a variable; answers a number from
//                      an application-wide table that stands for the
//                      variable's value (-1 without one). The same value
//                      keeps its number; a memory address is never handed out.
//
// A Binary variable of another type is refused at binding (3264, code 101).
// A bitmap whose header claims more bytes than the variable holds is not
// used: nothing is written.
#pragma once

#include "core/XiBlob.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrActionBitmapSaveImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionBitmapSaveImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3946;
  static constexpr int32_t kFileId = 3058;
  static constexpr int32_t kBinaryId = 3452;
  static constexpr int32_t kMaxWidthId = 3984;
  static constexpr int32_t kMaxHeightId = 3985;
  static constexpr int32_t kResolutionId = 3989;
  //! The variable is not a Binary one.
  static constexpr int32_t kMsgNotBinary = 3264;

  XiBrActionBitmapSaveImp() = default;
  XiBrActionBitmapSaveImp(const XiBrActionBitmapSaveImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionBitmapSaveImp(*this)); }

  //! The size a bitmap of width by height takes to fit the maxima (each at least 1), halves rounded up.
  static void FitInto(int32_t& width, int32_t& height, int32_t maxWidth, int32_t maxHeight);
  //! The packed DIB of the blob made into a bitmap, shrunk to fit the maxima (none: its own
  //! size) and written into the file when one is named; nothing when the blob is no whole DIB.
  static void Save(const XiBlob& dib, const XiString& file, const int32_t* maxWidth, const int32_t* maxHeight,
                   int32_t dpi);

private:
  XiResActionArgument file_;
  XiResActionArgument binary_;
  XiResActionArgument maxWidth_;
  XiResActionArgument maxHeight_;
  XiResActionArgument resolution_;
};

class XiBrActionBitmapLoadImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionBitmapLoadImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3950;

  XiBrActionBitmapLoadImp() = default;
  XiBrActionBitmapLoadImp(const XiBrActionBitmapLoadImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionBitmapLoadImp(*this)); }

private:
  XiResActionArgument file_;
  XiResActionArgument binary_;
};

class XiBrActionFocusNextImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionFocusNextImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3890;

  XiBrActionFocusNextImp();
  XiBrActionFocusNextImp(const XiBrActionFocusNextImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFocusNextImp(*this)); }
};

class XiBrActionErrorTextGetImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionErrorTextGetImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3892;

  XiBrActionErrorTextGetImp();
  XiBrActionErrorTextGetImp(const XiBrActionErrorTextGetImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionErrorTextGetImp(*this)); }
};

class XiBrActionAddressOfImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionAddressOfImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3039;

  XiBrActionAddressOfImp();
  XiBrActionAddressOfImp(const XiBrActionAddressOfImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionAddressOfImp(*this)); }

  //! The value a number of the table stands for; empty for a number it never gave.
  static XiValue ValueOfNumber(int32_t number);

private:
  XiResActionArgument variable_;
};
