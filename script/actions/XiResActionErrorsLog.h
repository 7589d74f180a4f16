// The ErrorsLog action: sends every error reported from then on to a log file.
//
// Its node is one expression giving the log file's path. Executing the action
// turns a relative path into an absolute one (the current directory, "/" and
// the path), resolves its "." and ".." parts, and installs a new error log on
// that path as the process-wide error sink, replacing the one before. A path
// that begins with "/" or "\" or whose second character is ":" counts as
// absolute. An argument that fails to bind is cleared, and every execution then
// does nothing; so does one whose value is missing or null.
#pragma once

#include "core/XiExpr.h"
#include "core/XiString.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiResActionErrorsLogImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionErrorsLogImp, XiResActionImp)
public:
  //! The action id start-up registers the maker under.
  static constexpr int32_t kId = 1917;

  XiResActionErrorsLogImp() = default;
  //! The copy for Clone: the argument is copied unbound.
  XiResActionErrorsLogImp(const XiResActionErrorsLogImp& other);
  ~XiResActionErrorsLogImp() override = default;

  //! Binds the file argument; one that fails is cleared.
  void Bind(XiExprContextImp& context) override;
  //! Installs the log named by the argument's value; always Normal.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

  //! The path a log is made for: relative paths under the current directory,
  //! then "." and ".." resolved.
  static XiString AbsoluteLogPath(const XiString& path);

  const XiResActionArgument& GetFileArgument() const { return file_; }

  //! Reads the reader's current node as the file argument.
  void ReadFrom(XiResNodeReader& reader) { file_.ReadFrom(reader); }

private:
  XiResActionArgument file_; //!< the expression that gives the log file's path
};

//! The maker registered for the action: the reader's current node is the file
//! argument; the scope is not needed.
XiResAction MakeErrorsLogAction(XiResNodeReader& reader, const XiResVariableContext& scope);

//! Registers the ErrorsLog maker under the action id (start-up passes kId).
void RegisterErrorsLogAction(int32_t id);
