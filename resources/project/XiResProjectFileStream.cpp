/*
 * Extends the base stream's include handling: the base opens the file first, and only on success
 * is the resulting source name passed to the project.
 */
#include "resources/project/XiResProjectFileStream.h"

#include "resources/project/XiResProject.h"

XI_DEFINE_IDENTITY(XiResProjectFileStreamImp)

XiResProjectFileStreamImp::XiResProjectFileStreamImp(const XiString& fileName,
                                                     const XiString& includePath,
                                                     const XiError& errorSink,
                                                     XiResProjectImp& project)
    : XiResFileStreamImp(fileName, includePath, errorSink, &project, XiString()),
      project_(project) {}

// ResolveProjectFileName lists the descriptor itself, after the open; a call made during base
// construction would not reach this override.
bool XiResProjectFileStreamImp::OpenInclude(const XiString& fileName) {
  // A failed include returns here, so its name never enters the project's list.
  if (!XiResFileStreamImp::OpenInclude(fileName))
    return false;
  project_.AppendProjectFile(GetSourceName());
  return true;
}
