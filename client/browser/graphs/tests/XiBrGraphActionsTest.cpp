// The graph actions over a browser graph in a window read from resources: read
// from their statements (the zoom's percentage checked), bound in the
// window's context, where they find the graph by its id, executed with status
// Normal in every case, and cloned; the zoom level set, the picture files
// written and read back, the PDF pages counted with pdfinfo and the graph's
// place on them measured, the printer's pages (and their orientation) from the
// tests' CUPS PDF queue.
#include "client/browser/graphs/XiBrGraphActions.h"
#include "client/browser/graphs/tests/GraphTestSupport.h"
#include "framework/print/tests/PrintTestSupport.h"
#include "script/actions/XiResActionRegistry.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace xibrgraphactionstest {

namespace {

//! The statements of the four actions.
const XiResCompositeProperty& ActionDefinition() {
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const auto page = [&](const XiResCompositeProperty& action) {
      value(action, "ControlId", 3004, XiResKind::Short);
      value(action, "Top", 1513, XiResKind::Short);
      value(action, "Left", 1514, XiResKind::Short);
      value(action, "Bottom", 1515, XiResKind::Short);
      value(action, "Right", 1516, XiResKind::Short);
      value(action, "File", 3058, XiResKind::Expression);
      value(action, "Stray", 3999, XiResKind::Short);
    };
    for (const auto& [name, id] : {std::pair{"PrintGraph", 3568}, {"PrintPdf", 2998}}) {
      const XiResCompositeProperty action = composite(top, name, id);
      page(action);
      value(action, "PrinterName", 3936, XiResKind::Expression);
      value(action, "Copies", 3579, XiResKind::Expression);
      value(action, "Orientation", 3482, XiResKind::Expression);
      value(action, "Prompt", 3178, XiResKind::Expression);
    }
    const XiResCompositeProperty zoom = composite(top, "Zoom", 3571);
    value(zoom, "ControlId", 3004, XiResKind::Short);
    value(zoom, "Percent", 3570, XiResKind::Short);
    page(composite(top, "SaveGraph", 3095));
    return top;
  }();
  return root;
}

//! The graph fixture with the graph actions registered; a window with a bar graph (id 30) of two rows on a green background.
class XiBrGraphActionsTest : public graphtest::GraphFixture {
protected:
  void SetUp() override {
    GraphFixture::SetUp();
    RegisterGraphActions();
  }
  void OpenGraph() {
    Insert(1, 3, "North", 10);
    Insert(2, 1, "South", 20);
    Open("View { Name( S ) Table( Shop.Sales ) } X( S.Id ) Y( S.Amount ) Type( K3543 ) Background( 65280 )");
    ASSERT_NE(Graph(), nullptr);
    ASSERT_TRUE(Graph()->GetGraph());
  }
  //! The action of the statement's text, not bound.
  XiResAction ReadAction(const std::string& text) {
    reader_ = ParseText(ActionDefinition(), text.c_str());
    EXPECT_TRUE(reader_->Next());
    return FindActionMaker(*reader_, root_);
  }
  //! Read, bound in the window's context and run; its status must be Normal.
  XiResAction Run(const std::string& text) {
    const XiResAction action = ReadAction(text);
    EXPECT_TRUE(action);
    if (!action)
      return action;
    action->Bind(WindowContext());
    EXPECT_EQ(action->Execute(WindowContext(), XiValue()), XiResActionStatus::Normal);
    return action;
  }
  std::string File(const char* name) const { return (dir_.Path() + "/" + name).toStdString(); }
};

struct ZoomCase {
  const char* name;
  int32_t percent;
  int32_t level; //!< the level after the run, starting from level 1
  bool refused;  //!< reported with 602 when read
};

const ZoomCase kZoomCases[] = {
    {"TwentyFivePercentIsLevelZero", 25, 0, false}, {"FiftyPercentIsLevelOne", 50, 1, false},
    {"AHundredPercentIsLevelTwo", 100, 2, false},   {"TwoHundredPercentIsLevelThree", 200, 3, false},
    {"FourHundredPercentIsLevelFour", 400, 4, false}, {"AnotherPercentIsRefusedAndChangesNothing", 150, 1, true},
};

class XiBrGraphZoomTest : public XiBrGraphActionsTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(XiBrGraphZoomTest, ZoomLevelAfterTheRun) {
  OpenGraph();
  Graph()->SetZoomLevel(1);
  const XiResAction action = Run("Zoom { ControlId( 30 ) Percent( " + std::to_string(GetParam().percent) + " ) }");
  ASSERT_TRUE(action);
  EXPECT_EQ(static_cast<XiBrActionZoomGraphImp&>(*action).GetZoomPercent(), GetParam().percent);
  EXPECT_EQ(Graph()->GetZoomLevel(), GetParam().level);
  EXPECT_EQ(ReadReports().find("#602") != std::string::npos, GetParam().refused) << ReadReports();
}

INSTANTIATE_TEST_SUITE_P(Actions, XiBrGraphZoomTest, ::testing::ValuesIn(kZoomCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrGraphActionsTest, AnIdThatNamesNoGraphDoesNothing) {
  OpenGraph();
  const XiResAction action = Run("Zoom { ControlId( 99 ) Percent( 25 ) }");
  ASSERT_TRUE(action);
  EXPECT_EQ(static_cast<XiBrActionZoomGraphImp&>(*action).Graph(), nullptr);
  EXPECT_EQ(Graph()->GetZoomLevel(), 2);
  EXPECT_EQ(ReadReports(), "");
}

TEST_F(XiBrGraphActionsTest, ACloneFindsItsGraphOnlyOnceBound) {
  OpenGraph();
  const XiResAction action = Run("Zoom { ControlId( 30 ) Percent( 400 ) }");
  ASSERT_TRUE(action);
  Graph()->SetZoomLevel(2);
  const XiResAction clone = action->Clone();
  EXPECT_EQ(clone->Execute(WindowContext(), XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(Graph()->GetZoomLevel(), 2);
  clone->Bind(WindowContext());
  EXPECT_EQ(clone->Execute(WindowContext(), XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(Graph()->GetZoomLevel(), 4);
}

TEST_F(XiBrGraphActionsTest, ABindThatFindsNoGraphForgetsTheOneFoundBefore) {
  OpenGraph();
  const XiResAction action = Run("Zoom { ControlId( 30 ) Percent( 25 ) }");
  ASSERT_TRUE(action);
  const XiHandle<XiResVariableContextImp> elsewhere(new XiResVariableContextImp());
  action->Bind(*elsewhere); // no window here
  Graph()->SetZoomLevel(2);
  EXPECT_EQ(action->Execute(WindowContext(), XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(Graph()->GetZoomLevel(), 2);
}

TEST_F(XiBrGraphActionsTest, AGraphWhoseWindowWentIsLeftAlone) {
  OpenGraph();
  const XiResAction zoom = Run("Zoom { ControlId( 30 ) Percent( 25 ) }");
  const XiResAction save = Run("SaveGraph { ControlId( 30 ) File( \"" + File("gone.png") + "\" ) }");
  ASSERT_TRUE(zoom && save);
  (void)window_->Close(true);
  browsertest::Pump();
  window_.Clear();
  const XiHandle<XiResVariableContextImp> scope(new XiResVariableContextImp());
  EXPECT_EQ(zoom->Execute(*scope, XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(save->Execute(*scope, XiValue()), XiResActionStatus::Normal);
  QFile::remove(QString::fromStdString(File("gone.png")));
  EXPECT_EQ(static_cast<XiBrGraphActionImp&>(*zoom).Graph(), nullptr);
}

struct PictureCase {
  const char* name;
  const char* file;
  const char* format; //!< what the image reader finds in the file
};

const PictureCase kPictureCases[] = {
    {"ANameEndingInBmpWritesABitmap", "graph.bmp", "bmp"},
    {"BmpInAnyCaseWritesABitmap", "graph.BmP", "bmp"},
    {"ANameEndingInPngWritesAPng", "graph.png", "png"},
    {"ANameEndingInJpgWritesAJpeg", "graph.jpg", "jpeg"},
};

class XiBrGraphPictureTest : public XiBrGraphActionsTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(XiBrGraphPictureTest, WrittenAtTheGraphsSize) {
  OpenGraph();
  const std::string file = File(GetParam().file);
  (void)Run("SaveGraph { ControlId( 30 ) Top( 5 ) File( \"" + file + "\" ) }");
  QImageReader reader(QString::fromStdString(file));
  EXPECT_EQ(reader.format().toStdString(), GetParam().format);
  const QImage saved = reader.read();
  ASSERT_FALSE(saved.isNull()) << file;
  const XiRect area = Graph()->GetGraphRect(3);
  EXPECT_EQ(saved.width(), area.right - area.left);
  EXPECT_EQ(saved.height(), area.bottom - area.top);
  // The graph's own area, not shifted: its green background fills the picture's corners.
  const QColor corner = saved.pixelColor(2, 2);
  EXPECT_GT(corner.green(), 200);
  EXPECT_LT(corner.red(), 60);
}

INSTANTIATE_TEST_SUITE_P(Actions, XiBrGraphPictureTest, ::testing::ValuesIn(kPictureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrGraphActionsTest, AnEmptyFileNameWritesNothing) {
  OpenGraph();
  const QStringList before = QDir(dir_.Path()).entryList(QDir::Files);
  (void)Run("SaveGraph { ControlId( 30 ) File( \"\" ) }");
  (void)Run("SaveGraph { ControlId( 30 ) }");
  EXPECT_EQ(QDir(dir_.Path()).entryList(QDir::Files), before);
  EXPECT_EQ(ActionErrors().size(), 0u);
}

TEST_F(XiBrGraphActionsTest, APdfFileGetsTheGraphsPages) {
  OpenGraph();
  const std::string file = File("graph.pdf");
  (void)Run("PrintPdf { ControlId( 30 ) File( \"" + file + "\" ) Prompt( 1 ) }");
  EXPECT_EQ(ActionErrors().size(), 0u);
  EXPECT_EQ(print_test::PdfPages(QString::fromStdString(file)), 1);
  // The page shows the graph: far from white.
  const QImage page = print_test::PdfPageImage(QString::fromStdString(file), 1, 50, false);
  ASSERT_FALSE(page.isNull());
  EXPECT_LT(print_test::PixelsOf(page, 0xFFFFFFu), page.width() * page.height() * 98 / 100);
}

//! The smallest rectangle that holds every pixel of the image whose colour (0xRRGGBB) is none of the given.
QRect AreaNotOf(const QImage& image, std::initializer_list<uint32_t> colours) {
  QRect area;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (std::find(colours.begin(), colours.end(), image.pixel(x, y) & 0xFFFFFFu) == colours.end())
        area |= QRect(x, y, 1, 1);
  return area;
}

//! Page fields of a printed graph and the edges of what it draws, in the page's units (1,200 an
//! inch); a bottom or right of 0 or less lies that far inside the page's bottom or right edge.
struct PageCase {
  const char* name;
  const char* fields;
  int top, left, bottom, right;
};
void PrintTo(const PageCase& entry, std::ostream* out) { *out << entry.name; }

const PageCase kPageCases[] = {
    {"WithoutPageFieldsTheGraphFillsThePage", "", 0, 0, 0, 0},
    {"ABottomOfMinusAHundredEndsAHundredUnitsAboveThePagesBottom", "Bottom( -100 )", 0, 0, -100, 0},
    {"ARightOfMinusEightHundredEndsEightHundredUnitsLeftOfThePagesRight", "Right( -800 )", 0, 0, 0, -800},
    {"TopAndLeftMoveTheGraphsCorner", "Top( 1200 ) Left( 2400 )", 1200, 2400, 0, 0},
    {"APositiveBottomAndRightArePlacesOnThePage", "Bottom( 8000 ) Right( 6000 )", 0, 0, 8000, 6000},
};

class XiBrGraphPageTest : public XiBrGraphActionsTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(XiBrGraphPageTest, TheGraphIsDrawnInThePageRectangleOfItsFields) {
  OpenGraph();
  const std::string file = File("page.pdf");
  (void)Run(std::string("PrintPdf { ControlId( 30 ) ") + GetParam().fields + " File( \"" + file + "\" ) }");
  ASSERT_EQ(ActionErrors().size(), 0u);
  // At 150 dots an inch a pixel is 8 of the page's units.
  const QImage page = print_test::PdfPageImage(QString::fromStdString(file), 1, 150, false);
  ASSERT_FALSE(page.isNull());
  const QRect drawn = AreaNotOf(page, {0xFFFFFFu});
  const auto place = [](int units, int pageEdge) { return (units >= 1 ? units : pageEdge + units) / 8; };
  EXPECT_NEAR(drawn.top(), GetParam().top / 8, 2);
  EXPECT_NEAR(drawn.left(), GetParam().left / 8, 2);
  EXPECT_NEAR(drawn.bottom() + 1, place(GetParam().bottom, page.height() * 8), 2);
  EXPECT_NEAR(drawn.right() + 1, place(GetParam().right, page.width() * 8), 2);
}

INSTANTIATE_TEST_SUITE_P(Actions, XiBrGraphPageTest, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrGraphActionsTest, APdfFileThatCannotBeMadeIsReportedAndLeavesNoFile) {
  OpenGraph();
  const std::string file = File("no-such-folder/graph.pdf");
  (void)Run("PrintPdf { ControlId( 30 ) File( \"" + file + "\" ) }");
  ASSERT_EQ(ActionErrors().size(), 1u);
  EXPECT_EQ(ActionErrors()[0].code, 106);
  EXPECT_NE(ActionErrors()[0].message.find("#782"), std::string::npos) << ActionErrors()[0].message;
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
}

TEST_F(XiBrGraphActionsTest, APdfOfAGraphIdThatNamesAnotherControlDoesNothing) {
  OpenGraph();
  const std::string file = File("none.pdf");
  (void)Run("PrintPdf { ControlId( 7 ) File( \"" + file + "\" ) }");
  EXPECT_EQ(ActionErrors().size(), 0u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
}

TEST_F(XiBrGraphActionsTest, PropertiesOfAnotherKindAreReportedAndReadingGoesOn) {
  const XiResAction action = ReadAction("PrintGraph { Stray( 1 ) ControlId( 30 ) Bottom( -100 ) Right( 40 ) }");
  ASSERT_TRUE(action);
  EXPECT_NE(ReadReports().find("618 Stray"), std::string::npos) << ReadReports();
  const auto& print = static_cast<XiBrActionPrintGraphImp&>(*action);
  EXPECT_EQ(print.GetControlId(), 30);
  EXPECT_EQ(print.GetPage().bottom, -100);
  EXPECT_EQ(print.GetPage().right, 40);
}

TEST_F(XiBrGraphActionsTest, APrinterThatCannotBeUsedPrintsNothingAndSaysNothing) {
  OpenGraph();
  (void)Run("PrintGraph { ControlId( 30 ) PrinterName( \"No such printer\" ) Prompt( 0 ) }");
  EXPECT_EQ(ActionErrors().size(), 0u);
}

//! While it lives, the print system knows no printer: its CUPS server is a socket that no
//! server listens on, and no printer is named by the environment.
class NoPrinters {
public:
  NoPrinters() {
    for (const char* name : kNames)
      saved_.push_back(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    qputenv("CUPS_SERVER", folder_.filePath(QStringLiteral("no-server.sock")).toLocal8Bit());
    cupsSetServer(nullptr); // the next request reads the server from the environment again
  }
  ~NoPrinters() {
    for (size_t index = 0; index < saved_.size(); ++index) {
      if (saved_[index])
        qputenv(kNames[index], *saved_[index]);
      else
        qunsetenv(kNames[index]);
    }
    cupsSetServer(nullptr);
  }
  NoPrinters(const NoPrinters&) = delete;
  NoPrinters& operator=(const NoPrinters&) = delete;

private:
  static constexpr const char* kNames[] = {"CUPS_SERVER", "PRINTER", "LPDEST"};
  QTemporaryDir folder_;
  std::vector<std::optional<QByteArray>> saved_;
};

TEST_F(XiBrGraphActionsTest, WithoutADefaultPrinterPrintSaysThereIsNone) {
  const NoPrinters none;
  OpenGraph();
  (void)Run("PrintGraph { ControlId( 30 ) Prompt( 0 ) }");
  ASSERT_EQ(ActionErrors().size(), 1u);
  EXPECT_EQ(ActionErrors()[0].code, 106);
  EXPECT_EQ(ActionErrors()[0].message,
            "There is no printer to print the graph on: none is named and this machine has no default printer.");
}

TEST_F(XiBrGraphActionsTest, TheGraphIsPrintedOnThePrinter) {
  ASSERT_TRUE(print_test::QueueRunning());
  OpenGraph();
  (void)Run("PrintGraph { ControlId( 30 ) PrinterName( \"KrPdf\" ) Prompt( 0 ) Copies( 1 ) Bottom( -100 ) }");
  const QString printed = print_test::QueuedPdf(QStringLiteral("*Graph*.pdf"));
  ASSERT_FALSE(printed.isEmpty()) << "the queue made no PDF";
  EXPECT_EQ(print_test::PdfPages(printed), 1);
  const QImage page = print_test::PdfPageImage(printed, 1, 50, false);
  ASSERT_FALSE(page.isNull());
  EXPECT_LT(print_test::PixelsOf(page, 0xFFFFFFu), page.width() * page.height() * 98 / 100);
  QFile::remove(printed);
  QFile::remove(printed + QStringLiteral(".page.png"));
}

//! An orientation argument of the print and whether the printed page lies across.
struct OrientationCase {
  const char* name;
  int orientation;
  bool landscape;
};
void PrintTo(const OrientationCase& entry, std::ostream* out) { *out << entry.name; }

const OrientationCase kOrientationCases[] = {
    {"OneIsPortrait", 1, false}, {"TwoIsLandscape", 2, true}, {"ThreeIsPortrait", 3, false}};

class XiBrGraphOrientationTest : public XiBrGraphActionsTest, public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(XiBrGraphOrientationTest, OnlyTwoPrintsTheGraphAcrossThePage) {
  ASSERT_TRUE(print_test::QueueRunning());
  OpenGraph();
  (void)Run("PrintGraph { ControlId( 30 ) PrinterName( \"KrPdf\" ) Prompt( 0 ) Orientation( " +
            std::to_string(GetParam().orientation) + " ) }");
  const QString printed = print_test::QueuedPdf(QStringLiteral("*Graph*.pdf"));
  ASSERT_FALSE(printed.isEmpty()) << "the queue made no PDF";
  const QImage page = print_test::PdfPageImage(printed, 1, 20, false);
  QFile::remove(printed);
  QFile::remove(printed + QStringLiteral(".page.png"));
  ASSERT_FALSE(page.isNull());
  // The queue's paper stands upright: a graph laid out across it comes out turned, its bars (the
  // only grey of the page) lying along the paper's width.
  const QRect bars = AreaNotOf(page, {0xFFFFFFu, 0x000000u});
  ASSERT_FALSE(bars.isEmpty());
  EXPECT_EQ(bars.width() > bars.height(), GetParam().landscape) << bars.width() << " x " << bars.height();
}

INSTANTIATE_TEST_SUITE_P(Actions, XiBrGraphOrientationTest, ::testing::ValuesIn(kOrientationCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace xibrgraphactionstest
