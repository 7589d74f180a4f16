// Raw printing: a file's bytes go unchanged to a printer, for files that
// already hold the printer's own language. The job is a raw CUPS job (no
// filter touches the bytes), sent in chunks of kChunk bytes. A job that fails
// once it was made is cancelled, so that nothing half-sent stays queued.
#pragma once

#include "core/XiError.h"
#include "core/XiImp.h"
#include "core/XiString.h"

#include <cstdint>
#include <cstdio>

class XiFilePrintRawImp : public XiImp {
  XI_ROOT_IDENTITY(XiFilePrintRawImp)
public:
  //! The largest piece of the file handed to the printer at once.
  static constexpr int32_t kChunk = 1022;
  //! The code reported when the printer cannot take raw data.
  static constexpr int32_t kNoPassThroughCode = 106;
  //! The catalogue's message for that report.
  static constexpr int32_t kNoPassThroughMessage = 753;

  //! `file` is a disk path; an empty `printer` asks the user with the print dialog.
  XiFilePrintRawImp(const XiString& file, const XiString& printer, const XiError& error)
      : file_(file), printer_(printer), error_(error) {}
  ~XiFilePrintRawImp() override = default;

  //! True when the file went out whole, when it is empty, or when the user
  //! cancelled the dialog. A printer that is not known is reported through the
  //! error object; every other failure is a false result.
  bool Print();

  //! The job id of the last job this object made, 0 when none.
  int32_t LastJob() const { return job_; }

protected:
  //! Reads the next piece of the file; a short read fails the job.
  virtual size_t ReadChunk(std::FILE* file, char* buffer, size_t count);

private:
  bool Send(std::FILE* file, long size, const XiString& printer);

  XiString file_;
  XiString printer_;
  XiError error_;
  int32_t job_ = 0;
};
