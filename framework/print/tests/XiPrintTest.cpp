// Print jobs: the layouts built from the job's pages, texts evaluated at print
// time with the page being printed, and the engine's gap for the run only.
#include "framework/print/XiPrint.h"

#include "core/XiResVariableContext.h"
#include "core/XiValueType.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinPrint.h"
#include "host/native/XinWindowRecord.h"
#include "script/XiResScriptVariable.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

// The final "-" sends the text to standard output. A tool that is missing, runs over 60 seconds or
// exits with an error gives an empty string, so a check that a word is absent means something only
// beside one that finds a word.
std::string PdfText(const QString& file) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  if (!process.waitForFinished(60000) || process.exitCode() != 0)
    return std::string();
  return process.readAllStandardOutput().toStdString();
}

//! An expression whose value tells the page number variable and the engine's gap.
class PageAndGap : public XiExprImp {
public:
  XiExprType GetTypeCode() const override { return XiExprType(XiTypeCode::String); }
  XiString BuildText(XiExprTextInfoImp&) override { return XiString("page and gap"); }
  bool Equals(const XiExpr&) const override { return false; }
  bool Check(const XiExprErrorSink&) override { return true; }
  // The page number is looked up at evaluation time, so the text shows what the run has put in the
  // scope by then, for example "page 1 gap 6"; without the variable it reads "page none". The cast
  // requires the scope to be an XiResVariableContextImp, as ExpressionPage supplies.
  XiValue Evaluate(XiExprContextImp& context) override {
    auto& scope = static_cast<XiResVariableContextImp&>(context);
    const XiResVariable page = scope.FindVariable("page_number");
    // The gap is noted here because the run has put the engine's value back by the time a test can
    // look.
    seenGap = XiPrintEngineSettingGet(3);
    const std::string text = "page " + std::string(page ? page->GetValue().AsString().GetText() : "none") +
                             " gap " + std::to_string(XiPrintEngineSettingGet(3));
    return XiValue::InitFromText(text.c_str());
  }
  XiExpr Clone() const override { return XiExpr(new PageAndGap); }
  // Being static, it is shared by clones, so it doesn't matter which copy the run evaluates. The
  // -100 is no gap used in these tests and means that nothing was evaluated.
  static inline int32_t seenGap = -100;
};

XiPrintObject Text(const char* text, int32_t top) {
  auto* object = new XiPrintTextImp;
  object->SetText(text);
  // The rectangle takes top, left, bottom, right: with top 8 the text fills rows 8 to 24 and
  // columns 16 to 600.
  object->SetRect(XiRect(top, 16, top + 16, 600));
  return XiPrintObject(object);
}

class XiPrintTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    job_ = XiPrint(new XiPrintImp);
    // Entry 3 is the engine's gap and is process-wide. Setting it before and after each test keeps
    // a failed run from changing the next test's start value.
    XiPrintEngineSettingSet(3, 6);
  }
  void TearDown() override { XiPrintEngineSettingSet(3, 6); }
  QString Path(const char* name) const { return folder_.filePath(QLatin1String(name)); }
  //! A page of one text object whose text is the expression, in a scope with "page_number".
  XiPrintPage ExpressionPage() {
    // The fixture holds the scope because SetExpression receives a bare pointer and the expression
    // is evaluated later, during the run.
    scope_ = XiResVariableContext(new XiResVariableContextImp);
    const XiValueType shortType = XiValueTypeImp::InitOfCode(XiTypeCode::ShortInt);
    // EXPECT is needed here: an ASSERT returns without a value, which a function returning a page
    // can't do.
    EXPECT_TRUE(scope_->AddVariable(XiResVariable(new XiResScriptVariableImp("page_number", shortType))));
    auto* text = new XiPrintTextImp;
    // The fixed text is a decoy; it must not be printed while an expression is set.
    text->SetText("fixed");
    text->SetExpression(XiExpr(new PageAndGap), scope_.Get());
    text->SetRect(XiRect(8, 16, 24, 600));
    auto* page = new XiPrintPageImp;
    page->Add(XiPrintObject(text));
    return XiPrintPage(page);
  }

  // Declared first, the host is built before the job and the scope and destroyed after them.
  XiFrameworkTestHost host_;
  QTemporaryDir folder_;
  XiPrint job_;
  XiResVariableContext scope_;
};

TEST_F(XiPrintTest, ATextExpressionSeesThePageAndAPdfRunKeepsTheEnginesGap) {
  job_->SetPage(ExpressionPage());
  // The job's 0 differs from the engine's 6, so the printed "gap 6" proves that the job's value
  // was not applied.
  job_->SetGap(0);
  // A PDF run leaves the engine's gap as it is.
  ASSERT_TRUE(job_->PrintPdf(nullptr, XiString(Path("job.pdf").toLocal8Bit().constData())));
  const std::string text = PdfText(Path("job.pdf"));
  EXPECT_NE(text.find("page 1 gap 6"), std::string::npos) << text;
  EXPECT_EQ(text.find("fixed"), std::string::npos);
  EXPECT_EQ(XiPrintEngineSettingGet(3), 6);
}

// gap is what the job is given; during is what the engine must report while the page is evaluated.
struct GapCase {
  const char* name;
  int32_t gap;
  int32_t during;
};

class XiPrintGapTest : public XiPrintTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(XiPrintGapTest, APrintRunUsesTheJobsGapAndPutsTheEnginesBack) {
  // Without a print server the test fails at once instead of being skipped.
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("CUPS_SERVER"))
      << "no CUPS server: start one with eval \"$(scripts/cups-pdf-queue)\" (scripts/test does)";
  job_->SetPage(ExpressionPage());
  job_->SetGap(GetParam().gap);
  job_->SetTitle("krcorvel-gap-test");
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  // With the dialog off, the run needs nobody to answer it.
  record.show_dialog = 0;
  // The static still holds the value of the previous case, which could pass for this one's if the
  // page were never evaluated.
  PageAndGap::seenGap = -100;
  ASSERT_TRUE(job_->Print(nullptr, &record));
  EXPECT_EQ(PageAndGap::seenGap, GetParam().during);
  EXPECT_EQ(XiPrintEngineSettingGet(3), 6);
}

// -1 means "leave the engine's gap", so 6 stays in force, whereas 0 is a real gap and replaces it.
const GapCase kGapCases[] = {
    {"MinusOneKeepsTheEngines", -1, 6},
    {"ZeroForTheRun", 0, 0},
    {"TenForTheRun", 10, 10},
};

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Gaps, XiPrintGapTest, ::testing::ValuesIn(kGapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiPrintTest, APreviewKeepsTheJobsGapUntilItEnds) {
  job_->SetPage(ExpressionPage());
  job_->SetGap(0);
  job_->SetMetricsFile(Path("metrics").toLocal8Bit().constData());
  // The file must be complete before Preview starts; it holds five positive numbers, the character
  // width third and the line height last.
  std::ofstream(Path("metrics").toStdString()) << "14031 9921 80 200 194\n";
  int32_t during = -100;
  // Preview returns only when its window is gone, so the checks are queued beforehand and run
  // inside its event loop. The captured locals are still alive then.
  QTimer::singleShot(50, [&] {
    during = XiPrintEngineSettingGet(3);
    QWidget* preview = QApplication::activeModalWidget();
    ASSERT_NE(preview, nullptr);
    // repaint draws at once, unlike update, so the expression has been evaluated before the window
    // is destroyed.
    preview->repaint();
    // Destroying the window ends the preview and lets the call below return.
    XinWindowDestroy(XinWindowRecordOf(preview));
  });
  PageAndGap::seenGap = -100;
  EXPECT_TRUE(job_->Preview(nullptr, 1, 1));
  EXPECT_EQ(during, 0);
  EXPECT_EQ(PageAndGap::seenGap, 0) << "the page was drawn during the preview";
  EXPECT_EQ(XiPrintEngineSettingGet(3), 6);
}

TEST_F(XiPrintTest, AFixedTextPrintsWhenThereIsNoExpression) {
  auto* page = new XiPrintPageImp;
  page->Add(Text("Plain words", 8));
  auto* box = new XiPrintRectangleImp;
  box->SetRect(XiRect(4, 4, 40, 700));
  page->Add(XiPrintObject(box));
  job_->SetPage(XiPrintPage(page));
  ASSERT_TRUE(job_->PrintPdf(nullptr, XiString(Path("plain.pdf").toLocal8Bit().constData())));
  EXPECT_NE(PdfText(Path("plain.pdf")).find("Plain words"), std::string::npos);
}

// Both layouts could serve page 1, so the words "Cover" and "Body" tell which was chosen. The
// second run writes to another file and can't be mistaken for the first.
TEST_F(XiPrintTest, TheFirstPageLayoutWinsOnPageOne) {
  auto* first = new XiPrintPageImp;
  first->Add(Text("Cover", 8));
  auto* other = new XiPrintPageImp;
  other->Add(Text("Body", 8));
  job_->SetFirstPage(XiPrintPage(first));
  job_->SetPage(XiPrintPage(other));
  ASSERT_TRUE(job_->PrintPdf(nullptr, XiString(Path("cover.pdf").toLocal8Bit().constData())));
  const std::string text = PdfText(Path("cover.pdf"));
  EXPECT_NE(text.find("Cover"), std::string::npos);
  EXPECT_EQ(text.find("Body"), std::string::npos);
  // Without a first page the page's layout serves page 1 too.
  job_->SetFirstPage(XiPrintPage());
  ASSERT_TRUE(job_->PrintPdf(nullptr, XiString(Path("body.pdf").toLocal8Bit().constData())));
  EXPECT_NE(PdfText(Path("body.pdf")).find("Body"), std::string::npos);
}

TEST_F(XiPrintTest, PrepareParentsTheJobsScopeAndAnExportWithoutAListWritesTheTitleOnly) {
  const XiResVariableContext outer(new XiResVariableContextImp);
  const XiResVariableContext own(new XiResVariableContextImp);
  job_->SetContext(own);
  job_->SetPage(ExpressionPage());
  // Prepare links the job's own scope under the caller's, so the job's scope comes first and the
  // outer one is its parent.
  job_->Prepare(outer.Get(), nullptr);
  EXPECT_EQ(own->GetParent(), outer.Get());
  job_->SetExportTitle("Export title");
  ASSERT_TRUE(job_->ExportText(nullptr, XiString(Path("out.csv").toLocal8Bit().constData())));
  std::ifstream in(Path("out.csv").toStdString());
  // The whole file is compared: the title and one newline, with nothing from the page's text.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "Export title\n");
  EXPECT_EQ(XiPrintEngineSettingGet(3), 6);
}

TEST_F(XiPrintTest, ControlsCarryTheirIdAndSwitchesInTheEnginesOrder) {
  XiPrintControlImp control(42);
  control.SetRect(XiRect(1, 2, 3, 4));
  // The two switches set are not neighbours in the item, so a value that lands in the wrong field
  // shows up in the 0, 1, 0, 0, 1 below.
  control.SetSwitch(XiPrintControlImp::kOwnFont, true);
  control.SetSwitch(XiPrintControlImp::kFrame, true);
  XiFont font;
  XiFont::Get(&font, 1, 14, 1, 0, 0);
  control.SetPrinterFont(font);
  XiPrintLayoutItem item;
  control.FillItem(item, nullptr);
  EXPECT_EQ(item.kind, XiPrintLayoutItem::kObject);
  EXPECT_EQ(item.object_id, 42);
  EXPECT_EQ((std::vector<int32_t>{item.top, item.left, item.bottom, item.right}), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ((std::vector<int16_t>{item.wrap, item.own_font, item.colors, item.extra_line, item.frame}),
            (std::vector<int16_t>{0, 1, 0, 0, 1}));
  EXPECT_TRUE(item.printer_font);
  EXPECT_FALSE(item.screen_font); // a font that was not set leaves the job's
  XiPrintTextImp text;
  text.SetRightAligned(true);
  text.SetVerticallyCentred(true);
  text.FillItem(item, nullptr);
  // The item is reused after the control filled it. Equality with 0x2010 demands both alignment
  // bits together and no other bit.
  EXPECT_EQ(item.attrib, 0x10 | 0x2000);
}

} // namespace
