// The error log: the error sink that keeps a permanent record of every error
// reported to it, one dated line per error appended to a text file.
//
// A line reads "2013/05/07 09:03:04   Error code 42, boom" and ends in CR LF,
// the line end of the Windows text files this program has always written. The
// log holds no open file between reports. A log file that another process
// holds with an exclusive lock (flock) counts as busy: the report waits 10,
// 100, 1,000 and 10,000 ms between five attempts and, when every attempt
// failed, files the error in the system's event log under "KestravaneCorvel"
// instead. The file is opened through its full path; the process's current
// directory is never changed.
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"

#include <QByteArray>

#include <cstdint>

class XiErrorLogImp : public XiErrorImp {
  XI_ROOT_IDENTITY(XiErrorLogImp)
public:
  //! Waits before the second to fifth attempts to open the file, in milliseconds.
  static constexpr int32_t kRetryDelays[] = {10, 100, 1000, 10000};

  //! Splits the path at its last "/" or "\" into directory and file name; a
  //! path without either keeps the whole path as file name and the current
  //! directory of this moment as directory.
  explicit XiErrorLogImp(const XiString& path);

  //! The base Report, then the line appended to the file or, failing that, one
  //! event in the event log. Always true: the log never refuses an error.
  bool Report(int32_t code, const XiString& message) override;

  XiString GetDirectory() const { return directory_; }
  XiString GetFileName() const { return fileName_; }

  //! How the report waits between attempts. Tests install one that does not
  //! sleep; null restores the real sleep.
  using SleepFunction = void (*)(int32_t milliseconds);
  static void SetSleepFunction(SleepFunction function);

private:
  //! The name the file is opened under, as the operating system spells it.
  QByteArray OpenName() const;

  XiString directory_;
  XiString fileName_;
};

using XiErrorLog = XiHandle<XiErrorLogImp, XiError>;
