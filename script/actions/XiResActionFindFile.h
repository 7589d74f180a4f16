// The file path search of the script language (id 1102), a built-in function
// action (see XiResFunctionAction.h) with a VarString result that does not ask
// the context's pending-input check. Its node is a composite:
//
//   1060  search list      directories separated by ";" or ","
//   1697  file name
//   1103  start directory  optional
//
// The name is tried as given, then in each directory of the list in turn, the
// way the resource file stream searches its include path; relative paths
// count from the start directory when one is given, else from the working
// directory. The answer is the full path of the first file that opens: a path
// found absolute ("/" or "\" first, or ":" second) unchanged, any other joined
// to the start directory (or the working directory) and normalised
// (JoinPath). It is the empty text when there is no usable name, when the
// start directory is not a directory that can be entered, or when the file is
// found nowhere; only the last reports, message 605 with code 102 to the last
// script error.
//
// The search builds its paths from the start directory and never changes the
// process's working directory, so it is safe while anything else relies on it.
#pragma once

#include "core/XiString.h"
#include "script/actions/XiResFunctionAction.h"

#include <array>
#include <cstdint>

class XiResActionFindFilePathImp : public XiResFunctionActionImp<XiResActionFindFilePathImp> {
  XI_CHAINED_IDENTITY(XiResActionFindFilePathImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1102;
  static constexpr int32_t kSearchListId = 1060;
  static constexpr int32_t kFileNameId = 1697;
  static constexpr int32_t kStartDirectoryId = 1103;
  //! Message 605: the file opens nowhere.
  static constexpr int32_t kMessageCannotOpen = 605;
  static constexpr int32_t kCannotOpenCode = 102;

  XiResActionFindFilePathImp() : XiResFunctionActionImp(XiTypeCode::VarString) {}

  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;

private:
  friend XiResFunctionActionImp;
  //! Bound in this order: the search list, the file name, the start directory.
  std::array<XiResFunctionArgument, 3> Arguments() {
    return {{{kSearchListId, &searchList_},
             {kFileNameId, &fileName_},
             {kStartDirectoryId, &startDirectory_}}};
  }
  //! The argument's text; empty without a bound expression or a value.
  static XiString TextOf(XiResActionArgument& argument, XiExprContextImp& context);

  XiResActionArgument searchList_;
  XiResActionArgument fileName_;
  XiResActionArgument startDirectory_;
};
