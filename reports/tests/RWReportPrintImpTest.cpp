/*
 * Prints small reports and hand-made line trees to a PDF, then reads the file back with the
 * Poppler tools to check what landed on which page. Direct tests add details to the fixture's
 * report and run it through Make; paging tests fill an item model with output lines and print them
 * through a tree view, which gives exact control over levels and pass ends. Expected page breaks
 * are computed from a measured number of rows per page, not fixed in advance. Everything to be
 * printed, and every printer setting, must be in place before the print call, which does all its
 * work at once.
 */
#include "reports/qt/RWReportPrintImp.h"

#include "framework/print/tests/PrintTestSupport.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/qt/XiRwOutputLineMetaType.h"
#include "reports/tests/ReportPdfPages.h"
#include "reports/tests/ReportTestSupport.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <sstream>
#include <string>
#include <vector>

namespace RWReportPrintImpTest {

//! A row label that no other label holds as a prefix.
std::string Label(int number) { return "Row" + std::to_string(1000 + number); }

// The large size keeps the rows to a page few, so a handful of passes fills several pages.
QFont RowFont() { return QFont(QStringLiteral("Arial"), 24); }

// Without text the line gets no column at all, which suits the kinds that only steer the paging,
// such as a pass end or Clear Headers.
XiRwOutputLine Line(int32_t kind, int16_t level, const std::string& text = std::string()) {
  const XiRwOutputLine line(new XiRwOutputLineImp(kind, level, RowFont(), QBrush(Qt::white)));
  if (!text.empty()) {
    const XiRwTokenList tokens(new XiRwTokenListImp());
    tokens->Append(XiRwToken(new XiRwTokenStringImp(XiString(text.c_str()), 0)));
    line->AppendColumn(XiRwOutputColumn(new XiRwOutputColumnImp(300, tokens, 0, RowFont(), QColor())));
  }
  return line;
}

XiRwOutputLine Detail(int16_t level, const std::string& text) { return Line(XiRwOutputLineImp::kDetail, level, text); }
// Ends the pass of the given level, which lets the waiting details be placed. Pass(1) leaves a
// level 0 heading open, so that heading still repeats; Pass(0) closes the level 0 lines too.
XiRwOutputLine Pass(int16_t level) { return Line(XiRwOutputLineImp::kEndOfRecord, level); }

//! The first word of a pdftotext -bbox page and its top-left corner in points.
struct Word {
  std::string text;
  double left = -1;
  double top = -1;
};

// Takes the first word in the order pdftotext writes them. A page without words gives the default
// Word with empty text, so a caller should check the text before the corner.
Word FirstWord(const QString& file) {
  const QString box = QString::fromStdString(
      print_test::Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-bbox"), file,
                                                        QStringLiteral("-")}));
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>")).match(box);
  if (!match.hasMatch())
    return Word();
  return Word{match.captured(3).toStdString(), match.captured(1).toDouble(), match.captured(2).toDouble()};
}

class RWReportPrintImpTest : public ::testing::Test {
protected:
  // The members, a widget among them, are built before this body runs, so the application must
  // exist already: the global test environment in ReportTestSupport.h makes it before the first
  // test, and the call here then only returns it.
  RWReportPrintImpTest() {
    rwtest::ReportApplication();
    InstallExprNodeMakers();
    XiRwRegisterOutputLineMetaType();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setOutputFileName(Pdf());
  }

  QString Pdf() const { return folder.filePath(QStringLiteral("out.pdf")); }
  std::string PageText(int page) const { return print_test::PdfText(Pdf(), page); }

  // Inserts after the last line but one, so the group's closing line stays last and the details
  // keep the order of the calls. In a group of three lines the new one goes in at index 2; the
  // next call finds four lines and inserts after index 2. A name makes the detail a preview
  // header, and footer marks the line that closes it.
  void AddDetail(int16_t kind, const char* text, const QString& name = QString(), bool footer = false) {
    XiRwReportLineGroupImp& group = report->LineGroup();
    XiRwReportLine line;
    group.InsertDetailAfter(line, *group.LineSlotAt(group.Count() - 2), kind);
    auto& detail = static_cast<XiRwReportDetailImp&>(*line);
    detail.SetProperty(0, XiValue::InitFromText(text));
    detail.SetHeaderName(name);
    detail.SetFooter(footer);
  }

  // The run is over when Make returns, so the handle can be dropped and the file read straight
  // away.
  void PrintDirect() { (void)XiRwReportConsumerImp::Make<RWReportPrintImp>(report, &printer); }

  //! Appends a row of the line under the parent item (the root when null).
  QStandardItem* AddRow(const XiRwOutputLine& line, QStandardItem* parent = nullptr) {
    auto* item = new QStandardItem();
    // The display role carries the line itself, not its text; the variant's reference keeps the
    // line alive for as long as the row exists.
    item->setData(XiRwOutputLineToVariant(line), Qt::DisplayRole);
    (parent ? parent : model.invisibleRootItem())->appendRow(item);
    return item;
  }
  void AddRows(const std::vector<XiRwOutputLine>& lines) {
    for (const XiRwOutputLine& line : lines)
      AddRow(line);
  }

  //! Prints the rows of the view; the preview consumer's page number afterwards.
  int PrintFromView() {
    // Setting the model the view already has changes nothing, so rows a test expanded beforehand
    // stay expanded.
    view.setModel(&model);
    // The null consumer plays the preview: its run of the report has started, as the constructor
    // requires, and the print moves its page number. That number ends one past the last page laid
    // out, so three pages give 4.
    const XiRwReportNull preview = XiRwReportConsumerImp::Make<XiRwReportNullImp>(report);
    const RWReportPrint print(new RWReportPrintImp(report, &printer, &view, XiRwReportConsumer(preview.Get())));
    return preview->GetPageNumberCount();
  }

  //! How many one-line passes of the row font a page holds with the report's margins.
  int RowsPerPage() {
    // The probe repeats the fixture's format and paper and the report's margins, so that its rows
    // measure as they will when printed. It stays portrait, so the result holds only for reports
    // that do not print across. The division drops a partial row: 1000 pixels with rows of 300
    // give 3.
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::PdfFormat);
    probe.setPageSize(QPageSize(QPageSize::Letter));
    probe.setPageMargins(QMarginsF(report->GetLeftMargin(), report->GetTopMargin(), report->GetRightMargin(),
                                   report->GetBottomMargin()),
                         QPageLayout::Inch);
    // Page and row heights must be in the same unit, hence the page in pixels at the probe's own
    // resolution.
    const int page = probe.pageLayout().paintRectPixels(probe.resolution()).height();
    return page / Detail(0, "Row")->MeasureHeight(&probe);
  }

  XiFrameworkTestHost host;
  rwtest::BoxRecorder boxes;
  // Declared before the printer, so the folder is removed only after the printer that writes into
  // it is gone.
  QTemporaryDir folder;
  XiRwReport report{new XiRwReportImp()};
  QPrinter printer{QPrinter::HighResolution};
  QStandardItemModel model;
  // Declared after the model, so the view is destroyed first and never outlives the rows it shows.
  QTreeView view;
};

TEST_F(RWReportPrintImpTest, TheReportPrintsItsHeaderBodyAndFooterIntoAPdf) {
  AddDetail(XiRwReportDetailImp::kPageHeader, "Quarterly Summary");
  AddDetail(XiRwReportDetailImp::kBody, "Alpha line");
  // The part in braces is an expression; its value, the string Gamma, is what prints.
  AddDetail(XiRwReportDetailImp::kBody, "Beta {\"Gamma\"}");
  AddDetail(XiRwReportDetailImp::kPageFooter, "Closing footer");
  PrintDirect();
  EXPECT_EQ(print_test::PdfPages(Pdf()), 1);
  const std::string text = PageText(1);
  EXPECT_LT(text.find("Quarterly Summary"), text.find("Alpha line")) << text;
  EXPECT_LT(text.find("Alpha line"), text.find("Beta Gamma")) << text;
  EXPECT_LT(text.find("Beta Gamma"), text.find("Closing footer")) << text;
  // A missing word is found at npos, the largest position. The comparisons above catch that for
  // the earlier words, but a missing footer would pass the last one, so it is checked by itself.
  EXPECT_NE(text.find("Closing footer"), std::string::npos) << text;
  EXPECT_TRUE(boxes.errors.empty());
}

// If the margin counted both in the page layout and in the painter's origin, the word would stand
// near 144 points, far outside the tolerances.
TEST_F(RWReportPrintImpTest, TheFirstLineInksAtTheMarginsCornerNotTwiceIt) {
  report->SetMargins(1.0, 1.0, 1.0, 1.0);
  AddDetail(XiRwReportDetailImp::kBody, "Cornerstone");
  PrintDirect();
  const Word word = FirstWord(Pdf());
  ASSERT_EQ(word.text, "Cornerstone");
  EXPECT_NEAR(word.left, 72.0, 4.0) << "one inch is 72 points";
  EXPECT_NEAR(word.top, 72.0, 6.0);
}

TEST_F(RWReportPrintImpTest, AReportWithoutOutputPrintsOneBlankPage) {
  PrintDirect();
  EXPECT_EQ(print_test::PdfPages(Pdf()), 1);
}

// The unfinished expression fails while Make prepares the run, before any painting begins, so not
// even an empty file appears.
TEST_F(RWReportPrintImpTest, AReportThatCannotBePreparedBeginsNoPage) {
  AddDetail(XiRwReportDetailImp::kBody, "{1 +}");
  PrintDirect();
  EXPECT_FALSE(QFile::exists(Pdf()));
  EXPECT_FALSE(boxes.errors.empty());
}

TEST_F(RWReportPrintImpTest, AnUnwritableFileIsReportedAndNothingIsWritten) {
  // The subfolder is never created, so the file cannot be opened for writing.
  const QString path = folder.filePath(QStringLiteral("missing/out.pdf"));
  printer.setOutputFileName(path);
  AddDetail(XiRwReportDetailImp::kBody, "Never seen");
  PrintDirect();
  EXPECT_FALSE(QFile::exists(path));
  // Must be fatal, because the next line reads the first entry.
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_NE(boxes.errors[0].find("cannot be written to " + path.toStdString()), std::string::npos) << boxes.errors[0];
  EXPECT_EQ(report->GetCurrentLine(), 0) << "the run is reset";
}

struct OrientationCase {
  const char* name;
  uint16_t width;
  int32_t orientation;
  bool landscape;
};

class RWReportPrintOrientationTest : public RWReportPrintImpTest,
                                     public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(RWReportPrintOrientationTest, WideOrLandscapeReportsPrintAcrossThePaper) {
  report->SetLineWidth(GetParam().width);
  report->SetOrientation(GetParam().orientation);
  AddDetail(XiRwReportDetailImp::kBody, "Oriented");
  PrintDirect();
  const std::string info = print_test::Poppler(QStringLiteral("pdfinfo"), {Pdf()});
  // Letter paper measures 612 by 792 points; across, the two sides swap.
  EXPECT_NE(info.find(GetParam().landscape ? "792 x 612" : "612 x 792"), std::string::npos) << info;
}

// The limit itself, 800, stays portrait and 801 turns the paper. The last case keeps a narrow
// width, so only the setting can turn it.
const OrientationCase kOrientationCases[] = {
    {"DefaultWidthIsPortrait", 750, 0, false},
    {"EightInchesIsPortrait", 800, 0, false},
    {"WiderIsLandscape", 801, 0, true},
    {"LandscapeSetting", 750, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Orientations, RWReportPrintOrientationTest, ::testing::ValuesIn(kOrientationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The level also serves as the test's name, so it may hold only letters, digits and underscores.
struct ExpandCase {
  const char* level;
  bool under;
};

class RWReportPrintExpandTest : public RWReportPrintImpTest, public ::testing::WithParamInterface<ExpandCase> {};

// Heading opens the preview header Group, Underneath lies below it, Closing ends it and After
// stands outside. Only Underneath depends on the level: All or the header's own name keeps it,
// while None or another name leaves it out.
TEST_P(RWReportPrintExpandTest, TheExpandLevelLeavesOutTheLinesUnderHeadersItDoesNotOpen) {
  report->SetDefaultExpandHeader(QString::fromLatin1(GetParam().level));
  AddDetail(XiRwReportDetailImp::kBody, "Heading", QStringLiteral("Group"));
  AddDetail(XiRwReportDetailImp::kBody, "Underneath");
  AddDetail(XiRwReportDetailImp::kBody, "Closing", QString(), true);
  AddDetail(XiRwReportDetailImp::kBody, "After");
  PrintDirect();
  const std::string text = PageText(1);
  EXPECT_NE(text.find("Heading"), std::string::npos) << text;
  EXPECT_EQ(text.find("Underneath") != std::string::npos, GetParam().under) << text;
  EXPECT_NE(text.find("Closing"), std::string::npos) << text;
  EXPECT_NE(text.find("After"), std::string::npos) << text;
}

const ExpandCase kExpandCases[] = {{"All", true}, {"None", false}, {"Group", true}, {"Other", false}};

INSTANTIATE_TEST_SUITE_P(Levels, RWReportPrintExpandTest, ::testing::ValuesIn(kExpandCases),
                         [](const auto& info) { return std::string(info.param.level); });

TEST_F(RWReportPrintImpTest, PassesFillPagesInOrderAndTheConsumerCountsThem) {
  const int perPage = RowsPerPage();
  ASSERT_GT(perPage, 3);
  // One row more than two full pages: with 10 rows to a page, 21 rows fill pages of 10, 10 and 1.
  // The labels on both sides of the first break show that no row slips over it.
  for (int row = 1; row <= 2 * perPage + 1; ++row)
    AddRows({Detail(0, Label(row)), Pass(0)});
  EXPECT_EQ(PrintFromView(), 4) << "three pages laid out";
  ASSERT_EQ(print_test::PdfPages(Pdf()), 3);
  EXPECT_NE(PageText(1).find(Label(perPage)), std::string::npos);
  EXPECT_EQ(PageText(1).find(Label(perPage + 1)), std::string::npos);
  EXPECT_NE(PageText(2).find(Label(perPage + 1)), std::string::npos);
  EXPECT_NE(PageText(3).find(Label(2 * perPage + 1)), std::string::npos);
}

TEST_F(RWReportPrintImpTest, APageRangeDrawsOnlyItsPagesFromTheFirstSheet) {
  const int perPage = RowsPerPage();
  for (int row = 1; row <= 4 * perPage; ++row)
    AddRows({Detail(0, Label(row)), Pass(0)});
  // With 10 rows to a page, the first sheet holds rows 11 to 20 and the second rows 21 to 30. Page
  // 1 is still laid out, since the numbering depends on it.
  printer.setFromTo(2, 3);
  EXPECT_EQ(PrintFromView(), 4) << "the run stops before page 4 is drawn";
  ASSERT_EQ(print_test::PdfPages(Pdf()), 2) << "no blank sheet for the skipped page";
  EXPECT_NE(PageText(1).find(Label(perPage + 1)), std::string::npos) << PageText(1);
  EXPECT_NE(PageText(2).find(Label(2 * perPage + 1)), std::string::npos) << PageText(2);
  EXPECT_EQ(PageText(2).find(Label(3 * perPage + 1)), std::string::npos) << PageText(2);
}

// No pass end of level 0 follows the heading, so it stays pending and takes a row of each page.
// With 10 rows to a page, three pages hold the heading and 9 rows each. Clear Headers comes while
// the third is filling, so the remaining 13 rows go on two pages without it.
TEST_F(RWReportPrintImpTest, AnOpenGroupsHeadingRepeatsOnEveryPageUntilHeadersAreCleared) {
  const int perPage = RowsPerPage();
  AddRow(Detail(0, "Heading"));
  for (int row = 1; row <= 2 * perPage; ++row)
    AddRows({Detail(1, Label(row)), Pass(1)});
  AddRow(Line(XiRwOutputLineImp::kClearHeaders, 0));
  for (int row = 2 * perPage + 1; row <= 4 * perPage; ++row)
    AddRows({Detail(1, Label(row)), Pass(1)});
  (void)PrintFromView();
  const int pages = print_test::PdfPages(Pdf());
  ASSERT_GE(pages, 4);
  EXPECT_EQ(PageText(1).find("Heading"), PageText(1).find_first_not_of(" \n")) << PageText(1);
  EXPECT_EQ(PageText(2).find("Heading"), PageText(2).find_first_not_of(" \n")) << PageText(2);
  EXPECT_EQ(PageText(pages).find("Heading"), std::string::npos) << PageText(pages);
}

TEST_F(RWReportPrintImpTest, APassThatDoesNotFitStartsTheNextPageWhole) {
  const int perPage = RowsPerPage();
  // If whole passes filled a page exactly, breaking line by line would give the same pages and the
  // test would prove nothing.
  ASSERT_NE(perPage % 3, 0) << "pick a row font whose page breaks inside a pass";
  for (int pass = 1; pass <= perPage; ++pass)
    AddRows({Detail(0, Label(pass) + "a"), Detail(0, Label(pass) + "b"), Detail(0, Label(pass) + "c"), Pass(0)});
  (void)PrintFromView();
  const int pages = print_test::PdfPages(Pdf());
  const int passesPerPage = perPage / 3;
  // Rounds up: 10 rows to a page hold 3 passes, and 10 passes take (10 + 3 - 1) / 3 = 4 pages.
  ASSERT_EQ(pages, (perPage + passesPerPage - 1) / passesPerPage);
  for (int page = 2; page <= pages; ++page) {
    const std::string text = PageText(page);
    const size_t first = text.find("Row");
    ASSERT_NE(first, std::string::npos) << text;
    // A label is seven characters long, so the letter of the line follows at offset 7. With 10
    // rows to a page, page 2 begins with Row1004a; filling line by line would begin it with
    // Row1004b.
    EXPECT_EQ(text[first + 7], 'a') << "page " << page << " begins a pass:\n" << text;
  }
}

class RWReportPrintTallTest : public RWReportPrintImpTest, public ::testing::WithParamInterface<rwtest::TallPassCase> {};

TEST_P(RWReportPrintTallTest, APassTallerThanAPageBreaksOverPagesWithHeaderAndFooterOnEach) {
  const rwtest::TallPassCase& tall = GetParam();
  AddDetail(XiRwReportDetailImp::kPageHeader, "PageHeader");
  AddDetail(XiRwReportDetailImp::kPageFooter, "PageFooter");
  for (int line = 1; line <= tall.lines; ++line)
    AddDetail(XiRwReportDetailImp::kBody, rwtest::BodyLabel(line).c_str());
  PrintDirect();
  // A fatal check inside the helper leaves only the helper, so the error boxes are still checked
  // after it.
  rwtest::ExpectTallPassPages(Pdf(), tall);
  EXPECT_TRUE(boxes.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Passes, RWReportPrintTallTest, ::testing::ValuesIn(rwtest::kTallPasses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RWReportPrintImpTest, TrailingBlankLinesOfAPassNeedNoRoomButAreDrawn) {
  // With an odd number of rows to a page the last pass fits only when its blank line is not counted.
  for (int step = 0; RowsPerPage() % 2 == 0 && step < 20; ++step)
    report->SetMargins(report->GetTopMargin() + 0.05, report->GetBottomMargin(), report->GetLeftMargin(),
                       report->GetRightMargin());
  const int perPage = RowsPerPage();
  ASSERT_EQ(perPage % 2, 1);
  // With 11 rows to a page, five passes of two lines take 10 rows and the sixth has one row left.
  // Its label fits there, so page 1 holds 11 / 2 + 1 = 6 passes; counting the blank line would
  // leave 5.
  const int passesOnPageOne = perPage / 2 + 1;
  for (int pass = 1; pass <= 2 * passesOnPageOne; ++pass) {
    const XiRwOutputLine blank = Line(XiRwOutputLineImp::kDetail, 0);
    // A column without tokens keeps the line blank but gives it the height of a row, which the
    // count above relies on.
    blank->AppendColumn(XiRwOutputColumn(new XiRwOutputColumnImp(300, XiRwTokenList(), 0, RowFont(), QColor())));
    AddRows({Detail(0, Label(pass)), blank, Pass(0)});
  }
  (void)PrintFromView();
  EXPECT_NE(PageText(1).find(Label(passesOnPageOne)), std::string::npos) << PageText(1);
  EXPECT_NE(PageText(2).find(Label(passesOnPageOne + 1)), std::string::npos) << PageText(2);
}

TEST_F(RWReportPrintImpTest, FromThePreviewOnlyExpandedRowsShowTheirChildren) {
  QStandardItem* shut = AddRow(Detail(0, "Shut"));
  AddRow(Detail(1, "Hidden"), shut);
  QStandardItem* open = AddRow(Detail(0, "Open"));
  AddRow(Detail(1, "Shown"), open);
  view.setModel(&model);
  // Expanding needs the view to have its model already, since the index belongs to that model.
  view.expand(open->index());
  (void)PrintFromView();
  const std::string text = PageText(1);
  EXPECT_NE(text.find("Shut"), std::string::npos) << text;
  EXPECT_EQ(text.find("Hidden"), std::string::npos) << text;
  EXPECT_LT(text.find("Open"), text.find("Shown")) << text;
}

TEST_F(RWReportPrintImpTest, ThePreviewPrintsTheSameRowsAgain) {
  AddRows({Detail(0, "Twice"), Pass(0)});
  (void)PrintFromView();
  // With the first file gone, the text read below can only come from the second print.
  ASSERT_TRUE(QFile::remove(Pdf()));
  (void)PrintFromView();
  EXPECT_NE(PageText(1).find("Twice"), std::string::npos) << PageText(1);
}

TEST_F(RWReportPrintImpTest, AViewWithoutAModelPrintsOneBlankPage) {
  const XiRwReportNull preview = XiRwReportConsumerImp::Make<XiRwReportNullImp>(report);
  // PrintFromView would give the view a model, so the consumer is made by hand here.
  QTreeView empty;
  const RWReportPrint print(new RWReportPrintImp(report, &printer, &empty, XiRwReportConsumer(preview.Get())));
  EXPECT_EQ(print_test::PdfPages(Pdf()), 1);
}

TEST_F(RWReportPrintImpTest, TheReportPrintsOnTheCupsQueue) {
  ASSERT_TRUE(print_test::QueueRunning());
  // The process id sets this run's job apart from those of other runs on the same queue.
  const QString title = QStringLiteral("krcorvel-rwqt-%1").arg(QCoreApplication::applicationPid());
  QPrinter paper(QPrinter::HighResolution);
  paper.setPrinterName(QStringLiteral("KrPdf"));
  paper.setDocName(title);
  // In native format the job goes to the queue instead of being written as a PDF by Qt.
  ASSERT_EQ(paper.outputFormat(), QPrinter::NativeFormat);
  AddDetail(XiRwReportDetailImp::kBody, "Queued report line");
  AddDetail(XiRwReportDetailImp::kBody, "Second queued line");
  (void)XiRwReportConsumerImp::Make<RWReportPrintImp>(report, &paper);
  const QString found = print_test::QueuedPdf(QStringLiteral("*") + title + QStringLiteral("*.pdf"));
  ASSERT_FALSE(found.isEmpty()) << "the queue wrote no PDF for " << title.toStdString();
  EXPECT_EQ(print_test::PdfPages(found), 1);
  // The queue renders the page again with glyph fonts whose text does not
  // extract: count the printed lines instead.
  std::istringstream text(print_test::PdfText(found, 1));
  int lines = 0;
  for (std::string line; std::getline(text, line);)
    lines += line.find_first_not_of(" \f") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 2);
  EXPECT_TRUE(boxes.errors.empty());
  // A failed check leaves the queue's PDF in place, where it can still be looked at.
  if (!HasFailure())
    QFile::remove(found);
}

} // namespace RWReportPrintImpTest
