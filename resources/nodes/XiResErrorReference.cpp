/*
 * Turns a plain message into one that names where its element was read. The references store their
 * place when made and format it when Describe is called, using a numbered catalogue text with an
 * English default.
 */
#include "resources/nodes/XiResErrorReference.h"

#include "core/XiStringTableList.h"

XI_DEFINE_IDENTITY(XiResErrorReferenceImp)
XI_DEFINE_IDENTITY(XiResFileReferenceImp)
XI_DEFINE_IDENTITY(XiResBinaryReferenceImp)

XiString XiResErrorReferenceImp::Describe(const XiString& message) const { return message; }

XiResFileReferenceImp::XiResFileReferenceImp(const XiString& fileName, int32_t line,
                                             const XiString& resourceName)
    : fileName_(fileName), line_(line), resourceName_(resourceName) {}

XiString XiResFileReferenceImp::Describe(const XiString& message) const {
  // The catalogue's texts write the line with "%ld": it is passed as a long.
  const long line = line_;
  XiString text;
  if (resourceName_.IsEmpty()) {
    GetStringDefault(text, 610, "Error in line %ld of file %s: %s", line, fileName_.GetText(),
                     message.GetText());
    return text;
  }
  GetStringDefault(text, 768, "Error in resource %s, line %ld of file %s: %s",
                   resourceName_.GetText(), line, fileName_.GetText(), message.GetText());
  return text;
}

XiResBinaryReferenceImp::XiResBinaryReferenceImp(const XiString& fileName) : fileName_(fileName) {}

XiString XiResBinaryReferenceImp::Describe(const XiString& message) const {
  XiString text;
  GetStringDefault(text, 734, "Error in binary file %s: %s", fileName_.GetText(), message.GetText());
  return text;
}
