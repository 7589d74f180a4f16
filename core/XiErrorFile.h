// The file error sink: appends one line per error to a text file.
//
// Each report stores the error, forwards it to the global sink and then
// appends "Error <code>: <message>" with a CR LF line end (the line ends of the
// Windows text files this program has always written) to the file, opened and
// closed again for every report. The file is made when missing; a file that
// cannot be opened, or an empty file name, is skipped without a word.
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"

#include <cstdint>

class XiErrorFileImp : public XiErrorImp {
  XI_ROOT_IDENTITY(XiErrorFileImp)
public:
  //! Code 0, empty message, the given file name (Latin-1).
  explicit XiErrorFileImp(const XiString& fileName);

  //! The base Report, then the line appended to the file; always true.
  bool Report(int32_t code, const XiString& message) override;

  XiString GetFileName() const { return fileName_; }

private:
  XiString fileName_;
};

using XiErrorFile = XiHandle<XiErrorFileImp, XiError>;
