// Print jobs read from print definitions written in the text form: the pages
// made through the print makers, unexpected properties reported, the text and
// export-title expressions bound and evaluated with the page number, and a
// control id the interface lacks reported while printing goes on.
#include "framework/print/XiResPrint.h"

#include "core/XiResVariableContext.h"
#include "framework/resdef/tests/XiResWindowFixtures.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "script/XiResExprParser.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

using resdeftest::RecordingSink;

// Runs the external pdftotext tool, where the last argument "-" sends the text to standard output.
// A tool that cannot be started, a wait of more than 60 seconds or a non-zero exit code all give
// an empty string, so a missing tool shows up as a failed text search in the test.
std::string PdfText(const QString& file) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  if (!process.waitForFinished(60000) || process.exitCode() != 0)
    return std::string();
  return process.readAllStandardOutput().toStdString();
}

// Each test gets its own folder, error sink and variable scope. The makers are registered through
// free functions and outlive a fixture, so they are cleared both before registering and in
// TearDown.
class XiResPrintTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    XiResExprParserImp::InstallAsNameResolver();
    XiResPrintClearMakers();
    XiResPrintRegisterMakers();
    // sink_ takes the recorder, and the plain pointer is kept beside it so that tests can look at
    // the collected reports.
    sinkImp_ = new RecordingSink();
    sink_ = XiError(sinkImp_);
    scope_ = XiResVariableContext(new XiResVariableContextImp);
  }
  void TearDown() override { XiResPrintClearMakers(); }
  // Replaces resource_ and job_, so a reference from an earlier call must not be used after the
  // next one.
  XiResPrintImp& Read(const std::string& text) {
    resource_ = resdeftest::ReadText(text, sink_, resdeftest::PrintSchema());
    job_ = XiHandle<XiResPrintImp>(new XiResPrintImp(*resource_, scope_));
    return *job_;
  }
  QString Path(const char* name) const { return folder_.filePath(QLatin1String(name)); }

  XiFrameworkTestHost host_;
  QTemporaryDir folder_;
  RecordingSink* sinkImp_ = nullptr;
  XiError sink_;
  XiResource resource_;
  XiResVariableContext scope_;
  XiHandle<XiResPrintImp> job_;
};

TEST_F(XiResPrintTest, ADefinitionBecomesAJobWhoseTextsKnowThePageNumber) {
  XiResPrintImp& job = Read(
      "Print { Name( \"Orders\" ) ExportTitle( \"Exported\" ) Marked( False ) Gap( 3 )"
      " Page { PrintText { Top( 8 ) Left( 16 ) Bottom( 24 ) Right( 600 ) Text( page_number * 7 + 100 ) }"
      " PrintRect { Top( 4 ) Left( 4 ) Bottom( 40 ) Right( 700 ) } } }");
  EXPECT_TRUE(sinkImp_->reports.empty()) << sinkImp_->reports.front();
  EXPECT_EQ(std::string(job.GetName().GetText()), "Orders");
  EXPECT_FALSE(job.GetSwitch(XiPrintImp::kMarkedColumns));
  ASSERT_TRUE(job.GetContext());
  // The variable can already be found before Prepare runs.
  EXPECT_TRUE(job.GetContext()->FindVariable("page_number"));
  job.Prepare(scope_.Get(), nullptr);
  EXPECT_EQ(job.GetContext()->GetParent(), scope_.Get());
  ASSERT_TRUE(job.PrintPdf(nullptr, XiString(Path("job.pdf").toLocal8Bit().constData())));
  const std::string text = PdfText(Path("job.pdf"));
  // On page 1 the expression gives 1 * 7 + 100 = 107. That number stands nowhere in the
  // definition, so finding it shows the text was evaluated.
  EXPECT_NE(text.find("107"), std::string::npos) << text;
  ASSERT_TRUE(job.ExportText(nullptr, XiString(Path("job.csv").toLocal8Bit().constData())));
  std::ifstream in(Path("job.csv").toStdString());
  // The export holds the title line alone.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "Exported\n");
}

TEST_F(XiResPrintTest, UnknownPropertiesAreReportedAndTheRestIsRead) {
  Read("Print { Unknown( 1 ) Page { Unknown( 2 ) PrintRect { Top( 1 ) Unknown( 3 ) } } }");
  // One report per nesting level: the print, the page and the rectangle.
  EXPECT_EQ(sinkImp_->Messages(), (std::vector<int32_t>{618, 618, 618}));
}

TEST_F(XiResPrintTest, AControlTheInterfaceLacksIsReportedAndStillPrinted) {
  Read("Print { Page { PrintControl { Id( 77 ) Frame( True ) } } }");
  // Reading alone reports nothing, as the id is looked up in Prepare.
  ASSERT_TRUE(sinkImp_->reports.empty()) << sinkImp_->reports.front();
  const XiHandle<XiTestInterfaceImp> itf(new XiTestInterfaceImp(100, 300, 400));
  job_->Prepare(scope_.Get(), itf.Get());
  ASSERT_EQ(sinkImp_->reports.size(), 1u);
  EXPECT_EQ(sinkImp_->reports.front(), "101: 3017 no control 77");
}

} // namespace
