// The run-time image: the resource image bound to a Binary value (3495, a
// variable or a field) whose bytes it shows. A picture the user loads, pastes
// or clears is written back into the value (PictureChanged); a change of the
// value reloads it without writing back. Accept actions (3294 in 3110) may
// refuse an offered picture by its byte size (3023 in 3110 receives it):
// without a true result the picture is refused. Input is enabled while both
// the last request and the data (the bound field's database is not
// write-protected) allow it. Inside a layout container a missing pixel width
// or height is reported (626) and taken as 100 pixels.
#pragma once

#include "client/browser/XiBrHook.h"
#include "framework/resdef/XiResWidgets.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>

class XiBrImageImp : public XiResImageImp {
  XI_CHAINED_IDENTITY(XiBrImageImp, XiResImageImp)
public:
  static constexpr int32_t kTypeId = 3940;

  XiBrImageImp() = default;
  ~XiBrImageImp() override = default;

  //! Enters the maker under the type id in the main list.
  static void Register(int32_t controlTypeId);
  //! The maker: the nominal pixel size starts at -1 (not given), then the children are read.
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope);

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! The request is kept; input is enabled when the data allow it too.
  void SetEnabled(bool enabled) override;
  void UpdateEditable() override;
  //! The user's picture goes into the bound value (null without a picture), then it is drawn.
  void PictureChanged() override;
  //! Whether an offered picture is taken: the accept actions decide by its byte size.
  bool OnLoadProgress(const XiImageLoadProgress& record) override;

  // ---- the hook's operations
  void Bind(XiBrContextImp& context);
  //! The bound value's picture (3263 once for a value that is not Binary), then the editability.
  void Refresh();
  void ValueChanged(const XiVariableList& changes);

  bool IsWritable() const { return writable_ != 0; }

private:
  void ReadAcceptance(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The value shown: a Binary one's picture, null clears; any other is reported and unbinds the value.
  void ShowValue(const XiValue& value, bool nullClears);
  //! 626 for a missing size inside a layout container; the size becomes 100 pixels.
  void CheckSize(XiBrContextImp& context, int32_t& nominal, int32_t& minimum, int32_t& maximum, const char* name);

  XiResActionArgument value_;
  XiResActionArgument size_;
  XiResActionGroup acceptActions_;
  uint8_t enabledWanted_ = 1;
  uint8_t writable_ = 1;
};

class XiBrImageHookImp : public XiBrKindHookImp<XiBrImageImp> {
  XI_CHAINED_IDENTITY(XiBrImageHookImp, XiBrHookImp)
public:
  using XiBrKindHookImp::XiBrKindHookImp;

  void Bind(XiBrContextImp& context) override { Owner().Bind(context); }
  void Open() override { Owner().Refresh(); }
  void Refresh(const XiVariableList& changes) override { Owner().ValueChanged(changes); }
};
