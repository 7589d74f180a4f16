// The directory, file and program actions of scripts: the current directory
// read and changed, a file deleted, printed or asked about, the program's own
// name and folder, the machine's id, and an address handed to the desktop.
// None of them reports a message; a failure shows only in the result.
//
//   PrintFile          (3449)  the element's value: the file; Boolean result
//   GetDirectory       (3465)  text result ("/" between the parts)
//   SetDirectory       (3466)  the element's value: the folder ("\" separates too); Boolean result
//   DeleteFile         (3472)  the element's value: the file; Boolean result
//   FileAttributesGet  (3723)  3058 the file; variables 3649 exists, 3724 read-only,
//                              3652 directory, 3315 size; Boolean result: exists
//   ExecutableNameGet  (3722)  text result: the program's name as it was started
//   ExecutablePathGet  (3726)  text result: the folder part of that name
//   BrowserNavigate    (3868)  the element's value: the address
//   MachineID          (3815)  text result: the machine's id as a braced GUID
#pragma once

#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

//! The shape of the actions whose element's own value is their one argument.
class XiBrActionOwnValueImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionOwnValueImp, XiResActionImp)
public:
  void Bind(XiExprContextImp& context) override;

protected:
  XiBrActionOwnValueImp() = default;
  XiBrActionOwnValueImp(const XiBrActionOwnValueImp& other);
  //! The action of the class with the element's own value read into its argument.
  template <typename Action> static XiResAction MakeReading(XiResNodeReader& reader) {
    const XiHandle<Action> action(new Action());
    action->argument_.ReadFrom(reader);
    return XiResAction(action.Get());
  }

  XiResActionArgument argument_;
};

//! The shape of the actions that take nothing and answer a text.
class XiBrActionTextFactImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionTextFactImp, XiResActionImp)
protected:
  XiBrActionTextFactImp();
};

class XiBrActionPrintFileImp : public XiBrActionOwnValueImp {
  XI_CHAINED_IDENTITY(XiBrActionPrintFileImp, XiBrActionOwnValueImp)
public:
  static constexpr int32_t kId = 3449;

  XiBrActionPrintFileImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionPrintFileImp(*this)); }
};

class XiBrActionSetDirectoryImp : public XiBrActionOwnValueImp {
  XI_CHAINED_IDENTITY(XiBrActionSetDirectoryImp, XiBrActionOwnValueImp)
public:
  static constexpr int32_t kId = 3466;

  XiBrActionSetDirectoryImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSetDirectoryImp(*this)); }
};

class XiBrActionDeleteFileImp : public XiBrActionOwnValueImp {
  XI_CHAINED_IDENTITY(XiBrActionDeleteFileImp, XiBrActionOwnValueImp)
public:
  static constexpr int32_t kId = 3472;

  XiBrActionDeleteFileImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDeleteFileImp(*this)); }
};

class XiBrActionBrowserNavigateImp : public XiBrActionOwnValueImp {
  XI_CHAINED_IDENTITY(XiBrActionBrowserNavigateImp, XiBrActionOwnValueImp)
public:
  static constexpr int32_t kId = 3868;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionBrowserNavigateImp(*this)); }
};

class XiBrActionFileAttributesGetImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionFileAttributesGetImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3723;
  static constexpr int32_t kFileNameId = 3058;
  static constexpr int32_t kExistsId = 3649;
  static constexpr int32_t kReadOnlyId = 3724;
  static constexpr int32_t kDirectoryId = 3652;
  static constexpr int32_t kSizeId = 3315;

  XiBrActionFileAttributesGetImp();
  XiBrActionFileAttributesGetImp(const XiBrActionFileAttributesGetImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFileAttributesGetImp(*this)); }

private:
  XiResActionArgument fileName_, exists_, readOnly_, directory_, size_;
};

class XiBrActionGetDirectoryImp : public XiBrActionTextFactImp {
  XI_CHAINED_IDENTITY(XiBrActionGetDirectoryImp, XiBrActionTextFactImp)
public:
  static constexpr int32_t kId = 3465;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionGetDirectoryImp(*this)); }
};

class XiBrActionExecutableNameGetImp : public XiBrActionTextFactImp {
  XI_CHAINED_IDENTITY(XiBrActionExecutableNameGetImp, XiBrActionTextFactImp)
public:
  static constexpr int32_t kId = 3722;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionExecutableNameGetImp(*this)); }
};

class XiBrActionExecutablePathGetImp : public XiBrActionTextFactImp {
  XI_CHAINED_IDENTITY(XiBrActionExecutablePathGetImp, XiBrActionTextFactImp)
public:
  static constexpr int32_t kId = 3726;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionExecutablePathGetImp(*this)); }
};

class XiBrActionMachineIDImp : public XiBrActionTextFactImp {
  XI_CHAINED_IDENTITY(XiBrActionMachineIDImp, XiBrActionTextFactImp)
public:
  static constexpr int32_t kId = 3815;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionMachineIDImp(*this)); }
};

//! The program's name as it was started: the application's, else the process's first argument.
XiString ProgramCommandName();
