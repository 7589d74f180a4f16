// The action that chooses what the next resource editor shows:
//
//   EditResource { File( "notes.res" ) Name( Notes ) }
//
// opens the source file (a relative name from the working folder) of the
// main project's resource of that name, read as a resource of the type the
// project gives it, and makes it the current resource; a window opened next
// with a resource editor (control kind 3943) edits it. The result is true when
// the file was opened; a missing file or an unknown resource leaves the
// current resource as it was and reports why.
#pragma once

#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrActionEditResourceImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionEditResourceImp, XiResActionImp)
public:
  static constexpr int32_t kId = 4021;
  static constexpr int32_t kFileId = 3058;
  static constexpr int32_t kNameId = 3024;

  XiBrActionEditResourceImp() = default;
  XiBrActionEditResourceImp(const XiBrActionEditResourceImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  static void Register();
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionEditResourceImp(*this)); }

private:
  XiString file_;
  XiString name_;
};
