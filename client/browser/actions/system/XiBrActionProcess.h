// The actions that start programs and act on the windows of started ones:
//
//   Launch              (3646)  3058 program, 3652 folder, 3870 arguments, 3814 the variable
//                               for the new process id, 3496 the window state keyword;
//                               Boolean result: started
//   ProcessStateChange  (3812)  3814 the process id, 3496 the window command keyword;
//                               Boolean result: a window of the process was acted on
//   ProcessClose        (3813)  the element's value: the process id; Boolean result as above
//
// The program and arguments texts make one command line, split as Windows splits one into the
// program and its argument vector: no shell ever reads it. The folder is the started program's
// own; the client's current folder stays as it is.
#pragma once

#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrActionLaunchImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionLaunchImp)
public:
  static constexpr int32_t kId = 3646;
  static constexpr int32_t kProgramId = 3058;
  static constexpr int32_t kDirectoryId = 3652;
  static constexpr int32_t kArgumentsId = 3870;
  static constexpr int32_t kProcessId = 3814;
  static constexpr int32_t kWindowStateId = 3496;
  static constexpr int32_t kMaximisedKeyword = 3653;
  static constexpr int32_t kMinimisedKeyword = 3654;
  static constexpr int32_t kNormalKeyword = 3655;
  static constexpr int32_t kMsgCannotStart = 605;  //!< %s: the program, code 102
  static constexpr int32_t kMsgBadDirectory = 674; //!< %s: the folder, code 102
  static constexpr int32_t kStartErrorCode = 102;

  explicit XiBrActionLaunchImp(XiResNodeReader& reader);
  //! The arguments copied unbound.
  XiBrActionLaunchImp(const XiBrActionLaunchImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionLaunchImp(*this)); }
  //! 0 normal, 1 minimised, 2 maximised.
  int32_t GetWindowState() const { return windowState_; }

private:
  //! The new process's id, 0 after message 605.
  uint32_t Start(const XiString& program, XiExprContextImp& context);

  XiResActionArgument processId_;
  XiResActionArgument directory_;
  XiResActionArgument program_;
  XiResActionArgument arguments_;
  int32_t windowState_ = 0;
};

//! ProcessStateChange, and the base of ProcessClose: a window command on a process's window.
class XiBrActionProcessStateChangeImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionProcessStateChangeImp)
public:
  static constexpr int32_t kId = 3812;
  static constexpr int32_t kProcessId = 3814;
  static constexpr int32_t kCommandId = 3496;
  static constexpr int32_t kRestoreKeyword = 3480;
  static constexpr int32_t kCloseCommand = 4;

  explicit XiBrActionProcessStateChangeImp(int32_t command);
  //! The process id copied unbound.
  XiBrActionProcessStateChangeImp(const XiBrActionProcessStateChangeImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionProcessStateChangeImp(*this)); }
  //! 0 show normal, 1 minimise, 2 maximise, 3 restore, 4 close.
  int32_t GetWindowCommand() const { return windowCommand_; }

protected:
  XiResActionArgument processId_;
  int32_t windowCommand_ = 0;
};

class XiBrActionProcessCloseImp : public XiBrActionProcessStateChangeImp {
  XI_ROOT_IDENTITY(XiBrActionProcessCloseImp)
public:
  static constexpr int32_t kId = 3813;
  static constexpr int32_t kMsgNotLongInt = 3035; //!< reported at Bind, code 101

  XiBrActionProcessCloseImp() : XiBrActionProcessStateChangeImp(kCloseCommand) {}
  XiBrActionProcessCloseImp(const XiBrActionProcessCloseImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionProcessCloseImp(*this)); }
};
