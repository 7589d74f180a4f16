#include "script/actions/XiResActionFindFile.h"

#include "core/XiPath.h"
#include "core/XiStringTableList.h"
#include "core/XiValue.h"
#include "resources/text/XiResFileStream.h"

#include <QByteArray>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

XI_DEFINE_IDENTITY(XiResActionFindFilePathImp)

namespace {

//! A path the answer keeps as found: "/" or "\" first, or a drive's ":" second.
bool IsFoundAbsolute(const XiString& path) {
  const char* text = path.GetText();
  return text[0] == '/' || text[0] == '\\' || (text[0] != '\0' && text[1] == ':');
}

//! The process's working directory, whatever its length; empty when it
//! cannot be read.
XiString WorkingDirectory() {
  char* path = getcwd(nullptr, 0);
  if (!path)
    return XiString();
  const XiString directory(path);
  std::free(path);
  return directory;
}

//! Whether the directory could be made the working directory: it is one and
//! may be searched.
bool CanEnter(const XiString& directory) {
  struct stat status {};
  return stat(directory.GetText(), &status) == 0 && S_ISDIR(status.st_mode) &&
         access(directory.GetText(), X_OK) == 0;
}

//! Whether the candidate opens as a file, a relative one counting from the
//! directory (from the working directory when the directory is empty).
bool Opens(const XiString& candidate, const XiString& directory) {
  const bool relative = candidate.GetText()[0] != '/';
  const XiString path = relative && !directory.IsEmpty() ? directory + "/" + candidate : candidate;
  return XiResFileEntry::Open(path) != nullptr;
}

//! The path under which the name opens: the name itself, then the name in
//! each directory of the list in turn, in the order and by the rules of the
//! resource file stream's include path (an entry of fewer than two characters
//! before a separator stands for the current directory). Empty when none opens.
XiString FindCandidate(const XiString& name, const XiString& list, const XiString& directory) {
  if (name.IsEmpty())
    return XiString();
  if (Opens(name, directory))
    return name;
  const char* rest = list.GetText();
  while (*rest) {
    const char* separator = std::strpbrk(rest, ";,");
    XiString entry;
    if (separator) {
      if (separator - rest >= 2)
        entry = XiString(QByteArray(rest, static_cast<qsizetype>(separator - rest)));
      rest = separator + 1;
    } else {
      entry = XiString(rest);
      rest += std::strlen(rest);
    }
    if (!entry.IsEmpty() && entry.GetText()[entry.GetLength() - 1] != '/')
      entry.AppendChar('/');
    const XiString candidate = entry + name;
    if (Opens(candidate, directory))
      return candidate;
  }
  return XiString();
}

void ReportNotFound(const XiString& name) {
  const XiError sink = GetLastScriptError();
  if (!sink)
    return;
  XiString message;
  GetStringDefault(message, XiResActionFindFilePathImp::kMessageCannotOpen,
                   "Could not open file \"%s\".", name.GetText());
  (void)sink->Report(XiResActionFindFilePathImp::kCannotOpenCode, message); // the answer stays empty
}

//! The full path of the name found as given or along the list; empty when
//! the directory cannot be entered or the name opens nowhere (reported).
XiString FindPath(const XiString& name, const XiString& list, const XiString& directory) {
  const XiString workingDirectory = WorkingDirectory();
  if (!directory.IsEmpty() && !CanEnter(directory))
    return XiString();
  const XiString found = FindCandidate(name, list, directory);
  if (found.IsEmpty()) {
    ReportNotFound(name);
    return XiString();
  }
  if (IsFoundAbsolute(found))
    return found;
  const XiString base = directory.IsEmpty() ? workingDirectory : directory;
  if (base.IsEmpty())
    return XiString(); // no working directory to make the path full with
  return JoinPath(base + "/" + found);
}

} // namespace

XiString XiResActionFindFilePathImp::TextOf(XiResActionArgument& argument, XiExprContextImp& context) {
  if (!argument.GetExpression())
    return XiString();
  return argument.Evaluate(context, false).AsString();
}

XiResActionStatus XiResActionFindFilePathImp::Execute(XiExprContextImp& context,
                                                      const XiValue& result) {
  if (!fileName_.IsValid()) {
    StoreFunctionResult(result, XiValue::InitFromString(XiString()));
    return XiResActionStatus::Normal;
  }
  const XiString name = fileName_.Evaluate(context, false).AsString();
  const XiString list = TextOf(searchList_, context);
  const XiString directory = TextOf(startDirectory_, context);
  StoreFunctionResult(result, XiValue::InitFromString(FindPath(name, list, directory)));
  return XiResActionStatus::Normal;
}
