/*
 * Turns a print record or an output file name into a job, gives the job a hidden window to draw
 * through and steps it page by page. A job goes to XinPrintWindowCreate, then through
 * XinPrintPageStart, XinPrintBandNext and XinPrintPageEnd for each page, and XinPrintWindowDestroy
 * closes the document. XinPrintRecordDestroy must come after that, because the window's teardown
 * still reads the job. The abort flag, the page mark and the open job are one process-wide state,
 * so two print windows at once would share them.
 */
#include "host/native/XinPrint.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XIDC.h"
#include "host/frame/XinHostWindows.h"
#include "host/native/XinApp.h"
#include "host/native/XinDraw.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinPrivateEvent.h"
#include "host/native/XinWindowRecord.h"
#include "host/services/XinModalDialog.h"

#include <QAbstractPrintDialog>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Driver {
  std::string name;
  // May be null: choosing this driver's printer then yields no job.
  XinPrintDriverFactory factory;
  intptr_t data;
  void (*finish)() = nullptr; //!< the end routine of a printer of XinRegisterPdfPrinter
  bool printer = false;       //!< registered by XinRegisterPdfPrinter
};

//! The main frame's printing state: the abort dialog, the abort flag, the
//! page-started mark and the job whose page is open.
struct PrintState {
  // The main frame is the dialog's parent and may delete it first; the guarded pointer then reads
  // null instead of dangling.
  QPointer<QDialog> abort_dialog;
  bool aborted = false;
  bool page_started = false;
  XinPrintJob* page_job = nullptr;
  std::vector<Driver> drivers;
};

PrintState& State() {
  static PrintState state;
  return state;
}

QString NameOf(const char* text) {
  return QString::fromLocal8Bit(text);
}

// Cuts the name at 255 bytes; strncpy adds no terminator when it cuts, so the last byte is set by
// hand.
void CopyName(char (&target)[256], const QString& name) {
  const QByteArray bytes = name.toLocal8Bit();
  std::strncpy(target, bytes.constData(), sizeof target - 1);
  target[sizeof target - 1] = 0;
}

//! Applies the record's paper size, copies and orientation to the printer.
void Adjust(QPrinter* printer, const XinPrintRecord& record) {
  // Sizes are in tenths of a millimetre: 2100 gives 210.0 mm. A side of zero or less, such as the
  // -1 of XinPrintRecordInit, keeps the printer's current measure.
  if (record.paper_width > 0 || record.paper_length > 0) {
    const QSizeF current = printer->pageLayout().fullRect(QPageLayout::Millimeter).size();
    const QSizeF size(record.paper_width > 0 ? record.paper_width / 10.0 : current.width(),
                      record.paper_length > 0 ? record.paper_length / 10.0 : current.height());
    printer->setPageSize(QPageSize(size, QPageSize::Millimeter));
  }
  printer->setCopyCount(record.copies);
  printer->setPageOrientation(record.landscape == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

//! The modeless abort dialog: text 1005 and a Cancel button that sets the abort flag.
QDialog* MakeAbortDialog(const QString& document) {
  auto* dialog = new QDialog(XinHost().main_frame.data());
  dialog->setObjectName(QStringLiteral("PRINTABORT"));
  dialog->setWindowTitle(document);
  auto* layout = new QVBoxLayout(dialog);
  auto* text = new QLabel(dialog);
  text->setObjectName(QStringLiteral("1005"));
  layout->addWidget(text);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  layout->addWidget(cancel);
  // Cancel only raises the flag; the job stops when the next page start or page end reads it.
  QObject::connect(cancel, &QPushButton::clicked, [] { State().aborted = true; });
  return dialog;
}

//! The abort procedure: waiting events are handled while the flag is clear.
void LetEventsThrough() {
  if (!State().aborted)
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

//! Makes the print dialog open on its print-to-file choice: the last entry of its list of
//! printers, after the printers themselves.
void SelectFileOutput(QPrintDialog& dialog) {
  auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
  if (printers && printers->count() > 0)
    printers->setCurrentIndex(printers->count() - 1);
}

} // namespace

void XinPrintRecordInit(XinPrintRecord* record) {
  if (!record)
    return;
  std::memset(record, 0, sizeof *record);
  record->copies = 1;
  record->paper_width = -1;
  record->paper_length = -1;
  record->show_dialog = 1;
}

XinPrintJob* XinPrintRecordCreate(XinPrintRecord* record) {
  if (!record)
    return nullptr;
  if (record->copies < 1)
    record->copies = 1;
  if (record->landscape != 1)
    record->landscape = 0;
  record->printer_name[sizeof record->printer_name - 1] = 0;
  // Taken now because the dialog path rewrites the name, while the driver search below still needs
  // to know how the record arrived.
  const bool nameWasEmpty = record->printer_name[0] == 0;
  XinActiveWindowSwitch(nullptr);
  auto* job = new XinPrintJob{XinPrintDeviceOpen(nullptr, nullptr), 0};
  QPrinter* printer = job->device->printer.get();
  if (record->show_dialog) {
    if (!nameWasEmpty) {
      // An unknown name is no error when the dialog is shown: it is cleared and the user picks a
      // printer. Without the dialog the same name ends in status 2.
      const QPrinterInfo named = QPrinterInfo::printerInfo(NameOf(record->printer_name));
      if (named.isNull())
        record->printer_name[0] = 0;
      else
        printer->setPrinterName(named.printerName());
    }
    Adjust(printer, *record);
    const bool toFile = record->to_file_allowed && record->to_file;
    // The file the dialog offers for its print-to-file choice; the user may change it there.
    if (toFile)
      printer->setOutputFileName(QDir::home().filePath(QStringLiteral("print.pdf")));
    XinModalDialog<QPrintDialog> dialog(printer, XinDialogOwnerGet());
    dialog->setOption(QAbstractPrintDialog::PrintToFile, record->to_file_allowed != 0);
    // Every page is printed: the dialog offers no page range and no selection.
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    // Chosen once the dialog shows: showing it chooses the printer again.
    if (QPrintDialog* shown = dialog.Get(); toFile && shown)
      QMetaObject::invokeMethod(shown, [shown] { SelectFileOutput(*shown); }, Qt::QueuedConnection);
    if (dialog.Exec() != QDialog::Accepted) {
      XinPrintRecordDestroy(job);
      record->status = 1;
      return nullptr;
    }
    record->status = 0;
    // The user's choices go back into the record, so the caller and a driver's factory see what
    // was accepted, not what was asked for.
    CopyName(record->printer_name, printer->printerName());
    record->copies = printer->copyCount();
    record->to_file = printer->outputFileName().isEmpty() ? 0 : 1;
    record->landscape = printer->pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
  } else {
    record->status = 0;
    const QPrinterInfo info = nameWasEmpty ? QPrinterInfo::defaultPrinter()
                                           : QPrinterInfo::printerInfo(NameOf(record->printer_name));
    if (info.isNull()) {
      XinPrintRecordDestroy(job);
      record->status = 2;
      return nullptr;
    }
    printer->setPrinterName(info.printerName());
    Adjust(printer, *record);
  }
  const QByteArray device = printer->printerName().toLocal8Bit();
  // The first driver registered under the chosen printer's name replaces the plain job with its
  // own.
  for (const Driver& driver : State().drivers) {
    if (driver.name != device.constData())
      continue;
    // A printer the caller named itself keeps the plain job. After the dialog the record holds the
    // chosen name, so a record that arrived with a name skips the driver here, while one that
    // arrived empty reaches it.
    if (!nameWasEmpty && driver.name == record->printer_name)
      continue;
    XinPrintRecordDestroy(job);
    // The factory must not register or clear drivers: the loop's reference points into that list
    // and is read again after the call. The plain job is already gone, so a null result leaves the
    // caller with no job.
    XinPrintJob* made = driver.factory ? driver.factory(record) : nullptr;
    if (made) {
      made->driver_data = driver.data;
      made->finish = driver.finish;
    }
    return made;
  }
  return job;
}

XinPrintJob* XinPrintFileJobCreate(int32_t* size, const char* file, char** error) {
  if (size)
    *size = 0;
  if (error)
    *error = nullptr;
  if (!file)
    return nullptr;
  // The job is returned whether or not the device opened an output; XinPrintJobValid tells which.
  auto* job = new XinPrintJob{XinPrintDeviceOpen(file, error), 0};
  if (size)
    *size = int32_t(sizeof(XinPrintJob));
  return job;
}

void XinPrintRecordDestroy(XinPrintJob* job) {
  if (!job)
    return;
  // Forgetting the open page first keeps XinPrintBandNext from reading a freed job. The end
  // routine is copied out before the delete and runs last, when device and job no longer exist.
  if (State().page_job == job)
    State().page_job = nullptr;
  XinPrintDeviceDestroy(job->device);
  void (*finish)() = job->finish;
  delete job;
  if (finish)
    finish();
}

int16_t XinPrintJobValid(XinPrintJob* job) {
  return job && (job->device->pdf || job->device->printer) ? 1 : 0;
}

void XinPrintPageSizeGet(XinPrintJob* job, int32_t* height, int32_t* width, int32_t* dpi_y, int32_t* dpi_x) {
  if (job)
    XinPrintDeviceMetrics(job->device, height, width, dpi_y, dpi_x);
}

intptr_t XinPrintJobRun(intptr_t (*callback)(intptr_t data), intptr_t data) {
  return callback ? callback(data) : 0;
}

XinWindow* XinPrintHostCreate() {
  auto* host = new XinHostWidget(XinNativeKind::Popup, XinHost().main_frame.data(), Qt::Window);
  host->setAttribute(Qt::WA_DontShowOnScreen);
  host->setWindowTitle(QStringLiteral("Print Window"));
  XinWindow* window = XinWindowRecordCreate(XinNativeKind::Popup, host);
  window->tag = kXinWindowTag;
  window->title = QStringLiteral("Print Window");
  // On failure nothing has been stored on the host yet, so the record and the widget are released
  // separately here.
  if (!host->Core()->Attach(window, 0, 1, 0, 0)) {
    XinWindowRecordDestroy(window);
    delete host;
    return nullptr;
  }
  window->event_function = XinPrintWindowEvent;
  XinWindowRecordStore(host, window);
  XinDrawTools tools;
  XinDrawToolsDefaultInit(&tools);
  XinWindowDrawToolsSet(window, &tools);
  return window;
}

XinWindow* XinPrintWindowCreate(XinPrintJob* job, const char* document) {
  if (!job || !XinPrintJobValid(job))
    return nullptr;
  XinWindow* window = XinPrintHostCreate();
  if (!window)
    return nullptr;
  window->print_job = job;
  window->printing = 1;
  XinPrintDevice* device = job->device;
  XIDC* dc = XinWindowDrawContextGet(window);
  // For a PDF the host takes the page's size in device units. For a printer the host keeps its
  // size, and the screen and page widths are noted in the device instead; without a screen the
  // former is 0.
  if (device->pdf) {
    int32_t height = 0, width = 0;
    XinPrintDeviceMetrics(device, &height, &width, nullptr, nullptr);
    window->host->resize(width, height);
  } else {
    const QScreen* screen = QGuiApplication::primaryScreen();
    device->screen_width = screen ? screen->geometry().width() : 0;
    XinPrintDeviceMetrics(device, nullptr, &device->printer_width, nullptr, nullptr);
  }
  XinActiveWindowSwitch(nullptr);
  PrintState& state = State();
  // Clears a Cancel left from an earlier job, which would otherwise refuse the first page of this
  // one.
  state.aborted = false;
  delete state.abort_dialog.data();
  state.abort_dialog = MakeAbortDialog(NameOf(document ? document : ""));
  state.abort_dialog->show();
  if (device->printer)
    (void)XinPrintDeviceDocumentStart(device, NameOf(document ? document : "")); // its failure shows on the pages
  // The painter still belongs to the device; XinPrintWindowDestroy takes it out of the context
  // again. The default tools are then set anew, now that drawing goes through this painter.
  dc->SetExternalPainter(device->painter.get(), true);
  XinDrawTools tools;
  XinDrawToolsDefaultInit(&tools);
  XinWindowDrawToolsSet(window, &tools);
  return window;
}

// Takes effect only in XinPrintWindowDestroy, which then aborts the document instead of ending it.
// It is separate from the Cancel flag, which stops the page calls.
void XinPrintJobAbortMark(XinWindow* window) {
  if (window)
    window->print_abort = 1;
}

void XinPrintWindowDestroy(XinWindow* window) {
  if (!window || !window->host)
    return;
  XinPrintJob* job = window->print_job;
  // The document is closed while the painter is still attached; only then is the painter detached
  // and the job unlinked. The job itself is not freed.
  if (job && XinPrintDeviceDC(job->device)) {
    if (window->print_abort)
      XinPrintDeviceAbort(job->device);
    else
      XinPrintDeviceEndDocument(job->device);
  }
  PrintState& state = State();
  delete state.abort_dialog.data();
  if (state.page_job == job)
    state.page_job = nullptr;
  if (XIDC* dc = XinWindowDrawContextGet(window))
    dc->SetExternalPainter(nullptr, false);
  window->print_job = nullptr;
  // Posted, not done at once, so the window outlives this call until the message is handled.
  XinMessagePost(window->host, XinMessage::DestroyRequest);
}

int16_t XinPrintPageStart(XinPrintJob* job, XinWindow** window) {
  // Waiting events run first, so a Cancel click already queued stops this very page.
  LetEventsThrough();
  PrintState& state = State();
  if (state.aborted || !job)
    return 0;
  if (!XinPrintDeviceStartPage(job->device))
    return 0;
  // Counted only once the device has started the page, so a failed start leaves the number alone.
  ++job->device->page;
  state.page_started = true;
  if (state.abort_dialog)
    if (auto* text = state.abort_dialog->findChild<QLabel*>(QStringLiteral("1005")))
      text->setText(QStringLiteral("Printing... %1").arg(job->device->page));
  state.page_job = job;
  (void)window; // the page's painter stays the window's across pages
  return 1;
}

XinRect* XinPrintBandNext() {
  PrintState& state = State();
  if (!state.page_started || !state.page_job)
    return nullptr;
  // Each page is a single band: the first call uses up the mark and returns the whole page, the
  // next returns null and ends the caller's loop.
  state.page_started = false;
  int32_t height = 0, width = 0;
  XinPrintDeviceMetrics(state.page_job->device, &height, &width, nullptr, nullptr);
  // The rectangle lies in the message buffer, so the caller must not free it. Height precedes
  // width: a page 2000 wide and 3000 high gives {0, 0, 3000, 2000}.
  auto* rect = reinterpret_cast<XinRect*>(XinMessageBuffer());
  *rect = XinRect{0, 0, height, width};
  return rect;
}

int16_t XinPrintPageEnd(XinPrintJob* job) {
  LetEventsThrough();
  PrintState& state = State();
  if (state.aborted || !job)
    return 0;
  if (!XinPrintDeviceEndPage(job->device))
    return 0;
  // Reached only on success; after an abort or a failed end the page stays recorded until the
  // window or the job is destroyed.
  state.page_job = nullptr;
  return 1;
}

void XinPrintDriverRegister(const char* name, XinPrintDriverFactory factory, intptr_t data) {
  State().drivers.push_back(Driver{name ? name : "", factory, data});
}

void XinPrintDriversClear() {
  // Drops the PDF printers too, without running their end routines. Jobs already made keep their
  // own copy of the routine and data.
  State().drivers.clear();
}

void XinRegisterPdfPrinter(const char* name, XinPrintDriverFactory start, void (*end)()) {
  State().drivers.push_back(Driver{name ? name : "", start, 0, end, true});
}

void XinReleasePrinterNames() {
  // Entries made by XinPrintDriverRegister lack the mark and stay.
  std::erase_if(State().drivers, [](const Driver& driver) { return driver.printer; });
}

QDialog* XinPrintAbortDialog() {
  return State().abort_dialog.data();
}

bool XinPrintAborted() {
  // Stays true after the job ends, until the next XinPrintWindowCreate clears it.
  return State().aborted;
}
