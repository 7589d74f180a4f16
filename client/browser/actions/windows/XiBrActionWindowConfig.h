// The window configuration actions keep what the user made of a window in a
// configuration file: a project file holding one resource per window, named
// after the window, whose node tree is the window's saved state (its
// rectangle and what its controls keep of their layout).
//
//   ReadConfig (3176)   applies the window's resource of the file to the
//                       window (or to the window that opened it)
//   WriteConfig (3177)  writes the window's state into the file (made when
//                       missing), replacing that window's resource only
//
// Both: 3058 the file name (an expression; a name without extension is the
// binary, then the text project of that name), 3042 the opener's window
// instead, 3315 restore the size, 3316 restore the position, 3358 restore the
// controls (each switch 1 by default but 3042). Boolean result: the state was
// read or written. A file that cannot be found is no error to show; other
// opening failures are reported, and so is a file without the window's
// resource. A window whose focus control refuses to be left, or a window without a
// name, answers false.
#pragma once

#include "resources/project/XiResProject.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrInterfaceImp;

class XiBrActionReadConfigImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionReadConfigImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3176;
  static constexpr int32_t kFileId = 3058;
  static constexpr int32_t kUseParentId = 3042;
  static constexpr int32_t kSizeId = 3315;
  static constexpr int32_t kPositionId = 3316;
  static constexpr int32_t kControlsId = 3358;
  //! The project layer's code for a project file that cannot be opened or created: not shown here.
  static constexpr int32_t kNotFoundCode = 102;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionReadConfigImp(*this)); }

protected:
  XiBrActionReadConfigImp();
  XiBrActionReadConfigImp(const XiBrActionReadConfigImp& other);
  void ReadElement(XiResNodeReader& reader);
  //! The configuration file of the name: opened (in write mode made when missing); empty when it cannot
  //! be, the failure reported unless the file is only not there.
  XiResProject OpenConfiguration(XiExprContextImp& context, bool write);
  //! The interface whose window the configuration is for: the running one, or its window's opener's with
  //! the use-parent switch; null without one or when the focus refuses to be left.
  XiBrInterfaceImp* TargetInterface(XiExprContextImp& context) const;
  //! The name the window's resource has in the file.
  static XiString WindowName(XiBrInterfaceImp& itf);

  XiResActionArgument file_;
  uint8_t useParent_ = 0;
  uint8_t size_ = 1;
  uint8_t position_ = 1;
  uint8_t controls_ = 1;
};

class XiBrActionWriteConfigImp : public XiBrActionReadConfigImp {
  XI_CHAINED_IDENTITY(XiBrActionWriteConfigImp, XiBrActionReadConfigImp)
public:
  static constexpr int32_t kId = 3177;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionWriteConfigImp(*this)); }

private:
  XiBrActionWriteConfigImp() = default;
  XiBrActionWriteConfigImp(const XiBrActionWriteConfigImp& other) = default;
};
