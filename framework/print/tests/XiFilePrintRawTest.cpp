// Raw printing on the private CUPS PDF queue of the tests (scripts/cups-pdf-queue,
// started by scripts/test): a PostScript file sent raw comes out as the queue's PDF.
#include "framework/print/XiFilePrintRaw.h"

#include "framework/print/tests/PrintTestSupport.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/native/XinNativeWindows.h"
#include "host/tests/XinDialogWindowProbe.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QCoreApplication>
#include <QThread>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

//! Keeps what was reported.
class RecordingError : public XiErrorImp {
public:
  bool Report(int32_t code, const XiString& message) override {
    reported = code;
    text = message.GetText();
    return true;
  }
  int32_t reported = 0;
  std::string text;
};

//! Fails the read of the second piece, as a file cut short while it prints.
class CutShortPrint : public XiFilePrintRawImp {
public:
  using XiFilePrintRawImp::XiFilePrintRawImp;

protected:
  size_t ReadChunk(std::FILE* file, char* buffer, size_t count) override {
    return ++reads_ == 2 ? 0 : XiFilePrintRawImp::ReadChunk(file, buffer, count);
  }

private:
  int reads_ = 0;
};

//! Keeps the size of every piece asked of the file.
class PieceRecordingPrint : public XiFilePrintRawImp {
public:
  using XiFilePrintRawImp::XiFilePrintRawImp;
  std::vector<size_t> pieces;

protected:
  size_t ReadChunk(std::FILE* file, char* buffer, size_t count) override {
    pieces.push_back(count);
    return XiFilePrintRawImp::ReadChunk(file, buffer, count);
  }
};

class XiFilePrintRawTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(print_test::QueueRunning());
    ASSERT_TRUE(dir_.isValid());
  }
  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
  //! A one-page PostScript file showing the text, padded past 3,000 bytes.
  std::string PostScript(const std::string& name, const std::string& text) const {
    std::ofstream out(Path(name.c_str()), std::ios::binary);
    out << "%!PS\n";
    for (int i = 0; i < 60; ++i)
      out << "% padding line to make the file longer than three pieces\n";
    out << "/Helvetica findfont 24 scalefont setfont 72 700 moveto (" << text << ") show showpage\n";
    return Path(name.c_str());
  }
  //! The state of the job on the server.
  static ipp_jstate_t JobState(int32_t job) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "KrPdf", 0, CUPS_WHICHJOBS_ALL);
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    for (int i = 0; i < count; ++i) {
      if (jobs[i].id == job)
        state = jobs[i].state;
    }
    cupsFreeJobs(count, jobs);
    return state;
  }

  QTemporaryDir dir_;
};

TEST_F(XiFilePrintRawTest, AnEmptyFilePrintsNothingAndSucceeds) {
  { std::ofstream(Path("empty")); }
  XiFilePrintRawImp print(Path("empty").c_str(), "", XiError());
  EXPECT_TRUE(print.Print()); // no dialog is asked for
  EXPECT_EQ(print.LastJob(), 0);
  XiFilePrintRawImp missing(Path("missing").c_str(), "KrPdf", XiError());
  EXPECT_FALSE(missing.Print());
}

// The printer is asked for over the window in front; that window is destroyed
// while the dialog is up (a posted close, the end of the program): the dialog
// ends with it, as cancelled, and nothing is printed.
TEST_F(XiFilePrintRawTest, ThePrinterDialogEndsWithAWindowDestroyedWhileItIsUp) {
  XiFrameworkTestHost host;
  const std::string file = PostScript("page.ps", "never printed");
  QWidget* window = XinDialogWindowProbe::WindowInFront();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(XinDialogOwnerGet(), window->focusWidget());
  const XinDialogWindowProbe probe(window, [](QDialog* dialog) { return qobject_cast<QPrintDialog*>(dialog); });
  XiFilePrintRawImp print(file.c_str(), "", XiError());
  EXPECT_TRUE(print.Print()); // a cancelled dialog is no failure
  EXPECT_EQ(print.LastJob(), 0);
  EXPECT_TRUE(probe.WindowGone()) << "no printer dialog came up";
  EXPECT_TRUE(probe.DialogEndedWithIt()) << "the dialog outlived its window";
}

TEST_F(XiFilePrintRawTest, APostScriptFileGoesOutUnchanged) {
  const std::string marker = "krraw" + std::to_string(QCoreApplication::applicationPid());
  const std::string file = PostScript("page.ps", marker);
  XiFilePrintRawImp print(file.c_str(), "KrPdf", XiError());
  ASSERT_TRUE(print.Print());
  ASSERT_GT(print.LastJob(), 0);
  const QDir out(qEnvironmentVariable("KR_CUPS_PDF_OUT"));
  QString found;
  for (QDeadlineTimer deadline(60000); found.isEmpty() && !deadline.hasExpired(); QThread::msleep(200)) {
    for (const QString& name : out.entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
      QProcess text;
      text.start(QStringLiteral("pdftotext"), {out.filePath(name), QStringLiteral("-")});
      text.waitForFinished(20000);
      if (text.readAllStandardOutput().contains(marker.c_str()))
        found = out.filePath(name);
    }
  }
  ASSERT_FALSE(found.isEmpty()) << "the queue wrote no PDF holding " << marker;
  QFile::remove(found);
}

TEST_F(XiFilePrintRawTest, AFileOf2500BytesGoesOutInPiecesOf1022And456) {
  std::string body = "%!PS\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (pieces) show showpage\n";
  body += "%" + std::string(2500 - body.size() - 2, 'x') + "\n";
  ASSERT_EQ(body.size(), 2500u);
  {
    std::ofstream out(Path("pieces.ps"), std::ios::binary);
    out << body;
  }
  PieceRecordingPrint print(Path("pieces.ps").c_str(), "KrPdf", XiError());
  ASSERT_TRUE(print.Print());
  EXPECT_EQ(print.pieces, (std::vector<size_t>{1022, 1022, 456}));
}

TEST_F(XiFilePrintRawTest, AnUnknownPrinterIsReported) {
  const std::string file = PostScript("page.ps", "x");
  XiHandle<RecordingError> error(new RecordingError);
  XiFilePrintRawImp print(file.c_str(), "NoSuchQueue", XiError(error.Get()));
  EXPECT_FALSE(print.Print());
  EXPECT_EQ(error->reported, XiFilePrintRawImp::kNoPassThroughCode);
  EXPECT_EQ(print.LastJob(), 0);
}

TEST_F(XiFilePrintRawTest, AJobThatFailsAfterItStartedIsCancelled) {
  const std::string file = PostScript("cut.ps", "cut");
  CutShortPrint print(file.c_str(), "KrPdf", XiError());
  EXPECT_FALSE(print.Print());
  ASSERT_GT(print.LastJob(), 0);
  ipp_jstate_t state = JobState(print.LastJob());
  for (QDeadlineTimer deadline(20000); state < IPP_JSTATE_CANCELED && !deadline.hasExpired(); QThread::msleep(100))
    state = JobState(print.LastJob());
  EXPECT_EQ(state, IPP_JSTATE_CANCELED);
}

} // namespace
