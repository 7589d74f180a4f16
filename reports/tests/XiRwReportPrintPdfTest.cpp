/*
 * Prints small reports through a file print job into PDFs and reads the files back as text and
 * page images. The detail helper lays out the lines, Print runs one job over them, and the tests
 * then check page counts, text and its order, and pixel colours. Each test first makes sure that
 * the temporary folder exists, because the PDFs are written there.
 */
#include "reports/engine/XiRwReportPrint.h"

#include "framework/print/tests/PrintTestSupport.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/native/XinPrint.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/tests/ReportPdfPages.h"
#include "reports/tests/ReportTestSupport.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace XiRwReportPrintPdfTest {

class ReportPrintPdfTest : public ::testing::Test {
protected:
  ReportPrintPdfTest() {
    rwtest::ReportApplication();
    InstallExprNodeMakers();
  }

  // Inserts behind the last but one line of the group, so the closing line stays last and the
  // details stand in the order of the calls.
  void AddDetail(int32_t kind, const char* text, int32_t alignment = XiRwReportColumnImp::AlignLeft) {
    XiRwReportLineGroupImp& group = report->LineGroup();
    XiRwReportLine line;
    group.InsertDetailAfter(line, *group.LineSlotAt(group.Count() - 2), kind);
    auto& detail = static_cast<XiRwReportDetailImp&>(*line);
    detail.SetProperty(0, XiValue::InitFromText(text));
    detail.GetColumnAt(0)->SetAlignment(alignment);
  }

  //! Prints the report into the file; whether the job printed every page.
  bool Print(const QString& file, int32_t alternate = XiRwReportPrintImp::kNoBackground) {
    char* error = nullptr;
    XinPrintJob* job = XinPrintFileJobCreate(nullptr, file.toLocal8Bit().constData(), &error);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // bool; the null check below does the leaving.
    EXPECT_TRUE(job && XinPrintJobValid(job)) << (error ? error : "");
    if (!job)
      return false;
    bool printed = false;
    {
      // The consumer was given the raw job pointer, so its handle leaves this block before the job
      // is destroyed. GetJobResult is asked only when the run started.
      const auto consumer = XiRwReportConsumerImp::Make<XiRwReportPrintImp>(report, job, alternate);
      printed = consumer->IsRunStarted() && consumer->GetJobResult();
    }
    XinPrintRecordDestroy(job);
    XiFrameworkTestHost::Pump();
    return printed;
  }

  // Members are built before the constructor body runs and go in reverse order: the report first,
  // the host last.
  XiFrameworkTestHost host;
  rwtest::BoxRecorder boxes;
  QTemporaryDir folder;
  XiRwReport report{new XiRwReportImp()};
};

TEST_F(ReportPrintPdfTest, TheReportPrintsItsHeaderAndBodyIntoAPdf) {
  ASSERT_TRUE(folder.isValid());
  AddDetail(XiRwReportDetailImp::kPageHeader, "Quarterly Summary");
  AddDetail(XiRwReportDetailImp::kBody, "Alpha line");
  AddDetail(XiRwReportDetailImp::kBody, "Beta {\"Gamma\"}");
  AddDetail(XiRwReportDetailImp::kBody, "{1234.5,textnum}");
  AddDetail(XiRwReportDetailImp::kBody, "Flowing words that wrap over several lines of the column",
            XiRwReportColumnImp::AlignWrap);
  const QString file = folder.filePath(QStringLiteral("report.pdf"));
  ASSERT_TRUE(Print(file));
  EXPECT_EQ(print_test::PdfPages(file), 1);
  // Raw mode keeps the order of the page's content stream and "-" writes to standard output, so
  // the positions compared below follow the order in which the text was drawn.
  const std::string text = print_test::Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), file,
                                                                             QStringLiteral("-")});
  EXPECT_NE(text.find("Quarterly Summary"), std::string::npos) << text;
  EXPECT_NE(text.find("Alpha line"), std::string::npos) << text;
  EXPECT_NE(text.find("Beta Gamma"), std::string::npos) << text;
  EXPECT_NE(text.find("One Thousand Two Hundred Thirty-Four Dollars and 50 Cents"), std::string::npos) << text;
  // Only the first words are looked for, since the wrap may break the line at a later blank.
  EXPECT_NE(text.find("Flowing words"), std::string::npos) << text;
  EXPECT_LT(text.find("Quarterly Summary"), text.find("Alpha line")) << "the header stands above the body";
  EXPECT_LT(text.find("Alpha line"), text.find("Beta Gamma"));
}

TEST_F(ReportPrintPdfTest, EveryOtherBodyLineGetsTheAlternateBackgroundAndWhiteMeansNone) {
  ASSERT_TRUE(folder.isValid());
  for (const char* text : {"first", "second", "third"})
    AddDetail(XiRwReportDetailImp::kBody, text);
  const QString banded = folder.filePath(QStringLiteral("banded.pdf"));
  const QString plain = folder.filePath(QStringLiteral("plain.pdf"));
  // With three body lines the first and the third are shaded and the second stays plain. The
  // colour passed here is the one counted in the page image.
  ASSERT_TRUE(Print(banded, 0xFFA000));
  ASSERT_TRUE(Print(plain));
  const QImage bandedPage = print_test::PdfPageImage(banded, 1, 50, false);
  const QImage plainPage = print_test::PdfPageImage(plain, 1, 50, false);
  ASSERT_FALSE(bandedPage.isNull());
  ASSERT_FALSE(plainPage.isNull());
  const int bands = print_test::PixelsOf(bandedPage, 0xFFA000);
  EXPECT_GT(bands, 0);
  EXPECT_LT(bands, bandedPage.width() * bandedPage.height() / 10) << "only the bands of two lines";
  EXPECT_EQ(print_test::PixelsOf(plainPage, 0xFFA000), 0);
}

class ReportPrintPdfTallTest : public ReportPrintPdfTest, public ::testing::WithParamInterface<rwtest::TallPassCase> {};

TEST_P(ReportPrintPdfTallTest, APassTallerThanAPageBreaksOverPagesWithHeaderAndFooterOnEach) {
  ASSERT_TRUE(folder.isValid());
  const rwtest::TallPassCase& tall = GetParam();
  AddDetail(XiRwReportDetailImp::kPageHeader, "PageHeader");
  AddDetail(XiRwReportDetailImp::kPageFooter, "PageFooter");
  // Labels count from 1, and the header and footer lines go in before the first of them.
  for (int line = 1; line <= tall.lines; ++line)
    AddDetail(XiRwReportDetailImp::kBody, rwtest::BodyLabel(line).c_str());
  const QString file = folder.filePath(QStringLiteral("tall.pdf"));
  ASSERT_TRUE(Print(file));
  rwtest::ExpectTallPassPages(file, tall);
}

INSTANTIATE_TEST_SUITE_P(Passes, ReportPrintPdfTallTest, ::testing::ValuesIn(rwtest::kTallPasses),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace XiRwReportPrintPdfTest
