// ResourceAdd (3719): adds a resource entry to the application's main project,
// for this run only or, when permanent, as a change of the project.
//
//   3024 name, 3058 file name, 3721 resource type (all three needed),
//   3720 permanent (a constant is taken when bound); Boolean result: added
//
// A permanent change of a project file that cannot be written is reported
// (3110, code 109) and the entry still added; the project's own refusals
// (754, 665, 603) are handed to the script's error sink.
#pragma once

#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrActionResourceAddImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionResourceAddImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3719;
  static constexpr int32_t kNameId = 3024;
  static constexpr int32_t kFileNameId = 3058;
  static constexpr int32_t kTypeNameId = 3721;
  static constexpr int32_t kPermanentId = 3720;
  static constexpr int32_t kMsgProjectReadOnly = 3110; //!< %s: the project file
  static constexpr int32_t kReadOnlyCode = 109;

  XiBrActionResourceAddImp();
  XiBrActionResourceAddImp(const XiBrActionResourceAddImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionResourceAddImp(*this)); }
  bool IsPermanent() const { return permanent_ != 0; }

private:
  XiResActionArgument name_, fileName_, typeName_, permanentArgument_;
  uint8_t permanent_ = 0;
};
