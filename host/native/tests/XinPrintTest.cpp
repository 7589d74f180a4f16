/*
 * Drives printing from the record or file name that a job is made from down to the pixels of the
 * finished PDF. A test opens a print window on its job, then for a page calls page start, takes a
 * band, draws and calls page end. The window is destroyed before the job, and the PDF is read back
 * with the poppler tools after both are gone. Print dialogs run modally inside the call under
 * test, so a timer started beforehand has to answer them. The second fixture builds on the first
 * for the tests that need a running CUPS queue.
 */
#include "host/native/XinPrint.h"

#include "host/frame/XIDC.h"
#include "host/native/XinApp.h"
#include "host/native/XinBitmapWindow.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinDraw.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "host/tests/XinTestHost.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

//! The output of a poppler tool, or an empty text when it cannot run.
QString Poppler(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // The wait fails both when the tool could not start and when it ran past 30 seconds, so callers
  // see a missing tool and a failed one alike.
  if (!process.waitForFinished(30000) || process.exitCode() != 0)
    return QString();
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Takes the count from pdfinfo's line such as "Pages:   2": the label's 6 characters are cut, the
// blanks trimmed and 2 returned. An empty text from Poppler holds no such line, so a tool that
// failed gives -1, which cannot be mistaken for a page count.
int PdfPages(const QString& file) {
  const QString info = Poppler(QStringLiteral("pdfinfo"), {file});
  for (const QString& line : info.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Pages:")))
      return line.mid(6).trimmed().toInt();
  return -1;
}

//! The first page of a PDF as an image at a resolution.
QImage PdfPage(const QString& file, int page, int dpi, const QString& prefix) {
  // Equal -f and -l pick out the one page, and -singlefile keeps the page number out of the name,
  // so the image is PREFIX.png. The tool's result is not looked at here: without a file the image
  // is null, which callers check before reading pixels.
  Poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                       QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                       QString::number(page), QStringLiteral("-singlefile"), file, prefix});
  return QImage(prefix + QStringLiteral(".png"));
}

//! Draws a page: a black square of an inch at an inch from the top-left corner.
void DrawPage(XinWindow* window, int32_t dpi) {
  const XinPen none{1, 0, 0};
  XinWindowPenSet(window, &none);
  const XinBrush black{1, 0x000000};
  XinWindowBrushSet(window, &black);
  // The corners scale with the resolution, so the square keeps its place on paper: at 1200 dpi it
  // spans 1200 to 2400 both ways, which is 20 to 40 in a page image of 20 dpi.
  const XinRect square{dpi, dpi, 2 * dpi, 2 * dpi};
  XinWindowRectDraw(window, &square);
}

class XinPrintTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
  // Registered drivers are not part of the fixture object, so they are cleared here. One left
  // under the default printer's name could make the job of a later test.
  void TearDown() override { XinPrintDriversClear(); }
  QString Path(const char* name) const { return folder_.filePath(QLatin1String(name)); }
  XinTestHost host_;
  QTemporaryDir folder_;
};

TEST_F(XinPrintTest, RecordDefaults) {
  XinPrintRecord record;
  // The garbage fill makes a field that the initialiser skips stand out, since 0x55 bytes match
  // none of the defaults below.
  std::memset(&record, 0x55, sizeof record);
  XinPrintRecordInit(&record);
  EXPECT_EQ(record.copies, 1);
  EXPECT_EQ(record.to_file_allowed, 0);
  EXPECT_EQ(record.printer_name[0], 0);
  EXPECT_EQ(record.paper_width, -1);
  EXPECT_EQ(record.paper_length, -1);
  EXPECT_EQ(record.landscape, 0);
  EXPECT_EQ(record.status, 0);
  EXPECT_EQ(record.show_dialog, 1);
}

TEST_F(XinPrintTest, AnUnknownPrinterWithoutTheDialogGivesStatusTwo) {
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  record.show_dialog = 0;
  // Zero copies and a landscape of 5 are out of range on purpose: the record must come back with 1
  // and 0 even though no job is made.
  record.copies = 0;
  record.landscape = 5;
  std::strcpy(record.printer_name, "No Such Printer");
  EXPECT_EQ(XinPrintRecordCreate(&record), nullptr);
  EXPECT_EQ(record.status, 2);
  EXPECT_EQ(record.copies, 1);
  EXPECT_EQ(record.landscape, 0);
}

TEST_F(XinPrintTest, ACancelledDialogGivesStatusOne) {
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  // The create call blocks in the dialog's own event loop, so the timer has to be running before
  // it. It repeats every 20 ms because a tick may come before the dialog is up; such a tick finds
  // no modal widget and does nothing.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
      dialog->reject();
  });
  closer.start(20);
  EXPECT_EQ(XinPrintRecordCreate(&record), nullptr);
  EXPECT_EQ(record.status, 1);
}

TEST_F(XinPrintTest, PrintToFileOnEntryPreselectsFileOutput) {
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  record.to_file_allowed = 1;
  record.to_file = 1;
  // Static, so the lambda can write it without a capture. It is cleared because a static keeps its
  // value when the test is repeated in one process.
  static QString shownFile;
  shownFile.clear();
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
      // The file name is read before accepting, while it still shows how the dialog was opened.
      shownFile = dialog->printer()->outputFileName();
      dialog->accept();
    }
  });
  closer.start(20);
  XinPrintJob* job = XinPrintRecordCreate(&record);
  // The dialog opened with its print-to-file choice made, and the record keeps it.
  EXPECT_FALSE(shownFile.isEmpty());
  EXPECT_EQ(record.status, 0);
  EXPECT_EQ(record.to_file, 1);
  XinPrintRecordDestroy(job);
}

TEST_F(XinPrintTest, ThePrintDialogOffersNeitherAPageRangeNorASelection) {
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  static int shown;
  static bool pageRange, selection;
  shown = 0;
  // Both start as true, the opposite of what is expected, so the checks below cannot pass unless
  // the timer really looked at a dialog.
  pageRange = selection = true;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
      ++shown;
      pageRange = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
      selection = dialog->testOption(QAbstractPrintDialog::PrintSelection);
      dialog->reject();
    }
  });
  closer.start(20);
  EXPECT_EQ(XinPrintRecordCreate(&record), nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(pageRange);
  EXPECT_FALSE(selection);
}

TEST_F(XinPrintTest, APdfJobPrintsItsPagesOneBandEach) {
  const QByteArray file = Path("pages.pdf").toLocal8Bit();
  int32_t size = 0;
  char* error = nullptr;
  XinPrintJob* job = XinPrintFileJobCreate(&size, file.constData(), &error);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(error, nullptr);
  EXPECT_GT(size, 0);
  ASSERT_TRUE(XinPrintJobValid(job));
  int32_t height = 0, width = 0, dpiY = 0, dpiX = 0;
  XinPrintPageSizeGet(job, &height, &width, &dpiY, &dpiX);
  EXPECT_EQ(dpiY, 1200);
  EXPECT_EQ(dpiX, 1200);
  // A4 is 210 mm wide: 210 / 25.4 * 1200 is about 9921, while 595 whole points give 595 / 72 *
  // 1200, about 9917. The tolerance of 8 accepts either rounding.
  EXPECT_NEAR(width, 9921, 8); // A4 at 1200 dpi (595 x 842 points)
  EXPECT_NEAR(height, 14031, 8);
  XinWindow* window = XinPrintWindowCreate(job, "Pages");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->kind, XinNativeKind::Popup);
  EXPECT_EQ(window->host->windowTitle(), QLatin1String("Print Window"));
  EXPECT_EQ(window->host->width(), width);
  // The abort dialog exists from the creation of the print window on, before the first page
  // starts.
  ASSERT_NE(XinPrintAbortDialog(), nullptr);
  for (int page = 0; page < 2; ++page) {
    ASSERT_TRUE(XinPrintPageStart(job, &window));
    // The first band of a page is the whole page, and the next request returns null to say that
    // the page is complete. The application draws between the two.
    XinRect* band = XinPrintBandNext();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->bottom, height);
    EXPECT_EQ(band->right, width);
    // The first page stays empty, so the pixel checks at the end can tell whether drawing landed
    // on the right page.
    if (page == 1)
      DrawPage(window, dpiY);
    // The label is found by its object name "1005". Its text counts from 1, so page index 0 reads
    // "Printing... 1".
    auto* text = XinPrintAbortDialog()->findChild<QLabel*>(QStringLiteral("1005"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Printing... %1").arg(page + 1));
    EXPECT_EQ(XinPrintBandNext(), nullptr);
    EXPECT_TRUE(XinPrintPageEnd(job));
  }
  EXPECT_EQ(job->device->page, 2);
  // The window goes first, posted events are delivered, and then the job goes. The PDF is opened
  // after that, when nothing is left to write to it.
  XinPrintWindowDestroy(window);
  QCoreApplication::sendPostedEvents();
  XinPrintRecordDestroy(job);
  EXPECT_EQ(PdfPages(Path("pages.pdf")), 2);
  // The second page carries the square: dark at 1.5 inches, white at 0.5 and 2.5.
  const QImage second = PdfPage(Path("pages.pdf"), 2, 20, Path("second"));
  ASSERT_FALSE(second.isNull());
  // At 20 dpi pixel 30 is 1.5 inches, 10 is 0.5 and 50 is 2.5. The grey limits of 40 and 215 leave
  // room for smoothing by the renderer.
  EXPECT_LT(qGray(second.pixel(30, 30)), 40);
  EXPECT_GT(qGray(second.pixel(10, 10)), 215);
  EXPECT_GT(qGray(second.pixel(50, 50)), 215);
  const QImage first = PdfPage(Path("pages.pdf"), 1, 20, Path("first"));
  ASSERT_FALSE(first.isNull());
  EXPECT_GT(qGray(first.pixel(30, 30)), 215);
}

TEST_F(XinPrintTest, AnAbortedDocumentLeavesNoFile) {
  const QByteArray file = Path("aborted.pdf").toLocal8Bit();
  // Size and error text are both optional, so null is passed for what the test does not need.
  XinPrintJob* job = XinPrintFileJobCreate(nullptr, file.constData(), nullptr);
  XinWindow* window = XinPrintWindowCreate(job, "Aborted");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(XinPrintPageStart(job, &window));
  // Cancel in the abort dialog refuses the next page start and end.
  auto* cancel = XinPrintAbortDialog()->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  EXPECT_TRUE(XinPrintAborted());
  EXPECT_FALSE(XinPrintPageEnd(job));
  EXPECT_FALSE(XinPrintPageStart(job, &window));
  // The mark has to come before the window is destroyed, as that is where the document ends. The
  // last check shows that the started file is then gone.
  XinPrintJobAbortMark(window);
  XinPrintWindowDestroy(window);
  QCoreApplication::sendPostedEvents();
  XinPrintRecordDestroy(job);
  EXPECT_FALSE(QFile::exists(Path("aborted.pdf")));
}

TEST_F(XinPrintTest, AFileThatCannotBeWrittenGivesAnErrorText) {
  // None of these folders exist inside the temporary one, so opening the file fails whatever
  // rights the user has.
  const QByteArray file = Path("no/such/folder/out.pdf").toLocal8Bit();
  char* error = nullptr;
  int32_t size = -1;
  XinPrintJob* job = XinPrintFileJobCreate(&size, file.constData(), &error);
  ASSERT_NE(job, nullptr);
  // Failure is not told by a null job. The caller has to ask whether the job is valid, and an
  // invalid one refuses a window but still needs destroying.
  EXPECT_FALSE(XinPrintJobValid(job));
  ASSERT_NE(error, nullptr);
  // The 20 characters compared are the fixed start of the message up to the opening quote; what
  // follows is left open.
  EXPECT_EQ(std::strncmp(error, "Error opening file '", 20), 0);
  EXPECT_EQ(XinPrintWindowCreate(job, "x"), nullptr);
  // The error text belongs to the caller, who releases it with the host's own memory routine.
  XinMemoryFree(error);
  XinPrintRecordDestroy(job);
  // Without a place for the text nothing is reported, and the job still comes.
  job = XinPrintFileJobCreate(nullptr, file.constData(), nullptr);
  EXPECT_NE(job, nullptr);
  XinPrintRecordDestroy(job);
}

TEST_F(XinPrintTest, ABitmapWindowIsWhiteUntilDrawnOn) {
  XinWindow* window = XinBitmapWindowCreate(40, 30);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->kind, XinNativeKind::Popup);
  const QByteArray blank = Path("blank.png").toLocal8Bit();
  ASSERT_TRUE(XinBitmapWindowSave(window, blank.constData(), 0));
  const QImage white(Path("blank.png"));
  EXPECT_EQ(white.size(), QSize(40, 30));
  // Pixel (39, 29) is the last one of a 40 by 30 image, so the white background is shown to reach
  // the far corner.
  EXPECT_EQ(white.pixel(39, 29), qRgb(0xFF, 0xFF, 0xFF));
  const XinBrush red{1, 0xFF0000};
  XinWindowBrushSet(window, &red);
  // A rectangle lists top, left, bottom, right, so this box covers x from 5 to 25 and y from 5 to
  // 15.
  const XinRect box{5, 5, 15, 25};
  XinWindowRectDraw(window, &box);
  const QByteArray drawn = Path("drawn.bmp").toLocal8Bit();
  ASSERT_TRUE(XinBitmapWindowSave(window, drawn.constData(), 0));
  const QImage image(Path("drawn.bmp"));
  EXPECT_EQ(image.pixel(10, 10), qRgb(0xFF, 0, 0));
  // No pen was set, so the outline at the box's corner is the default black. Pixel (25, 15) below
  // stays white because right and bottom lie just outside the box.
  EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(25, 15), qRgb(0xFF, 0xFF, 0xFF));
  XinBitmapWindowDestroy(window);
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(XinBitmapWindowSave(nullptr, drawn.constData(), 0));
}

TEST_F(XinPrintTest, ASnapshotTakesTheTargetsSizeNotItsCorner) {
  XinRect rect{20, 20, 120, 220};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &def));
  XIDC* dc = XinWindowDrawContextGet(window);
  const XinBrush blue{1, 0x0000FF};
  XinWindowBrushSet(window, &blue);
  const XinRect all{0, 0, 100, 200};
  XinWindowRectDraw(window, &all);
  QCoreApplication::processEvents();
  (void)dc;
  // The target is 30 - 10 = 20 tall and 50 - 10 = 40 wide, hence the image of 40 by 20. Its corner
  // at (10, 10) adds no border, or the size would be larger.
  const XinRect source{0, 0, 20, 40}, target{10, 10, 30, 50};
  const QByteArray file = Path("snap.png").toLocal8Bit();
  ASSERT_TRUE(XinWindowSnapshotSave(window, file.constData(), &source, &target));
  const QImage snap(Path("snap.png"));
  EXPECT_EQ(snap.size(), QSize(40, 20));
  EXPECT_EQ(snap.pixel(20, 10), qRgb(0, 0, 0xFF));
  EXPECT_FALSE(XinWindowSnapshotSave(window, nullptr, &source, &target));
  EXPECT_FALSE(XinWindowSnapshotSave(nullptr, file.constData(), &source, &target));
}

//! The printer paths: a private CUPS server's PDF queue "KrPdf" (scripts/cups-pdf-queue,
//! which .ci/run starts) is the default printer.
class XinCupsPrintTest : public XinPrintTest {
protected:
  void SetUp() override {
    XinPrintTest::SetUp();
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        << "no CUPS server: start one with eval \"$(scripts/cups-pdf-queue)\" (.ci/run does)";
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("KR_CUPS_PDF_OUT"));
  }
  // A driver factory receives the record but no test object, so the call count and the output file
  // are static. They outlast a test, and a test that uses them sets both before it registers the
  // factory.
  static XinPrintJob* Factory(XinPrintRecord*) {
    ++made_;
    return XinPrintFileJobCreate(nullptr, made_file_.constData(), nullptr);
  }
  static inline int made_ = 0;
  static inline QByteArray made_file_;
};

TEST_F(XinCupsPrintTest, TheDefaultQueuePrintsAPdf) {
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  // The printer name is left empty by the initialiser, which without a dialog means the default
  // printer.
  record.show_dialog = 0;
  XinPrintJob* job = XinPrintRecordCreate(&record);
  ASSERT_NE(job, nullptr) << "status " << record.status;
  EXPECT_EQ(record.status, 0);
  ASSERT_NE(job->device->printer, nullptr);
  EXPECT_EQ(job->device->printer->printerName(), QLatin1String("KrPdf"));
  int32_t dpiY = 0;
  // A null may stand for any size that is not wanted. The resolution is needed because the queue's
  // differs from job to job and DrawPage works in device pixels.
  XinPrintPageSizeGet(job, nullptr, nullptr, &dpiY, nullptr);
  ASSERT_GT(dpiY, 0);
  // The process id keeps the title, and so the output file's name, apart from that of other runs
  // using the same queue.
  const QString title = QStringLiteral("krcorvel-print-%1").arg(QCoreApplication::applicationPid());
  XinWindow* window = XinPrintWindowCreate(job, title.toLocal8Bit().constData());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(XinPrintPageStart(job, &window));
  ASSERT_NE(XinPrintBandNext(), nullptr);
  DrawPage(window, dpiY);
  ASSERT_TRUE(XinPrintPageEnd(job));
  XinPrintWindowDestroy(window);
  QCoreApplication::sendPostedEvents();
  XinPrintRecordDestroy(job);
  // The queue writes the PDF under the job's title.
  const QDir out(qEnvironmentVariable("KR_CUPS_PDF_OUT"));
  QString found;
  // The queue works in its own process after the job is gone, so the folder is polled every 200 ms
  // for up to 60 seconds. A file of size 0 counts as not yet there.
  for (QDeadlineTimer deadline(60000); found.isEmpty() && !deadline.hasExpired(); QThread::msleep(200)) {
    const QStringList files = out.entryList({title + QStringLiteral("*.pdf")}, QDir::Files);
    if (!files.isEmpty() && QFileInfo(out.filePath(files.first())).size() > 0)
      found = out.filePath(files.first());
  }
  ASSERT_FALSE(found.isEmpty()) << "the queue wrote no PDF for " << title.toStdString();
  // A file with some bytes may still be growing, so the queue gets another half second before the
  // PDF is read.
  QThread::msleep(500);
  EXPECT_EQ(PdfPages(found), 1);
  const QImage page = PdfPage(found, 1, 20, Path("queued"));
  ASSERT_FALSE(page.isNull());
  // The pixel lies 10 pixels, half an inch, inside the square's edges, so a small shift by the
  // printer's margins does not matter.
  EXPECT_LT(qGray(page.pixel(30, 30)), 60);
  // The queue's folder is not the fixture's temporary one, so the test removes the PDF itself.
  QFile::remove(found);
}

TEST_F(XinCupsPrintTest, TheConfirmedDialogNamesTheChosenPrinter) {
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  record.copies = 2;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
      dialog->accept();
  });
  closer.start(20);
  XinPrintJob* job = XinPrintRecordCreate(&record);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(record.status, 0);
  EXPECT_STREQ(record.printer_name, "KrPdf");
  EXPECT_EQ(record.copies, 2);
  EXPECT_EQ(record.landscape, 0);
  XinPrintRecordDestroy(job);
}

TEST_F(XinCupsPrintTest, PaperSizeAndOrientationComeFromTheRecord) {
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  record.show_dialog = 0;
  std::strcpy(record.printer_name, "KrPdf");
  // Paper sizes count in tenths of a millimetre: 1500 below is 150 mm.
  record.paper_width = 1000; // 100 mm
  record.paper_length = 1500;
  record.landscape = 1;
  XinPrintJob* job = XinPrintRecordCreate(&record);
  ASSERT_NE(job, nullptr);
  const QPageLayout layout = job->device->printer->pageLayout();
  EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
  // Qt keeps the page size upright whatever the orientation, so this stays 100 by 150. The turn
  // shows in the job's own size further down, where the width exceeds the height.
  const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
  EXPECT_NEAR(paper.width(), 100, 1);
  EXPECT_NEAR(paper.height(), 150, 1);
  int32_t height = 0, width = 0;
  XinPrintPageSizeGet(job, &height, &width, nullptr, nullptr);
  EXPECT_GT(width, height);
  XinPrintRecordDestroy(job);
}

TEST_F(XinCupsPrintTest, ADriverUnderTheDefaultPrintersNameMakesTheJob) {
  made_ = 0;
  made_file_ = Path("driver.pdf").toLocal8Bit();
  // Two drivers with different data are registered, so a driver_data of 42 proves that the lookup
  // went by the default printer's name and not by order.
  XinPrintDriverRegister("Other", Factory, 1);
  XinPrintDriverRegister("KrPdf", Factory, 42);
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  record.show_dialog = 0;
  XinPrintJob* job = XinPrintRecordCreate(&record);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(made_, 1);
  EXPECT_EQ(job->driver_data, 42);
  EXPECT_NE(job->device->pdf, nullptr);
  XinPrintRecordDestroy(job);
  // Naming the printer keeps the printer's own job.
  std::strcpy(record.printer_name, "KrPdf");
  job = XinPrintRecordCreate(&record);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(made_, 1);
  EXPECT_NE(job->device->printer, nullptr);
  XinPrintRecordDestroy(job);
}

TEST_F(XinCupsPrintTest, ARegisteredPrinterRunsItsEndRoutineWhenItsJobGoesAndIsReleasedAlone) {
  static int ended = 0;
  ended = 0;
  made_ = 0;
  made_file_ = Path("registered.pdf").toLocal8Bit();
  XinPrintDriverRegister("Other", Factory, 1);
  // The end routine is tied to the job's life: the count is still 0 after creation and becomes 1
  // when the job is destroyed.
  XinRegisterPdfPrinter("KrPdf", Factory, [] { ++ended; });
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  record.show_dialog = 0;
  XinPrintJob* job = XinPrintRecordCreate(&record);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(made_, 1);
  EXPECT_EQ(ended, 0);
  XinPrintRecordDestroy(job);
  EXPECT_EQ(ended, 1);
  // Released, the default printer makes its own job again and nothing ends.
  XinReleasePrinterNames();
  job = XinPrintRecordCreate(&record);
  ASSERT_NE(job, nullptr);
  EXPECT_NE(job->device->printer, nullptr);
  XinPrintRecordDestroy(job);
  // Both counts standing still show that neither the factory nor the end routine took part in the
  // second job.
  EXPECT_EQ(made_, 1);
  EXPECT_EQ(ended, 1);
}

} // namespace
