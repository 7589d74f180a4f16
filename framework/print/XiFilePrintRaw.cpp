#include "framework/print/XiFilePrintRaw.h"

#include "core/XiStringTableList.h"
#include "host/native/XinNativeWindows.h"
#include "host/services/XinModalDialog.h"

#include <cups/cups.h>

#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <vector>

XI_DEFINE_IDENTITY(XiFilePrintRawImp)

namespace {

//! The printer the user picks over the window in front; empty when the dialog
//! is cancelled or ends with a window that goes while it is up.
XiString AskForPrinter() {
  QPrinter printer;
  XinModalDialog<QPrintDialog> dialog(&printer, XinDialogOwnerGet());
  dialog->setMinMax(1, 1);
  dialog->setOption(QAbstractPrintDialog::PrintToFile, false);
  if (dialog.Exec() != QDialog::Accepted || !dialog.Alive())
    return XiString();
  return XiString(printer.printerName().toLocal8Bit().constData());
}

//! The file closes on every path out of Print.
struct FileCloser {
  std::FILE* file;
  ~FileCloser() { std::fclose(file); }
};

} // namespace

size_t XiFilePrintRawImp::ReadChunk(std::FILE* file, char* buffer, size_t count) {
  return std::fread(buffer, 1, count, file);
}

bool XiFilePrintRawImp::Print() {
  std::FILE* file = std::fopen(file_.GetText(), "rb");
  if (!file)
    return false;
  const FileCloser closer{file};
  if (std::fseek(file, 0, SEEK_END) != 0)
    return false;
  const long size = std::ftell(file);
  if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0)
    return false;
  if (size == 0)
    return true; // nothing to print
  XiString printer = printer_;
  if (printer.IsEmpty()) {
    printer = AskForPrinter();
    if (printer.IsEmpty())
      return true; // a cancelled dialog is no failure
  }
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.GetText(), nullptr);
  if (!dest) {
    if (error_)
      (void)error_->Report(kNoPassThroughCode, CatalogueText(kNoPassThroughMessage));
    return false;
  }
  cupsFreeDests(1, dest);
  return Send(file, size, printer);
}

bool XiFilePrintRawImp::Send(std::FILE* file, long size, const XiString& printer) {
  const char* name = printer.GetText();
  // The job's own connection: closing it drops a half-sent document, and the
  // job is then cancelled over the default connection.
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
  if (!http)
    return false;
  job_ = cupsCreateJob(http, name, file_.GetText(), 0, nullptr);
  if (job_ == 0) {
    httpClose(http);
    return false;
  }
  const auto abort = [&] {
    httpClose(http);
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name, job_, 0);
    return false;
  };
  if (cupsStartDocument(http, name, job_, file_.GetText(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
    return abort();
  std::vector<char> buffer(kChunk);
  for (long left = size; left > 0;) {
    const auto count = static_cast<size_t>(std::min<long>(left, kChunk));
    if (ReadChunk(file, buffer.data(), count) != count)
      return abort();
    if (cupsWriteRequestData(http, buffer.data(), count) != HTTP_STATUS_CONTINUE)
      return abort();
    left -= static_cast<long>(count);
  }
  if (cupsFinishDocument(http, name) != IPP_STATUS_OK)
    return abort();
  httpClose(http);
  return true;
}
