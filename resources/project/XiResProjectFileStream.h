// The file stream over a text project descriptor: a file stream that tells
// the project every file the descriptor includes, so that the project knows
// all the files it was read from.
#pragma once

#include "resources/text/XiResFileStream.h"

class XiResProjectImp;

class XiResProjectFileStreamImp : public XiResFileStreamImp {
  XI_CHAINED_IDENTITY(XiResProjectFileStreamImp, XiResCharStreamImp)
public:
  //! The file stream over the descriptor; the project owns the stream's
  //! reading and outlives it (the stream is made and dropped while the
  //! project reads its descriptor).
  XiResProjectFileStreamImp(const XiString& fileName, const XiString& includePath,
                            const XiError& errorSink, XiResProjectImp& project);
  ~XiResProjectFileStreamImp() override = default;

  //! The file stream's include; a file it opens is appended to the project's files.
  bool OpenInclude(const XiString& fileName) override;

private:
  XiResProjectImp& project_;
};
