// The PDF printer over a stand-in for its interface library (it notes every
// call it gets) and over the program's own PDF writer: configuring sends the
// orientation, the output path (a bare name under the current folder), the
// options and the default configuration in that order and starts the driver
// once a load; a reset takes the settings back; a library that is named by a
// relative path, missing, lacking an entry point or refusing the printer
// leaves nothing loaded and reports 3280; and the set-up window read from the
// project hands back the orientation and the output file that configure the
// job, or cancels it, also when a job on the PDF printer's queue asks for it.
#include "client/browser/XiBrPdfPrinter.h"
#include "client/browser/windows/tests/BrowserWindowSupport.h"
#include "resources/tests/ResTestSupport.h"
#include "script/XiResScriptVariable.h"

#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace xibrpdfprintertest {

namespace {

class XiBrPdfPrinterTest : public windowtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    XiBrPdfDriverUnload();
    (void)unsetenv(kXiBrPdfDriverSetting);
    XiBrPdfPrinterNameSet(XiString(kXiBrPdfPrinterName));
    ASSERT_TRUE(folder_.isValid());
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder_.path()));
    project_ = new windowtest::WindowProject();
    windowtest::MainProjectSetter::Set(*application_, XiResProject(project_));
    // The test's own hold on the stand-in keeps its notes across the driver's loads.
    fixture_ = dlopen(KR_PDF_DRIVER_FIXTURE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(fixture_, nullptr) << dlerror();
    reinterpret_cast<void (*)()>(dlsym(fixture_, "FixtureClear"))();
  }
  void TearDown() override {
    CloseOpenWindows();
    XiBrPdfDriverUnload();
    (void)unsetenv(kXiBrPdfDriverSetting);
    XiBrPdfPrinterNameSet(XiString(kXiBrPdfPrinterName));
    windowtest::MainProjectSetter::Set(*application_, XiResProject());
    if (fixture_)
      (void)dlclose(fixture_);
    (void)QDir::setCurrent(previous_);
    WindowTest::TearDown();
  }

  static void UseDriver(const char* path) { ASSERT_EQ(setenv(kXiBrPdfDriverSetting, path, 1), 0); }
  //! What the stand-in library was called with, "name arguments;" a call.
  std::string Calls() const {
    return reinterpret_cast<const char* (*)()>(dlsym(fixture_, "FixtureCalls"))();
  }
  std::string Here(const char* file) const { return QDir(folder_.path()).filePath(file).toStdString(); }
  //! Configures with a sink of its own; whether a job came back (destroyed at once), the reports kept.
  bool Configure(const char* file, int32_t landscape, QPageLayout::Orientation* orientation = nullptr) {
    XinPrintJob* job = XiBrPdfDriverConfigure(XiString(file), landscape, XiError(reports_.Get()));
    if (!job)
      return false;
    if (orientation)
      *orientation = job->device->pdf->pageLayout().orientation();
    XinPrintRecordDestroy(job);
    return true;
  }

  QTemporaryDir folder_;
  QString previous_;
  windowtest::WindowProject* project_ = nullptr;
  void* fixture_ = nullptr;
  const XiErrorGroup reports_{new XiErrorGroupImp(0)};
};

// Configuring and resetting the driver ----------------------------------------------------------

//! A file name and orientation, and the path the driver is given.
struct PathCase {
  const char* name;
  const char* file;
  int32_t landscape;
  const char* path; //!< empty: the file under the current folder
};

const PathCase kPathCases[] = {
    {"ABareNameIsOneOfTheCurrentFolderInPortrait", "report.pdf", 0, ""},
    {"ANameWithAFolderIsKeptAndLandscapeIsTwo", "x/y.pdf", 1, "x/y.pdf"},
    {"ABackslashNameIsKept", "out\\report.pdf", 0, "out\\report.pdf"},
    {"ADriveNameIsKept", "d:report.pdf", 1, "d:report.pdf"},
};

class XiBrPdfPathTest : public XiBrPdfPrinterTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(XiBrPdfPathTest, ConfiguringSendsTheSettingsInOrderAndTheJobFollowsThem) {
  const PathCase& test = GetParam();
  ASSERT_TRUE(QDir(folder_.path()).mkpath("x"));
  UseDriver(KR_PDF_DRIVER_FIXTURE);
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  ASSERT_TRUE(Configure(test.file, test.landscape, &orientation));
  const std::string path = *test.path ? test.path : Here(test.file);
  EXPECT_EQ(Calls(), std::string("init Kestravane PDF Generator;orientation ") + (test.landscape ? "2" : "1") +
                         ";file " + path + ";options 3;config;");
  EXPECT_EQ(orientation, test.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  EXPECT_EQ(XiBrPdfOutputFile().GetText(), path);
  EXPECT_EQ(XiBrPdfLandscape(), test.landscape);
  EXPECT_EQ(reports_->EntryCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, XiBrPdfPathTest, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrPdfPrinterTest, TheDriverStartsOnceAResetTakesTheSettingsBackAndTheEndReleasesIt) {
  UseDriver(KR_PDF_DRIVER_FIXTURE);
  XiBrPdfDriverReset();
  EXPECT_EQ(Calls(), "") << "a reset before anything was configured calls nothing";
  ASSERT_TRUE(Configure("a.pdf", 0));
  ASSERT_TRUE(Configure("b.pdf", 1));
  XiBrPdfDriverReset();
  EXPECT_TRUE(XiBrPdfOutputFile().IsEmpty());
  EXPECT_EQ(XiBrPdfLandscape(), 0);
  XiBrPdfDriverUnload();
  EXPECT_FALSE(XiBrPdfDriverLoaded());
  EXPECT_EQ(Calls(), "init Kestravane PDF Generator;orientation 1;file " + Here("a.pdf") +
                         ";options 3;config;orientation 2;file " + Here("b.pdf") +
                         ";options 3;config;options 0;file ;config;end;");
}

TEST_F(XiBrPdfPrinterTest, WithoutADriverSettingTheProgramsOwnWriterTakesTheSettings) {
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  ASSERT_TRUE(Configure("own.pdf", 1, &orientation));
  EXPECT_TRUE(XiBrPdfDriverLoaded());
  EXPECT_EQ(orientation, QPageLayout::Landscape);
  EXPECT_EQ(XiBrPdfOutputFile().GetText(), Here("own.pdf"));
  EXPECT_EQ(Calls(), "") << "no library is loaded";
}

//! A driver that does not start: the setting, the printer name, and what the library heard.
struct FailureCase {
  const char* name;
  std::string setting;
  const char* printer;
  const char* calls;
};

const FailureCase kFailureCases[] = {
    {"ARelativePathIsRefused", "./" + QFileInfo(KR_PDF_DRIVER_FIXTURE).fileName().toStdString(),
     kXiBrPdfPrinterName, ""},
    {"AMissingLibrary", "/nonexistent/libcdintf.so", kXiBrPdfPrinterName, ""},
    {"ALibraryWithoutAnEntryPoint", KR_PDF_DRIVER_FIXTURE_INCOMPLETE, kXiBrPdfPrinterName, ""},
    {"ADriverRefusingThePrinter", KR_PDF_DRIVER_FIXTURE, "Refusing printer", "init Refusing printer;"},
};

class XiBrPdfFailureTest : public XiBrPdfPrinterTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(XiBrPdfFailureTest, NothingStaysLoadedTheFailureIsReportedAndTheNextConfigureTriesAgain) {
  const FailureCase& test = GetParam();
  const restest::CatalogueTexts texts({{3280, "3280 %s"}});
  // The relative path names the stand-in itself from its own folder.
  ASSERT_TRUE(QDir::setCurrent(QFileInfo(KR_PDF_DRIVER_FIXTURE).path()));
  UseDriver(test.setting.c_str());
  XiBrPdfPrinterNameSet(XiString(test.printer));
  EXPECT_FALSE(Configure("never.pdf", 0));
  EXPECT_FALSE(XiBrPdfDriverLoaded());
  ASSERT_EQ(reports_->EntryCount(), 1);
  EXPECT_EQ(reports_->EntryAt(0)->GetCode(), 106);
  EXPECT_EQ(reports_->EntryAt(0)->GetMessage().GetText(), std::string("3280 ") + test.printer);
  EXPECT_EQ(Calls(), test.calls);
  EXPECT_TRUE(XiBrPdfOutputFile().IsEmpty());
  ASSERT_TRUE(QDir::setCurrent(folder_.path()));
  UseDriver(KR_PDF_DRIVER_FIXTURE);
  XiBrPdfPrinterNameSet(XiString(kXiBrPdfPrinterName));
  EXPECT_TRUE(Configure("later.pdf", 0));
  EXPECT_TRUE(XiBrPdfDriverLoaded());
}

INSTANTIATE_TEST_SUITE_P(Failures, XiBrPdfFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrPdfPrinterTest, AFileThatCannotBeWrittenIsReportedAndConfiguresNothing) {
  const restest::CatalogueTexts texts({{3280, "3280 %s"}});
  EXPECT_FALSE(Configure(Here("no/such/folder/out.pdf").c_str(), 0));
  ASSERT_EQ(reports_->EntryCount(), 1);
  EXPECT_EQ(reports_->EntryAt(0)->GetMessage().GetText(), std::string("3280 Kestravane PDF Generator"));
  EXPECT_TRUE(XiBrPdfOutputFile().IsEmpty());
}

// The set-up window ---------------------------------------------------------------------------

//! The set-up window's button script and what the print job then is.
struct SetupCase {
  const char* name;
  const char* actions;
  bool job;
  bool landscape;
  const char* file;
};

const SetupCase kSetupCases[] = {
    {"TwoIsLandscapeToAFileOfTheCurrentFolder", "Do( orientation = 2 ) Do( output_file = \"a.pdf\" )", true, true,
     "a.pdf"},
    {"OneIsPortrait", "Do( orientation = 1 ) Do( output_file = \"b.pdf\" )", true, false, "b.pdf"},
    {"ZeroIsPortrait", "Do( orientation = 0 ) Do( output_file = \"c.pdf\" )", true, false, "c.pdf"},
    {"TheWindowIsGivenOneAndAnEmptyFile", "Do( orientation = orientation + 1 ) Do( output_file = output_file + \"d.pdf\" )",
     true, true, "d.pdf"},
    {"AnEmptyFileCancelsTheJob", "Do( orientation = 2 )", false, false, ""},
};

class XiBrPdfSetupTest : public XiBrPdfPrinterTest, public ::testing::WithParamInterface<SetupCase> {
protected:
  //! The set-up window with the two variables in reach and a button that runs the actions and closes it.
  //! (The test definition's option "Centered" is the one whose window runs a modal loop.)
  void AddSetupWindow(const char* actions, bool variables = true) {
    XiResScriptVariableImp::InstallDeclarationReader();
    const XiResVariableContext types(application_->GetContext().Get());
    (void)types->AddType(XiValueTypeImp::InitNamed("LongInt", XiTypeCode::LongInt, 0));
    (void)types->AddType(XiValueTypeImp::InitNamed("Text", XiTypeCode::VarString, 200));
    const std::string declared = variables ? "Variable { Name( orientation ) TypeName( LongInt ) } "
                                             "Variable { Name( output_file ) TypeName( Text ) } "
                                           : "";
    project_->Add("PDFPrinterSetup", XiBrWindowImp::kElementId,
                  "Window { Title( \"PDFPrinterSetup\" ) Option( Centered ) Top( 10 ) Left( 10 ) Bottom( 200 ) "
                  "Right( 400 ) " + declared + "Button { Id( 5 ) Actions { " + actions + " CloseWindow() } } }");
  }
  //! Presses the set-up window's button once it is open (its modal loop runs meanwhile).
  void PressWhenOpen() {
    QTimer::singleShot(0, &guard_, [this] { PressSetupButton(); });
  }
  void PressSetupButton() {
    if (XiBrWindowImp* window = OpenWindowNamed("PDFPrinterSetup")) {
      ++presses_;
      Press(XiBrWindow(window), 5);
      return;
    }
    if (++waits_ < 200)
      QTimer::singleShot(10, &guard_, [this] { PressSetupButton(); });
  }
  QObject guard_; //!< a press still waiting goes with the test
  int presses_ = 0;
  int waits_ = 0;
};

TEST_P(XiBrPdfSetupTest, TheAnswersOfTheSetupWindowConfigureTheJob) {
  const SetupCase& test = GetParam();
  AddSetupWindow(test.actions);
  UseDriver(KR_PDF_DRIVER_FIXTURE);
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  PressWhenOpen();
  XinPrintJob* job = XiBrPdfSetupRun(&record);
  EXPECT_EQ(presses_, 1) << "the window opened and the user closed it";
  EXPECT_TRUE(application_->notes.empty());
  if (!test.job) {
    EXPECT_EQ(job, nullptr);
    EXPECT_EQ(record.status, 1);
    EXPECT_EQ(Calls(), "") << "the driver is not even started";
    return;
  }
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->device->pdf->pageLayout().orientation(), test.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  XinPrintRecordDestroy(job);
  EXPECT_EQ(Calls(), std::string("init Kestravane PDF Generator;orientation ") + (test.landscape ? "2" : "1") +
                         ";file " + Here(test.file) + ";options 3;config;");
}

INSTANTIATE_TEST_SUITE_P(Answers, XiBrPdfSetupTest, ::testing::ValuesIn(kSetupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrPdfSetupTest, AWindowWithoutTheVariablesHandsNothingBackAndCancels) {
  AddSetupWindow("Do( Count = Count + 1 )", false);
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  PressWhenOpen();
  EXPECT_EQ(XiBrPdfSetupRun(&record), nullptr);
  EXPECT_EQ(presses_, 1);
  EXPECT_EQ(Number("Count"), 1);
  EXPECT_EQ(record.status, 1);
  EXPECT_TRUE(application_->notes.empty());
}

TEST_F(XiBrPdfSetupTest, WithoutTheSetupWindowTheJobIsCancelled) {
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  EXPECT_EQ(XiBrPdfSetupRun(&record), nullptr);
  EXPECT_EQ(record.status, 1);
  EXPECT_FALSE(XiBrPdfDriverLoaded());
}

TEST_F(XiBrPdfSetupTest, AJobOnThePrintersQueueAsksTheSetupWindowAndItsEndResetsTheDriver) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("CUPS_SERVER"))
      << "no CUPS server: start one with eval \"$(scripts/cups-pdf-queue)\" (scripts/test does)";
  AddSetupWindow("Do( orientation = 2 ) Do( output_file = \"queued.pdf\" )");
  UseDriver(KR_PDF_DRIVER_FIXTURE);
  XiBrPdfPrinterRegister(XiString("KrPdf")); // the test server's default queue stands for the PDF printer
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  record.show_dialog = 0;
  PressWhenOpen();
  XinPrintJob* job = XinPrintRecordCreate(&record);
  XiBrPdfPrinterNamesRelease();
  ASSERT_NE(job, nullptr) << "status " << record.status;
  EXPECT_EQ(presses_, 1);
  ASSERT_NE(job->device->pdf, nullptr) << "the job writes the chosen file, not the queue";
  EXPECT_EQ(job->device->pdf->pageLayout().orientation(), QPageLayout::Landscape);
  XinPrintRecordDestroy(job);
  EXPECT_EQ(Calls(), "init Kestravane PDF Generator;orientation 2;file " + Here("queued.pdf") +
                         ";options 3;config;options 0;file ;config;");
  EXPECT_TRUE(XiBrPdfOutputFile().IsEmpty());
}

} // namespace

} // namespace xibrpdfprintertest
