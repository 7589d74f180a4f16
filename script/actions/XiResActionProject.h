// The project-level actions of scripts: open an existing resource project,
// create a new one, close one, and check a binary project file.
//
//   id    action         arguments (property: role)
//   1051  ProjectOpen    1046 name, 1047 expected version, 1048 project number
//                        (output), 1865 writable (default TRUE)
//   1062  ProjectCreate  1046 path, 1047 include path, 1060 version, 1061 script
//                        definition, 1048 project number (output); settings
//                        1064 form (keyword 1065 text, 1066 binary), 1077 (no effect)
//   1056  ProjectClose   1048 project number
//   1828  ProjectVerify  1046 path of a binary project file, 1829 (accepted, unused)
//
// Every action answers TRUE or FALSE into its result and status 0. An open
// project stays in the open-project registry (XiResActionProjectHandles.h)
// until ProjectClose, which also ends its writers and readers; the project is
// saved when its last holder lets it go. A project whose creation reported
// errors is registered all the same, so that the script can close it.
//
// RegisterProjectActions registers every action of the project family (these,
// the resource writing and reading actions, the builder hints and the array
// size change) in ascending id order.
#pragma once

#include "script/actions/XiResActionProjectBase.h"
#include "script/actions/XiResActionProjectAccess.h"
#include "script/actions/XiResActionRegistry.h"

#include <cstdint>
#include <span>

class XiResActionProjectOpenImp : public XiResBooleanActionImp<XiResActionProjectOpenImp> {
  XI_CHAINED_IDENTITY(XiResActionProjectOpenImp, XiResBooleanActionImp<XiResActionProjectOpenImp>)
public:
  static constexpr int32_t kId = 1051;
  XiResActionProjectOpenImp();
  //! Opens and registers the project.
  bool Run(XiExprContextImp& context);
};

class XiResActionProjectCreateImp : public XiResBooleanActionImp<XiResActionProjectCreateImp> {
  XI_CHAINED_IDENTITY(XiResActionProjectCreateImp, XiResBooleanActionImp<XiResActionProjectCreateImp>)
public:
  static constexpr int32_t kId = 1062;
  static constexpr int32_t kFormId = 1064;
  static constexpr int32_t kTextFormKeyword = 1065;
  static constexpr int32_t kBinaryFormKeyword = 1066;
  static constexpr int32_t kUnusedFlagId = 1077;

  XiResActionProjectCreateImp();
  //! Creates and registers the project; FALSE when its creation reported
  //! errors (shown through the action error sink).
  bool Run(XiExprContextImp& context);

  XiResProjectForm GetForm() const { return form_; }

protected:
  //! The form keyword and the flag without effect.
  bool ReadSetting(XiResNodeReader& reader) override;

private:
  XiResProjectForm form_ = XiResProjectForm::Text;
};

class XiResActionProjectCloseImp : public XiResBooleanActionImp<XiResActionProjectCloseImp> {
  XI_CHAINED_IDENTITY(XiResActionProjectCloseImp, XiResBooleanActionImp<XiResActionProjectCloseImp>)
public:
  static constexpr int32_t kId = 1056;
  XiResActionProjectCloseImp();
  //! Drops the project's writers and readers and the registry's reference.
  bool Run(XiExprContextImp& context);
};

class XiResActionProjectVerifyImp : public XiResBooleanActionImp<XiResActionProjectVerifyImp> {
  XI_CHAINED_IDENTITY(XiResActionProjectVerifyImp, XiResBooleanActionImp<XiResActionProjectVerifyImp>)
public:
  static constexpr int32_t kId = 1828;
  XiResActionProjectVerifyImp();
  //! TRUE when the file opens as a binary project whose container is sound.
  bool Run(XiExprContextImp& context);
};

//! An action id and the maker of its class.
struct XiResActionMakerEntry {
  int32_t id;
  XiResActionMaker maker;
};

//! Every action of the project family, in strictly ascending id order.
std::span<const XiResActionMakerEntry> ProjectActionMakers();
//! Registers ProjectActionMakers in their order.
void RegisterProjectActions();
